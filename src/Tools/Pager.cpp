/*
 * Tracks which page of a list came last and drives the footer that pulls in the next. A pull
 * arrives as the footer's trigger call, which asks for a page through ask; sending notes the page
 * number and hands out the ticket for its reply. The reply's call to firstPage, laterPage or
 * pageFailed then releases loading, without which later pulls would be ignored.
 */
#include "Pager.h"

#include "ui/Dispatch.h"

namespace lists {

void Pager::reset()
{
    pageCount = 1;
    pageTotal = 0;
    loading = false;
    firstIn_ = false;
    ++ticket_;  // what is on its way belongs to the list before
}

quint64 Pager::sending(int page)
{
    // Has to come before loading is set, since reset clears it. The ticket then rises twice for
    // page 1, which does no harm because wanted only compares it with the latest.
    if (page <= 1)
        reset();
    sentPage_ = page;
    loading = true;
    return ++ticket_;
}

void Pager::addFooter(ui::TableView* table, double y)
{
    table_ = table;
    footer = new OruRefreshTableHeaderView(ui::Rect(0, y, 320, 70));
    footer->setHidden(true);
    footer->setDelegate(this);
    table->addSubview(footer);
}

void Pager::arrived(ui::TableView* table, int rows, int total, std::optional<double> footerY)
{
    table_ = table;
    rows_ = rows;
    pageTotal = total;
    if (!footer && table && pageCount < pageTotal) {
        footer = new OruRefreshTableHeaderView(ui::Rect(0, 0, 320, 70));
        footer->setDelegate(this);
        table->addSubview(footer);
    }
    // Without a given position the row count places the footer: 20 rows at the default height of
    // 80 put it at y 1600.
    if (footer)
        footer->setFrame(ui::Rect(0, footerY.value_or(rows * rowHeight), 320, 70));
}

void Pager::firstPage(ui::TableView* table, int rows, int total, std::optional<double> footerY)
{
    if (!firstIn_) {  // (a screen may call again only to move the footer)
        firstIn_ = true;
        pageCount = 1;
        loading = false;
    }
    arrived(table, rows, total, footerY);
    if (footer)
        footer->refreshLastUpdatedDate();
    // A list that is already full after page 1 shows its end text at once instead of waiting for a
    // pull.
    if (bounded())
        finish(table);
}

void Pager::finish(ui::TableView* table)
{
    loading = false;
    if (!footer || !table)
        return;
    footer->oruRefreshScrollViewDataSourceDidFinishedLoading(table, !hasMore());
    // The footer call above writes its own end texts, so the bound text has to be set after it.
    if (bounded()) {
        footer->statusLabel()->setText(boundText);
        footer->lastUpdatedLabel()->setText(QString());
    }
}

void Pager::laterPage(ui::TableView* table, int rows, int total, std::optional<double> footerY)
{
    // Set before finish, whose hasMore test reads it: when page 3 of 3 arrives, 3 < 3 is false and
    // the footer shows the end.
    pageCount = sentPage_;
    arrived(table, rows, total, footerY);
    if (footer)
        footer->refreshLastUpdatedDate();
    finish(table);
}

void Pager::pageFailed(ui::TableView* table) { finish(table ? table : table_.data()); }

void Pager::scrolled(ui::ScrollView* scrollView)
{
    if (footer)
        footer->oruRefreshScrollViewDidScroll(scrollView);
}

void Pager::endDragging(ui::ScrollView* scrollView)
{
    if (footer)
        footer->oruRefreshScrollViewDidEndDragging(scrollView);
}

void Pager::oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView*)
{
    if (loading)
        return;
    loading = true;
    if (!firstIn_ && ask) {
        ask(1);  // the first page failed
        return;
    }
    if (hasMore() && ask) {
        ask(pageCount + 1);
        return;
    }
    // Nothing left: the footer (which goes into its loading state after this call) shows the end.
    QPointer<ui::TableView> table = table_;
    // Put off to the main queue because the footer sets Loading once this call returns, which
    // would overwrite an end state shown now. If the footer or table is gone by then, nothing
    // happens.
    ui::dispatchMain([this, table, f = footer] {
        if (f && table)
            finish(table);
    });
}

std::optional<QDateTime> Pager::oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*)
{
    return QDateTime::currentDateTime();
}

}  // namespace lists
