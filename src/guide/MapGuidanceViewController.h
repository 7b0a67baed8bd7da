#pragma once

#include "RouteAnnotation.h"

#include "Tools/QevActionSheet.h"
#include "Tools/TalvoViewStyle.h"

#include "map/GeoCodeSearch.h"
#include "map/LocationService.h"
#include "map/MapView.h"
#include "map/RouteSearch.h"

#include "ui/Button.h"

#include <QPointer>
#include <memory>
#include <optional>

// The way to the hospital, or to a place chosen nearby, on the map: the destination pin, the
// user's position with three tracking modes, map types and traffic, driving, bus and walking
// routes, and the hand-off of the trip to other map apps.
class MapGuidanceViewController : public TalvoViewStyle,
                                  public map::MapViewDelegate,
                                  public map::LocationServiceDelegate,
                                  public map::GeoCodeSearchDelegate,
                                  public map::RouteSearchDelegate,
                                  public QevActionSheetDelegate {
public:
    MapGuidanceViewController();
    ~MapGuidanceViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A chosen place; absent: the hospital.
    std::optional<QString> pharmacyName;
    map::Coordinate target;

    map::Coordinate destinationCoordinate() const;
    QString destinationName() const;
    static map::Coordinate hospitalCoordinate();

    void addDestinationPin();
    void startLocService();
    void stopLocService();
    void onClickReverseGeocode(const map::Coordinate& coordinate);
    void selfAction();
    void startLocation();
    void startFollowing();
    void startFollowHeading();
    void mapTypeAction();
    void UpAction(ui::Control* sender);
    void trafficAction(ui::Control* sender);

    // Routes.
    void triffAction(ui::Control* sender);
    void onClickDriveSearch();
    void onClickBusSearch();
    void onClickWalkSearch();
    map::AnnotationView* getRouteAnnotationView(map::MapView* mapView, const std::shared_ptr<RouteAnnotation>& annotation);
    static QString getMyBundlePath1(const QString& filename);

    // Hand-off.
    void showAllMap();
    void clickedButtonAtIndex(QevActionSheet* actionSheet, qint64 buttonIndex) override;

    // Map package callbacks.
    map::AnnotationView* viewForAnnotation(map::MapView*, const map::AnnotationPtr& annotation) override;
    std::shared_ptr<map::OverlayView> viewForOverlay(map::MapView*, const map::OverlayPtr& overlay) override;
    void annotationViewForBubble(map::MapView*, map::AnnotationView* view) override;
    void didUpdateUserLocation(map::LocationService*, const map::UserLocation& location) override;
    void didUpdateUserHeading(map::LocationService*, const map::UserLocation& location) override;
    void onGetReverseGeoCodeResult(map::GeoCodeSearch*, const map::ReverseGeoCodeResult& result, int error) override;
    void onGetDrivingRouteResult(map::RouteSearch*, const map::RouteResult& result, int error) override;
    void onGetTransitRouteResult(map::RouteSearch*, const map::RouteResult& result, int error) override;
    void onGetWalkingRouteResult(map::RouteSearch*, const map::RouteResult& result, int error) override;

    QPointer<map::MapView> MapView;
    std::unique_ptr<map::RouteSearch> MRouteSearch;
    std::unique_ptr<map::LocationService> _locService;
    std::unique_ptr<map::GeoCodeSearch> _geocodesearch;

    map::Coordinate selfLocat;  // (0, 0) until the first fix
    // The user's city and the destination's city, each absent until its answer names one.
    std::optional<QString> BeginCityName, EndCityName;
    bool Candrive = false;
    // Bus and walking need both cities known and equal.
    static bool sameCity(const std::optional<QString>& a, const std::optional<QString>& b);

    ui::Button* mapTypeBtn = nullptr;
    ui::Button* trafficBtn = nullptr;
    QPointer<ui::View> mapTypeView;
    QPointer<map::PinAnnotationView> newAnnotation;

    // The hand-off links (before the check whether an app can open them).
    QUrl googleMapsUrl() const;
    QUrl amapUrl() const;

private:
    void closeMapTypeView();
    void attachDelegates(bool on);
    bool hasFix() const;
    void drawNodes(const map::RouteLine& route, bool transit);
    void addPolyline(const map::RouteLine& route);
    static bool failed(const map::RouteResult& result, int error);
    map::RoutePlanOption planOption() const;
    std::vector<map::OverlayPtr> overlaysCopy() const;
};
