// Map guidance: the destination rule, tracking, the same-city rule, route drawing from the
// offline routes, and the hand-off addresses. Screens are saved for looking at.
#include "GuideTestSupport.h"

#include "guide/MapGuidanceViewController.h"
#include "guide/RouteAnnotation.h"

#include "Tools/QevActionSheet.h"
#include "core/Settings.h"

#include "map/LocationService.h"
#include "map/MapData.h"

#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"

#include <QFontMetricsF>

using namespace testsupport;
using namespace guidetest;

namespace {

// The position the tests expect from the first fix. It is compared for exact equality, so it must
// match the location service's value digit for digit.
const map::Coordinate kHome{30.248391, 120.1590};

// No sample server is started here, since fixes, city names and routes come from the map's own
// offline data. TearDown closes the screens even when a failed ASSERT leaves the test body early.
class MapGuidanceTest : public ::testing::Test {
protected:
    void TearDown() override { closeAllScreens(); }

    // The caller owns the Opened, so the screen stays up for the whole test body. A guide can be
    // passed in when its destination must be set before it is shown.
    std::shared_ptr<MapGuidanceViewController> openGuide(Opened& o, std::shared_ptr<MapGuidanceViewController> g = nullptr)
    {
        if (!g)
            g = std::make_shared<MapGuidanceViewController>();
        o = open(g);
        return g;
    }

    // True once the position and both city answers are in. It does not say that the cities match,
    // so tests that need a route on foot or by bus also wait for Candrive.
    static bool located(MapGuidanceViewController& g)
    {
        return g.selfLocat == kHome && g.BeginCityName.has_value() && g.EndCityName.has_value();
    }

    // Keeps the order of the map's annotations, which later checks rely on when they take the
    // first node as the start and walk the steps in sequence.
    static std::vector<std::shared_ptr<RouteAnnotation>> nodes(map::MapView* m)
    {
        std::vector<std::shared_ptr<RouteAnnotation>> out;
        for (const auto& a : m->annotations())
            if (auto n = std::dynamic_pointer_cast<RouteAnnotation>(a))
                out.push_back(n);
        return out;
    }

    // Counts the annotations that are not route nodes: 9 annotations with 8 nodes leave 1 pin.
    static int destinationPins(map::MapView* m) { return int(m->annotations().size() - nodes(m).size()); }

    // Returns the newest overlay, or null when there is none or it is not a line. Tests compare
    // the pointer with the one they kept to notice that a new route has been drawn.
    static std::shared_ptr<map::Polyline> routeLine(map::MapView* m)
    {
        return m->overlays().empty() ? nullptr : std::dynamic_pointer_cast<map::Polyline>(m->overlays().back());
    }
};

// The demo town's streets, each a line between two map points.
struct Street {
    QString name;
    map::MapPoint a, b;
};

// Takes streets whose path has exactly two points, because the distance check treats a street as
// one straight line. A longer path is skipped, and the caller's check on the number of streets
// brings that to light.
std::vector<Street> townStreets()
{
    std::vector<Street> out;
    for (const QJsonValue& v : map::data::file(QStringLiteral("routes")).value(QStringLiteral("streets")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonArray path = o.value(QStringLiteral("path")).toArray();
        if (path.size() == 2)
            out.push_back({o.value(QStringLiteral("name")).toString(), map::mapPointForCoordinate(map::data::coordinateOf(path[0])),
                           map::mapPointForCoordinate(map::data::coordinateOf(path[1]))});
    }
    return out;
}

// How far a point of the map lies from a street, in metres on the ground.
double metresOff(const map::MapPoint& p, const Street& s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double length2 = dx * dx + dy * dy;
    // Projects the point on the street and clamps the result to its two ends. For a street from
    // (0,0) to (10,0), the point (4,3) gives t = 0.4 and distance 3, while (13,4) clamps to t = 1
    // and gives 5. A street with equal ends gets t = 0, which makes this a plain distance between
    // two points.
    const double t = length2 > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    const double off = std::hypot(p.x - (s.a.x + t * dx), p.y - (s.a.y + t * dy));
    // The length of a map unit on the ground changes with latitude, so the scale is taken at the
    // measured point.
    return off * map::metersPerMapPointAtLatitude(map::coordinateForMapPoint(p).latitude);
}

}  // namespace

TEST_F(MapGuidanceTest, OpensOnTheHospitalAndLocatesTheUser)
{
    Opened o;
    auto g = openGuide(o);
    ASSERT_TRUE(g->MapView);
    EXPECT_EQ(g->title(), QStringLiteral("地图导航"));
    const map::Coordinate hospital{Settings::hospitalLatitude(), Settings::hospitalLongitude()};
    EXPECT_NEAR(g->MapView->centerCoordinate().latitude, hospital.latitude, 1e-9);
    ASSERT_EQ(g->MapView->annotations().size(), 1u);
    const QString title = g->MapView->annotations()[0]->title;
    EXPECT_EQ(title, QStringLiteral("澜川市第一医院            "));  // twelve blanks after the name
    // Seven characters of name and twelve blanks make 19.
    EXPECT_EQ(title.size(), 19);
    // The purple pin shows its callout with the hand-off button.
    auto* pin = qobject_cast<map::PinAnnotationView*>(g->MapView->viewForAnnotation(g->MapView->annotations()[0]));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->pinColor(), map::PinColor::Purple);
    EXPECT_TRUE(pin->isSelected());
    ASSERT_TRUE(g->MapView->calloutView());
    EXPECT_TRUE(isShown(g->MapView->calloutView()));

