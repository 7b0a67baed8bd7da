/*
 * Loads a server catalogue page by page into one table. loadPage builds the query and sends it,
 * the reply's rows go into list_data_array, and pageArrived shows them and tells the pager how
 * many rows there are and where the content ends. The pager asks for further pages through the
 * same loadPage and is also told when a request fails.
 */
#include "CatalogueListController.h"

#include "EncyclopediaKit.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/Bind.h"

#include <vector>

void CatalogueListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    buildTable();
    pager.mostRows = kMostRows;
    pager.boundText = boundText();
    // The pager is set up before the first request, as both the reply and a failure are passed to
    // it.
    pager.ask = ui::bind(this, &CatalogueListController::loadPage);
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
    // Taken before the request so pageArrived can tell new rows from old: with 50 held and 20
    // arriving, rows 50 to 69 are inserted. Page 1 starts from 0.
    const qsizetype rowsBefore = page == 1 ? 0 : list_data_array.size();
    lists::requestPage(
        this, pager, page, params, &CatalogueListController::list_data_array, nullptr,
        [page, rowsBefore](CatalogueListController& self, const lists::ListReply& reply) {
            self.pageArrived(page, rowsBefore, reply.reply);
        },
        okv::ListScreen,
        [](CatalogueListController& self, int) { self.pager.pageFailed(self.TableList); });
}

void CatalogueListController::pageArrived(int page, qsizetype rowsBefore, const QVariantMap& reply)
{
    dic = reply;
    // Called before the check for a live view, so an override can't count on the table being
    // there.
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
    // A catalogue without page keys comes whole.
    const int total = sendsPageKeys() ? int(ReadInteger(ObjectForKey(dic, QStringLiteral("page_count")))) : 0;
    const int rows = int(list_data_array.size());
    // Read after the reload or insert, when the table has been given the new rows.
    const double end = TableList->contentSize().height();
    if (page == 1) {
        pager.firstPage(TableList, rows, total, end);
        firstPageShown();
    } else {
        pager.laterPage(TableList, rows, total, end);
    }
}

QVariantMap CatalogueListController::rowAt(int row) const { return ObjectAtIndex(list_data_array, row).toMap(); }

QString CatalogueListController::rowTitle(int row) const { return StringForKey(rowAt(row), QStringLiteral("name")); }
