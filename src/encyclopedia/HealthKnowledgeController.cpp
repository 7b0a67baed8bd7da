/*
 * Shows the encyclopedia menu as a table built from ListArray, where one entry holds a row's
 * title, icon and the class name of its screen. A tap looks the class name up in the class
 * registry and pushes a new instance, so this code needs no header of the screens it opens. The
 * opening_ flag lets one push through at a time.
 */
#include "HealthKnowledgeController.h"

#include "EncyclopediaKit.h"

#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void HealthKnowledgeController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("健康百科"));
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withCustomView(encyclopedia::backHomeButton(30, ui::bind(this, &HealthKnowledgeController::BackAct))));
    // The order within an entry matters: the cell reads 0 as title and 1 as icon, and the tap
    // reads 2 as class name. A new row needs only a new entry, provided its class is registered
    // under that name.
    ListArray = {
        {QStringLiteral("疾病库"), QStringLiteral("HealthEncyclopedia1.png"), QStringLiteral("DiseaseFirstPageController")},
        {QStringLiteral("药物库"), QStringLiteral("HealthEncyclopedia2.png"), QStringLiteral("MedicineFirstPageController")},
        {QStringLiteral("急救库"), QStringLiteral("HealthEncyclopedia3.png"), QStringLiteral("FirstaidListController")},
        {QStringLiteral("化验单解读"), QStringLiteral("HealthEncyclopedia4.png"), QStringLiteral("FullCheckListController")},
        {QStringLiteral("健康小工具"), QStringLiteral("HealthEncyclopedia5.png"), QStringLiteral("HealthGadgetController")},
        {QStringLiteral("疫苗接种提醒"), QStringLiteral("HealthEncyclopedia6.png"), QStringLiteral("VaccineController")},
    };
    TableView = lists::table(this, ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    TableView->reloadData();
}

void HealthKnowledgeController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // The pushed screen now covers the menu, so rows may open again once the user comes back.
    opening_ = false;
}

void HealthKnowledgeController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

ui::TableViewCell* HealthKnowledgeController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("HealthKnowledgeCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setFrame(ui::Rect(0, 0, encyclopedia::screenWidth(), 50));
        cell->setBackgroundColor(Qt::white);
        auto* selected = new ui::View(ui::Rect(0, 0, encyclopedia::screenWidth(), 50));
        selected->setBackgroundColor(encyclopedia::grey(239));
        cell->setSelectedBackgroundView(selected);
        cell->contentView()->setBorder(0.25, encyclopedia::grey(204));
        // Tag 1 is how the icon is found again when a reused cell gets another row's picture.
        cell->contentView()->add<ui::ImageView>(ui::Rect(8, 10, 30, 30))->setTag(1);
        // The arrow is centred in the 50-point row: 18.75 + 12.5 / 2 = 25. Its x is fixed and does
        // not follow the screen width.
        auto* arrow = cell->contentView()->add<ui::ImageView>(ui::Rect(299.5, 18.75, 12.5, 12.5));
        arrow->setImage(ui::Image::named(QStringLiteral("list_arrow.png")));
        cell->textLabel()->setFont(ui::boldSystemFont(20));
    }
    const QStringList row = ListArray.value(indexPath.row);
    if (auto* icon = qobject_cast<ui::ImageView*>(cell->contentView()->viewWithTag(1)))
        icon->setImage(ui::Image::named(row.value(1)));
    // The leading spaces move the title clear of the icon, which ends at x = 38.
    cell->textLabel()->setText(QStringLiteral("       %1").arg(row.value(0)));
    return cell;
}

void HealthKnowledgeController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto make = ui::classFromString(ListArray.value(indexPath.row).value(2));
    auto* nav = navigationController();
    // A name that is not registered yields no factory and the tap does nothing. A second tap
    // during the push is dropped here, which keeps the same screen from being stacked twice.
    if (!make || !nav || opening_)
        return;
    opening_ = true;
    nav->pushViewController(make(), true);
}

UI_REGISTER_CLASS(HealthKnowledgeController)
