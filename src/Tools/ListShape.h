#pragma once

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <type_traits>

// A server list under the key; anything else (missing, null, a text) is an empty list.
QVariantList ListForKey(const QVariantMap& dict, const QString& key = QStringLiteral("list"));

namespace lists {

enum class Fill { Replace, Append };

// The table of a list screen: plain, no separators, transparent, the screen its data source and
// delegate, added to the screen's view.
//
//   TableView = lists::table(this, ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64));
template <typename Screen>
ui::TableView* table(Screen* screen, const ui::Rect& frame)
{
    auto* t = screen->view()->template add<ui::TableView>(frame, ui::TableStyle::Plain);
    t->setSeparatorStyle(ui::SeparatorStyle::None);
    t->setBackgroundColor(Qt::transparent);
    t->setDataSource(screen);
    t->setDelegate(screen);
    return t;
}

// What a list reply says besides its rows.
struct ListReply {
    QVariantList list;     // "list"
    int pageCount = 0;     // "page_count", read as an integer
    QVariantMap reply;     // the whole reply
};

// The one call most list screens make: post `params`, keep the reply's "list" in the screen's
// rows (replacing or appending) and reload its table, then hand the reply to `then` for what the
// screen does beyond that. The request keeps the screen alive until the reply is handled; a
// screen whose view is gone only keeps the rows.
//
//   lists::request(this, {{"TX", "G002001"}, {"page_no", "1"}, {"page_size", "100"}},
//                  &DeptListViewController::ArrayList, &DeptListViewController::TableView);
// `table` is the screen's table member (a plain or a guarded pointer), or nullptr for a screen
// that builds its table in `then`.
// `failed` hears the reply's "R" (1 when no reply came) after the notice has shown, for a screen
// that does more than the notice says. (Neither takes part in deducing Screen, so a plain lambda
// passes.)
template <typename Screen>
using Then = std::type_identity_t<std::function<void(Screen&, const ListReply&)>>;
template <typename Screen>
using Failed = std::type_identity_t<std::function<void(Screen&, int code)>>;

template <typename Screen, typename RowsOwner, typename Table, typename TableOwner>
void request(Screen* screen, const QVariantMap& params, QVariantList RowsOwner::*rows, Table TableOwner::*table,
             Then<Screen> then = {}, Fill fill = Fill::Replace, const okv::Options& options = okv::Screen,
             Failed<Screen> failed = {})
{
    static_assert(std::is_base_of_v<ui::ViewController, Screen>, "lists::request fills screens");
    static_assert(std::is_base_of_v<RowsOwner, Screen> && std::is_base_of_v<TableOwner, Screen>);
    auto self = std::static_pointer_cast<Screen>(screen->shared_from_this());
    OKVNetRequest::NetError onError;
    if (failed)
        onError = [self, failed](int code, const std::optional<QVariantMap>&) { failed(*self, code); };
    OKVNetRequest::request()->setOKVPostDict(
        params, options,
        [self, rows, table, then, fill](const QVariantMap& reply) {
            ListReply page{ListForKey(reply),
                           static_cast<int>(ReadInteger(ObjectForKey(reply, QStringLiteral("page_count")))), reply};
            if (fill == Fill::Append)
                ((*self).*rows) += page.list;
            else
                ((*self).*rows) = page.list;
            if (table && self->isViewLoaded()) {
                if (ui::TableView* view = (*self).*table)
                    view->reloadData();
            }
            if (then)
                then(*self, page);
        },
        std::move(onError));
}

// The same for a screen that builds or fills its table in `then`.
template <typename Screen, typename RowsOwner>
void request(Screen* screen, const QVariantMap& params, QVariantList RowsOwner::*rows, std::nullptr_t,
             Then<Screen> then = {}, Fill fill = Fill::Replace, const okv::Options& options = okv::Screen,
             Failed<Screen> failed = {})
{
    request(screen, params, rows, static_cast<ui::TableView* Screen::*>(nullptr), std::move(then), fill, options,
            std::move(failed));
}

}  // namespace lists