    // The first fix arrives, is geocoded, and both cities are the hospital's.
    ASSERT_TRUE(waitUntil([&] { return located(*g); }));
    EXPECT_EQ(*g->BeginCityName, QStringLiteral("澜川市"));
    EXPECT_EQ(*g->EndCityName, QStringLiteral("澜川市"));
    EXPECT_TRUE(g->Candrive);
    EXPECT_EQ(g->MapView->userLocation(), kHome);
    EXPECT_TRUE(g->MapView->showsUserLocation());
    grab(o.nav->view(), QStringLiteral("guide_map_opened"));

    // The location button steps none → follow → follow with heading → none.
    EXPECT_EQ(g->MapView->userTrackingMode(), map::UserTrackingMode::None);
    // The list starts after None, the state just checked, so three taps go once round and end
    // where they began.
    const std::vector<map::UserTrackingMode> cycle = {map::UserTrackingMode::Follow, map::UserTrackingMode::FollowWithHeading,
                                                      map::UserTrackingMode::None};
    ui::Button* locate = nullptr;
    // The location button is recognised by its place and size, so a change to the layout has to be
    // made here too.
    for (auto* b : findAll<ui::Button>(g->view()))
        if (b->frame().y() == 110 && b->frame().width() == 34)
            locate = b;
    ASSERT_TRUE(locate);
    for (auto want : cycle) {
        tap(locate);
        EXPECT_EQ(g->MapView->userTrackingMode(), want);
    }
}

