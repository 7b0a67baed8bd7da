/*
 * Searches departments by keyword and lists the matches under their buildings. Nothing is
 * requested until the search button is pressed, so the table starts empty. Each reply replaces
 * ListArray and reloads the table, whose callbacks read the nested maps directly: an outer entry
 * is a section, and its obj_arr holds the rows.
 */
#include "BuildingSearchController.h"

#include "FloorHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "look/Look.h"

UI_REGISTER_CLASS(BuildingSearchController)

namespace {
constexpr double W = 320;
}

void BuildingSearchController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("楼层搜索"));
    SearchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, W, 44));
    SearchBar->setDelegate(this);
    SearchBar->setPlaceholder(QStringLiteral("请输入关键字"));
    SearchBar->setBarTintColor(look::themeBlue());
    SearchBar->setTintColor(ui::rgb(239, 239, 239));
    SearchBar->setCornerRadius(1);

    // Under the search bar.
    TableView = lists::table(this, ui::Rect(0, 44, W, visibleHeight() - 44));
}

void BuildingSearchController::searchBarSearchButtonClicked(ui::SearchBar* searchBar)
{
    // Gives up the input focus before the request goes out. The text is sent as typed, without
    // trimming or a check for an empty keyword.
    searchBar->resignFirstResponder();
    auto self = sharedAs<BuildingSearchController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("F001002")}, {QStringLiteral("faculty_name"), searchBar->text()}}, okv::Screen,
        [self](const QVariantMap& reply) {
            self->ListArray = reply.value(QStringLiteral("list")).toList();
            if (self->TableView)
                self->TableView->reloadData();
        },
        [self](int, const std::optional<QVariantMap>&) {
            // A failed search empties the table, so the results of an earlier keyword do not stay
            // under the new one.
            self->ListArray.clear();
            if (self->TableView)
                self->TableView->reloadData();
        });
}

int BuildingSearchController::numberOfSectionsInTableView(ui::TableView*) { return int(ListArray.size()); }

int BuildingSearchController::numberOfRowsInSection(ui::TableView*, int section)
{
    // Each lookup falls back to an empty value, so an entry without obj_arr becomes a section with
    // a header and no rows.
    return int(ListArray.value(section).toMap().value(QStringLiteral("obj_arr")).toList().size());
}

ui::TableViewCell* BuildingSearchController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip)
{
    const QVariantMap dept = ListArray.value(ip.section).toMap().value(QStringLiteral("obj_arr")).toList().value(ip.row).toMap();
    // Both texts go into one arg call, so a "%2" inside the floor text is not taken for a
    // placeholder. Floor 3 and department "X" give "3  X"; without a floor the row begins with the
    // two spaces.
    return floors::departmentCell(table, QStringLiteral("%1  %2").arg(floors::textOf(dept.value(QStringLiteral("floor"))),
                                                                      floors::textOf(dept.value(QStringLiteral("faculty_name")))));
}

ui::View* BuildingSearchController::viewForHeaderInSection(ui::TableView*, int section)
{
    auto* header = new ui::View(ui::Rect(0, 0, W, 24));
    auto* back = header->add<ui::ImageView>(ui::Rect(0, 0, W, 24));
    back->setImage(ui::Image::named(QStringLiteral("head_back.png")));
    auto* label = header->add<ui::Label>(ui::Rect(10, 0, 200, 24));
    label->setTextColor(look::themeBlue());
    label->setFont(ui::boldSystemFont(18));
    label->setBackgroundColor(Qt::transparent);
    // The three spaces indent the name further than the label's own 10 points.
    label->setText(QStringLiteral("   %1").arg(floors::textOf(ListArray.value(section).toMap().value(QStringLiteral("build_name")))));
    return header;
}
