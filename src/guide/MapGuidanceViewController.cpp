/*
 * Shows the destination on a map and plans car, bus and walking routes to it from the user's
 * position. Location updates supply the starting point, and reverse geocoding names the city at
 * each end, which decides whether bus and walking searches may run. A search is answered in a
 * result callback that clears the map, then adds pins and one polyline, for which the map asks
 * this class for views. The services report here only between viewWillAppear and
 * viewWillDisappear. The pin's bubble opens a sheet that passes the trip on to another map app.
 */
#include "MapGuidanceViewController.h"

#include "Tools/InternalMethod.h"
#include "core/Settings.h"

#include "map/MapHandOff.h"

#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

UI_REGISTER_CLASS(MapGuidanceViewController)

namespace {

constexpr double W = 320;
double screenHeight() { return Settings::windowHeight(); }

// The closed frame is a strip one unit high at y = 92, the lower edge of the map type button (60 +
// 32), and as wide as that button. The open frame is 300 by 150, so the popup seems to unfold from
// the button.
const ui::Rect kPopupClosed(W - 42, 92, 34, 1);
const ui::Rect kPopupOpen(10, 92, W - 20, 150);

// A file of the map package's bundle; vector sources render at twice their size.
ui::Image bundleImage(const QString& name)
{
    const QString path = MapGuidanceViewController::getMyBundlePath1(name);
    if (path.isEmpty())
        return {};
    // An SVG of 20 by 30 is read as 40 by 60 pixels and passed on with a scale of 2.0; other
    // formats are read as they are with 1.0. The size must be set before read(), which does the
    // decoding.
    QImageReader reader(path);
    const bool vector = path.endsWith(QLatin1String(".svg"));
    if (vector)
        reader.setScaledSize(reader.size() * 2);
    return ui::Image(reader.read(), vector ? 2.0 : 1.0);
}

void setImages(ui::Button* b, const QString& normal, const QString& selected)
{
    b->setImage(ui::Image::named(normal), ui::ControlState::Normal);
    b->setImage(ui::Image::named(selected), ui::ControlState::Selected);
}

}  // namespace

MapGuidanceViewController::MapGuidanceViewController()
    : MRouteSearch(std::make_unique<map::RouteSearch>()),
      _locService(std::make_unique<map::LocationService>()),
      _geocodesearch(std::make_unique<map::GeoCodeSearch>())
{
}

MapGuidanceViewController::~MapGuidanceViewController()
{
    // Clears the map's pointer to this object, so a map view that lives on for a moment has
    // nothing stale to call.
    if (MapView)
        MapView->setDelegate(nullptr);
}

map::Coordinate MapGuidanceViewController::hospitalCoordinate()
{
    return {Settings::hospitalLatitude(), Settings::hospitalLongitude()};
}

map::Coordinate MapGuidanceViewController::destinationCoordinate() const
{
    // Coordinate and name both hang on pharmacyName, so they switch together. Set it and target
    // before the view loads, because viewDidLoad centres the map and places the pin from them.
    return pharmacyName ? target : hospitalCoordinate();
}

QString MapGuidanceViewController::destinationName() const
{
    return pharmacyName ? *pharmacyName : Settings::hospitalMapName();
}

void MapGuidanceViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("地图导航"));
    // A position kept in the settings is given to the location service here, before viewWillAppear
    // starts it.
    if (const auto here = Settings::userLocation())
        _locService->setSimulatedPosition(map::Coordinate{here->first, here->second});
    const double H = screenHeight();

    MapView = new map::MapView(ui::Rect(0, 0, W, H - 50));
    MapView->setDelegate(this);
    MapView->setCenterCoordinate(destinationCoordinate());
    MapView->setMapType(map::MapType::Standard);
    MapView->setShowMapScaleBar(true);
    // The scale bar sits at H - 145, which keeps it above the row of travel buttons that starts at
    // H - 119.
    MapView->setMapScaleBarPosition(ui::Point(10, H - 145));
    MapView->setZoomLevel(16.0);
    MapView->setOverlooking(-30);
    view()->addSubview(MapView);

    addDestinationPin();

    trafficBtn = view()->add<ui::Button>(ui::Rect(W - 42, 10, 34, 32));
    // The tag is the button's state: 1 means traffic is off, 2 means it is on. trafficAction reads
    // and flips it.
    trafficBtn->setTag(1);
    setImages(trafficBtn, QStringLiteral("icon_traffic_control@2x.png"), QStringLiteral("icon_traffic_control_enable@2x.png"));
    trafficBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MapGuidanceViewController::trafficAction));

    mapTypeBtn = view()->add<ui::Button>(ui::Rect(W - 42, 60, 34, 32));
    // Here too the tag is state: 1 for a closed popup, 2 for an open one. The end of the closing
    // animation checks it as well.
    mapTypeBtn->setTag(1);
    setImages(mapTypeBtn, QStringLiteral("icon_map_setting_normal@2x.png"), QStringLiteral("icon_map_setting_normal@2x.png"));
    mapTypeBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MapGuidanceViewController::mapTypeAction));

    auto* locate = view()->add<ui::Button>(ui::Rect(W - 42, 110, 34, 32));
    setImages(locate, QStringLiteral("icon_location_button@2x.png"), QStringLiteral("icon_location_button@2x.png"));
    locate->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MapGuidanceViewController::selfAction));

    auto* bar = view()->add<ui::ImageView>(ui::Rect(9, H - 119, W - 18, 49));
    bar->setImage(ui::Image::named(QStringLiteral("by_way_back.png")));
    bar->setUserInteractionEnabled(true);
    const char* const modes[] = {"by_car", "by_bus", "by_foot"};
    for (int i = 0; i < 3; ++i) {
        auto* b = bar->add<ui::Button>(ui::Rect(100 * i, 0, 100, 50));
        // The tag is the travel mode that triffAction expects: 0 car, 1 bus, 2 on foot. Reordering
        // the names above without changing that method would start the wrong search.
        b->setTag(i);
        const QString name = QString::fromLatin1(modes[i]);
        b->setImage(ui::Image::named(name + QStringLiteral(".png")), ui::ControlState::Normal);
        b->setImage(ui::Image::named(name + QStringLiteral("_clicked.png")), ui::ControlState::Highlighted);
        b->setImage(ui::Image::named(name + QStringLiteral("_clicked.png")), ui::ControlState::Selected);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MapGuidanceViewController::triffAction));
    }
}

// Replaces the base screen's page records: the map screens make none.
void MapGuidanceViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    MapView->viewWillAppear();
    // The delegates are attached before the location service starts and before the city lookup is
    // sent, so neither can answer while nobody listens. The lookup is for the destination; the
    // user's side follows with the first fix.
    attachDelegates(true);
    startLocService();
    onClickReverseGeocode(destinationCoordinate());
}

void MapGuidanceViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    MapView->viewWillDisappear();
    // Detached before the service is stopped, so late updates do not reach a screen that is on its
    // way out.
    attachDelegates(false);
    stopLocService();
}

void MapGuidanceViewController::attachDelegates(bool on)
{
    // The map and the three services are switched as a group. A new service that reports to this
    // class belongs here too, or it would go on calling after the screen has left.
    MapView->setDelegate(on ? this : nullptr);
    _locService->setDelegate(on ? this : nullptr);
    _geocodesearch->setDelegate(on ? this : nullptr);
    MRouteSearch->setDelegate(on ? this : nullptr);
}

void MapGuidanceViewController::addDestinationPin()
{
    auto pin = std::make_shared<map::PointAnnotation>();
    pin->coordinate = destinationCoordinate();
    pin->title = destinationName();
    MapView->addAnnotation(pin);
}

// ---- location and tracking

void MapGuidanceViewController::startLocService()
{
    _locService->startUserLocationService();
    // The user's mark is hidden, the tracking mode set and the mark shown again. The other methods
    // that change the mode keep this same order.
    MapView->setShowsUserLocation(false);
    MapView->setUserTrackingMode(map::UserTrackingMode::None);
    MapView->setShowsUserLocation(true);
}

void MapGuidanceViewController::stopLocService()
{
    _locService->stopUserLocationService();
    MapView->setShowsUserLocation(false);
}

