/*
 * Shows one building part's departments in a table with a section for each floor. viewDidLoad
 * sends ItemIndex to the server, so it has to be set before the view loads; takeReply then fills
 * BulidingDict and derives TitleArray from its keys. The table callbacks look up the floor name in
 * TitleArray by section and use it as the key into BulidingDict, so the two have to change
 * together.
 */
#include "BuildingFloorListController.h"

#include "FloorHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "look/Look.h"

UI_REGISTER_CLASS(BuildingFloorListController)

namespace {
constexpr double W = 320;
}

void BuildingFloorListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    TableView = lists::table(this, visibleBounds());

    auto self = sharedAs<BuildingFloorListController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("F001001")}, {QStringLiteral("id"), QString::number(ItemIndex)}}, okv::Screen,
        [self](const QVariantMap& reply) { self->takeReply(reply); });
}

void BuildingFloorListController::takeReply(const QVariantMap& reply)
{
    for (const QVariant& v : reply.value(QStringLiteral("list")).toList()) {
        const QVariantMap entry = v.toMap();
        // A floor without a name has nowhere to go.
        const QString floor = floors::textOf(entry.value(QStringLiteral("floor")));
        // textOf turns a missing or null floor into an empty string, so without this check such
        // entries would end up under one blank heading.
        if (!entry.contains(QStringLiteral("floor")) || entry.value(QStringLiteral("floor")).isNull())
            continue;
        // A floor that comes twice keeps only the later list.
        BulidingDict.insert(floor, entry.value(QStringLiteral("obj_arr")).toList());
    }
    // The map's keys come in plain string order, with "10" before "2"; sortedFloors puts 2 first.
    TitleArray = floors::sortedFloors(BulidingDict.keys());
    if (TableView)
        TableView->reloadData();
}

int BuildingFloorListController::numberOfSectionsInTableView(ui::TableView*) { return int(TitleArray.size()); }

int BuildingFloorListController::numberOfRowsInSection(ui::TableView*, int section)
{
    // A section out of range yields an empty name, then an empty list, and so no rows.
    return int(BulidingDict.value(TitleArray.value(section)).toList().size());
}

ui::TableViewCell* BuildingFloorListController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip)
{
    const QVariantMap dept = BulidingDict.value(TitleArray.value(ip.section)).toList().value(ip.row).toMap();
    return floors::departmentCell(table, floors::textOf(dept.value(QStringLiteral("faculty_name"))));
}

ui::View* BuildingFloorListController::viewForHeaderInSection(ui::TableView*, int section)
{
    // The height matches heightForHeaderInSection.
    auto* header = new ui::View(ui::Rect(0, 0, W, 25));
    header->setBackgroundColor(look::themeBlue());
    auto* label = header->add<ui::Label>(ui::Rect(10, 0, W - 20, 25));
    label->setFont(ui::boldSystemFont(16));
    label->setTextColor(Qt::white);
    label->setBackgroundColor(Qt::transparent);
    label->setText(TitleArray.value(section));
    return header;
}
