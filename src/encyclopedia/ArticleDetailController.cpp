#include "ArticleDetailController.h"

#include "ArticleShowViewController.h"
#include "news/NewsRows.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"

#include "ui/NavigationController.h"
#include "look/Look.h"

void ArticleDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    view()->setBackgroundColor(QColor(239, 239, 239));
    initData();
}

void ArticleDetailController::initData()
{
    const double W = 320;
    if (!TableView) {
        TableView = view()->add<ui::TableView>(ui::Rect(0, 0, W, Settings::windowHeight() - 98));
        TableView->setSeparatorStyle(ui::SeparatorStyle::None);
        TableView->setBackgroundColor(QColor(239, 239, 239));
        TableView->setDataSource(this);
        TableView->setDelegate(this);
    }
    if (!RefreshView) {
        RefreshView = new OruRefreshTableHeaderView(ui::Rect(0, TableView->contentSize().height(), W, 70));
        RefreshView->setDelegate(this);
        RefreshView->setHidden(true);
        TableView->addSubview(RefreshView);
    }
    if (!ActivityIndicator) {
        ActivityIndicator = new ui::Spinner(0, look::themeBlue());
        const ui::Rect t = TableView->frame();
        ActivityIndicator->setFrame(ui::Rect(t.center().x() - 25, t.center().y() - 25, 50, 50));
        view()->addSubview(ActivityIndicator);
    }
    ActivityIndicator->startAnimating();
    reloadDataSource();
}

QVariantMap ArticleDetailController::pageRequest(int pageNo) const
{
    QVariantMap dict;
    if (Id) {
        dict.insert(QStringLiteral("TX"), QStringLiteral("Z002004"));
        dict.insert(QStringLiteral("class_id"), *Id);
    } else {
        dict.insert(QStringLiteral("TX"), QStringLiteral("Z002001"));
        dict.insert(QStringLiteral("class_id"), QStringLiteral("2"));
    }
    dict.insert(QStringLiteral("page_no"), QString::number(pageNo));
    dict.insert(QStringLiteral("page_size"), QStringLiteral("20"));
    return dict;
}

void ArticleDetailController::reloadDataSource()
{
    Reloading = true;
    const int page = NowCount++;
    auto self = sharedAs<ArticleDetailController>();
    OKVNetRequest::request()->setOKVPostDict(pageRequest(page), okv::Quiet,
                                             [self](const QVariantMap& reply) { self->pageArrived(reply); });
}

void ArticleDetailController::pageArrived(const QVariantMap& reply)
{
    TArray += ListForKey(reply);
    PageCount = qint32(ReadInteger(ObjectForKey(reply, QStringLiteral("page_count"))));
    if (!TableView)
        return;
    TableView->reloadData();
    if (RefreshView) {
        RefreshView->setFrame(ui::Rect(0, TableView->contentSize().height(), 320, 70));
        RefreshView->refreshLastUpdatedDate();
    }
    if (ActivityIndicator)
        ActivityIndicator->stopAnimating();
    if (PageCount < NowCount) {
        // The last page is in: the footer stays finished and never triggers again.
        if (RefreshView)
            RefreshView->oruRefreshScrollViewDataSourceDidFinishedLoading(TableView, true);
    } else {
        if (RefreshView) {
            RefreshView->setHidden(false);
            RefreshView->oruRefreshScrollViewDataSourceDidFinishedLoading(TableView, false);
        }
        Reloading = false;
    }
}

void ArticleDetailController::oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView*) { reloadDataSource(); }

bool ArticleDetailController::oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeaderView*) { return Reloading; }

std::optional<QDateTime> ArticleDetailController::oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*)
{
    return QDateTime::currentDateTime();
}

void ArticleDetailController::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (RefreshView)
        RefreshView->oruRefreshScrollViewDidScroll(scrollView);
}

void ArticleDetailController::scrollViewDidEndDragging(ui::ScrollView* scrollView, bool)
{
    if (RefreshView)
        RefreshView->oruRefreshScrollViewDidEndDragging(scrollView);
}

int ArticleDetailController::numberOfRowsInSection(ui::TableView*, int) { return int(TArray.size()); }

double ArticleDetailController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    return indexPath.row == 0 ? news::kHeadlineHeight : news::kRowHeight;
}

ui::TableViewCell* ArticleDetailController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    const QVariantMap row = TArray.value(indexPath.row).toMap();
    if (indexPath.row == 0) {
        auto* cell = news::reusedCell(table, QStringLiteral("ListCacheHead"), false);
        news::fillHeadline(cell, row);
        return cell;
    }
    auto* cell = news::reusedCell(table, QStringLiteral("ListCache"), true);
    news::fillArticleRow(cell, row, 108, 190);
    return cell;
}

void ArticleDetailController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    auto host = SelfView.lock();
    // A second tap while an article is already on its way in is ignored.
    if (!host || !host->navigationController() || host->navigationController()->topViewController() != host ||
        indexPath.row >= TArray.size())
        return;
    auto page = std::make_shared<ArticleShowViewController>();
    page->ReturnData = TArray.value(indexPath.row).toMap();
    page->setTitle(title());
    page->haveList = !Id.has_value();
    host->navigationController()->pushViewController(page, true);
}
