#include "DiseaseFirstPageController.h"

#include "DiseaseSearchListController.h"
#include "EncyclopediaKit.h"

#include "store/UserDefaults.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

DiseaseFirstPageController::DiseaseFirstPageController() { setTitle(QStringLiteral("常见疾病")); }

void DiseaseFirstPageController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    store::UserDefaults::standard().setObject(QStringLiteral("0"), QStringLiteral("sym_flag"));
    list_data_array = {QStringLiteral("常见疾病"), QStringLiteral("按部位查找"), QStringLiteral("按科室查找")};
    pageName_array = {QStringLiteral("CommonDiseaseListController"), QStringLiteral("BodyPartListController"),
                      QStringLiteral("FacultyListController")};
    searchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, encyclopedia::screenWidth(), 44));
    searchBar->setPlaceholder(QStringLiteral("请输入疾病名称"));
    searchBar->setBarTintColor(encyclopedia::themeBlue());
    searchBar->setTintColor(encyclopedia::grey(175));
    searchBar->setDelegate(this);
    view()->addSubview(buildTable(44));
}

void DiseaseFirstPageController::openRow(int row)
{
    if (auto make = ui::classFromString(pageName_array.value(row)))
        push(make(), list_data_array.value(row));
}

void DiseaseFirstPageController::searchBarSearchButtonClicked(ui::SearchBar* bar)
{
    bar->resignFirstResponder();
    auto next = std::make_shared<DiseaseSearchListController>();
    next->keyword = bar->text();
    if (auto* nav = navigationController())
        nav->pushViewController(next, false);
}

void DiseaseFirstPageController::searchBarCancelButtonClicked(ui::SearchBar* bar)
{
    bar->resignFirstResponder();
    bar->setText(QString());
}

UI_REGISTER_CLASS(DiseaseFirstPageController)
