/*
 * Shows registration records page by page. Replies enter through requestFinished, where tag 1
 * starts the list afresh and other tags add to it, and the pager is then told the new row count
 * and the page total. The pager is set up once in viewDidLoad and reset at each appearance. A tap
 * opens the detail screen of that record.
 */
#include "MyRegisterController.h"

#include "MyRegisterDetailController.h"
#include "ReportHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

namespace {
// Shared by the table delegate, the cell styling and the pager. The date label in the cell has its
// own literal height of 50, so change both together.
constexpr double kRowHeight = 50;
}

MyRegisterController::MyRegisterController() { setTitle(QStringLiteral("挂号记录")); }

void MyRegisterController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // Rows are 50 high; a step of its own would slide the footer over the last rows.
    pager.rowHeight = kRowHeight;
    // No api yet: a pull only waits for the page handed to requestFinished().
    pager.ask = [this](int page) { pager.sending(page); };
}

void MyRegisterController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    // Paging starts over at each appearance, and the footer, if there is one, is told that loading
    // has ended so that it does not stay in its loading state.
    pager.reset();
    if (pager.footer)
        pager.footer->oruRefreshScrollViewDataSourceDidFinishedLoading(TableList, false);
    Post();
}

void MyRegisterController::Post()
{
    // The registration-records api is not part of this app yet; its first page would be asked for here.
}

void MyRegisterController::requestFinished(int requestTag, const QVariantMap& returnDict)
{
    // This is a number of pages, not of records.
    const int total = int(ReadInteger(ObjectForKey(returnDict, QStringLiteral("page_count"))));
    const QVariantList list = ListForKey(returnDict);
    // A later page is appended even when there is no table or loaded view; only the redraw and the
    // pager update are skipped. With 10 rows held and 10 more arriving, the pager is given 20, the
    // full count.
    if (requestTag != 1) {
        ListArray += list;
        if (TableList && isViewLoaded()) {
            TableList->reloadData();
            pager.laterPage(TableList, int(ListArray.size()), total);
        }
        return;
    }
    // The first page replaces the list, so asking for it again does not duplicate records.
    ListArray = list;
    // The table is made with the first page and kept for later ones. This class is both its data
    // source and its delegate.
    if (!TableList) {
        TableList = new ui::TableView(ui::Rect(0, 0, 320, reports::contentHeight()), ui::TableStyle::Plain);
        TableList->setSeparatorStyle(ui::SeparatorStyle::None);
        TableList->setBackgroundColor(Qt::transparent);
        TableList->setDataSource(this);
        TableList->setDelegate(this);
    }
    // The table is reloaded before the pager is called, so that the pager works with a table that
    // already has the new rows.
    TableList->reloadData();
    pager.firstPage(TableList, int(ListArray.size()), total);
    view()->addSubview(TableList);
}

int MyRegisterController::numberOfRowsInSection(ui::TableView*, int) { return int(ListArray.size()); }

double MyRegisterController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return kRowHeight; }

ui::TableViewCell* MyRegisterController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    enum : int { kDate = 1 };
    const QVariantMap record = ObjectAtIndex(ListArray, indexPath.row).toMap();
    const QString identifier = QStringLiteral("RegisterCell");
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // The date label is added only to a new cell. Adding it on reuse would stack labels on top of
    // each other.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        reports::styleListCell(cell, kRowHeight);
        cell->textLabel()->setFont(ui::boldSystemFont(18));
        auto* date = new ui::Label(ui::Rect(160, 0, 120, 50));
        date->setTextColor(reports::grey(140));
        date->setTag(kDate);
        cell->addSubview(date);
    }
    cell->textLabel()->setText(StringForKey(record, QStringLiteral("name")));
    // Both texts are set for new and reused cells alike, since a reused one still shows another
    // record. The tag finds the label added above.
    cell->viewWithTag<ui::Label>(kDate)->setText(StringForKey(record, QStringLiteral("clinic_date")));
    return cell;
}

void MyRegisterController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap record = ObjectAtIndex(ListArray, indexPath.row).toMap();
    auto next = std::make_shared<MyRegisterDetailController>();
    // The detail screen gets its id and relation flag as strings before it is pushed.
    next->setReturnId(StringForKey(record, QStringLiteral("id")));
    next->setIsRelation(StringForKey(record, QStringLiteral("is_relation")));
    if (auto* nav = navigationController())
        nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(MyRegisterController)
