/*
 * Supplies the paged list with the request for one class and hands tapped rows to the disease
 * page. classId has to be set before the first request, or 0 is sent.
 */
#include "FacultyDiseaseListController.h"

#include "CommonDiseaseDetailController.h"
#include "RowOpening.h"

#include "ui/ClassRegistry.h"

FacultyDiseaseListController::FacultyDiseaseListController() : PagedListController(Paging{}) {}

QVariantMap FacultyDiseaseListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001003")}, {QStringLiteral("class_id"), classId}};
}

void FacultyDiseaseListController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &CommonDiseaseDetailController::diseaseId, false); }

UI_REGISTER_CLASS(FacultyDiseaseListController)