void MapGuidanceViewController::startLocation()
{
    // Leaves tracking without touching the location service, which keeps running; selfAction uses
    // it to close its cycle.
    MapView->setShowsUserLocation(false);
    MapView->setUserTrackingMode(map::UserTrackingMode::None);
    MapView->setShowsUserLocation(true);
}

void MapGuidanceViewController::startFollowing()
{
    MapView->setShowsUserLocation(false);
    MapView->setUserTrackingMode(map::UserTrackingMode::Follow);
    MapView->setShowsUserLocation(true);
}

void MapGuidanceViewController::startFollowHeading()
{
    MapView->setShowsUserLocation(false);
    MapView->setUserTrackingMode(map::UserTrackingMode::FollowWithHeading);
    MapView->setShowsUserLocation(true);
}

void MapGuidanceViewController::selfAction()
{
    // Each tap moves one step round a ring: None, Follow, FollowWithHeading, then None again. The
    // mode is read from the map itself, so a change made through the map type popup is taken into
    // account.
    switch (MapView->userTrackingMode()) {
    case map::UserTrackingMode::Follow: startFollowHeading(); break;
    case map::UserTrackingMode::FollowWithHeading: startLocation(); break;
    case map::UserTrackingMode::None: startFollowing(); break;
    }
}

void MapGuidanceViewController::didUpdateUserLocation(map::LocationService*, const map::UserLocation& location)
{
    if (location.coordinate) {
        // A latitude of 0 stands for no fix so far, so normally only the first fix asks for the
        // user's city. The test has to come before the assignment below, which overwrites the
        // value it looks at.
        if (selfLocat.latitude == 0)
            onClickReverseGeocode(*location.coordinate);
        selfLocat = *location.coordinate;
    }
    // Runs even when the update carries no coordinate; selfLocat then keeps the last known
    // position.
    MapView->updateLocationData(location);
}

void MapGuidanceViewController::didUpdateUserHeading(map::LocationService*, const map::UserLocation& location)
{
    MapView->updateLocationData(location);
}

// (0, 0) is the mark for no position, so both parts must be zero: a point on the equator with a
// non-zero longitude still counts as a fix.
bool MapGuidanceViewController::hasFix() const { return !(selfLocat.latitude == 0 && selfLocat.longitude == 0); }

// ---- the same-city rule

void MapGuidanceViewController::onClickReverseGeocode(const map::Coordinate& coordinate)
{
    _geocodesearch->reverseGeoCode(map::ReverseGeoCodeOption{coordinate});
}

bool MapGuidanceViewController::sameCity(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // An unknown city never matches, not even another unknown one. Until both lookups have
    // succeeded the answer is false.
    return a && b && !a->isEmpty() && *a == *b;
}

// Each answer is filed under the side it was asked for (the destination, or the user's fix), so
// two answers about the same side never pass for a match; a failed answer leaves its side unknown.
void MapGuidanceViewController::onGetReverseGeoCodeResult(map::GeoCodeSearch*, const map::ReverseGeoCodeResult& result, int error)
{
    std::optional<QString> city;
    if (error == map::NoError && !result.addressDetail.city.isEmpty())
        city = result.addressDetail.city;
    // The reply is matched by the coordinate it carries, since both lookups arrive at this one
    // callback.
    const bool forDestination = result.location == destinationCoordinate();
    const bool forUser = hasFix() && result.location == selfLocat;
    if (forDestination)
        EndCityName = city;
    // The user may have moved between question and answer, so selfLocat need not equal the
    // location asked about. Whatever is not the destination therefore counts as the user's side.
    // If the user stands exactly at the destination, one answer fills both sides.
    if (forUser || !forDestination)
        BeginCityName = city;
    // Worked out again after each answer, so it does not matter which side replies first.
    Candrive = sameCity(BeginCityName, EndCityName);
}

// ---- map type and traffic

