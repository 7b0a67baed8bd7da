/*
 * Lists body parts with spacer rows between them and reports the chosen one to a delegate. All
 * parts are requested at once into arrayDataList, and the triage helpers translate table rows to
 * entries. A tap marks the row and sets flag, which blocks further taps until the view disappears.
 */
#include "BodyPartFirstListController.h"

#include "EncyclopediaKit.h"
#include "TriageRows.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

void BodyPartFirstListController::viewDidLoad()
{
    // The table must exist before the request, which is given both the array and the table to
    // fill.
    tableView = lists::table(this, ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z010001")}, {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 500}},
                   &BodyPartFirstListController::arrayDataList, &BodyPartFirstListController::tableView);
}

// Undoes what didSelectRowAtIndexPath did, so the list accepts a tap again when it is shown next.
void BodyPartFirstListController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    flag = false;
    triage::setItemPressed(tableView, indexRow, false);
}

double BodyPartFirstListController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    return triage::isSpacer(indexPath.row) ? 9 : 50;
}

ui::TableViewCell* BodyPartFirstListController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (triage::isSpacer(indexPath.row))
        return triage::spacerCell(table);
    // Table rows include spacers, so the row number can't index the data directly; itemOf converts
    // it.
    const QVariantMap part = ObjectAtIndex(arrayDataList, triage::itemOf(indexPath.row)).toMap();
    return triage::itemCell(table, QStringLiteral("BodyPartCell"), StringForKey(part, QStringLiteral("name")), 50);
}

void BodyPartFirstListController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (triage::isSpacer(indexPath.row) || flag)
        return;
    table->deselectRowAtIndexPath(indexPath, false);
    // Remembered so that viewDidDisappear can release the same row.
    indexRow = indexPath.row;
    flag = true;
    triage::setItemPressed(table, indexRow, true);
    const QVariantMap part = ObjectAtIndex(arrayDataList, triage::itemOf(indexPath.row)).toMap();
    if (delegate)
        delegate->bodyId(StringForKey(part, QStringLiteral("id")), StringForKey(part, QStringLiteral("name")));
}
