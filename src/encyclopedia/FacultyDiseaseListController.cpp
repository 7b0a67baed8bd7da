#include "FacultyDiseaseListController.h"

#include "DiseaseOpening.h"

#include "ui/ClassRegistry.h"

FacultyDiseaseListController::FacultyDiseaseListController() : PagedListController(Paging{}) {}

QVariantMap FacultyDiseaseListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001003")}, {QStringLiteral("class_id"), classId}};
}

void FacultyDiseaseListController::openItem(const QVariantMap& row) { encyclopedia::openDiseaseRow(this, row); }

UI_REGISTER_CLASS(FacultyDiseaseListController)
