// The paged lists through the real request class against a loopback server: pages asked on
// pull-up, the footer's states, failed pages asked again, one page in flight, the empty search.
#include "EncyclopediaTestSupport.h"

#include "encyclopedia/CommonDiseaseDetailController.h"
#include "encyclopedia/DiseaseSearchListController.h"
#include "encyclopedia/FacultyDiseaseListController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"

#include <QJsonArray>

#include <atomic>

using namespace testsupport;
using namespace reportstest;

namespace {

// Drives paged list controllers against a scripted loopback server and checks both what they ask
// for and what they show. A test scripts the reply for one request code, opens a list through the
// fixture, then alternates pull-ups with waits on the size of detailArray, because replies arrive
// later than the pull. The script has to come before the opening, as opening a list already asks
// for page 1. A row's id is its page number times 100 plus its index, so an id alone tells which
// page it came from. Checks that nothing more was asked come after settle().
QVariantList rows(int first, int count)
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out << QVariantMap{{"id", first + i}, {"name", QStringLiteral("疾病%1").arg(first + i)}};
    return out;
}

// A server of `pages` pages of `perPage` rows for any paged code; "page_count" as the test says.
LoopbackApi::Responder pagedServer(int perPage, QVariant pageCount, std::function<int(int)> failPage = {})
{
    // The responder holds its own copies of perPage, pageCount and failPage, so it works after
    // this call has returned. A counter that failPage captured by reference stays shared with the
    // test.
    return [=](const LoopbackApi::Request& r) {
        // toInt() takes both a number and digits in text, so the same server serves lists that
        // send page_no as 1 and those that send "1".
        const int page = r.envelope.value("page_no").toInt();
        if (failPage && failPage(page))
            return LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("服务器忙")}});
        // Page 2 with 20 rows gets the ids 200 to 219.
        return ok({{"list", rows(page * 100, perPage)}, {"page_count", pageCount}});
    };
}

class PagedListTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Has to stay below api: members are initialised in the order of declaration, and use() needs
    // a finished server. Destruction runs the other way, so the environment entries go before the
    // server.
    std::vector<ScopedEnv> endpoint = api.use();
    Opened s;

    template <typename T>
    std::shared_ptr<T> openList(std::function<void(T&)> setUp)
    {
        auto list = std::make_shared<T>();
        // Runs before the screen opens, so that classId or keyword is set by the time the first
        // request is built.
        setUp(*list);
        s = open(list);
        return list;
    }

    static void pullUp(PagedListController& list) { encyclopediatest::pullUp(list.TableList); }

    static QString footerStatus(PagedListController& list)
    {
        // The footer does not exist for a single page. Returning an empty string lets a wait poll
        // this from the start without touching a null footer.
        return list.pager.footer ? list.pager.footer->statusLabel()->text() : QString();
    }

    QList<int> pagesAsked(const QString& tx)
    {
        // Keeps repeats and the order of arrival, so a page that was asked twice shows up twice,
        // as in 1, 2, 2, 3.
        QList<int> out;
        for (const auto& r : api.received())
            if (r.tx == tx)
                out << sentJson(r).value("page_no").toInt();
        return out;
    }
};

TEST_F(PagedListTest, PagesUntilTheLastAndThenAsksNothing)
{
    api.script("Z001003", pagedServer(20, "3"));  // "page_count" as text
    auto list = openList<FacultyDiseaseListController>([](auto& l) { l.classId = 37; });
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 20; }));
    const QJsonObject first = sentJson(api.last("Z001003"));
    // isDouble() is how Qt's JSON classes report a number. It tells 37 from "37", which a server
    // may treat differently.
    EXPECT_TRUE(first.value("class_id").isDouble());
    EXPECT_EQ(first.value("class_id").toInt(), 37);
    EXPECT_TRUE(first.value("page_no").isDouble());
    EXPECT_EQ(first.value("page_size").toInt(), 20);
    ASSERT_TRUE(list->pager.footer);
    // Rows are 46 high, so 20 rows put the footer at 920, right under the last one, and 40 rows
    // move it to 1840.
    EXPECT_EQ(list->pager.footer->frame().y(), 20 * 46);
    EXPECT_EQ(list->TableList->superview(), list->view());

    pullUp(*list);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 40; }));
    EXPECT_EQ(list->pager.footer->frame().y(), 40 * 46);
    // The text gets a wait of its own, since the rows being there does not prove that the footer
    // has already changed.
    EXPECT_TRUE(waitUntil([&] { return footerStatus(*list) == QStringLiteral("上拉即可更新..."); }));
    pullUp(*list);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 60; }));
    EXPECT_TRUE(waitUntil([&] { return footerStatus(*list) == QStringLiteral("加载完毕"); }));
    EXPECT_EQ(list->pager.footer->lastUpdatedLabel()->text(), QStringLiteral("已经加载全部数据"));
    // Rows keep the server's order, page after page.
    EXPECT_EQ(ObjectForKey(list->detailArray.at(20).toMap(), "id").toInt(), 200);
    // Index 59 is the last row of page 3: 3 * 100 + 19 = 319.
    EXPECT_EQ(ObjectForKey(list->detailArray.at(59).toMap(), "id").toInt(), 319);

    pullUp(*list);
    // Gives an unwanted fourth request time to arrive before the pages are compared.
    settle();
    EXPECT_EQ(pagesAsked("Z001003"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(footerStatus(*list), QStringLiteral("加载完毕"));
}

TEST_F(PagedListTest, OnePageOrNoCountShowsNoFooter)
{
    for (const QVariant& count : {QVariant(1), QVariant(0), QVariant()}) {
        // Forgets the round before, so that a count of 1 means one request in this round.
        api.clearReceived();
        api.script("Z001003", pagedServer(5, count));
        auto list = openList<FacultyDiseaseListController>([](auto& l) { l.classId = 1; });
        ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 5; }));
        EXPECT_FALSE(list->pager.footer) << count.toString().toStdString();
        pullUp(*list);
        settle();
        EXPECT_EQ(api.count("Z001003"), 1);
        // The next round opens a new list, so the old screens go first.
        closeAllScreens();
    }
}