void MapGuidanceViewController::mapTypeAction()
{
    if (mapTypeBtn->tag() == 2) {
        closeMapTypeView();
        return;
    }
    mapTypeBtn->setTag(2);
    setImages(mapTypeBtn, QStringLiteral("map_setting_view_btn_close@2x.png"), QStringLiteral("map_setting_view_btn_close@2x.png"));
    // The first opening, which also builds the popup, runs for 1.5 seconds and later ones for 1.
    // The popup is built once and afterwards only hidden and shown.
    double duration = 1.0;
    if (!mapTypeView) {
        duration = 1.5;
        mapTypeView = view()->add<ui::View>(kPopupClosed);
        mapTypeView->setMasksToBounds(true);
        auto* back = mapTypeView->add<ui::ImageView>(ui::Rect(0, 0, W - 20, 150));
        back->setImage(ui::Image::named(QStringLiteral("map_setting_view_btn_highlighted@2x.png")));
        const QStringList names = {QStringLiteral("2D平面图"), QStringLiteral("3D俯视图"), QStringLiteral("卫星图")};
        for (int i = 0; i < 3; ++i) {
            // Three columns, 97.25 apart: the last button starts at 202.75 and ends at 291.75,
            // inside the popup's open width of 300. The labels use the same x and width, so they
            // line up beneath.
            auto* b = mapTypeView->add<ui::Button>(ui::Rect(8.25 + 97.25 * i, 20, 89, 58));
            b->setTag(i);
            const ui::Image img = ui::Image::named(QStringLiteral("map_setting_view_btn_%1.png").arg(i));
            b->setImage(img, ui::ControlState::Normal);
            b->setImage(img, ui::ControlState::Selected);
            b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MapGuidanceViewController::UpAction));
            auto* label = mapTypeView->add<ui::Label>(ui::Rect(8.25 + 97.25 * i, 88, 89, 20));
            label->setText(names[i]);
            label->setTextAlignment(Qt::AlignHCenter);
            label->setTextColor(Qt::white);
            label->setBackgroundColor(Qt::transparent);
        }
    } else {
        // Put back to the strip first, so the popup unfolds from the button even if an earlier
        // closing was cut short.
        mapTypeView->setFrame(kPopupClosed);
        mapTypeView->setHidden(false);
    }
    mapTypeView->raise();
    // The animation holds a guarded pointer, which turns null if the popup is deleted before the
    // callback runs.
    QPointer<ui::View> popup = mapTypeView;
    ui::animate(duration, [popup] {
        if (popup)
            popup->setFrame(kPopupOpen);
    });
}

void MapGuidanceViewController::closeMapTypeView()
{
    // The tag is reset before the animation starts, because its completion hides the popup only
    // while the tag is 1. If the user reopens it during the half second, the tag is 2 again and
    // the popup stays visible.
    mapTypeBtn->setTag(1);
    setImages(mapTypeBtn, QStringLiteral("icon_map_setting_normal@2x.png"), QStringLiteral("icon_map_setting_normal@2x.png"));
    QPointer<ui::View> popup = mapTypeView;
    QPointer<ui::Button> button = mapTypeBtn;
    if (!popup)
        return;
    ui::animate(
        0.5, [popup] { popup->setFrame(kPopupClosed); },
        [popup, button](bool) {
            if (popup && button && button->tag() == 1)  // not opened again meanwhile
                popup->setHidden(true);
        });
}

void MapGuidanceViewController::UpAction(ui::Control* sender)
{
    closeMapTypeView();
    // The tags follow the order of the names in mapTypeAction. The first choice sets the standard
    // map and ends tracking, the second changes only the tracking mode, and the third changes only
    // the map type.
    switch (sender->tag()) {
    case 0:
        MapView->setShowsUserLocation(false);
        MapView->setUserTrackingMode(map::UserTrackingMode::None);
        MapView->setMapType(map::MapType::Standard);
        MapView->setShowsUserLocation(true);
        break;
    case 1:
        MapView->setShowsUserLocation(false);
        MapView->setUserTrackingMode(map::UserTrackingMode::FollowWithHeading);
        MapView->setShowsUserLocation(true);
        break;
    case 2: MapView->setMapType(map::MapType::Satellite); break;
    default: break;
    }
}

void MapGuidanceViewController::trafficAction(ui::Control* sender)
{
    auto* b = static_cast<ui::Button*>(sender);
    // Shows the state by swapping the two images rather than by selecting the button: the picture
    // given as normal is the one that matches the new state.
    if (b->tag() == 1) {
        MapView->setMapType(map::MapType::StandardTraffic);
        b->setTag(2);
        setImages(b, QStringLiteral("icon_traffic_control_enable@2x.png"), QStringLiteral("icon_traffic_control@2x.png"));
    } else {
        MapView->setMapType(map::MapType::Standard);
        b->setTag(1);
        setImages(b, QStringLiteral("icon_traffic_control@2x.png"), QStringLiteral("icon_traffic_control_enable@2x.png"));
    }
}

