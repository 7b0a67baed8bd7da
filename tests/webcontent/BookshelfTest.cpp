// The education bookshelf: covers two to a row, the personal shelf by sign-in, and booklets on
// the sample server (back within the booklet, a booklet that cannot load).
#include "WebContentTestSupport.h"

#include "encyclopedia/HandbookListController.h"
#include "encyclopedia/PropagandaAndEducationController.h"

#include "analytics/Analytics.h"
#include "core/Globals.h"

#include "ui/ClassRegistry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace testsupport;
using namespace webcontenttest;

namespace {

// Builds n shelf rows. Cover and booklet numbers cycle through 1 to 5 while titles keep counting,
// so row index 5 is titled 手册6 but points at booklet 1 again.
QVariantList books(int n, const QString& host = QStringLiteral("http://127.0.0.1:9"))
{
    QVariantList rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantMap{{"pic", host + QStringLiteral("/handbook/covers/%1.svg").arg(i % 5 + 1)},
                            {"title", QStringLiteral("手册%1").arg(i + 1)},
                            {"url", host + QStringLiteral("/handbook/%1/index.htm").arg(i % 5 + 1)}};
    return rows;
}

// Finds the cover buttons by their width of 118, which leaves out other buttons in the scroll
// view. Tests index the result as if it followed the order of the rows, so a change of cover width
// or of creation order breaks them.
std::vector<ui::Button*> covers(PropagandaAndEducationController& shelf)
{
    std::vector<ui::Button*> out;
    for (auto* b : findAll<ui::Button>(shelf.ScrollView))
        if (b->frame().width() == 118)
            out.push_back(b);
    return out;
}

class BookshelfTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Declared after api because its initialiser calls it. Holding the result as a member keeps
    // the settings in force for the whole test, and they are released before api is destroyed.
    std::vector<ScopedEnv> env = api.use();
    // The personal shelf's text depends on this global, so the tests of this fixture start signed
    // out.
    void SetUp() override { loginFlag = false; }
    void TearDown() override
    {
        closeAllScreens();
        loginFlag = false;
    }
};

}  // namespace

// Runs one shelf per list length and checks how the parts below the covers move with the number of
// rows. The null list must be laid out just like the empty one.
TEST_F(BookshelfTest, CoversTwoToARowAndThePersonalShelfBelow)
{
    EXPECT_TRUE(ui::classFromString(QStringLiteral("PropagandaAndEducationController")));
    struct Case {
        QVariant list;
        double headingY;
    };
    // The heading stands at 60 plus 100 for each started row of covers: 3 or 4 books fill two rows
    // and give 260, 5 books need a third and give 360, none gives 60.
    const std::vector<Case> cases = {{books(3), 260}, {books(4), 260}, {books(5), 360}, {QVariantList(), 60}, {QVariant(), 60}};
    for (const auto& c : cases) {
        // Forgets the request of the case before, so that the one examined below belongs to this
        // shelf.
        api.clearReceived();
        api.script("missionApi", ok({{"list", c.list}}));
        auto shelf = std::make_shared<PropagandaAndEducationController>();
        Opened o = reportstest::open(shelf);
        // The heading label exists once the reply has been laid out; reading covers or frames
        // earlier would race with the request.
        ASSERT_TRUE(waitUntil([&] { return shelf->LabMine; })) << c.headingY;
        const QJsonObject sent = sentJson(api.last("missionApi"));
        // Comparing with QJsonValue(1) also pins the type: the text "1" would not be equal. The
        // shelf has no paging and asks for one very large page instead.
        EXPECT_EQ(sent.value("page_no"), QJsonValue(1));
        EXPECT_EQ(sent.value("page_size"), QJsonValue(50000));
        EXPECT_EQ(shelf->title(), QStringLiteral("健康宣教"));
        const auto buttons = covers(*shelf);
        ASSERT_EQ(buttons.size(), size_t(c.list.toList().size()));
        for (int i = 0; i < int(buttons.size()); ++i) {
            // Even indexes go to the left column and odd ones to the right. Index 3, for example,
            // lands at x = 1 * 170 + 15 = 185 and y = 1 * 100 + 40 = 140.
            EXPECT_EQ(buttons[i]->frame().topLeft(), ui::Point((i % 2) * 170 + 15, (i / 2) * 100 + 40)) << i;
            EXPECT_EQ(buttons[i]->tag(), i);
        }
        EXPECT_EQ(shelf->LabMine->frame().y(), c.headingY);
        // The empty notice and the end of the content are tied to the heading, so they move with
        // it: a heading at 260 gives 385 for the notice and 440 for the content height.
        EXPECT_EQ(shelf->LabNothing->frame().y(), c.headingY + 125);
        EXPECT_EQ(shelf->LabNothing->text(), QStringLiteral("请您先登录"));
        EXPECT_EQ(shelf->ScrollView->contentSize().height(), c.headingY + 180);
        if (c.list.toList().size() == 3)
            grab(window(), "webcontent_shelf_three");
        closeAllScreens();
    }
}