TEST_F(PagedListTest, AFailedMiddlePageIsAskedAgainByTheNextPull)
{
    // Atomic because the responder changes it outside the test's own thread.
    std::atomic<int> failures{1};
    // The page is compared first, so page 1 never touches the counter. The first request for page
    // 2 finds 1 and fails, the second finds 0 and succeeds.
    api.script("Z001003", pagedServer(20, 3, [&](int page) { return page == 2 && failures-- > 0; }));
    auto list = openList<FacultyDiseaseListController>([](auto& l) { l.classId = 5; });
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 20; }));

    pullUp(*list);
    // The row count stays at 20 after a failure, so it cannot mark the end of the request. Both
    // conditions are needed: "not in flight" alone may hold before the pull has sent anything, and
    // a count of 2 alone holds while the reply is still out.
    ASSERT_TRUE(waitUntil([&] { return !list->isPageInFlight() && api.count("Z001003") == 2; }));
    EXPECT_EQ(list->detailArray.size(), 20);
    // pageCount is the last page that loaded, not the last one asked for. Had the failure moved it
    // to 2, the next pull would skip to page 3 and leave a gap.
    EXPECT_EQ(list->pager.pageCount, 1);
    EXPECT_TRUE(waitUntil([&] { return footerStatus(*list) == QStringLiteral("上拉即可更新..."); }));

    pullUp(*list);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 40; }));
    pullUp(*list);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 60; }));
    EXPECT_EQ(pagesAsked("Z001003"), (QList<int>{1, 2, 2, 3}));
    EXPECT_EQ(ObjectForKey(list->detailArray.at(20).toMap(), "id").toInt(), 200);
}

TEST_F(PagedListTest, ASecondPullWhileAPageIsOnItsWayAsksNothing)
{
    api.script("Z001003", [](const LoopbackApi::Request& r) {
        const int page = r.envelope.value("page_no").toInt();
        auto reply = ok({{"list", rows(page * 100, 20)}, {"page_count", 3}});
        // Only page 2 is slow, which leaves a window for the second pull.
        return page == 2 ? reply.delayed(600) : reply;
    });
    auto list = openList<FacultyDiseaseListController>([](auto& l) { l.classId = 5; });
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 20; }));
    pullUp(*list);
    ASSERT_TRUE(api.waitForRequest("Z001003"));
    // Page 1 already satisfies waitForRequest, so it is the count of 2 that proves page 2 has
    // reached the server.
    ASSERT_TRUE(waitUntil([&] { return api.count("Z001003") == 2; }));
    settle(Awaiting::ScreensOnly);  // page 2 still on its way
    pullUp(*list);
    settle();
    EXPECT_EQ(api.count("Z001003"), 2);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 40; }));
    EXPECT_EQ(ObjectForKey(list->detailArray.at(39).toMap(), "id").toInt(), 219);
}

TEST_F(PagedListTest, EmptySearchShowsNoDataAndNoTable)
{
    api.script("Z001004", ok({{"list", QVariantList()}, {"page_count", 0}}));
    auto list = openList<DiseaseSearchListController>([](auto& l) { l.keyword = QString(); });
    ASSERT_TRUE(api.waitForRequest("Z001004"));
    EXPECT_EQ(list->title(), QStringLiteral("疾病搜索"));
    EXPECT_EQ(sentJson(api.last("Z001004")).value("keyword").toString(), QString());
    ASSERT_TRUE(waitUntil([&] { return labelWithText(list->view(), QStringLiteral("暂无数据")) != nullptr; }));
    // After an empty search the table is taken out of the view, while an empty department list
    // keeps its table.
    EXPECT_EQ(list->TableList->superview(), nullptr);
    bool picture = false;
    // Looks for both the place and a loaded picture, since an image view can sit at the right
    // frame and still have a null image.
    for (auto* iv : findAll<ui::ImageView>(list->view()))
        picture |= iv->frame() == ui::Rect(130, 114, 60, 60) && !iv->image().isNull();
    EXPECT_TRUE(picture);
}

