#include "PagedListController.h"

#include "EncyclopediaKit.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Dispatch.h"

PagedListController::PagedListController(Paging paging) : paging_(paging) { height = paging.rowHeight; }

void PagedListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    height = paging_.rowHeight;
    const double tableHeight = paging_.tableHeight > 0 ? paging_.tableHeight : encyclopedia::contentHeight();
    buildTable();
    TableList->setFrame(ui::Rect(0, 0, encyclopedia::screenWidth(), tableHeight));
    pageCount = 1;
    if (paging_.form == Form::Spinner) {
        TableList->setBackgroundColor(encyclopedia::grey(239));
        view()->addSubview(TableList);
        _refreshHeaderView = new OruRefreshTableHeaderView(
            ui::Rect(0, TableList->contentSize().height(), encyclopedia::screenWidth(), 70));
        _refreshHeaderView->setHidden(true);
        _refreshHeaderView->setDelegate(this);
        TableList->addSubview(_refreshHeaderView);
        ActivityIndicator = new ui::Spinner(6, encyclopedia::themeBlue());
        ActivityIndicator->setFrame(ui::Rect(0, 0, 50, 50));
        ActivityIndicator->setCenter(TableList->frame().center());
        view()->addSubview(ActivityIndicator);
        ActivityIndicator->startAnimating();
        pageCount = 0;
        reloadDataSource();
        return;
    }
    sendPage(1);
}

int PagedListController::pagesKnown() const
{
    return static_cast<int>(ReadInteger(ObjectForKey(dic, QStringLiteral("page_count"))));
}

void PagedListController::sendPage(int page)
{
    QVariantMap params = pageQuery();
    if (paging_.form == Form::Counter) {
        params.insert(QStringLiteral("page_no"), page);
        params.insert(QStringLiteral("page_size"), paging_.pageSize);
    } else {
        params.insert(QStringLiteral("page_no"), QString::number(page));
        params.insert(QStringLiteral("page_size"), QString::number(paging_.pageSize));
    }
    inFlight_ = true;
    okv::Options options = paging_.form == Form::Counter ? okv::Screen : okv::Quiet;
    options.rowsAsRead = true;
    lists::request(
        this, params, &PagedListController::detailArray, &PagedListController::TableList,
        [page](PagedListController& self, const lists::ListReply& reply) {
            self.pageArrived(page, reply.reply);
        },
        page == 1 ? lists::Fill::Replace : lists::Fill::Append, options,
        [page](PagedListController& self, int) { self.pageFailed(page); });
}

void PagedListController::pageArrived(int page, const QVariantMap& reply)
{
    inFlight_ = false;
    dic = reply;
    if (!isViewLoaded())
        return;
    if (paging_.form == Form::Spinner) {
        placeFooter();
        _refreshHeaderView->refreshLastUpdatedDate();
        ActivityIndicator->stopAnimating();
        if (pagesKnown() <= pageCount) {
            // Everything is in: the footer says so and never asks again.
            finishFooter(true);
            _reloading = true;
        } else {
            _refreshHeaderView->setHidden(false);
            finishFooter(false);
            _reloading = false;
        }
        return;
    }
    if (page > 1) {
        placeFooter();
        return;
    }
    if (detailArray.isEmpty() && paging_.empty != Paging::Empty::Table) {
        encyclopedia::addNoDataView(view(), paging_.empty == Paging::Empty::Picture);
    } else {
        if (!_refreshHeaderView && pagesKnown() > 1) {
            _refreshHeaderView = new OruRefreshTableHeaderView(
                ui::Rect(0, detailArray.size() * height, encyclopedia::screenWidth(), 70));
            _refreshHeaderView->setDelegate(this);
            TableList->addSubview(_refreshHeaderView);
        }
        if (_refreshHeaderView)
            _refreshHeaderView->refreshLastUpdatedDate();
        view()->addSubview(TableList);
    }
    firstPageShown();
}

void PagedListController::pageFailed(int page)
{
    inFlight_ = false;
    // The page is asked again by the next pull.
    if (paging_.form == Form::Counter) {
        if (page > 1 && pageCount == page)
            pageCount = page - 1;
        if (page > 1)
            finishFooter(false);
        return;
    }
    pageCount = page - 1;
    _reloading = false;
    if (ActivityIndicator)
        ActivityIndicator->stopAnimating();
    finishFooter(false);
}

void PagedListController::placeFooter()
{
    if (!_refreshHeaderView || !TableList)
        return;
    const double y = paging_.form == Form::Counter ? detailArray.size() * height : TableList->contentSize().height();
    _refreshHeaderView->setFrame(ui::Rect(0, y, encyclopedia::screenWidth(), 70));
}

void PagedListController::finishFooter(bool all)
{
    if (_refreshHeaderView && TableList && isViewLoaded())
        _refreshHeaderView->oruRefreshScrollViewDataSourceDidFinishedLoading(TableList, all);
}

void PagedListController::reloadTableViewDataSource()
{
    _reloading = true;
    if (!inFlight_ && pageCount < pagesKnown()) {
        ++pageCount;
        sendPage(pageCount);
    }
}

void PagedListController::doneLoadingTableViewData()
{
    _reloading = false;
    finishFooter(pageCount >= pagesKnown());
}

void PagedListController::reloadDataSource()
{
    if (inFlight_)
        return;
    _reloading = true;
    ++pageCount;
    sendPage(pageCount);
}

void PagedListController::oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView*)
{
    if (paging_.form == Form::Spinner) {
        reloadDataSource();
        return;
    }
    reloadTableViewDataSource();
    // The footer enters its loading state after this call; its end is posted behind that.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::dispatchBackground([weak] {
        ui::dispatchMain([weak] {
            if (auto self = std::static_pointer_cast<PagedListController>(weak.lock()))
                self->doneLoadingTableViewData();
        });
    });
}

bool PagedListController::oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeaderView*)
{
    return _reloading || inFlight_;
}

std::optional<QDateTime> PagedListController::oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*)
{
    return QDateTime::currentDateTime();
}

void PagedListController::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (_refreshHeaderView)
        _refreshHeaderView->oruRefreshScrollViewDidScroll(scrollView);
}

void PagedListController::scrollViewDidEndDragging(ui::ScrollView* scrollView, bool)
{
    if (_refreshHeaderView)
        _refreshHeaderView->oruRefreshScrollViewDidEndDragging(scrollView);
}

QString PagedListController::rowText(const QVariantMap& row) const
{
    return StringForKey(row, QStringLiteral("name"));
}

QString PagedListController::rowTitle(int row) const { return rowText(ObjectAtIndex(detailArray, row).toMap()); }

void PagedListController::openRow(int row) { openItem(ObjectAtIndex(detailArray, row).toMap()); }