// Five covers push the heading to 360 and the notice to 485. The test proves that the wheel can
// bring that notice into view, which needs a content height that covers it.
TEST_F(BookshelfTest, BelowThreeRowsOfCoversTheEmptyPersonalShelfScrollsIntoSight)
{
    api.script("missionApi", ok({{"list", books(5)}}));
    auto shelf = std::make_shared<PropagandaAndEducationController>();
    Opened o = reportstest::open(shelf);
    ASSERT_TRUE(waitUntil([&] { return shelf->LabNothing; }));
    EXPECT_TRUE(rolledIntoSight(shelf->ScrollView, shelf->LabNothing->frame()));
    grab(window(), "webcontent_shelf_five_scrolled");
}

TEST_F(BookshelfTest, ThePersonalShelfFollowsSignInAndTheShelfEndsItsPageRecord)
{
    api.script("missionApi", ok({{"list", books(2)}}));
    auto shelf = std::make_shared<PropagandaAndEducationController>();
    Opened o = reportstest::open(shelf);
    ASSERT_TRUE(waitUntil([&] { return shelf->LabNothing; }));
    EXPECT_EQ(shelf->LabNothing->text(), QStringLiteral("请您先登录"));

    // Dropped just before the tap, so a page_end found afterwards comes from leaving the shelf and
    // not from something recorded while it opened.
    analytics::records().clear();
    // The second cover carries tag 1 and must open the second row's booklet, which the title and
    // the address ending in /handbook/2/index.htm confirm.
    tap(covers(*shelf).at(1));
    // An opened page stands at depth 2, above a root screen, so the booklet makes it 3.
    ASSERT_TRUE(o.waitForDepth(3));
    EXPECT_EQ(o.top()->title(), QStringLiteral("手册2"));
    EXPECT_EQ(dynamic_cast<HandbookListController*>(o.top())->bookURL, QStringLiteral("http://127.0.0.1:9/handbook/2/index.htm"));
    // Other records may surround the one looked for, so the flag gathers a match from any
    // position.
    bool ended = false;
    for (const auto& r : analytics::records())
        ended = ended || (r.kind == "page_end" && r.name == "PropagandaAndEducationController");
    EXPECT_TRUE(ended);

    // Changed while the booklet covers the shelf. The same shelf object is shown again after the
    // pop, so the new text proves that it looks at the flag on return rather than just when it is
    // built.
    loginFlag = true;  // signed in elsewhere
    o.nav->popViewControllerAnimated(false);
    ASSERT_TRUE(o.waitForDepth(2));
    EXPECT_EQ(shelf->LabNothing->text(), QStringLiteral("您还没有收到过宣教..."));
}

TEST_F(BookshelfTest, AFailedRequestLeavesOnlyTheHeading)
{
    // The HTTP exchange itself works; the failure is the R code inside the reply body.
    api.script("missionApi", LoopbackApi::Reply::json({{"R", 500}, {"I", "服务器忙"}}));
    auto shelf = std::make_shared<PropagandaAndEducationController>();
    Opened o = reportstest::open(shelf);
    // Waiting for the request and then settling gives the checks for absent labels a meaning.
    // Without both they would pass merely because no answer had arrived yet.
    ASSERT_TRUE(api.waitForRequest("missionApi"));
    settle();
    EXPECT_FALSE(shelf->LabMine);
    EXPECT_FALSE(shelf->LabNothing);
    EXPECT_TRUE(covers(*shelf).empty());
    EXPECT_TRUE(labelWithText(shelf->view(), "基础宣教"));
}

// The sample booklets are told apart on the shelf by the titles on their covers.
TEST(Booklet, EachSampleCoverCarriesItsTitle)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    auto shelf = std::make_shared<PropagandaAndEducationController>();
    Opened o = reportstest::open(shelf);
    // The array is filled from the reply, so a count of five shows that the whole sample shelf is
    // in before its rows are walked.
    ASSERT_TRUE(waitUntil([&] { return shelf->ArrayCommon.size() == 5; }));
    settle();
    grab(window(), "webcontent_shelf_sample_covers");
    QNetworkAccessManager net;
    QStringList titles;
    for (const QVariant& v : shelf->ArrayCommon) {
        const QVariantMap book = v.toMap();
        titles << book.value("title").toString();
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(book.value("pic").toString())));
        // The reply finishes through the event loop, which the wait keeps running; a plain loop on
        // isFinished would never end.
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        const QString cover = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        // The angle brackets around the title demand that it is the entire text between two tags
        // of the cover drawing, not a fragment of a longer text.
        EXPECT_TRUE(cover.contains(QLatin1Char('>') + titles.last() + QLatin1Char('<'))) << titles.last().toStdString();
    }
    // Five titles must remain after duplicates are removed, so two booklets sharing a title would
    // fail here even if each cover matched its own.
    titles.removeDuplicates();
    EXPECT_EQ(titles.size(), 5);
    closeAllScreens();
}

