/*
 * Lists the vaccines matching a keyword by supplying the query, the empty state and the row action
 * to CatalogueListController. The keyword must be set before the query is built.
 */
#include "VaccineByNameListController.h"

#include "EncyclopediaKit.h"
#include "VaccineDetailController.h"
#include "RowOpening.h"

#include "ui/ClassRegistry.h"

void VaccineByNameListController::viewDidLoad()
{
    setTitle(QStringLiteral("疫苗查询"));
    CatalogueListController::viewDidLoad();
    // Comes after the base class has loaded, so this colour replaces one set there.
    view()->setBackgroundColor(QColor(239, 254, 255));
}

QVariantMap VaccineByNameListController::catalogueQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001007")}, {QStringLiteral("keyword"), keyword}};
}

void VaccineByNameListController::firstPageShown()
{
    if (list_data_array.isEmpty())
        encyclopedia::addNoDataView(view(), false);
}

void VaccineByNameListController::openRow(int row) { encyclopedia::pushRow(this, rowAt(row), &VaccineDetailController::Id, true); }

UI_REGISTER_CLASS(VaccineByNameListController)
