// The offline map layer: projection, scale bar, and each service's answers through its delegate.
#include "GuideTestSupport.h"
#include "support/Screens.h"

#include "map/GeoCodeSearch.h"
#include "map/LocationService.h"
#include "map/MapView.h"
#include "map/PoiSearch.h"
#include "map/RouteSearch.h"

#include <gtest/gtest.h>
#include <optional>

using namespace testsupport;

namespace {

// Latitude comes first, longitude second. This point is the centre of the nearby searches and the
// end of every trip below, so the expected counts, distances and route steps depend on it.
const map::Coordinate kHospital{30.2638, 120.1762};
const map::Coordinate kHome{30.248391, 120.1590};  // the default user location

// One recorder stands in as delegate for all four services. Each callback copies the result and
// its code, so a test can wait on a vector's size and read the answers afterwards. The sender is
// ignored. Services are given a plain pointer to it, so every test declares its Answers before the
// service and it is destroyed after it.
struct Answers : map::GeoCodeSearchDelegate, map::PoiSearchDelegate, map::RouteSearchDelegate, map::LocationServiceDelegate {
    std::vector<std::pair<map::ReverseGeoCodeResult, int>> geo;
    std::vector<std::pair<map::PoiResult, int>> pois;
    // The three route callbacks share this vector, so the char is what tells driving, transit and
    // walking answers apart.
    std::vector<std::tuple<char, map::RouteResult, int>> routes;
    std::vector<map::UserLocation> fixes;
    void onGetReverseGeoCodeResult(map::GeoCodeSearch*, const map::ReverseGeoCodeResult& r, int e) override { geo.emplace_back(r, e); }
    void onGetPoiResult(map::PoiSearch*, const map::PoiResult& r, int e) override { pois.emplace_back(r, e); }
    void onGetDrivingRouteResult(map::RouteSearch*, const map::RouteResult& r, int e) override { routes.emplace_back('d', r, e); }
    void onGetTransitRouteResult(map::RouteSearch*, const map::RouteResult& r, int e) override { routes.emplace_back('t', r, e); }
    void onGetWalkingRouteResult(map::RouteSearch*, const map::RouteResult& r, int e) override { routes.emplace_back('w', r, e); }
    void didUpdateUserLocation(map::LocationService*, const map::UserLocation& l) override { fixes.push_back(l); }
};

map::RoutePlanOption trip(const map::Coordinate& from, const map::Coordinate& to)
{
    map::RoutePlanOption o;
    o.from.pt = from;
    o.to.pt = to;
    return o;
}

}  // namespace

TEST(MapLayer, ProjectionRoundTrips)
{
    // The places cover both hemispheres on each axis, the origin, a high latitude, and a longitude
    // just short of 180, where it wraps.
    const std::vector<map::Coordinate> places = {kHospital, kHome, {0, 0}, {-33.8688, 151.2093}, {64.1466, -21.9426}, {85, 179.999}};
    for (const auto& c : places) {
        const map::Coordinate back = map::coordinateForMapPoint(map::mapPointForCoordinate(c));
        // A billionth of a degree of latitude is about a tenth of a millimetre on the ground, so
        // this allows for floating-point rounding and little else.
        EXPECT_NEAR(back.latitude, c.latitude, 1e-9) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
    }
    // The equator and the prime meridian cross in the middle of the world; north is up.
    const map::MapPoint mid = map::mapPointForCoordinate({0, 0});
    EXPECT_DOUBLE_EQ(mid.x, map::kWorldSize / 2);
    EXPECT_DOUBLE_EQ(mid.y, map::kWorldSize / 2);
    // Map points grow downwards, so a place further north has the smaller y.
    EXPECT_LT(map::mapPointForCoordinate({10, 0}).y, mid.y);

    map::MapView view(ui::Rect(0, 0, 320, 500));
    view.setCenterCoordinate(kHospital);
    view.setZoomLevel(16);
    const ui::Point centre = view.convertCoordinate(kHospital);
    EXPECT_NEAR(centre.x(), 160, 1e-6);
    EXPECT_NEAR(centre.y(), 250, 1e-6);
    // The centre has no offset from itself and says nothing about scale. A point off centre on
    // both axes does.
    const map::Coordinate corner = view.convertPoint(ui::Point(10, 20));
    const ui::Point again = view.convertCoordinate(corner);
    EXPECT_NEAR(again.x(), 10, 1e-6);
    EXPECT_NEAR(again.y(), 20, 1e-6);
    // About 700 m of ground across the screen at zoom 16 here.
    EXPECT_NEAR(map::metersBetween(view.convertPoint({0, 250}), view.convertPoint({320, 250})), 660, 20);
}

