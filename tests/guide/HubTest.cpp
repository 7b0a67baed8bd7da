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

using namespace testsupport;
using namespace guidetest;

namespace {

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
        opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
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
    EXPECT_EQ(hub->scrollView->contentSize(), ui::Size(320, h + 260));
    settle();  // the page's picture
    grab(o.nav->view(), QStringLiteral("guide_hub"));

    // A tapped link goes to the system; the page stays.
    auto& opened = ui::Recorder::instance().openedUrls;
    opened.clear();
    hub->webView->tapLink(QUrl(QStringLiteral("https://www.nhc.gov.cn/")));
    hub->webView->tapLink(QUrl(QStringLiteral("tel:0571-86690000")));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.nhc.gov.cn/")));
    settle();
    EXPECT_TRUE(hub->webView->plainText().contains(QStringLiteral("澜川市第一医院简介")));
    EXPECT_FALSE(hub->webView->canGoBack());

    const std::vector<std::pair<int, QString>> buttons = {
        {10, "MapGuidanceViewController"}, {11, "BuildingFloorViewController"}, {12, "NearByViewController"}};
    for (const auto& [tag, name] : buttons) {
        tap(hubButton(*hub, tag));
        ASSERT_TRUE(o.waitForDepth(3)) << tag;
        EXPECT_EQ(o.top()->className(), name);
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
    list->ItemIndex = 3;
    list->setTitle(QStringLiteral("医技楼"));
    Opened o = open(list);
    ASSERT_TRUE(waitUntil([&] { return !list->TitleArray.isEmpty(); }));
    EXPECT_EQ(list->TitleArray, QStringList({"1", "2", "3", "4", "B1"}));
    grab(o.nav->view(), QStringLiteral("guide_floor_list"));

    auto search = std::make_shared<BuildingSearchController>();
    o.nav->pushViewController(search, false);
    settle();
    search->SearchBar->typeText(QStringLiteral("内科\n"));
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() > 0; }));
    EXPECT_EQ(search->ListArray.first().toMap().value(QStringLiteral("build_name")).toString(), QStringLiteral("门诊楼A区"));
    grab(o.nav->view(), QStringLiteral("guide_floor_search"));

    search->SearchBar->clear();
    search->SearchBar->typeText(QStringLiteral("牙科\n"));
    ASSERT_TRUE(waitUntil([&] { return search->TableView->numberOfSections() == 0; }));
}