TEST_F(MapGuidanceTest, SameCityRule)
{
    struct Case {
        std::optional<QString> user, destination;
        bool candrive;
    };
    // An empty optional stands for a side that has no answer yet, and an empty QString for an
    // answer without a city. Neither may count as a match, even when both sides are the same.
    const std::vector<Case> cases = {
        {QStringLiteral("澜川市"), QStringLiteral("澜川市"), true},
        {QStringLiteral("临江市"), QStringLiteral("澜川市"), false},
        {QStringLiteral("澜川市"), std::nullopt, false},
        {std::nullopt, QStringLiteral("澜川市"), false},
        {std::nullopt, std::nullopt, false},
        {QString(), QString(), false},  // two answers without a city are no match
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapGuidanceViewController::sameCity(c.user, c.destination), c.candrive)
            << c.user.value_or("-").toStdString() << " / " << c.destination.value_or("-").toStdString();

    // On the screen each answer goes to its own side and the rule is worked out again each time.
    Opened o;
    auto g = openGuide(o);
    // The real answers must be in before made-up ones are fed to the callback, or a late one could
    // overwrite them.
    ASSERT_TRUE(waitUntil([&] { return located(*g) && g->Candrive; }));
    map::ReverseGeoCodeResult elsewhere;
    // The coordinate decides which side an answer belongs to: the user's position sets
    // BeginCityName, the destination's sets EndCityName.
    elsewhere.location = kHome;
    elsewhere.addressDetail.city = QStringLiteral("临江市");
    g->onGetReverseGeoCodeResult(nullptr, elsewhere, map::NoError);
    EXPECT_FALSE(g->Candrive);
    EXPECT_EQ(*g->EndCityName, QStringLiteral("澜川市"));
    elsewhere.addressDetail.city = QStringLiteral("澜川市");
    g->onGetReverseGeoCodeResult(nullptr, elsewhere, map::NoError);
    EXPECT_TRUE(g->Candrive);
    map::ReverseGeoCodeResult lost;
    lost.location = g->destinationCoordinate();
    // A failed lookup empties the destination's city instead of keeping the old name, and the rule
    // turns false with it.
    g->onGetReverseGeoCodeResult(nullptr, lost, map::ResultNotFound);
    EXPECT_FALSE(g->EndCityName.has_value());
    EXPECT_FALSE(g->Candrive);

    // Bus and walking across cities are refused with the fixed alerts.
    ui::Recorder::instance().alerts.clear();
    for (int tag : {1, 2}) {
        tap(travelButton(*g, tag));
        tapAlertButton(0);
    }
    EXPECT_EQ(alertMessages(), QStringList({QStringLiteral("本地图暂不支持不同城市之间公交导航"), QStringLiteral("本地图暂不支持不同城市之间步行导航")}));
    EXPECT_TRUE(nodes(g->MapView).empty());
}

TEST_F(MapGuidanceTest, NoRouteBeforeTheFirstFix)
{
    // Withholds the fix. It has to be set before the guide opens, because the screen starts
    // locating on its own.
    ScopedEnv nowhere("LANYI_USER_LOCATION", QByteArray("none"));
    Opened o;
    auto g = openGuide(o);
    // Twice the time of a first fix: if one were going to come, it would have arrived before the
    // position is checked.
    guidetest::passTime(map::LocationService::kFirstFixMs * 2);
    EXPECT_EQ(g->selfLocat, map::Coordinate());
    for (int tag : {0, 1, 2}) {
        tap(travelButton(*g, tag));
        tapAlertButton(0);  // the alert covers the buttons until answered
    }
    // One alert for each of the three travel modes, all with the same text.
    EXPECT_EQ(alertMessages(), QStringList(3, QStringLiteral("正在获取您的位置，请稍候再试")));
    // Leaves time for three search answers, so a search started in spite of the alert would show
    // up as nodes or a line.
    guidetest::passTime(map::RouteSearch::kAnswerMs * 3);
    EXPECT_TRUE(nodes(g->MapView).empty());
    EXPECT_TRUE(g->MapView->overlays().empty());
}

