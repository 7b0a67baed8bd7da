/*
 * Fills the rows of the medicine menu and passes a search word on to the search list, which is
 * pushed without animation.
 */
#include "MedicineFirstPageController.h"

#include "MedicineSearchListController.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

MedicineFirstPageController::MedicineFirstPageController() { setTitle(QStringLiteral("药物库")); }

void MedicineFirstPageController::viewDidLoad()
{
    list_data_array = {QStringLiteral("常用药物"), QStringLiteral("药物分类"), QStringLiteral("用药须知"),
                       QStringLiteral("抢救药物")};
    // Paired with the titles by row index, so both lists must keep the same order and length.
    pageName_array = {QStringLiteral("CommonMedicineListController"), QStringLiteral("KindMedicineListController"),
                      QStringLiteral("MedicineGuidelinesListController"), QStringLiteral("FirstaidMedicineListController")};
    // Comes last because the base call builds the table that reads these lists.
    NamedMenuController::viewDidLoad();
}

void MedicineFirstPageController::searchFor(const QString& keyword)
{
    auto next = std::make_shared<MedicineSearchListController>();
    next->keyword = keyword;
    if (auto* nav = navigationController())
        nav->pushViewController(next, false);
}

UI_REGISTER_CLASS(MedicineFirstPageController)
