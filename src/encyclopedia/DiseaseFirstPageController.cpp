/*
 * Sets up the disease library's menu and pushes the search list for a typed keyword.
 */
#include "DiseaseFirstPageController.h"

#include "DiseaseSearchListController.h"

#include "store/UserDefaults.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

DiseaseFirstPageController::DiseaseFirstPageController() { setTitle(QStringLiteral("常见疾病")); }

void DiseaseFirstPageController::viewDidLoad()
{
    store::UserDefaults::standard().setObject(QStringLiteral("0"), QStringLiteral("sym_flag"));
    // The two arrays belong together by index, so an entry is added or moved in both. They are
    // filled before the base class's viewDidLoad so that it finds them ready, and the page names
    // are those the screens register with UI_REGISTER_CLASS.
    list_data_array = {QStringLiteral("常见疾病"), QStringLiteral("按部位查找"), QStringLiteral("按科室查找")};
    pageName_array = {QStringLiteral("CommonDiseaseListController"), QStringLiteral("BodyPartListController"),
                      QStringLiteral("FacultyListController")};
    NamedMenuController::viewDidLoad();
}

void DiseaseFirstPageController::searchFor(const QString& keyword)
{
    auto next = std::make_shared<DiseaseSearchListController>();
    next->keyword = keyword;
    if (auto* nav = navigationController())
        nav->pushViewController(next, false);
}

UI_REGISTER_CLASS(DiseaseFirstPageController)