TEST_F(MapGuidanceTest, DrawsDrivingAndWalkingRoutes)
{
    Opened o;
    auto g = openGuide(o);
    ASSERT_TRUE(waitUntil([&] { return located(*g) && g->Candrive; }));

    tap(travelButton(*g, 0));
    ASSERT_TRUE(waitUntil([&] { return !g->MapView->overlays().empty(); }));
    // Start, end, five steps and a way point, and the destination pin again.
    auto drawn = nodes(g->MapView);
    // 1 start + 1 end + 5 steps + 1 way point = 8; the destination pin is not a route node and is
    // counted separately.
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(destinationPins(g->MapView), 1);
    std::map<int, int> byType;
    for (const auto& n : drawn)
        ++byType[n->type];
    EXPECT_EQ(byType, (std::map<int, int>{{0, 1}, {1, 1}, {4, 5}, {5, 1}}));
    EXPECT_EQ(drawn[0]->title, QStringLiteral("起点"));
    EXPECT_EQ(drawn[0]->coordinate, kHome);
    const auto step = std::find_if(drawn.begin(), drawn.end(), [](const auto& n) { return n->type == 4 && n->title.contains(QStringLiteral("澜川大道")); });
    ASSERT_NE(step, drawn.end());
    EXPECT_EQ((*step)->degree, 0);
    const auto east = std::find_if(drawn.begin(), drawn.end(), [](const auto& n) { return n->type == 4 && n->title.contains(QStringLiteral("学士路")); });
    ASSERT_NE(east, drawn.end());
    EXPECT_EQ((*east)->degree, 90);  // direction 3 turns the arrow by 30 degrees each
    // Each node has the view its type asks for.
    const std::map<int, QString> ids = {{0, "start_node"}, {1, "end_node"}, {4, "route_node"}, {5, "waypoint_node"}};
    for (const auto& n : drawn) {
        auto* v = g->MapView->viewForAnnotation(n);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->reuseIdentifier(), ids.at(n->type));
        EXPECT_FALSE(v->image().isNull()) << v->reuseIdentifier().toStdString();
    }
    ASSERT_EQ(g->MapView->overlays().size(), 1u);
    auto line = std::dynamic_pointer_cast<map::Polyline>(g->MapView->overlays()[0]);
    ASSERT_TRUE(line);
    map::RoutePlanOption trip;
    trip.from.pt = kHome;
    trip.to.pt = g->destinationCoordinate();
    int code = -1;
    // Plans the same trip directly, with the same two ends, to learn what the screen should have
    // drawn.
    const map::RouteResult expected = map::RouteSearch::plan(map::TravelMode::Driving, trip, &code);
    std::size_t total = 0;
    for (const auto& s : expected.routes[0].steps)
        total += s.points.size();
    // The line joins the points of the steps one after another without merging those that
    // neighbours share: steps of 3 and 4 points make 7.
    EXPECT_EQ(line->pointCount(), total);
    auto view = g->MapView->viewForOverlay(line);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::static_pointer_cast<map::PolylineView>(view)->lineWidth, 3.0);
    grab(o.nav->view(), QStringLiteral("guide_map_driving"));

    // Walking replaces it: no way point, the destination pin first.
    tap(travelButton(*g, 2));
    // Walking has the same nodes less the way point, 8 - 1 = 7, so this wait cannot end on the
    // driving route still on the map.
    ASSERT_TRUE(waitUntil([&] { return nodes(g->MapView).size() == 7; }));
    EXPECT_EQ(g->MapView->overlays().size(), 1u);
    // The test still holds the old line, so a new one cannot have been given the same address and
    // a different pointer does mean a different line.
    EXPECT_NE(g->MapView->overlays()[0], line);
    EXPECT_EQ(destinationPins(g->MapView), 1);
    grab(o.nav->view(), QStringLiteral("guide_map_walking"));

    // Transit steps show the rail icon unturned.
    tap(travelButton(*g, 1));
    ASSERT_TRUE(waitUntil([&] {
        // The list is kept in a variable because nodes() returns a new vector on every call, and
        // begin and end must come from the same one.
        const auto n = nodes(g->MapView);
        return std::any_of(n.begin(), n.end(), [](const auto& a) { return a->type == 3; });
    }));
    for (const auto& n : nodes(g->MapView)) {
        if (n->type == 3) {
            EXPECT_EQ(n->degree, 0);
        }
    }
}

TEST_F(MapGuidanceTest, FailedSearchesLeaveTheDestination)
{
    Opened o;
    auto g = openGuide(o);
    ASSERT_TRUE(waitUntil([&] { return located(*g); }));
    tap(travelButton(*g, 0));
    ASSERT_TRUE(waitUntil([&] { return !g->MapView->overlays().empty(); }));

    // A failed transit search keeps the line but shows only the destination pin.
    g->onGetTransitRouteResult(nullptr, map::RouteResult(), map::OutOfRange);
    EXPECT_EQ(g->MapView->annotations().size(), 1u);
    EXPECT_EQ(g->MapView->overlays().size(), 1u);
    // A failed driving search, and a success without a route, clear the map but bring the pin back.
    g->onGetDrivingRouteResult(nullptr, map::RouteResult(), map::ResultNotFound);
    EXPECT_EQ(g->MapView->annotations().size(), 1u);
    EXPECT_TRUE(g->MapView->overlays().empty());
    g->onGetDrivingRouteResult(nullptr, map::RouteResult(), map::NoError);
    EXPECT_EQ(g->MapView->annotations().size(), 1u);
    EXPECT_EQ(g->MapView->annotations()[0]->title, Settings::hospitalMapName());
    // A success that holds one route without steps has nothing to draw and must end like a
    // failure: no line, just the pin.
    g->onGetWalkingRouteResult(nullptr, map::RouteResult{{map::RouteLine()}}, map::NoError);
    EXPECT_EQ(g->MapView->annotations().size(), 1u);
    EXPECT_TRUE(g->MapView->overlays().empty());
}

