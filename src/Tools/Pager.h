#pragma once

#include "ListShape.h"
#include "OruRefreshTableHeaderView.h"

#include "ui/TableView.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace lists {

// The pull-up paging of a list: which page came last and how many the server has, one page on
// its way at a time, the footer below the last row with its end states. Page 1 replaces the
// rows, a later page appends. A page that failed is asked again on the next pull: the page
// number moves on only when its reply has come. Once the list starts again from page 1, a
// reply still on its way for an older page is dropped.
class Pager : public OruRefreshTableHeaderDelegate {
public:
    std::function<void(int page)> ask;  // sends the request for the page (requestPage)
    double rowHeight = 80;               // the footer sits at rows × this unless told where
    int mostRows = 0;                    // no page is asked once this many rows are held (0: no bound)
    QString boundText;                   // what the footer says then

    int pageCount = 1;   // the last page that arrived
    int pageTotal = 0;   // "page_count" of the last reply
    bool loading = false;  // a page is on its way (or the footer is ending its pull)
    QPointer<OruRefreshTableHeaderView> footer;

    // Pages are left that may be asked.
    bool hasMore() const { return pageCount < pageTotal && !bounded(); }
    // Pages are left, but the list holds as many rows as it may.
    bool bounded() const { return pageCount < pageTotal && mostRows > 0 && rows_ >= mostRows; }
    static Fill fillFor(int page) { return page <= 1 ? Fill::Replace : Fill::Append; }

    // The list starts again from page 1.
    void reset();
    // A request for the page goes now: its ticket, which the reply must bring to be heard.
    quint64 sending(int page);
    // A footer from the start, hidden until a reply shows more pages: a pull then asks page 1
    // again should it fail.
    void addFooter(ui::TableView* table, double y);
    bool wanted(quint64 ticket) const { return ticket == ticket_; }

    // The first page has arrived and its rows are in the table: the footer once there is more.
    void firstPage(ui::TableView* table, int rows, int total, std::optional<double> footerY = std::nullopt);
    // A later page has arrived (its rows appended). `rows` counts all rows held.
    void laterPage(ui::TableView* table, int rows, int total, std::optional<double> footerY = std::nullopt);
    // The page asked did not come: the next pull asks it again.
    void pageFailed(ui::TableView* table);

    void scrolled(ui::ScrollView* scrollView);
    void endDragging(ui::ScrollView* scrollView);

    void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView*) override;
    bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeaderView*) override { return loading; }
    std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*) override;

private:
    void arrived(ui::TableView* table, int rows, int total, std::optional<double> footerY);
    void finish(ui::TableView* table);

    QPointer<ui::TableView> table_;
    quint64 ticket_ = 0;
    int sentPage_ = 1;
    int rows_ = 0;
    bool firstIn_ = false;  // page 1 has arrived
};

// One page of a paged list: `params` carry the screen's page keys; page 1 replaces the rows, a
// later page appends; a reply the pager no longer waits for (the list started again meanwhile)
// is dropped whole, rows, `then` and `failed` alike. The pager is a member of the screen.
template <typename Screen, typename RowsOwner, typename Table, typename TableOwner>
void requestPage(Screen* screen, Pager& pager, int page, const QVariantMap& params, QVariantList RowsOwner::*rows,
                 Table TableOwner::*table, Then<Screen> then = {}, const okv::Options& options = okv::Screen,
                 Failed<Screen> failed = {})
{
    const quint64 ticket = pager.sending(page);
    Pager* p = &pager;
    detail::request(screen, params, rows, table, std::move(then), Pager::fillFor(page), options, std::move(failed),
                    [p, ticket](const Screen&) { return p->wanted(ticket); });
}

template <typename Screen, typename RowsOwner>
void requestPage(Screen* screen, Pager& pager, int page, const QVariantMap& params, QVariantList RowsOwner::*rows,
                 std::nullptr_t, Then<Screen> then = {}, const okv::Options& options = okv::Screen,
                 Failed<Screen> failed = {})
{
    requestPage(screen, pager, page, params, rows, static_cast<ui::TableView* Screen::*>(nullptr), std::move(then),
                options, std::move(failed));
}

}  // namespace lists