TEST(MapLayer, ScaleBarAtSeveralZoomLevels)
{
    map::MapView view(ui::Rect(0, 0, 320, 500));
    view.setCenterCoordinate(kHospital);
    struct Case {
        double zoom;
        double meters;
        const char* label;
    };
    // At 30° north one point covers 2.07 m at zoom 16; the bar is the longest round distance
    // within 100 points.
    const std::vector<Case> cases = {
        {18, 50, "50米"}, {16, 200, "200米"}, {14, 500, "500米"}, {12, 2000, "2公里"}, {10, 10000, "10公里"}, {5, 200000, "200公里"},
    };
    // At zoom 16, 200 m takes 200 / 2.07, about 97 points, and fits, while 500 m would take about
    // 242. At zoom 14 a point covers 8.28 m: 500 m takes about 60 points, and 1000 m would take
    // 121.
    for (const auto& c : cases) {
        view.setZoomLevel(c.zoom);
        const auto bar = view.scaleBar();
        EXPECT_EQ(bar.meters, c.meters) << c.zoom;
        EXPECT_EQ(bar.label, QString::fromUtf8(c.label)) << c.zoom;
        EXPECT_LE(bar.length, 100.0);
        // Round distances here begin with 1, 2 or 5, so neighbours differ by a factor of at most
        // 2.5. The longest one that fits in 100 points is therefore longer than 100 / 2.5 = 40.
        EXPECT_GT(bar.length, 40.0) << c.zoom;
        EXPECT_NEAR(bar.length * view.metersPerScreenPoint(), c.meters, 1e-6);
    }
    // The loop left the view at zoom 5, so this shows that too large a value is clamped to the
    // maximum and not just ignored.
    view.setZoomLevel(40);
    EXPECT_EQ(view.zoomLevel(), map::MapView::kMaxZoom);
}

TEST(MapLayer, ReverseGeocodingByCityBoxes)
{
    Answers a;
    map::GeoCodeSearch geo;
    geo.setDelegate(&a);
    // The return value says whether the request was accepted; the outcome comes later through the
    // delegate. Requests made in a row are each answered, in the order they were made.
    EXPECT_TRUE(geo.reverseGeoCode({kHospital}));
    EXPECT_TRUE(geo.reverseGeoCode({{30.60, 120.20}}));  // north of the river: another city
    EXPECT_TRUE(geo.reverseGeoCode({{0, 0}}));            // no city the data knows
    // No latitude exceeds 90, so this is refused at once and brings no callback. That is why the
    // wait below expects three answers from four calls.
    EXPECT_FALSE(geo.reverseGeoCode({{95, 0}}));
    ASSERT_TRUE(waitUntil([&] { return a.geo.size() == 3; }));
    EXPECT_EQ(a.geo[0].second, map::NoError);
    EXPECT_EQ(a.geo[0].first.addressDetail.city, QStringLiteral("澜川市"));
    EXPECT_EQ(a.geo[0].first.location, kHospital);
    EXPECT_EQ(a.geo[1].first.addressDetail.city, QStringLiteral("临江市"));
    EXPECT_EQ(a.geo[2].second, map::ResultNotFound);
    EXPECT_TRUE(a.geo[2].first.addressDetail.city.isEmpty());

    // A delegate cleared before the answer hears nothing.
    geo.reverseGeoCode({kHospital});
    geo.setDelegate(nullptr);
    // There is no event to wait for when nothing should happen, so the test lets three answer
    // times go by before it counts again.
    guidetest::passTime(map::GeoCodeSearch::kAnswerMs * 3);
    EXPECT_EQ(a.geo.size(), 3u);
}