TEST_F(PagedListTest, EmptyDepartmentListShowsAnEmptyTable)
{
    api.script("Z001003", ok({{"list", QVariantList()}, {"page_count", 0}}));
    auto list = openList<FacultyDiseaseListController>([](auto& l) { l.classId = 5; });
    ASSERT_TRUE(waitUntil([&] { return list->TableList->superview() == list->view(); }));
    EXPECT_EQ(labelWithText(list->view(), QStringLiteral("暂无数据")), nullptr);
}

TEST_F(PagedListTest, ARowOpensItsDiseaseWithTheIdAsANumber)
{
    api.script("Z001004", ok({{"list", QVariantList{QVariantMap{{"id", "641"}, {"name", QStringLiteral("感冒")}},
                                                    QVariantMap{{"name", QStringLiteral("无编号")}}}},
                              {"page_count", "1"}}));
    auto list = openList<DiseaseSearchListController>([](auto& l) { l.keyword = QStringLiteral("感"); });
    ASSERT_TRUE(waitUntil([&] { return list->TableList->numberOfRowsInSection(0) == 2; }));
    EXPECT_NE(labelWithText(list->TableList, QStringLiteral("感冒")), nullptr);
    // Row 0 has its id as text and must give 641; row 1 has no id at all and must still open, with
    // 0.
    for (int row : {0, 1}) {
        tapRow(list->TableList, {0, row});
        ASSERT_TRUE(s.waitForDepth(3));
        auto* detail = s.topAs<CommonDiseaseDetailController>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->diseaseId, row == 0 ? 641 : 0);
        // Each round adds one request, so waiting for row + 1 makes sure that last() below is this
        // row's request and not the one before.
        ASSERT_TRUE(waitUntil([&] { return api.count("Z001006") == row + 1; }));
        EXPECT_TRUE(sentJson(api.last("Z001006")).value("id").isDouble());
        s.nav->popViewControllerAnimated(false);
        ASSERT_TRUE(s.waitForDepth(2));
        settle();
    }
}

}  // namespace

namespace {

// The spinner form as a news tab uses it: text page keys, no request-class spinner.
class SpinnerList : public PagedListController {
public:
    SpinnerList() : PagedListController(Paging{Form::Spinner, 20, 70}) {}

protected:
    // Only the list's own keys are given here; page_no and page_size are added by the base class,
    // as text in this form.
    QVariantMap pageQuery() const override { return {{"TX", "Z002001"}, {"class_id", "2"}}; }
    void openItem(const QVariantMap&) override {}
};

TEST_F(PagedListTest, SpinnerFormRecoversFromAFailureAndStopsAtTheEnd)
{
    std::atomic<int> failures{1};
    // Page 1 is the one that fails, so the list has to recover while it is still empty.
    api.script("Z002001", pagedServer(20, 2, [&](int page) { return page == 1 && failures-- > 0; }));
    auto list = openList<SpinnerList>([](auto&) {});
    ASSERT_TRUE(api.waitForRequest("Z002001"));
    const QJsonObject first = sentJson(api.last("Z002001"));
    EXPECT_EQ(first.value("page_no").toString(), QStringLiteral("1"));
    EXPECT_EQ(first.value("page_size").toString(), QStringLiteral("20"));
    // The failure stops the indicator and lets the next pull ask again.
    ASSERT_TRUE(waitUntil([&] { return !list->ActivityIndicator->isAnimating(); }));
    // A loading mark left standing would mean a page still on its way, and the pull below has to
    // be able to ask again.
    EXPECT_FALSE(list->pager.loading);
    EXPECT_EQ(list->detailArray.size(), 0);

    pullUp(*list);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 20; }));
    EXPECT_FALSE(list->pager.footer->isHidden());
    pullUp(*list);
    ASSERT_TRUE(waitUntil([&] { return list->detailArray.size() == 40; }));
    EXPECT_TRUE(waitUntil([&] { return footerStatus(*list) == QStringLiteral("加载完毕"); }));
    pullUp(*list);
    settle();
    QStringList asked;
    for (const auto& r : api.received())
        asked << sentJson(r).value("page_no").toString();
    // The failed first page, the same page again, then page 2. The last pull adds nothing, because
    // 2 was the last page.
    EXPECT_EQ(asked, (QStringList{"1", "1", "2"}));
}

}  // namespace
