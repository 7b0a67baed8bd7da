#pragma once

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/Dispatch.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// A server list under the key; anything else (missing, null, a text) is an empty list.
QVariantList ListForKey(const QVariantMap& dict, const QString& key = QStringLiteral("list"));

namespace lists {

enum class Fill { Replace, Append };

// The table of a list screen: plain, no separators, transparent, the screen its data source and
// delegate, added to the screen's view.
//
//   TableView = lists::table(this, visibleBounds());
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

namespace detail {
// The call behind request(): `wanted` may refuse a reply before it touches the screen.
template <typename Screen, typename RowsOwner, typename Table, typename TableOwner>
void request(Screen* screen, const QVariantMap& params, QVariantList RowsOwner::*rows, Table TableOwner::*table,
             Then<Screen> then, Fill fill, const okv::Options& options, Failed<Screen> failed,
             std::type_identity_t<std::function<bool(const Screen&)>> wanted)
{
    static_assert(std::is_base_of_v<ui::ViewController, Screen>, "lists::request fills screens");
    static_assert(std::is_base_of_v<RowsOwner, Screen> && std::is_base_of_v<TableOwner, Screen>);
    auto self = std::static_pointer_cast<Screen>(screen->shared_from_this());
    OKVNetRequest::NetError onError;
    if (failed) {
        onError = [self, failed, wanted](int code, const std::optional<QVariantMap>&) {
            if (!wanted || wanted(*self))
                failed(*self, code);
        };
    }
    OKVNetRequest::request()->setOKVPostDict(
        params, options,
        [self, rows, table, then, fill, wanted](const QVariantMap& reply) {
            if (wanted && !wanted(*self))
                return;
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
}  // namespace detail

template <typename Screen, typename RowsOwner, typename Table, typename TableOwner>
void request(Screen* screen, const QVariantMap& params, QVariantList RowsOwner::*rows, Table TableOwner::*table,
             Then<Screen> then = {}, Fill fill = Fill::Replace, const okv::Options& options = okv::Screen,
             Failed<Screen> failed = {})
{
    detail::request(screen, params, rows, table, std::move(then), fill, options, std::move(failed), {});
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


// A server text as a screen lays it out in full (a detail, a comment): cut at a length no record
// of the hospital reaches, ending in "…", so a hostile megabyte is never laid out whole. The
// record keeps the whole text (an editor opened from the screen gets it).
constexpr qsizetype kLongestShownText = 10000;
QString shownText(const QString& text);

// Row heights that take measuring text (a thread's bubbles, comments, symptoms), worked out once
// per reply on a background queue and handed to the screen on the main thread: a reply of any
// length never holds the screen up while its rows are measured. The measure reads nothing but
// the rows it is given (it runs off the main thread).
//
//   heights.measure(this, rows, rowHeightOf, [rows](Screen& s) { s.rows = rows; s.TableList->reloadData(); });
//   … heightForRowAtIndexPath: return heights.at(indexPath.row);
class RowHeights {
public:
    using Measure = std::function<double(const QVariantList& rows, int row)>;

    // `then` runs on the main thread once every row is measured, while the screen lives and no
    // newer measure has been asked for.
    template <typename Screen>
    void measure(Screen* screen, const QVariantList& rows, Measure height,
                 std::type_identity_t<std::function<void(Screen&)>> then)
    {
        const quint64 ticket = ++ticket_;
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen->shared_from_this());
        RowHeights* self = this;  // a member of the screen: used only while the screen lives
        ui::dispatchBackground([weak, self, ticket, rows, height = std::move(height), then = std::move(then)] {
            std::vector<double> out;
            out.reserve(size_t(rows.size()));
            for (int i = 0; i < int(rows.size()); ++i)
                out.push_back(height(rows, i));
            ui::dispatchMain([weak, self, ticket, then, out = std::move(out)]() mutable {
                const auto screen = weak.lock();
                if (!screen || ticket != self->ticket_)
                    return;
                self->heights_ = std::move(out);
                if (then)
                    then(*screen);
            });
        });
    }
    // The row's measured height; `fallback` for a row not measured.
    double at(int row, double fallback = 0) const
    {
        return row >= 0 && size_t(row) < heights_.size() ? heights_[size_t(row)] : fallback;
    }
    int count() const { return int(heights_.size()); }
    const std::vector<double>& all() const { return heights_; }

private:
    quint64 ticket_ = 0;
    std::vector<double> heights_;
};

}  // namespace lists
