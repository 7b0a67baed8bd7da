#include "CatalogueListController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

namespace {
constexpr int kMostPages = 200;  // a bound against a server that never stops announcing pages
}  // namespace

void CatalogueListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    buildTable();
    loadPage(1);
}

void CatalogueListController::loadPage(int page)
{
    QVariantMap params = catalogueQuery();
    if (sendsPageKeys()) {
        params.insert(QStringLiteral("page_no"), page);
        params.insert(QStringLiteral("page_size"), pageSize());
    }
    lists::request(
        this, params, &CatalogueListController::list_data_array, &CatalogueListController::TableList,
        [page](CatalogueListController& self, const lists::ListReply& reply) {
            self.dic = reply.reply;
            self.replyArrived(reply.reply);
            if (page == 1 && self.isViewLoaded()) {
                self.view()->addSubview(self.TableList);
                self.firstPageShown();
            }
            if (self.sendsPageKeys() && page < reply.pageCount && page < kMostPages)
                self.loadPage(page + 1);
        },
        page == 1 ? lists::Fill::Replace : lists::Fill::Append);
}

QVariantMap CatalogueListController::rowAt(int row) const { return ObjectAtIndex(list_data_array, row).toMap(); }

QString CatalogueListController::rowTitle(int row) const { return StringForKey(rowAt(row), QStringLiteral("name")); }
