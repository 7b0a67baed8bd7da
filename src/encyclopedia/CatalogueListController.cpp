#include "CatalogueListController.h"

#include "EncyclopediaKit.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Dispatch.h"

#include <vector>

void CatalogueListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    buildTable();
    loadPage(1);
}

QString CatalogueListController::boundText() { return QStringLiteral("列表过长，仅显示前%1条").arg(kMostRows); }

void CatalogueListController::loadPage(int page)
{
    QVariantMap params = catalogueQuery();
    if (sendsPageKeys()) {
        params.insert(QStringLiteral("page_no"), page);
        params.insert(QStringLiteral("page_size"), pageSize());
    }
    page_ = page;
    inFlight_ = true;
    const qsizetype rowsBefore = page == 1 ? 0 : list_data_array.size();
    lists::request(
        this, params, &CatalogueListController::list_data_array, nullptr,
        [page, rowsBefore](CatalogueListController& self, const lists::ListReply& reply) {
            self.pageArrived(page, rowsBefore, reply.reply);
        },
        page == 1 ? lists::Fill::Replace : lists::Fill::Append, okv::ListScreen,
        [page](CatalogueListController& self, int) {
            // Asked again by the next pull.
            self.inFlight_ = false;
            self.page_ = page - 1;
            self.finishFooter();
        });
}

void CatalogueListController::pageArrived(int page, qsizetype rowsBefore, const QVariantMap& reply)
{
    inFlight_ = false;
    dic = reply;
    replyArrived(reply);
    if (!isViewLoaded() || !TableList)
        return;
    if (page == 1) {
        TableList->reloadData();
        view()->addSubview(TableList);
    } else {
        // Only the new rows: those on screen stay as they are.
        std::vector<ui::IndexPath> added;
        added.reserve(size_t(list_data_array.size() - rowsBefore));
        for (qsizetype r = rowsBefore; r < list_data_array.size(); ++r)
            added.push_back(ui::IndexPath{0, int(r)});
        TableList->insertRowsAtIndexPaths(std::move(added));
    }
    if (!_refreshHeaderView && morePages())
        showFooter();
    if (_refreshHeaderView) {
        _refreshHeaderView->setFrame(
            ui::Rect(0, TableList->contentSize().height(), encyclopedia::screenWidth(), 70));
        _refreshHeaderView->refreshLastUpdatedDate();
        finishFooter();
    }
    if (page == 1)
        firstPageShown();
}

bool CatalogueListController::morePages() const
{
    return sendsPageKeys() && page_ < ReadInteger(ObjectForKey(dic, QStringLiteral("page_count")));
}

void CatalogueListController::showFooter()
{
    _refreshHeaderView = new OruRefreshTableHeaderView(
        ui::Rect(0, TableList->contentSize().height(), encyclopedia::screenWidth(), 70));
    _refreshHeaderView->setDelegate(this);
    TableList->addSubview(_refreshHeaderView);
}

void CatalogueListController::finishFooter()
{
    if (!_refreshHeaderView || !TableList || !isViewLoaded())
        return;
    const bool bounded = morePages() && list_data_array.size() >= kMostRows;
    _refreshHeaderView->oruRefreshScrollViewDataSourceDidFinishedLoading(TableList, !morePages() || bounded);
    if (bounded) {
        _refreshHeaderView->statusLabel()->setText(boundText());
        _refreshHeaderView->lastUpdatedLabel()->setText(QString());
    }
}

void CatalogueListController::oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView*)
{
    if (!inFlight_ && morePages() && list_data_array.size() < kMostRows) {
        loadPage(page_ + 1);
        return;
    }
    // Nothing to ask: the footer enters its loading state after this call and leaves it at once.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::dispatchMain([weak] {
        if (auto self = std::static_pointer_cast<CatalogueListController>(weak.lock()))
            self->finishFooter();
    });
}

std::optional<QDateTime> CatalogueListController::oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*)
{
    return QDateTime::currentDateTime();
}

void CatalogueListController::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (_refreshHeaderView)
        _refreshHeaderView->oruRefreshScrollViewDidScroll(scrollView);
}

void CatalogueListController::scrollViewDidEndDragging(ui::ScrollView* scrollView, bool)
{
    if (_refreshHeaderView)
        _refreshHeaderView->oruRefreshScrollViewDidEndDragging(scrollView);
}

QVariantMap CatalogueListController::rowAt(int row) const { return ObjectAtIndex(list_data_array, row).toMap(); }

QString CatalogueListController::rowTitle(int row) const { return StringForKey(rowAt(row), QStringLiteral("name")); }