// ---- annotation views

map::AnnotationView* MapGuidanceViewController::viewForAnnotation(map::MapView* mapView, const map::AnnotationPtr& annotation)
{
    // Route nodes get views by kind. What remains is the destination pin, which is served by one
    // view, made on first use and handed out again each time a route result adds the pin anew.
    if (auto node = std::dynamic_pointer_cast<RouteAnnotation>(annotation))
        return getRouteAnnotationView(mapView, node);
    if (!newAnnotation) {
        newAnnotation = new map::PinAnnotationView(annotation, QStringLiteral("renameMark"));
        newAnnotation->setPinColor(map::PinColor::Purple);
        newAnnotation->setAnimatesDrop(true);
        newAnnotation->setDraggable(false);
        newAnnotation->setEnabled3D(false);
        newAnnotation->setCanShowCallout(true);
        auto* go = new ui::Button(ui::Rect(0, 0, 60, 42));
        go->setBackgroundColor(Qt::transparent);
        go->setImage(ui::Image::named(QStringLiteral("velmo_icon_to_position@2x.png")), ui::ControlState::Normal);
        go->setImage(ui::Image::named(QStringLiteral("velmo_icon_to_position1@2x.png")), ui::ControlState::Highlighted);
        go->setBorder(1, ui::rgb(136, 136, 136));
        go->setCornerRadius(2);
        go->setMasksToBounds(true);
        go->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MapGuidanceViewController::showAllMap));
        newAnnotation->setRightCalloutAccessoryView(go);
        // Selected once, when made: a route puts the pin back without popping its bubble up.
        newAnnotation->setSelected(true);
    }
    return newAnnotation;
}

void MapGuidanceViewController::annotationViewForBubble(map::MapView*, map::AnnotationView* view)
{
    // Opens the sheet for any titled annotation with a usable position, route nodes included. A
    // missing view, an empty title or a coordinate left at (0, 0) does nothing.
    const map::AnnotationPtr a = view ? view->annotation() : nullptr;
    if (a && !a->title.isEmpty() && a->coordinate.latitude > 0 && a->coordinate.longitude != 0)
        showAllMap();
}

// ---- routes

void MapGuidanceViewController::triffAction(ui::Control* sender)
{
    const int tag = sender->tag();
    if (tag < 0 || tag > 2)
        return;
    if (!hasFix()) {
        // A route from (0, 0) would be nonsense: ask the user to wait for the first fix.
        ui::AlertView::showSimple(QStringLiteral("温馨提示"), QStringLiteral("正在获取您的位置，请稍候再试"), QStringLiteral("确定"));
        return;
    }
    // Driving is planned whatever the cities are. Bus and walking need Candrive, which is also
    // false while either city is still unknown, so the message below can appear before the lookups
    // have answered.
    if (tag == 0) {
        onClickDriveSearch();
    } else if (!Candrive) {
        ui::AlertView::showSimple(QStringLiteral("温馨提示"),
                                  tag == 1 ? QStringLiteral("本地图暂不支持不同城市之间公交导航")
                                           : QStringLiteral("本地图暂不支持不同城市之间步行导航"),
                                  QStringLiteral("确定"));
    } else if (tag == 1) {
        onClickBusSearch();
    } else {
        onClickWalkSearch();
    }
}

map::RoutePlanOption MapGuidanceViewController::planOption() const
{
    map::RoutePlanOption option;
    // Both ends are read at the moment of the search, so the route starts from the latest fix. The
    // callers rely on triffAction having checked that there is one.
    option.from.pt = selfLocat;
    option.to.pt = destinationCoordinate();
    return option;
}

void MapGuidanceViewController::onClickDriveSearch() { MRouteSearch->drivingSearch(planOption()); }

void MapGuidanceViewController::onClickBusSearch()
{
    map::RoutePlanOption option = planOption();
    // Through triffAction this city is known and equals the destination's, because Candrive was
    // true. The empty fallback only covers a call made without that check.
    option.city = BeginCityName.value_or(QString());
    MRouteSearch->transitSearch(option);
}