TEST(MapLayer, NearbySearchCodes)
{
    Answers a;
    map::PoiSearch search;
    search.setDelegate(&a);
    map::NearbySearchOption o;
    // This option object is reused to the end of the test, and fields not set again keep their
    // last value. The radius stays at its default until the final check.
    o.location = kHospital;
    o.keyword = QStringLiteral("药店");
    o.pageCapacity = 20;
    ASSERT_TRUE(search.poiSearchNearBy(o));
    ASSERT_TRUE(waitUntil([&] { return a.pois.size() == 1; }));
    // These names refer into a.pois[0], so they must not be used once the vector is cleared
    // further down.
    const auto& [found, code] = a.pois[0];
    EXPECT_EQ(code, map::NoError);
    ASSERT_EQ(found.poiInfoList.size(), 7u);  // the eighth lies beyond 1000 m
    double last = 0;
    for (const auto& p : found.poiInfoList) {
        const double d = map::metersBetween(kHospital, p.pt);
        EXPECT_LE(d, 1000);
        EXPECT_GE(d, last);  // nearest first
        last = d;
        EXPECT_FALSE(p.uid.isEmpty());
        EXPECT_FALSE(p.address.isEmpty());
    }

    // The last field counts the places on the requested page, not all matches.
    struct Case {
        QString keyword;
        int page, capacity;
        int code;
        std::size_t places;
    };
    // Pages count from 0. Six banks at four a page give 4, then 2. Page 5 would start at the 21st,
    // so it is empty but still NoError; ResultNotFound is for a keyword that matches nothing.
    const std::vector<Case> cases = {
        {QStringLiteral("银行"), 0, 4, map::NoError, 4},
        {QStringLiteral("银行"), 1, 4, map::NoError, 2},
        {QStringLiteral("银行"), 5, 4, map::NoError, 0},  // past the last page
        {QStringLiteral("加油站"), 0, 20, map::NoError, 4},
        {QStringLiteral("咖啡馆"), 0, 20, map::ResultNotFound, 0},
    };
    for (const auto& c : cases) {
        // Clearing first lets every round wait for a size of 1 and read its own answer at index 0.
        a.pois.clear();
        o.keyword = c.keyword;
        o.pageIndex = c.page;
        o.pageCapacity = c.capacity;
        ASSERT_TRUE(search.poiSearchNearBy(o));
        ASSERT_TRUE(waitUntil([&] { return a.pois.size() == 1; })) << c.keyword.toStdString();
        EXPECT_EQ(a.pois[0].second, c.code) << c.keyword.toStdString() << c.page;
        EXPECT_EQ(a.pois[0].first.poiInfoList.size(), c.places) << c.keyword.toStdString() << c.page;
    }

    // Far from every place: nothing found. A second search before the first is answered
    // supersedes it.
    a.pois.clear();
    o.pageIndex = 0;
    o.keyword = QStringLiteral("酒店");
    o.location = {30.40, 120.30};
    // Answered on its own terms this search would report ResultNotFound, so the Superseded code
    // below can come only from its being replaced. The replaced search still gets its callback,
    // before the newer one's.
    search.poiSearchNearBy(o);
    o.location = kHospital;
    search.poiSearchNearBy(o);
    ASSERT_TRUE(waitUntil([&] { return a.pois.size() == 2; }));
    EXPECT_EQ(a.pois[0].second, map::Superseded);
    EXPECT_EQ(a.pois[1].second, map::NoError);
    EXPECT_EQ(a.pois[1].first.poiInfoList.size(), 6u);

    o.keyword.clear();
    EXPECT_FALSE(search.poiSearchNearBy(o));
    // The keyword is put back so that the zero radius is the one reason left for refusal.
    o.keyword = QStringLiteral("酒店");
    o.radius = 0;
    EXPECT_FALSE(search.poiSearchNearBy(o));
}

