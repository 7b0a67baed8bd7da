/*
 * Supplies the paged list with its search request and the disease page for a tapped row.
 * pageQuery() reads keyword when it runs, so keyword has to be set before the first request.
 */
#include "DiseaseSearchListController.h"

#include "CommonDiseaseDetailController.h"
#include "RowOpening.h"

#include "ui/ClassRegistry.h"

DiseaseSearchListController::DiseaseSearchListController() : PagedListController(Paging{Form::Counter, 20, 46, Paging::Empty::Picture})
{
    setTitle(QStringLiteral("疾病搜索"));
}

QVariantMap DiseaseSearchListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001004")}, {QStringLiteral("keyword"), keyword}};
}

void DiseaseSearchListController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &CommonDiseaseDetailController::diseaseId, false); }

UI_REGISTER_CLASS(DiseaseSearchListController)
