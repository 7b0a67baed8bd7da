// Nearby merchants: the four kinds, pins and list, and opening the way to a place.
#include "GuideTestSupport.h"

#include "guide/MapGuidanceViewController.h"
#include "guide/NearByViewController.h"

#include "core/Settings.h"

#include "ui/Button.h"

using namespace testsupport;
using namespace guidetest;

namespace {

ui::Button* category(NearByViewController& n, int tag)
{
    for (auto* b : n.categoryButtons)
        if (b->tag() == tag)
            return b;
    return nullptr;
}

}  // namespace

TEST(NearBy, FindsPlacesOfEachKindAndOpensTheWay)
{
    auto n = std::make_shared<NearByViewController>();
    Opened o = open(n);
    EXPECT_EQ(n->title(), QStringLiteral("周边商户"));
    // The hospital pin shows until the pharmacies arrive beside it.
    ASSERT_GE(n->_mapView->annotations().size(), 1u);
    EXPECT_EQ(n->_mapView->annotations()[0]->title, Settings::hospitalMapName());
    ASSERT_TRUE(waitUntil([&] { return n->arrayList.size() == 7; }));
    EXPECT_EQ(n->_mapView->annotations().size(), 8u);
    EXPECT_TRUE(category(*n, 10)->isSelected());
    ASSERT_TRUE(n->tableViewList);
    // Every pin is red and may show its title.
    for (const auto& a : n->_mapView->annotations()) {
        auto* pin = qobject_cast<map::PinAnnotationView*>(n->_mapView->viewForAnnotation(a));
        ASSERT_TRUE(pin);
        EXPECT_EQ(pin->pinColor(), map::PinColor::Red);
        EXPECT_TRUE(pin->canShowCallout());
    }
    grab(o.nav->view(), QStringLiteral("guide_nearby_map"));

    // Banks: the hospital pin goes for good, the list is rebuilt.
    tap(category(*n, 12));
    ASSERT_TRUE(waitUntil([&] { return n->arrayList.size() == 6 && n->arrayList[0].uid.startsWith(QLatin1String("yh")); }));
    EXPECT_EQ(n->_mapView->annotations().size(), 6u);
    EXPECT_TRUE(category(*n, 12)->isSelected());
    EXPECT_FALSE(category(*n, 10)->isSelected());
    EXPECT_EQ(n->nearByString, QStringLiteral("银行"));

    tap(n->navigationItem().rightBarButtonItem());  // the list button
    ASSERT_TRUE(waitUntil([&] { return n->scrollView->contentOffset().x() == 265; }, 3000));
    EXPECT_EQ(n->tableViewList->numberOfRowsInSection(0), 6);
    grab(o.nav->view(), QStringLiteral("guide_nearby_list"));

    // A failed search empties the list and says so on it; hiding the list removes the words.
    n->onGetPoiResult(nullptr, map::PoiResult(), map::ResultNotFound);
    EXPECT_EQ(n->tableViewList->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(n->NoDataLabel);
    EXPECT_EQ(n->NoDataLabel->text(), QStringLiteral("抱歉，没有你想要的结果"));
    // A superseded answer changes nothing.
    n->onGetPoiResult(nullptr, map::PoiResult(), map::Superseded);
    EXPECT_TRUE(n->NoDataLabel->parentWidget());
    tap(n->navigationItem().rightBarButtonItem());  // the list button
    ASSERT_TRUE(waitUntil([&] { return n->scrollView->contentOffset().x() == 0; }, 3000));
    EXPECT_FALSE(n->NoDataLabel && n->NoDataLabel->parentWidget());

    // Back to pharmacies, then a row of the list opens map guidance for that place.
    tap(category(*n, 10));
    ASSERT_TRUE(waitUntil([&] { return n->tableViewList->numberOfRowsInSection(0) == 7; }));
    tap(n->navigationItem().rightBarButtonItem());  // the list button
    ASSERT_TRUE(waitUntil([&] { return n->scrollView->contentOffset().x() == 265; }, 3000));
    settle(Awaiting::ScreensOnly);
    const map::PoiInfo place = n->arrayList[2];
    click(n->tableViewList->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(o.waitForDepth(3));
    auto* guide = o.topAs<MapGuidanceViewController>();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->pharmacyName, place.name);
    EXPECT_EQ(guide->target, place.pt);
    grab(o.nav->view(), QStringLiteral("guide_nearby_route_target"));
}

TEST(NearBy, APlaceWithoutNameOrLongitudeOpensNothing)
{
    auto n = std::make_shared<NearByViewController>();
    Opened o = open(n);
    ASSERT_TRUE(waitUntil([&] { return n->tableViewList != nullptr; }));
    n->arrayList = {map::PoiInfo{QStringLiteral("x1"), QString(), QStringLiteral("无名"), {30.26, 120.17}},
                    map::PoiInfo{QStringLiteral("x2"), QStringLiteral("某药店"), QStringLiteral("某路"), {30.26, 0}}};
    n->tableViewList->reloadData();
    tap(n->navigationItem().rightBarButtonItem());  // the list button
    ASSERT_TRUE(waitUntil([&] { return n->scrollView->contentOffset().x() == 265; }, 3000));
    settle(Awaiting::ScreensOnly);
    tapRow(n->tableViewList, {0, 0});
    tapRow(n->tableViewList, {0, 1});
    settle();
    EXPECT_EQ(o.depth(), 2u);
    closeAllScreens();
}