TEST(MapLayer, RoutesFromFixturesAndGenerated)
{
    Answers a;
    map::RouteSearch search;
    search.setDelegate(&a);
    EXPECT_TRUE(search.drivingSearch(trip(kHome, kHospital)));
    ASSERT_TRUE(waitUntil([&] { return a.routes.size() == 1; }));
    {
        // The bindings refer into a.routes, and the block ends their scope before the vector is
        // cleared.
        const auto& [mode, result, code] = a.routes[0];
        EXPECT_EQ(mode, 'd');
        EXPECT_EQ(code, map::NoError);
        ASSERT_EQ(result.routes.size(), 1u);
        const map::RouteLine& r = result.routes[0];
        ASSERT_EQ(r.steps.size(), 5u);  // the town's route
        EXPECT_EQ(r.steps[1].entraceInstruction, QStringLiteral("左转进入澜川大道，行驶1.5公里"));
        EXPECT_EQ(r.steps[0].entrace, kHome);
        ASSERT_EQ(r.wayPoints.size(), 1u);
        EXPECT_EQ(r.wayPoints[0].name, QStringLiteral("途经澜川体育馆"));
        EXPECT_EQ(r.starting.location, kHome);
        EXPECT_EQ(r.terminal.location, kHospital);
        // The line runs from the start to the end.
        const map::Coordinate first = map::coordinateForMapPoint(r.steps.front().points.front());
        // Steps hold projected map points, which must be turned back into coordinates before a
        // distance in metres can be taken.
        const map::Coordinate last = map::coordinateForMapPoint(r.steps.back().points.back());
        EXPECT_LT(map::metersBetween(first, kHome), 1);
        EXPECT_LT(map::metersBetween(last, kHospital), 1);
    }

    // Elsewhere in town: a generated path of a few steps, each with points, ending at the end.
    const map::Coordinate elsewhere{30.2200, 120.2300};
    a.routes.clear();
    // Unlike two nearby searches, a walking and a transit request on the same object do not
    // supersede each other: both are answered with NoError.
    search.walkingSearch(trip(elsewhere, kHospital));
    search.transitSearch(trip(elsewhere, kHospital));
    ASSERT_TRUE(waitUntil([&] { return a.routes.size() == 2; }));
    for (const auto& [mode, result, code] : a.routes) {
        EXPECT_EQ(code, map::NoError) << mode;
        ASSERT_EQ(result.routes.size(), 1u);
        const auto& steps = result.routes[0].steps;
        EXPECT_GE(steps.size(), 2u);
        for (const auto& s : steps) {
            EXPECT_GT(s.pointsCount(), 0);
            // Transit steps carry their text in instruction, walking steps in entraceInstruction,
            // so the mode decides which field must be filled.
            EXPECT_FALSE((mode == 't' ? s.instruction : s.entraceInstruction).isEmpty());
            EXPECT_GE(s.direction, 0);
            EXPECT_LT(s.direction, 12);
        }
        EXPECT_LT(map::metersBetween(map::coordinateForMapPoint(steps.back().points.back()), kHospital), 1);
    }

    // Too far, across cities, or refused.
    a.routes.clear();
    search.walkingSearch(trip({0, 0}, kHospital));
    search.transitSearch(trip({30.60, 120.20}, kHospital));
    // This start is over nine degrees of latitude north of the hospital, more than 1000 km. Such
    // requests are accepted, and the failure arrives as a code with an empty route list.
    search.drivingSearch(trip({39.9042, 116.4074}, kHospital));
    ASSERT_TRUE(waitUntil([&] { return a.routes.size() == 3; }));
    for (const auto& [mode, result, code] : a.routes) {
        EXPECT_EQ(code, map::OutOfRange) << mode;
        EXPECT_TRUE(result.routes.empty());
    }
    // With no start set, the request is refused by the return value instead.
    map::RoutePlanOption noStart;
    noStart.to.pt = kHospital;
    EXPECT_FALSE(search.drivingSearch(noStart));
}

TEST(MapLayer, LocationServiceReportsItsPosition)
{
    Answers a;
    map::LocationService service;
    service.setDelegate(&a);
    service.setSimulatedPosition(kHome);
    service.startUserLocationService();
    // Two fixes from a single start show that updates repeat until the service is stopped.
    ASSERT_TRUE(waitUntil([&] { return a.fixes.size() >= 2; }));
    EXPECT_EQ(a.fixes[0].coordinate, kHome);
    // The last position is asked of the class, not of this service object.
    EXPECT_EQ(map::LocationService::lastKnownLocation(), kHome);
    service.stopUserLocationService();
    const std::size_t heard = a.fixes.size();
    // One full interval and 200 ms more would be enough for a further update to arrive if the
    // service were still running.
    guidetest::passTime(map::LocationService::kIntervalMs + 200);
    EXPECT_EQ(a.fixes.size(), heard);

    // Without a position the updates come without a fix.
    a.fixes.clear();
    // The same service can be started again after a stop. Updates keep coming with an empty
    // coordinate, so a receiver must check for a value before using it.
    service.setSimulatedPosition(std::nullopt);
    service.startUserLocationService();
    ASSERT_TRUE(waitUntil([&] { return !a.fixes.empty(); }));
    EXPECT_FALSE(a.fixes[0].coordinate.has_value());
}
