// The paging of the lists: page 1 replaces the rows, a later page appends, and once the list
// starts again from page 1 a reply still on its way for an older page is dropped.
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "Tools/Categories.h"
#include "Tools/Pager.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class PagedScreen : public ui::ViewController {
public:
    QVariantList rows;
    lists::Pager pager;
    QList<int> heard;  // the pages whose replies reached the screen

    void askPage(int page)
    {
        lists::requestPage(this, pager, page,
                           {{QStringLiteral("TX"), QStringLiteral("T900001")},
                            {QStringLiteral("page_no"), page},
                            {QStringLiteral("page_size"), 2}},
                           &PagedScreen::rows, nullptr, [page](PagedScreen& s, const lists::ListReply& reply) {
                               s.heard << page;
                               if (page == 1)
                                   s.pager.firstPage(nullptr, int(s.rows.size()), reply.pageCount);
                               else
                                   s.pager.laterPage(nullptr, int(s.rows.size()), reply.pageCount);
                           });
    }
};

QList<qint64> ids(const QVariantList& rows)
{
    QList<qint64> out;
    for (const QVariant& row : rows)
        out << ReadInteger(ObjectForKey(row, QStringLiteral("id")));
    return out;
}

}  // namespace

TEST(Pager, LaterPagesAppendAndAReloadDropsThePageStillOnItsWay)
{
    LoopbackApi api;
    const auto endpoint = api.use();
    // Rows 10·page and 10·page + 1; page 3 comes late.
    api.script(QStringLiteral("T900001"), [](const LoopbackApi::Request& request) {
        const int page = request.envelope.value(QStringLiteral("page_no")).toInt();
        const QVariantList list{QVariantMap{{"id", page * 10}}, QVariantMap{{"id", page * 10 + 1}}};
        return LoopbackApi::Reply::json({{"R", 200}, {"list", list}, {"page_count", 3}}).delayed(page == 3 ? 400 : 0);
    });
    auto nav = showScreen(std::make_shared<ui::ViewController>());
    auto screen = std::make_shared<PagedScreen>();
    nav->pushViewController(screen, false);

    screen->askPage(1);
    ASSERT_TRUE(settle());
    screen->askPage(2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ids(screen->rows), (QList<qint64>{10, 11, 20, 21}));
    EXPECT_EQ(screen->pager.pageCount, 2);
    EXPECT_TRUE(screen->pager.hasMore());

    screen->askPage(3);
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("T900001")) == 3; }));
    screen->askPage(1);  // the list starts again before page 3 has come
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.count(QStringLiteral("T900001")), 4);
    EXPECT_EQ(ids(screen->rows), (QList<qint64>{10, 11}));
    EXPECT_EQ(screen->heard, (QList<int>{1, 2, 1}));
    EXPECT_EQ(screen->pager.pageCount, 1);
}