// Walks index, page1, page2 by links and then back by the bar button. Two taps retrace the pages
// at depth 2, and the third, with no earlier page left, closes the booklet.
TEST(Booklet, BackGoesBackWithinTheBookletThenCloses)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(sample.port);
    auto page = std::make_shared<HandbookListController>();
    page->bookURL = host + "/handbook/1/index.htm";
    page->setTitle("门诊就诊流程");
    Opened o = reportstest::open(page);
    ASSERT_TRUE(waitUntil([&] { return page->webView->plainText().contains("请点击下面的章节阅读"); }));
    EXPECT_FALSE(page->activity->isAnimating());
    // Maps the view's lower edge into window coordinates: the booklet must reach exactly to the
    // bottom of the window.
    EXPECT_EQ(page->webView->mapTo(window(), QPoint(0, page->webView->height())).y(), window()->height());
    grab(window(), "webcontent_booklet_first");

    // Looks for text that belongs to one particular page. The waits rely on it, because a tap
    // returns before the linked page has loaded.
    const auto showing = [&](const char* text) { return page->webView->plainText().contains(QString::fromUtf8(text)); };
    tapLink(page->webView, "page1.htm");
    ASSERT_TRUE(waitUntil([&] { return showing("逾期需重新预约"); }));
    tapLink(page->webView, "page2.htm");
    ASSERT_TRUE(waitUntil([&] { return showing("在分诊台签到"); }));
    tap(page->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return showing("逾期需重新预约"); }));
    EXPECT_EQ(page->webView->url(), QUrl(host + "/handbook/1/page1.htm"));
    tap(page->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return page->webView->plainText().contains("请点击下面的章节阅读"); }));
    // Back on the first page the booklet is still open; the history was used up without leaving
    // the screen.
    EXPECT_EQ(o.depth(), 2u);
    tap(page->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(o.waitForDepth(1));
    closeAllScreens();
}

TEST(Booklet, ABookletThatCannotLoadSaysSoAndStays)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(sample.port);
    // Four ways to fail: a local file, a script address, no address and a server that refuses the
    // connection. All must end in the same notice with an empty page.
    for (const QString& url : {QStringLiteral("file:///etc/hostname"), QStringLiteral("javascript:alert(1)"), QString(),
                               LoopbackApi::refusedUrl()}) {
        auto page = std::make_shared<HandbookListController>();
        page->bookURL = url;
        // Not settled first: the notice fades within 2 s of the failure, which may come at once.
        Opened o{showScreen(std::make_shared<ui::ViewController>())};
        // Pushed without animation over a plain root screen, which gives the depth of 2 checked
        // later.
        o.nav->pushViewController(page, false);
        // The label may not exist yet, so it is tested before its alpha. Above 0.5 counts as
        // visible while it fades.
        ASSERT_TRUE(waitUntil([&] { return page->failLabel && page->failLabel->alpha() > 0.5; })) << url.toStdString();
        EXPECT_FALSE(page->activity->isAnimating());
        EXPECT_TRUE(page->webView->plainText().isEmpty());
        if (url.isEmpty())
            grab(window(), "webcontent_booklet_failed");
        // It fades away and the page stays.
        ASSERT_TRUE(waitUntil([&] { return page->failLabel->alpha() == 0; }, 4000));
        EXPECT_EQ(o.depth(), 2u);
        // Nowhere to go back to: back closes the booklet.
        tap(page->navigationItem().leftBarButtonItem());
        EXPECT_TRUE(o.waitForDepth(1)) << url.toStdString();
        closeAllScreens();
    }
}

TEST(Booklet, AFirstPageReachedByARedirectStillLetsTheUserLeave)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    auto page = std::make_shared<HandbookListController>();
    // The view writes this address its own way, so it never equals the booklet's address as text.
    page->bookURL = QStringLiteral("http://127.0.0.1:%1/handbook/1/index.htm?x=%7e").arg(sample.port);
    Opened o = reportstest::open(page);
    ASSERT_TRUE(waitUntil([&] { return page->webView->plainText().contains("请点击下面的章节阅读"); }));
    // Confirms the premise of the test. If both texts were equal, a first page recognised by
    // comparing addresses would pass unnoticed.
    EXPECT_NE(page->webView->url().toString(), page->bookURL);
    // One tap must be enough: the user has followed no link, so there is no page to return to.
    tap(page->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(o.waitForDepth(1));
    closeAllScreens();
}
