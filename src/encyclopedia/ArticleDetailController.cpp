/*
 * Shows a paged list of articles and opens the tapped one. Loading the view builds the table and
 * spinner, hooks askPage into the pager and asks for page 1; the pager's scroll handlers can then
 * ask for later pages through the same method. Replies reach the table by way of TArray, and the
 * pager is told the new row count and where the content ends. Whether Id is set decides both which
 * request is sent and how the opened article is shown, so it has to be set before the view loads.
 */
#include "ArticleDetailController.h"

#include "ArticleShowViewController.h"
#include "news/NewsRows.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "core/Settings.h"

#include "ui/Bind.h"
#include "ui/NavigationController.h"
#include "look/Look.h"

void ArticleDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    view()->setBackgroundColor(QColor(239, 239, 239));
    initData();
}

// Can be called again: the table and spinner are created only when their QPointers are null, while
// the spinner restarts and page 1 is requested each time.
void ArticleDetailController::initData()
{
    const double W = 320;
    if (!TableView) {
        // With the default window height of 568 the table is 470 points high.
        TableView = view()->add<ui::TableView>(ui::Rect(0, 0, W, Settings::windowHeight() - 98));
        TableView->setSeparatorStyle(ui::SeparatorStyle::None);
        TableView->setBackgroundColor(QColor(239, 239, 239));
        TableView->setDataSource(this);
        TableView->setDelegate(this);
    }
    if (!ActivityIndicator) {
        ActivityIndicator = new ui::Spinner(0, look::themeBlue());
        const ui::Rect t = TableView->frame();
        // Centres the 50 by 50 spinner on the table: for a 320 by 470 table it starts at (135,
        // 210).
        ActivityIndicator->setFrame(ui::Rect(t.center().x() - 25, t.center().y() - 25, 50, 50));
        view()->addSubview(ActivityIndicator);
    }
    ActivityIndicator->startAnimating();
    // Must be set before the first request, since the pager has no other way to ask this list for
    // a page.
    pager.ask = ui::bind(this, &ArticleDetailController::askPage);
    askPage(1);
}

// With an Id the request names that class; without one it uses another code and the fixed class
// "2". Page number and size are sent as text, 20 rows to a page.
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

// The page number picks the pager call when the reply is in: page 1 sets the footer up with
// firstPage, later ones go to laterPage. A failed request is reported to the pager instead.
void ArticleDetailController::askPage(int page)
{
    const bool first = page == 1;
    lists::requestPage(
        this, pager, page, pageRequest(page), &ArticleDetailController::TArray, &ArticleDetailController::TableView,
        [first](ArticleDetailController& s, const lists::ListReply& reply) {
            // The table is a QPointer and may be gone by the time the reply arrives.
            if (!s.TableView)
                return;
            if (s.ActivityIndicator)
                s.ActivityIndicator->stopAnimating();
            // Rows differ in height: the footer goes where the content ends.
            const double end = s.TableView->contentSize().height();
            if (first)
                s.pager.firstPage(s.TableView, int(s.TArray.size()), reply.pageCount, end);
            else
                s.pager.laterPage(s.TableView, int(s.TArray.size()), reply.pageCount, end);
        },
        okv::Quiet,
        [](ArticleDetailController& s, int) { s.pager.pageFailed(s.TableView); });
}

int ArticleDetailController::numberOfRowsInSection(ui::TableView*, int) { return int(TArray.size()); }

double ArticleDetailController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    return indexPath.row == 0 ? news::kHeadlineHeight : news::kRowHeight;
}

// Row 0 is the headline and has its own reuse identifier, so its cell is never recycled as an
// ordinary row with a different layout. A row beyond TArray yields an empty map rather than a
// failure.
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
    // The push goes to the stack of the hosting screen, held weakly, so nothing happens once that
    // screen is gone or has no navigation controller.
    auto host = SelfView.lock();
    // A second tap while an article is already on its way in is ignored.
    if (!host || !host->navigationController() || host->navigationController()->topViewController() != host ||
        indexPath.row >= TArray.size())
        return;
    auto page = std::make_shared<ArticleShowViewController>();
    page->ReturnData = TArray.value(indexPath.row).toMap();
    page->setTitle(title());
    // Articles from the list without a class get the related list; those of a news class are shown
    // as a web page.
    page->haveList = !Id.has_value();
    host->navigationController()->pushViewController(page, true);
}
