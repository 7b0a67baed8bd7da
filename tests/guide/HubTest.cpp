// The guidance hub on the sample server: the hospital page, its links, the three buttons; and
// the floor api answered by the sample server through the real request class.
#include "GuideTestSupport.h"

#include "guide/BuildingFloorListController.h"
#include "guide/BuildingFloorViewController.h"
#include "guide/BuildingSearchController.h"
#include "guide/HospitalGuidanceController.h"
#include "guide/MapGuidanceViewController.h"
#include "guide/NearByViewController.h"

#include "ui/Button.h"
#include "ui/ClassRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>

using namespace testsupport;
using namespace guidetest;

namespace {

// The server scope is a member, so it is built before the test body and destroyed after TearDown.
// The screens are therefore closed while the server still runs and the endpoint variables still
// point at it.
class HubTest : public ::testing::Test {
protected:
    SampleServerScope sample;
    void TearDown() override { closeAllScreens(); }
};

ui::Button* hubButton(HospitalGuidanceController& h, int tag)
{
    for (auto* b : findAll<ui::Button>(h.scrollView))
        if (b->tag() == tag)
            return b;
    return nullptr;
}

}  // namespace

TEST(HubLinks, OnlyWebTelephoneAndMailLinksLeaveTheApp)
{
    // The hub is not shown and gets a null web view, so the answers below depend on the address
    // and the navigation type alone.
    HospitalGuidanceController hub;
    struct Case {
        const char* url;
        bool handedOver;
    };
    const std::vector<Case> cases = {
        {"https://www.nhc.gov.cn/", true},
        {"http://127.0.0.1:8000/hospitalDisclaimer.htm", true},
        {"tel:0571-86690000", true},
        {"mailto:service@lcdyyy.example.cn", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"iosamap://navi?lat=1", false},
        {"ftp://example.cn/a", false},
        {"data:text/html,hi", false},
        {"http://", false},
    };
    auto& opened = ui::Recorder::instance().openedUrls;
    for (const auto& c : cases) {
        // The recorder is shared by the whole process. Clearing it for each case makes the
        // expected count exactly 1 or 0.
        opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        // A tapped link is refused by the web view in both kinds of case, so an address that is
        // not handed over does not load in place either.
        EXPECT_FALSE(hub.shouldStartLoadWithRequest(nullptr, url, ui::WebViewNavigationType::LinkClicked)) << c.url;
        EXPECT_EQ(opened.size(), c.handedOver ? 1u : 0u) << c.url;
    }
    // Anything but a tapped link loads in place.
    for (auto type : {ui::WebViewNavigationType::Other, ui::WebViewNavigationType::Reload, ui::WebViewNavigationType::BackForward,
                      ui::WebViewNavigationType::FormSubmitted})
        EXPECT_TRUE(hub.shouldStartLoadWithRequest(nullptr, QUrl(QStringLiteral("https://www.nhc.gov.cn/")), type));
}

TEST_F(HubTest, ShowsTheHospitalPageAndOpensItsScreens)
{
    ASSERT_TRUE(sample.loaded);
    EXPECT_TRUE(ui::classFromString(QStringLiteral("HospitalGuidanceController")));
    auto hub = std::make_shared<HospitalGuidanceController>();
    Opened o = open(hub);
    EXPECT_EQ(hub->title(), QStringLiteral("医院导航"));
    ASSERT_TRUE(waitUntil([&] { return hub->webView && hub->webView->plainText().contains(QStringLiteral("澜川市第一医院简介")); }));
    EXPECT_EQ(hub->webView->url(), HospitalGuidanceController::pageUrl());
    EXPECT_TRUE(hub->webView->url().toString().endsWith(QStringLiteral("/hospitalDetail.htm?hospitalId=626")));
    ASSERT_TRUE(hub->IndicatorView);
    EXPECT_FALSE(hub->IndicatorView->isAnimating());
    // The page is as tall as its text, and the hub scrolls as one piece.
    const double h = hub->webView->frame().height();
    EXPECT_GT(h, 300);
    EXPECT_NEAR(h, hub->webView->contentHeight(), 1);
    // The scroll content is the page's height plus a fixed 260 for the rest of the hub: a page 900
    // high gives 320 by 1160.
    EXPECT_EQ(hub->scrollView->contentSize(), ui::Size(320, h + 260));
    settle();  // the page's picture
    grab(o.nav->view(), QStringLiteral("guide_hub"));

    // A tapped link goes to the system; the page stays.
    auto& opened = ui::Recorder::instance().openedUrls;
    opened.clear();
    tapLink(hub->webView, QStringLiteral("https://www.nhc.gov.cn/"));
    tapLink(hub->webView, QStringLiteral("tel:0571-86690000"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.nhc.gov.cn/")));
    settle();
    EXPECT_TRUE(hub->webView->plainText().contains(QStringLiteral("澜川市第一医院简介")));
    // Without a history entry to go back to, the tapped links cannot have been loaded in the page
    // itself.
    EXPECT_FALSE(hub->webView->canGoBack());

    const std::vector<std::pair<int, QString>> buttons = {
        {10, "MapGuidanceViewController"}, {11, "BuildingFloorViewController"}, {12, "NearByViewController"}};
    for (const auto& [tag, name] : buttons) {
        // The page above may push a button out of sight, so it is scrolled into view before the
        // tap.
        scrollIntoView(hubButton(*hub, tag));
        tap(hubButton(*hub, tag));
        ASSERT_TRUE(o.waitForDepth(3)) << tag;
        EXPECT_EQ(o.top()->className(), name);
        // The unanimated pop and the wait for depth 2 reset the stack. Otherwise the next round's
        // wait for depth 3 could be met by the screen just checked.
        o.nav->popViewControllerAnimated(false);
        ASSERT_TRUE(o.waitForDepth(2));
    }
}

TEST_F(HubTest, AFailedPageStopsTheSpinner)
{
    ScopedEnv away("LANYI_WEB_HOST", LoopbackApi::refusedUrl().section(QLatin1Char('/'), 0, 2).toUtf8());
    auto hub = std::make_shared<HospitalGuidanceController>();
    Opened o = open(hub);
    ASSERT_TRUE(waitUntil([&] { return hub->IndicatorView && !hub->webView->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return !hub->IndicatorView->isAnimating(); }));
}

TEST_F(HubTest, FloorsAndSearchFromTheSampleServer)
{
    ASSERT_TRUE(sample.loaded);
    auto list = std::make_shared<BuildingFloorListController>();
    // The index and title are set by hand before opening, since no tap on the floor plan leads to
    // the list here.
    list->ItemIndex = 3;
    list->setTitle(QStringLiteral("医技楼"));
    Opened o = open(list);
    ASSERT_TRUE(waitUntil([&] { return !list->TitleArray.isEmpty(); }));
    EXPECT_EQ(list->TitleArray, QStringList({"1", "2", "3", "4", "B1"}));
    grab(o.nav->view(), QStringLiteral("guide_floor_list"));

    auto search = std::make_shared<BuildingSearchController>();
    o.nav->pushViewController(search, false);
    settle();
    // The line break at the end of the typed text submits the search.
    search->SearchBar->typeText(QStringLiteral("内科\n"));
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() > 0; }));
    EXPECT_EQ(search->ListArray.first().toMap().value(QStringLiteral("build_name")).toString(), QStringLiteral("门诊楼A区"));
    grab(o.nav->view(), QStringLiteral("guide_floor_search"));

    search->SearchBar->clear();
    search->SearchBar->typeText(QStringLiteral("牙科\n"));
    // The first search left at least one section, so zero sections means its results have gone
    // from the table.
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() == 0; }));
}

