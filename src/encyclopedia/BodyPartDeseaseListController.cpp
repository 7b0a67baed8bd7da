/*
 * Supplies the query and the row action for a paged disease list, and registers the class with the
 * UI.
 */
#include "BodyPartDeseaseListController.h"

#include "CommonDiseaseDetailController.h"
#include "RowOpening.h"

#include "ui/ClassRegistry.h"

BodyPartDeseaseListController::BodyPartDeseaseListController() : PagedListController(Paging{}) {}

QVariantMap BodyPartDeseaseListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001010")}, {QStringLiteral("human_body_id"), classId}};
}

// The pointer to member tells pushRow which field of the detail page takes the row's id.
void BodyPartDeseaseListController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &CommonDiseaseDetailController::diseaseId, false); }

UI_REGISTER_CLASS(BodyPartDeseaseListController)