TEST_F(MapGuidanceTest, AChosenPlaceIsTheDestination)
{
    auto g = std::make_shared<MapGuidanceViewController>();
    // Name and target are set before the guide opens, since the map centres on them and places the
    // pin while the screen loads.
    g->pharmacyName = QStringLiteral("康宁大药房");
    g->target = {30.2583, 120.1722};
    Opened o;
    openGuide(o, g);
    EXPECT_NEAR(g->MapView->centerCoordinate().longitude, 120.1722, 1e-9);
    ASSERT_EQ(g->MapView->annotations().size(), 1u);
    EXPECT_EQ(g->MapView->annotations()[0]->title, QStringLiteral("康宁大药房"));
    ASSERT_TRUE(waitUntil([&] { return located(*g) && g->Candrive; }));
    EXPECT_EQ(*g->EndCityName, QStringLiteral("澜川市"));
    tap(travelButton(*g, 2));
    ASSERT_TRUE(waitUntil([&] { return !g->MapView->overlays().empty(); }));
    const auto drawn = nodes(g->MapView);
    const auto end = std::find_if(drawn.begin(), drawn.end(), [](const auto& n) { return n->type == 1; });
    ASSERT_NE(end, drawn.end());
    // Compared exactly: the route's end node has to carry the chosen coordinate itself, not a
    // nearby point on the street.
    EXPECT_EQ((*end)->coordinate, g->target);

    // The hand-off still names and targets the hospital.
    g->showAllMap();
    auto* sheet = findAll<QevActionSheet>(window()).empty() ? nullptr : findAll<QevActionSheet>(window()).back();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("导航到澜川市第一医院"));
    EXPECT_EQ(sheet->TitleArray, QStringList({Settings::mapAppName(), QStringLiteral("谷歌地图"), QStringLiteral("高德地图"), QStringLiteral("苹果地图")}));
    // These are the hospital's coordinates with eight decimals, not the shop's 30.2583 and
    // 120.1722.
    EXPECT_TRUE(g->googleMapsUrl().toString().contains(QStringLiteral("daddr=30.26380000,120.17620000")));
}

