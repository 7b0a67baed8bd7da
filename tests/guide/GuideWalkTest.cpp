// A person on the sample server: from the home screen's "医院导航" to the hospital page, the floor
// map and a building's floors, the map with a driving route, and a pharmacy nearby.
#include "GuideTestSupport.h"

#include "app/SquareUIMethodsController.h"
#include "guide/BuildingFloorListController.h"
#include "guide/BuildingFloorViewController.h"
#include "guide/HospitalGuidanceController.h"
#include "guide/MapGuidanceViewController.h"
#include "guide/NearByViewController.h"
#include "guide/RouteAnnotation.h"

#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ScrollView.h"

using namespace testsupport;
using namespace guidetest;

// One navigation stack carries the whole walk: home at depth 1, the hub at 2, and three trips from
// the hub that reach depth 3 or 4. The test waits for the expected depth before it casts the top
// controller, so a cast cannot pick up the screen that was on top before the tap.
TEST(GuideWalk, FromTheHomeScreenThroughGuidance)
{
    // The scope has to exist before the first screen, because its constructor starts the server
    // and sets the endpoint variables to the port it got.
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
    auto nav = showScreen(ui::classFromString(QStringLiteral("SquareUIMethodsController"))());
    auto* home = dynamic_cast<SquareUIMethodsController*>(nav->topViewController().get());
    ASSERT_TRUE(home);
    ui::Button* guidance = nullptr;
    // The tag alone may not be unique among nested buttons, so the parent check keeps to direct
    // children of the scroll view's content.
    for (auto* b : findAll<ui::Button>(home->MainView))
        if (b->parentWidget() == home->MainView->contentView() && b->tag() == 5)
            guidance = b;
    ASSERT_TRUE(guidance);
    tap(guidance);
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 2; }));
    auto* hub = dynamic_cast<HospitalGuidanceController*>(nav->topViewController().get());
    ASSERT_TRUE(hub);
    ASSERT_TRUE(waitUntil([&] { return hub->webView && hub->webView->plainText().contains(QStringLiteral("就诊时间")); }));
    settle();
    grab(nav->view(), QStringLiteral("guide_walk_hub"));

    auto buttonOf = [&](int tag) {
        for (auto* b : findAll<ui::Button>(hub->scrollView))
            if (b->tag() == tag)
                return b;
        // The cast gives both return statements the type ui::Button*. With a bare nullptr the
        // lambda's return type could not be deduced.
        return static_cast<ui::Button*>(nullptr);
    };

    // Floors: tap 医技楼 (area 4), read its floors.
    tap(buttonOf(11));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; }));
    auto* floorMap = dynamic_cast<BuildingFloorViewController*>(nav->topViewController().get());
    ASSERT_TRUE(floorMap);
    tapPlan(*floorMap, ui::Point(160, 312));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 4; }));
    auto* floors = dynamic_cast<BuildingFloorListController*>(nav->topViewController().get());
    ASSERT_TRUE(floors);
    EXPECT_EQ(floors->title(), QStringLiteral("医技楼"));
    // The title is checked without a wait, while the floors arrive with the server's answer and
    // need one.
    ASSERT_TRUE(waitUntil([&] { return floors->TitleArray.size() == 5; }));
    settle();
    grab(nav->view(), QStringLiteral("guide_walk_floors"));
    // Popping to the hub takes the floor list and the plan off together. The depth is 2 again, so
    // the next wait for 3 really waits for the map.
    nav->popToViewController(hub, false);

    // The map: wait for the fix, drive there.
    tap(buttonOf(10));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; }));
    auto* map = dynamic_cast<MapGuidanceViewController*>(nav->topViewController().get());
    ASSERT_TRUE(map);
    // A route button tapped before the fix gets an alert instead of a route, so the walk holds
    // until Candrive is set.
    ASSERT_TRUE(waitUntil([&] { return map->Candrive; }));
    tap(travelButton(*map, 0));
    ASSERT_TRUE(waitUntil([&] { return !map->MapView->overlays().empty(); }));
    map->MapView->setZoomLevel(14.5);  // the whole way in sight
    map->MapView->setCenterCoordinate({30.2560, 120.1676});
    settle();
    grab(nav->view(), QStringLiteral("guide_walk_driving"));
    nav->popToViewController(hub, false);

    // Nearby: the nearest pharmacy, and the way to it on foot.
    tap(buttonOf(12));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; }));
    auto* nearby = dynamic_cast<NearByViewController*>(nav->topViewController().get());
    ASSERT_TRUE(nearby);
    ASSERT_TRUE(waitUntil([&] { return nearby->tableViewList && nearby->tableViewList->numberOfRowsInSection(0) == 7; }));
    tap(nearby->navigationItem().rightBarButtonItem());  // the list
    settle();
    click(nearby->tableViewList->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 4; }));
    auto* toShop = dynamic_cast<MapGuidanceViewController*>(nav->topViewController().get());
    // The same class guides to the hospital and to a chosen shop; a set pharmacyName shows that
    // the tapped row was passed on.
    ASSERT_TRUE(toShop && toShop->pharmacyName);
    ASSERT_TRUE(waitUntil([&] { return toShop->Candrive; }));
    tap(travelButton(*toShop, 2));
    ASSERT_TRUE(waitUntil([&] { return !toShop->MapView->overlays().empty(); }));
    toShop->MapView->setZoomLevel(14.5);
    settle();
    grab(nav->view(), QStringLiteral("guide_walk_pharmacy"));
    closeAllScreens();
    ui::NavigationBar::setAppearanceBackgroundImage(ui::Image());
}
