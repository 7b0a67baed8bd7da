/*
 * Loads, shows and deletes the records of one kind. Each appearance sends a list request that
 * fills listArray, and showList then chooses between the empty label and the table. A delete ends
 * in showList too, without asking the server for the list again.
 */
#include "RecordListController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"
#include "ui/NavigationController.h"

void RecordListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    // In a window 568 high the button starts at y 454, while the default table ends at 449, so the
    // rows stop five points above it.
    addBtn = records::addBlueButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42), QStringLiteral("添  加"));
    addBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &RecordListController::addAct));
}

void RecordListController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    postData();
}

void RecordListController::postData()
{
    lists::request(this,
                   {{QStringLiteral("TX"), kind_.listCode},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), kind_.pageSize}},
                   &RecordListController::listArray, nullptr,
                   [](RecordListController& self, const lists::ListReply&) { self.showList(); });
}

ui::Rect RecordListController::tableFrame() const
{
    return ui::Rect(0, 0, records::screenWidth(), records::screenHeight() - 119);
}

// Safe to call repeatedly: a table that still exists is returned as it is, so a subclass may
// create it before the first rows arrive.
ui::TableView* RecordListController::makeTable()
{
    if (!TableList)
        TableList = records::addTable(view(), tableFrame(), this, this);
    return TableList;
}

void RecordListController::showList()
{
    // A reply can come when there is no view to put the label or table in; the rows then stay in
    // listArray.
    if (!isViewLoaded())
        return;
    if (listArray.isEmpty()) {
        records::showNoData(view(), noDataLabel);
    } else {
        records::hideNoData(noDataLabel);
        makeTable();
    }
    if (TableList)
        records::reloadRows(TableList);
}

void RecordListController::deletePost(qint64 recordId)
{
    // The record goes by its id: a reload may have moved its row meanwhile.
    records::deleteRecord(this, deleting, kind_.deleteCode, recordId, listArray, [this] { showList(); });
}

// The row is turned into an id at the moment of the tap, before any reload can reorder the list.
qint64 RecordListController::recordIdAt(int row) const
{
    return ReadInteger(ObjectForKey(ObjectAtIndex(listArray, row), QStringLiteral("id")));
}

QString RecordListController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath)
{
    return QStringLiteral("删除");
}

void RecordListController::commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath)
{
    if (style == ui::EditingStyle::Delete)
        deletePost(recordIdAt(indexPath.row));
}