TEST_F(MapGuidanceTest, HandOffAddresses)
{
    // With no fix during the whole test the start stays at 0, 0, so the addresses can be compared
    // as complete strings.
    ScopedEnv nowhere("LANYI_USER_LOCATION", QByteArray("none"));
    Opened o;
    auto g = openGuide(o);
    // Before the first fix the start is 0, 0.
    EXPECT_EQ(g->googleMapsUrl().toString(QUrl::FullyEncoded),
              QStringLiteral("comgooglemaps://?saddr=0.00000000,0.00000000&daddr=30.26380000,120.17620000&directionsmode=transit"));
    EXPECT_EQ(g->amapUrl().toString(QUrl::FullyEncoded),
              QStringLiteral("iosamap://navi?sourceApplication=%E9%9A%8F%E8%BA%AB%E6%BE%9C%E4%B8%80%E5%8C%BB&backScheme=lanyihospital"
                             "&poiname=&poiid=BGVIS&lat=30.26380000&lon=120.17620000&dev=1&style=2"));

    // The bubble's button, then an entry of the sheet it opens.
    settle();
    // Picks one entry by way of the bubble, as a user would. A failed ASSERT in here leaves the
    // lambda and not the test, so the counts of opened addresses after the loops also catch an
    // entry that was not reached.
    const auto handOff = [&](const QString& entry) {
        ASSERT_TRUE(g->MapView->calloutView() && isShown(g->MapView->calloutView()));
        const auto go = findAll<ui::Button>(g->MapView->calloutView());
        ASSERT_EQ(go.size(), 1u);
        tap(go[0]);
        settle();
        QevActionSheet* sheet = nullptr;
        // A sheet that is still sliding away can remain in the window after the last choice, so
        // dismissing ones are passed over.
        for (auto* s : findAll<QevActionSheet>(window()))
            if (!s->isDismissing())
                sheet = s;
        ASSERT_TRUE(sheet);
        tap(buttonTitled(sheet, entry));
        settle();
    };
    const QStringList entries = {Settings::mapAppName(), QStringLiteral("谷歌地图"), QStringLiteral("高德地图"),
                                 QStringLiteral("苹果地图")};

    // No map app on this desktop: each entry opens its store page; the platform's maps a web page.
    auto& opened = ui::Recorder::instance().openedUrls;
    opened.clear();
    for (const QString& entry : entries)
        handOff(entry);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], QUrl(Settings::mapAppStoreUrl()));
    EXPECT_EQ(opened[1], QUrl(Settings::googleMapsStoreUrl()));
    EXPECT_EQ(opened[2], QUrl(Settings::amapStoreUrl()));
    EXPECT_EQ(opened[3].host(), QStringLiteral("www.openstreetmap.org"));
    EXPECT_TRUE(opened[3].query(QUrl::FullyDecoded).contains(QStringLiteral("30.263800,120.176200")));

    // With the apps present the links themselves open.
    ui::Application::shared().registerURLScheme(QStringLiteral("comgooglemaps"));
    ui::Application::shared().registerURLScheme(QStringLiteral("iosamap"));
    ui::Application::shared().registerURLScheme(Settings::mapAppScheme());
    opened.clear();
    // The fourth entry is left out, as it opens a web page and has no scheme registered here.
    for (int i = 0; i < 3; ++i)
        handOff(entries[i]);
    handOff(QStringLiteral("取消"));
    // Three links and nothing for the cancel button, which must close the sheet without opening an
    // address.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].scheme(), Settings::mapAppScheme());
    EXPECT_TRUE(opened[0].query(QUrl::FullyDecoded).contains(QStringLiteral("latlng:30.263800,120.176200|name:澜川市第一医院")));
    EXPECT_EQ(opened[1], g->googleMapsUrl());
    EXPECT_EQ(opened[2], g->amapUrl());
}

TEST_F(MapGuidanceTest, MapTypesAndTraffic)
{
    Opened o;
    auto g = openGuide(o);
    ui::Button* traffic = g->trafficBtn;
    tap(traffic);
    EXPECT_EQ(g->MapView->mapType(), map::MapType::StandardTraffic);
    // Tag 2 marks the traffic button as switched on.
    EXPECT_EQ(traffic->tag(), 2);
    tap(g->mapTypeBtn);
    ASSERT_TRUE(g->mapTypeView);
    EXPECT_EQ(g->mapTypeBtn->tag(), 2);
    // The panel moves into place, so the test waits for its final frame before saving the picture
    // and measuring the labels.
    ASSERT_TRUE(waitUntil([&] { return g->mapTypeView->frame() == ui::Rect(10, 92, 300, 150); }, 4000));
    grab(o.nav->view(), QStringLiteral("guide_map_types"));
    // The entries' names in the label's default font.
    QStringList names;
    for (auto* label : findAll<ui::Label>(g->mapTypeView)) {
        names << label->text();
        EXPECT_EQ(label->font().pixelSize(), 17) << label->text().toStdString();
        EXPECT_FALSE(label->font().bold());
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->width());
    }
    EXPECT_EQ(names, QStringList({"2D平面图", "3D俯视图", "卫星图"}));
    ui::Button* satellite = nullptr;
    // The search stays inside the panel because the traffic and map type buttons both carry tag 2
    // at this moment.
    for (auto* b : findAll<ui::Button>(g->mapTypeView))
        if (b->tag() == 2)
            satellite = b;
    ASSERT_TRUE(satellite);
    tap(satellite);
    EXPECT_EQ(g->MapView->mapType(), map::MapType::Satellite);
    EXPECT_EQ(g->mapTypeBtn->tag(), 1);
    ASSERT_TRUE(waitUntil([&] { return g->mapTypeView->isHidden(); }, 3000));
    grab(o.nav->view(), QStringLiteral("guide_map_satellite"));
    // The traffic button still shows "on": its next tap turns traffic off, leaving satellite.
    tap(traffic);
    // The traffic button goes by its own tag and not by the map's type. Choosing satellite left
    // the tag at 2, so this tap counts as switching off and gives the standard map.
    EXPECT_EQ(g->MapView->mapType(), map::MapType::Standard);
    tap(traffic);
    EXPECT_EQ(g->MapView->mapType(), map::MapType::StandardTraffic);
}