void MapGuidanceViewController::onClickWalkSearch() { MRouteSearch->walkingSearch(planOption()); }

// A success that carries no route is no route.
bool MapGuidanceViewController::failed(const map::RouteResult& result, int error)
{
    // The order matters: front() may be called only once the list is known not to be empty. The
    // result callbacks use front() without further checks because they have passed this test.
    return error != map::NoError || result.routes.empty() || result.routes.front().steps.empty();
}

std::vector<map::OverlayPtr> MapGuidanceViewController::overlaysCopy() const { return MapView->overlays(); }

void MapGuidanceViewController::drawNodes(const map::RouteLine& route, bool transit)
{
    // Each step adds one node, and the first and last steps also add the start and end pins: three
    // steps give five annotations. A route of a single step gets both pins in the same pass, three
    // in all.
    const int n = int(route.steps.size());
    for (int i = 0; i < n; ++i) {
        const map::RouteStep& step = route.steps[std::size_t(i)];
        if (i == 0) {
            auto start = std::make_shared<RouteAnnotation>();
            start->coordinate = route.starting.location;
            start->title = QStringLiteral("起点");
            start->type = RouteAnnotation::Start;
            MapView->addAnnotation(start);
        }
        if (i == n - 1) {
            auto end = std::make_shared<RouteAnnotation>();
            end->coordinate = route.terminal.location;
            end->title = QStringLiteral("终点");
            end->type = RouteAnnotation::End;
            MapView->addAnnotation(end);
        }
        auto node = std::make_shared<RouteAnnotation>();
        node->coordinate = step.entrace;
        if (transit) {
            node->title = step.instruction;
            node->type = RouteAnnotation::TransitStep;
        } else {
            node->title = step.entraceInstruction;
            // The direction counts in twelfths of a turn, so 3 becomes 90 degrees.
            // getRouteAnnotationView turns the arrow icon by this value.
            node->degree = step.direction * 30;
            node->type = RouteAnnotation::Step;
        }
        MapView->addAnnotation(node);
    }
}

void MapGuidanceViewController::addPolyline(const map::RouteLine& route)
{
    // The points of all steps are joined in order into one buffer, so the route is a single
    // overlay: steps of 4 and 6 points give one line of 10. Counting first lets the buffer be
    // reserved once.
    std::size_t total = 0;
    for (const auto& step : route.steps)
        total += step.points.size();
    std::vector<map::MapPoint> buffer;
    buffer.reserve(total);
    for (const auto& step : route.steps)
        buffer.insert(buffer.end(), step.points.begin(), step.points.end());
    auto line = map::Polyline::polylineWithPoints(buffer.data(), total);
    buffer = {};
    MapView->addOverlay(line);
}

void MapGuidanceViewController::onGetTransitRouteResult(map::RouteSearch*, const map::RouteResult& result, int error)
{
    MapView->removeAnnotations(MapView->annotations());
    // The old overlays are noted here but removed only after the reply has proved to hold a route.
    // The removal comes before addPolyline, so the new line is not part of the noted set.
    const std::vector<map::OverlayPtr> previous = overlaysCopy();
    addDestinationPin();
    if (failed(result, error))
        return;
    const map::RouteLine& route = result.routes.front();
    drawNodes(route, true);
    MapView->removeOverlays(previous);
    addPolyline(route);
}

void MapGuidanceViewController::onGetDrivingRouteResult(map::RouteSearch*, const map::RouteResult& result, int error)
{
    // Removing all annotations takes the destination pin away too, so each path through this
    // method has to add it again.
    MapView->removeAnnotations(MapView->annotations());
    MapView->removeOverlays(overlaysCopy());
    if (failed(result, error)) {
        addDestinationPin();  // the destination stays in sight when no route came
        return;
    }
    const map::RouteLine& route = result.routes.front();
    drawNodes(route, false);
    // The route's way points get nodes of their own in addition to the step nodes; of the three
    // result callbacks only this one draws them.
    for (const map::WayPoint& w : route.wayPoints) {
        auto node = std::make_shared<RouteAnnotation>();
        node->coordinate = w.location;
        node->title = w.name;
        node->type = RouteAnnotation::WayPoint;
        MapView->addAnnotation(node);
    }
    addDestinationPin();
    addPolyline(route);
}