// The page lays out with its own style sheet: the body's padding of 10 and 14 pixels around the
// text and the paragraphs' first lines indented by 2em of their 14-pixel font. A tap on a link
// hands it to the system and leaves the page looking as it did: no focus frame.
TEST_F(HubTest, ThePageKeepsItsMarginsAndIndentsAndATappedLinkLeavesNoFrame)
{
    ASSERT_TRUE(sample.loaded);
    auto hub = std::make_shared<HospitalGuidanceController>();
    Opened o = open(hub);
    ASSERT_TRUE(waitUntil([&] { return hub->webView && hub->webView->plainText().contains(QStringLiteral("澜川市第一医院简介")); }));
    settle();
    QTextBrowser* page = hub->webView->textBrowser();
    QTextDocument* doc = page->document();

    const QTextBlock heading = doc->begin();
    EXPECT_GE(doc->documentLayout()->blockBoundingRect(heading).top(), 10);
    for (const QString& start : {QStringLiteral("澜川市第一医院始建于"), QStringLiteral("公交：乘12路")}) {
        const QTextBlock para = doc->find(start).block();
        ASSERT_TRUE(para.isValid());
        // The second line is needed below: it shows the left margin without the first line's
        // indent.
        ASSERT_GE(para.layout()->lineCount(), 2);
        const QRectF box = doc->documentLayout()->blockBoundingRect(para);
        // 2em of a 14-pixel font is 28, so the first line starts at 14 + 28 = 42 and the second at
        // 14. Half a pixel is allowed for rounding.
        EXPECT_NEAR(box.left() + para.layout()->lineAt(0).x(), 14 + 28, 0.5) << start.toStdString();
        EXPECT_NEAR(box.left() + para.layout()->lineAt(1).x(), 14, 0.5) << start.toStdString();
        EXPECT_LE(box.left() + para.layout()->lineAt(1).naturalTextWidth(), 320 - 14) << start.toStdString();
    }
    grab(o.nav->view(), QStringLiteral("guide_hub_page"));

    // Scroll the hub until the link is on screen, then tap it.
    QTextCursor link = doc->find(QStringLiteral("国家卫生健康委员会网站"));
    ASSERT_FALSE(link.isNull());
    // A cursor rectangle stands between two characters. Placed after the first one and moved 6
    // pixels left, the point falls inside that character rather than on the link's edge.
    link.setPosition(link.selectionStart() + 1);  // just after the link's first character
    auto linkInWindow = [&] {
        const QRect r = page->cursorRect(link);
        return page->viewport()->mapTo(window(), r.center() - QPoint(6, 0));
    };
    // A finger on the picture at the top moves the whole hub.
    if (const int need = linkInWindow().y() - (window()->height() - 120); need > 0) {
        drag(hub->scrollView, QPoint(160, 80), QPoint(160, 80 - need), 16);
        settle();
    }
    ASSERT_LT(linkInWindow().y(), window()->height() - 40);
    // The position is worked out afresh because the drag may have moved the page; the next check
    // makes sure that an anchor lies under it.
    const QPoint at = page->viewport()->mapFrom(window(), linkInWindow());
    ASSERT_FALSE(page->anchorAt(at).isEmpty());
    // Taken after the scrolling, so that the tap is the one thing that can change the picture
    // compared below.
    const QImage before = hub->webView->grab().toImage();
    auto& opened = ui::Recorder::instance().openedUrls;
    opened.clear();
    click(page->viewport(), at);
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.nhc.gov.cn/")));
    EXPECT_TRUE(hub->webView->plainText().contains(QStringLiteral("澜川市第一医院简介")));
    EXPECT_TRUE(hub->webView->grab().toImage() == before) << "the tapped link looks different";
    grab(o.nav->view(), QStringLiteral("guide_hub_link_tapped"));
}