// Every stretch of a drawn route runs along the street its step names (a bus ride along some
// street of the town), from where the user stands to the hospital.
TEST_F(MapGuidanceTest, RoutesRunAlongTheStreetsTheirStepsName)
{
    const std::vector<Street> streets = townStreets();
    // Makes sure the town's data was read in full; with a street missing, the checks below would
    // blame the route.
    ASSERT_EQ(streets.size(), 10u);
    Opened o;
    auto g = openGuide(o);
    ASSERT_TRUE(waitUntil([&] { return located(*g) && g->Candrive; }));
    struct Mode {
        int button;
        int stepType;
        bool named;  // the steps name the street they run along
    };
    const map::MapPoint home = map::mapPointForCoordinate(kHome), hospital = map::mapPointForCoordinate(g->destinationCoordinate());
    std::shared_ptr<map::Polyline> before;
    for (const Mode& mode : {Mode{2, RouteAnnotation::Step, true}, Mode{0, RouteAnnotation::Step, true}, Mode{1, RouteAnnotation::TransitStep, false}}) {
        SCOPED_TRACE(mode.button);
        tap(travelButton(*g, mode.button));
        // Waits for a line other than the last mode's, because the old one stays on the map until
        // the new answer arrives. In the first round the kept pointer is null and any line will
        // do.
        ASSERT_TRUE(waitUntil([&] { return routeLine(g->MapView) && routeLine(g->MapView) != before; }));
        before = routeLine(g->MapView);
        const std::vector<map::MapPoint>& line = before->points();
        ASSERT_GE(line.size(), 2u);
        // A street with both ends at one place turns the distance to a street into the distance to
        // that place.
        EXPECT_LT(metresOff(line.front(), {{}, home, home}), 1);
        EXPECT_LT(metresOff(line.back(), {{}, hospital, hospital}), 1);

        // Each step's stretch of the line: from its entrance to the next step's.
        std::vector<std::shared_ptr<RouteAnnotation>> steps;
        for (const auto& n : nodes(g->MapView))
            if (n->type == mode.stepType)
                steps.push_back(n);
        ASSERT_GE(steps.size(), 2u);
        std::vector<std::size_t> starts;
        for (const auto& step : steps) {
            const map::MapPoint at = map::mapPointForCoordinate(step->coordinate);
            // The search goes on from the previous step's start, so the steps are matched in
            // travel order and a place that the line passes twice is not taken from too early.
            std::size_t i = starts.empty() ? 0 : starts.back();
            // The step's entrance should be one of the line's own points; a centimetre is allowed
            // for the conversion between coordinates and map points.
            while (i < line.size() && metresOff(line[i], {{}, at, at}) > 0.01)
                ++i;
            ASSERT_LT(i, line.size()) << step->title.toStdString();
            starts.push_back(i);
        }
        // Closes the last step with the line's final index. With starts 0, 3, 5 and a line of 9
        // points the list becomes 0, 3, 5, 8, and the last step covers points 5 to 8.
        starts.push_back(line.size() - 1);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const QString& title = steps[k]->title;
            std::vector<const Street*> along;
            for (const Street& street : streets)
                if (!mode.named || title.contains(street.name))
                    along.push_back(&street);
            // A named step must match exactly one street, so a title that fits none or two fails
            // here. Bus steps name no street and are compared with the whole town.
            ASSERT_EQ(along.size(), mode.named ? 1u : streets.size()) << title.toStdString();
            auto onStreet = [&](const map::MapPoint& p) {
                return std::any_of(along.begin(), along.end(), [&](const Street* s) { return metresOff(p, *s) < 1; });
            };
            for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
                // The midpoint matters for the bus: both ends of a segment can lie on streets, but
                // on two different ones, while the segment cuts across the block between them.
                const map::MapPoint mid{(line[i].x + line[i + 1].x) / 2, (line[i].y + line[i + 1].y) / 2};
                EXPECT_TRUE(onStreet(line[i]) && onStreet(mid) && onStreet(line[i + 1]))
                    << title.toStdString() << ": point " << i << " is off the street";
            }
        }
    }
    grab(o.nav->view(), QStringLiteral("guide_map_transit"));
}