void MapGuidanceViewController::onGetWalkingRouteResult(map::RouteSearch*, const map::RouteResult& result, int error)
{
    MapView->removeAnnotations(MapView->annotations());
    MapView->removeOverlays(overlaysCopy());
    // Added before the check, so the pin is back on the map whether or not a route came.
    addDestinationPin();
    if (failed(result, error))
        return;
    const map::RouteLine& route = result.routes.front();
    drawNodes(route, false);
    addPolyline(route);
}

std::shared_ptr<map::OverlayView> MapGuidanceViewController::viewForOverlay(map::MapView*, const map::OverlayPtr& overlay)
{
    // Only polylines are drawn here; any other overlay gets no view from this class.
    auto line = std::dynamic_pointer_cast<map::Polyline>(overlay);
    if (!line)
        return nullptr;
    auto v = std::make_shared<map::PolylineView>(line);
    v->fillColor = QColor::fromRgbF(0, 1, 1, 1.0);
    // The route line is blue at 70 percent opacity, so the map stays readable beneath it.
    v->strokeColor = QColor::fromRgbF(0, 0, 1, 0.7);
    v->lineWidth = 3.0;
    return v;
}

QString MapGuidanceViewController::getMyBundlePath1(const QString& filename)
{
    const QString bundle = QStringLiteral(":/mapapi.bundle");
    // Names containing ".." are refused, since they could lead out of the bundle's folder. An
    // empty result means no file, and bundleImage turns it into an empty image.
    if (filename.isEmpty() || !QDir(bundle).exists() || filename.contains(QLatin1String("..")))
        return {};
    const QString path = bundle + QLatin1Char('/') + filename;
    if (QFile::exists(path))
        return path;
    const QFileInfo fi(path);
    // When the named file is absent, the same name is tried as an SVG: images/icon_nav_end.png
    // becomes images/icon_nav_end.svg. completeBaseName() cuts only the last suffix, so earlier
    // dots in the name survive.
    const QString svg = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".svg");
    return QFile::exists(svg) ? svg : QString();
}

map::AnnotationView* MapGuidanceViewController::getRouteAnnotationView(map::MapView* mapView,
                                                                      const std::shared_ptr<RouteAnnotation>& annotation)
{
    // Describes one kind of node: the id under which its views are reused, its icon, whether the
    // icon is lifted above the point, and whether it is rotated.
    struct Kind {
        const char* id;
        const char* icon;
        bool raised, turned;
    };
    Kind kind;
    switch (annotation->type) {
    case RouteAnnotation::Start: kind = {"start_node", "images/icon_nav_start.png", true, false}; break;
    case RouteAnnotation::End: kind = {"end_node", "images/icon_nav_end.png", true, false}; break;
    case RouteAnnotation::TransitStep: kind = {"rail_node", "images/icon_nav_rail.png", false, false}; break;
    case RouteAnnotation::Step: kind = {"route_node", "images/icon_direction.png", false, true}; break;
    case RouteAnnotation::WayPoint: kind = {"waypoint_node", "images/icon_nav_waypoint.png", false, true}; break;
    default: return nullptr;
    }
    const QString id = QString::fromLatin1(kind.id);
    // Views are reused only within one id, and an id stands for one icon. Icons that are not
    // rotated are therefore set just once, when the view is made.
    map::AnnotationView* v = mapView->dequeueReusableAnnotationViewWithIdentifier(id);
    if (!v) {
        v = new map::AnnotationView(annotation, id);
        if (!kind.turned) {
            v->setImage(bundleImage(QString::fromLatin1(kind.icon)));
            // Moves the view up by half its height, so that the lower edge of a 40 high pin, not
            // its middle, marks the point. The image is set first because the frame's height is
            // read here.
            if (kind.raised)
                v->setCenterOffset(ui::Point(0, -v->frame().height() / 2));
        }
    }
    // Done for reused views as well, since such a view may still show the angle of the node it
    // served before.
    if (kind.turned)
        v->setImage(imageRotatedByDegrees(bundleImage(QString::fromLatin1(kind.icon)), annotation->degree));
    v->setCanShowCallout(true);
    // Ties a reused view to its new node; without this it would keep the former one's title and
    // place.
    v->setAnnotation(annotation);
    return v;
}

