/*
 * Lists the medicines of the class in classid, which must be set before the view loads, as the
 * first page is asked for then.
 */
#include "CommonMedicineSubListController.h"

#include "MedicineOpening.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

QVariantMap CommonMedicineSubListController::catalogueQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z008006")}, {QStringLiteral("class_id"), classid}};
}

void CommonMedicineSubListController::openRow(int row)
{
    encyclopedia::openMedicine(this, ReadInteger(ObjectForKey(rowAt(row), QStringLiteral("id"))), rowTitle(row));
}

UI_REGISTER_CLASS(CommonMedicineSubListController)
