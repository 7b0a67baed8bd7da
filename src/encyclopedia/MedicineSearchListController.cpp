/*
 * Supplies the search query and the row action, leaving the paging to its base class. The keyword
 * must be set before the view loads, because the first page is requested then.
 */
#include "MedicineSearchListController.h"

#include "MedicineOpening.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

MedicineSearchListController::MedicineSearchListController()
    : PagedListController(Paging{Form::Counter, 20, 46, Paging::Empty::Picture})
{
    setTitle(QStringLiteral("药物搜索"));
}

QVariantMap MedicineSearchListController::pageQuery() const
{
    // Read again for each page, so changing the keyword midway would mix two searches.
    return {{QStringLiteral("TX"), QStringLiteral("Z008004")}, {QStringLiteral("keyword"), keyword}};
}

void MedicineSearchListController::openItem(const QVariantMap& row)
{
    encyclopedia::openMedicine(this, ReadInteger(ObjectForKey(row, QStringLiteral("id"))),
                               StringForKey(row, QStringLiteral("name")));
}

UI_REGISTER_CLASS(MedicineSearchListController)
