/*
 * Gives CatalogueListController the query for the medicine classes and opens the tapped class,
 * passing on its id and name; paging and the table are inherited.
 */
#include "CommonMedicineListController.h"

#include "CommonMedicineSubListController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

QVariantMap CommonMedicineListController::catalogueQuery() const { return {{QStringLiteral("TX"), QStringLiteral("Z008005")}}; }

void CommonMedicineListController::openRow(int row)
{
    auto next = std::make_shared<CommonMedicineSubListController>();
    next->classid = ReadInteger(ObjectForKey(rowAt(row), QStringLiteral("id")));
    push(next, rowTitle(row));
}

UI_REGISTER_CLASS(CommonMedicineListController)