// The destination pin opens with its bubble; once the user has closed it, a new route puts the
// pin back without popping the bubble up again, and a tap on the pin still opens it.
TEST_F(MapGuidanceTest, ARouteLeavesThePinsBubbleClosed)
{
    Opened o;
    auto g = openGuide(o);
    ASSERT_TRUE(waitUntil([&] { return located(*g) && g->Candrive; }));
    settle();
    map::MapView* m = g->MapView;
    ASSERT_TRUE(m->calloutView() && isShown(m->calloutView()));
    // Closes the bubble as a user would, so the map has no selection when the routes are drawn.
    click(m, QPoint(60, 300));  // the open map, away from the pin
    EXPECT_FALSE(isShown(m->calloutView()));

    std::shared_ptr<map::Polyline> before;
    for (int button : {2, 1, 0}) {  // driving last: its pin lies over the end node
        tap(travelButton(*g, button));
        // Comparing with the kept line makes sure the bubble is checked after this button's route
        // is drawn, not while the previous one is still showing.
        ASSERT_TRUE(waitUntil([&] { return routeLine(m) && routeLine(m) != before; }));
        before = routeLine(m);
        settle();
        EXPECT_FALSE(m->selectedAnnotationView()) << button;
        EXPECT_FALSE(isShown(m->calloutView())) << button;
    }
    grab(o.nav->view(), QStringLiteral("guide_map_route_pin"));

    map::AnnotationPtr pin;
    // The pin is looked up after the last route, since drawing a route puts it back on the map; it
    // is the one annotation that is not a route node.
    for (const auto& a : m->annotations())
        if (!std::dynamic_pointer_cast<RouteAnnotation>(a))
            pin = a;
    ASSERT_TRUE(pin);
    auto* pinView = m->viewForAnnotation(pin);
    ASSERT_TRUE(pinView);
    // The tap goes to the middle of the pin's view. With the driving route drawn, the end node
    // lies at the same place, so this also shows that the pin can still be reached.
    click(pinView, pinView->rect().center());
    EXPECT_EQ(m->selectedAnnotationView(), pinView);
    EXPECT_TRUE(isShown(m->calloutView()));
}

// The bubble's button opens the hand-off sheet: its title shows the whole hospital name, and its
// entries still hand the trip to the hospital on.
TEST_F(MapGuidanceTest, TheHandOffSheetShowsTheWholeHospitalName)
{
    Opened o;
    auto g = openGuide(o);
    settle();
    ASSERT_TRUE(g->MapView->calloutView() && isShown(g->MapView->calloutView()));
    const auto go = findAll<ui::Button>(g->MapView->calloutView());
    ASSERT_EQ(go.size(), 1u);
    tap(go[0]);
    settle();
    const auto sheets = findAll<QevActionSheet>(window());
    // The bubble's button was tapped once, so a second sheet would mean that the tap was handled
    // twice.
    ASSERT_EQ(sheets.size(), 1u);
    ui::Label* title = sheets[0]->titleLabel();
    EXPECT_EQ(title->text(), QStringLiteral("导航到澜川市第一医院"));
    EXPECT_LE(QFontMetricsF(title->font()).horizontalAdvance(title->text()), title->width());  // nothing cut off
    grab(o.nav->view()->window(), QStringLiteral("guide_map_handoff"));

    // With the scheme registered, the entry opens the app's link, whose text holds the coordinates
    // and name checked below; without it the store page would open.
    ui::Application::shared().registerURLScheme(Settings::mapAppScheme());
    auto& opened = ui::Recorder::instance().openedUrls;
    opened.clear();
    tap(buttonTitled(sheets[0], Settings::mapAppName()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].query(QUrl::FullyDecoded).contains(QStringLiteral("latlng:30.263800,120.176200|name:澜川市第一医院")));
}