// ---- hand-off

void MapGuidanceViewController::showAllMap()
{
    // The order of these entries is the contract with clickedButtonAtIndex, which goes by index
    // alone: 0 for the app named in the settings, 1 Google Maps, 2 Amap, 3 Apple Maps.
    auto* sheet = new QevActionSheet(QStringLiteral("导航到%1").arg(Settings::hospitalMapName()), QStringLiteral("取消"),
                                     {Settings::mapAppName(), QStringLiteral("谷歌地图"), QStringLiteral("高德地图"),
                                      QStringLiteral("苹果地图")});
    sheet->setDelegate(sharedAs<MapGuidanceViewController>());
    sheet->show();
}

QUrl MapGuidanceViewController::googleMapsUrl() const
{
    const map::Coordinate h = hospitalCoordinate();
    // Fixed notation with eight decimals keeps exponents out of the link: 39.9 is written as
    // 39.90000000. Latitude comes before longitude in both pairs.
    return QUrl(QStringLiteral("comgooglemaps://?saddr=%1,%2&daddr=%3,%4&directionsmode=transit")
                    .arg(selfLocat.latitude, 0, 'f', 8)
                    .arg(selfLocat.longitude, 0, 'f', 8)
                    .arg(h.latitude, 0, 'f', 8)
                    .arg(h.longitude, 0, 'f', 8));
}

QUrl MapGuidanceViewController::amapUrl() const
{
    const map::Coordinate h = hospitalCoordinate();
    // The encoded values may contain sequences such as %20, which a later arg() would take for a
    // placeholder. Both are therefore filled in by one call, and the second half is formatted on
    // its own before it is appended.
    const QString text = QStringLiteral("iosamap://navi?sourceApplication=%1&backScheme=%2")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(Settings::amapSourceApplication())),
                                  QString::fromLatin1(QUrl::toPercentEncoding(Settings::appUrlScheme())))
                         + QStringLiteral("&poiname=%1&poiid=BGVIS&lat=%2&lon=%3&dev=1&style=2")
                               .arg(QString())
                               .arg(h.latitude, 0, 'f', 8)
                               .arg(h.longitude, 0, 'f', 8);
    return QUrl(text);
}

void MapGuidanceViewController::clickedButtonAtIndex(QevActionSheet*, qint64 buttonIndex)
{
    ui::Application& app = ui::Application::shared();
    // Opens the app if the system can handle its link, otherwise the store page. The link's scheme
    // alone decides which app is meant.
    const auto openOrStore = [&app](const QUrl& link, const QString& store) {
        if (app.canOpenURL(link))
            app.openURL(link);
        else
            app.openURL(QUrl(store));
    };
    switch (buttonIndex) {
    case 0: {
        map::NaviPara para;
        para.naviType = map::NaviPara::NaviType::Native;
        para.endPoint = hospitalCoordinate();
        para.endName = Settings::hospitalMapName();
        para.appScheme = Settings::appUrlScheme();
        if (app.canOpenURL(QUrl(Settings::mapAppScheme() + QStringLiteral("://"))))
            map::openMakerNavigation(para, Settings::mapAppScheme());
        else
            app.openURL(QUrl(Settings::mapAppStoreUrl()));
        break;
    }
    case 1: openOrStore(googleMapsUrl(), Settings::googleMapsStoreUrl()); break;
    case 2: openOrStore(amapUrl(), Settings::amapStoreUrl()); break;
    // Needs no check for an installed app and no store page: the trip is handed over as two map
    // items, from the current location to the hospital.
    case 3: {
        map::MapsLaunchOptions options;
        options.directionsMode = map::MapsLaunchOptions::DirectionsMode::Driving;
        options.showsTraffic = true;
        map::openMapsWithItems({map::MapItem::forCurrentLocation(),
                                map::MapItem::withPlacemark(hospitalCoordinate(), Settings::hospitalMapName())},
                               options);
        break;
    }
    default: break;
    }
}
