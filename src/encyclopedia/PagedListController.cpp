/*
 * Runs the request cycle of a paged list: the view loads, page 1 is asked for, and the pager calls
 * back into sendPage when a further page is wanted. Replies and failures both go back to the
 * pager, which holds the paging state. The subclass supplies the query and the action of a row,
 * and the form chosen at construction decides how the page keys are written and when the table
 * becomes visible.
 */
#include "PagedListController.h"

#include "EncyclopediaKit.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"

PagedListController::PagedListController(Paging paging) : paging_(paging) { height = paging.rowHeight; }

void PagedListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    height = paging_.rowHeight;
    // Zero or a negative height, such as the default -1, means the standard content height.
    const double tableHeight = paging_.tableHeight > 0 ? paging_.tableHeight : encyclopedia::contentHeight();
    buildTable();
    TableList->setFrame(ui::Rect(0, 0, encyclopedia::screenWidth(), tableHeight));
    pager.rowHeight = height;
    // Must be set before a pull can happen, as this is how the pager requests a further page.
    pager.ask = ui::bind(this, &PagedListController::sendPage);
    // This form shows its table and indicator at once. The counter form adds the table only when
    // the first page has arrived, so an empty result can show another view in its place.
    if (paging_.form == Form::Spinner) {
        TableList->setBackgroundColor(encyclopedia::grey(239));
        view()->addSubview(TableList);
        pager.addFooter(TableList, TableList->contentSize().height());
        ActivityIndicator = new ui::Spinner(6, encyclopedia::themeBlue());
        ActivityIndicator->setFrame(ui::Rect(0, 0, 50, 50));
        ActivityIndicator->setCenter(TableList->frame().center());
        view()->addSubview(ActivityIndicator);
        ActivityIndicator->startAnimating();
    }
    sendPage(1);
}

int PagedListController::pagesKnown() const
{
    return static_cast<int>(ReadInteger(ObjectForKey(dic, QStringLiteral("page_count"))));
}

void PagedListController::sendPage(int page)
{
    // The page keys go in after the subclass's query, so they replace any keys of the same name
    // there.
    QVariantMap params = pageQuery();
    if (paging_.form == Form::Counter) {
        params.insert(QStringLiteral("page_no"), page);
        params.insert(QStringLiteral("page_size"), paging_.pageSize);
    } else {
        params.insert(QStringLiteral("page_no"), QString::number(page));
        params.insert(QStringLiteral("page_size"), QString::number(paging_.pageSize));
    }
    okv::Options options = paging_.form == Form::Counter ? okv::Screen : okv::Quiet;
    options.rowsAsRead = true;
    lists::requestPage(
        this, pager, page, params, &PagedListController::detailArray, &PagedListController::TableList,
        [page](PagedListController& self, const lists::ListReply& reply) { self.pageArrived(page, reply.reply); },
        options, [](PagedListController& self, int) { self.pageFailed(); });
}

void PagedListController::pageArrived(int page, const QVariantMap& reply)
{
    // Stored before the pager is told, because pagesKnown() reads the page count from it.
    dic = reply;
    if (!isViewLoaded() || !TableList)
        return;
    const int rows = int(detailArray.size());
    if (paging_.form == Form::Spinner) {
        const double end = TableList->contentSize().height();
        if (page == 1)
            pager.firstPage(TableList, rows, pagesKnown(), end);
        else
            pager.laterPage(TableList, rows, pagesKnown(), end);
        ActivityIndicator->stopAnimating();
        if (pager.hasMore())
            pager.footer->setHidden(false);
        return;
    }
    // The table is already placed by now, so later pages skip the empty check and
    // firstPageShown().
    if (page > 1) {
        pager.laterPage(TableList, rows, pagesKnown());
        return;
    }
    if (detailArray.isEmpty() && paging_.empty != Paging::Empty::Table) {
        // The pager gets no table here, since the table is never added to the view when the notice
        // replaces it.
        pager.firstPage(nullptr, rows, pagesKnown());
        encyclopedia::addNoDataView(view(), paging_.empty == Paging::Empty::Picture);
    } else {
        pager.firstPage(TableList, rows, pagesKnown());
        view()->addSubview(TableList);
    }
    firstPageShown();
}

void PagedListController::pageFailed()
{
    // The page is asked again by the next pull.
    pager.pageFailed(TableList);
    if (ActivityIndicator)
        ActivityIndicator->stopAnimating();
}

QString PagedListController::rowText(const QVariantMap& row) const
{
    return StringForKey(row, QStringLiteral("name"));
}

QString PagedListController::rowTitle(int row) const { return rowText(ObjectAtIndex(detailArray, row).toMap()); }

void PagedListController::openRow(int row) { openItem(ObjectAtIndex(detailArray, row).toMap()); }
