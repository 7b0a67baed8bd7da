#pragma once

#include "MapTypes.h"

#include <QUrl>
#include <vector>

// Handing a trip to another map app, through the application's openURL.
namespace map {

// For the map maker's own app.
struct NaviPara {
    enum class NaviType { Native, WebApp };
    NaviType naviType = NaviType::Native;
    Coordinate endPoint;
    QString endName;
    QString appScheme;  // how the other app comes back to this one
};
// The maker app's navigation link under its scheme.
QUrl makerNavigationUrl(const NaviPara& para, const QString& makerScheme);
bool openMakerNavigation(const NaviPara& para, const QString& makerScheme);

// For the platform's own maps: on this desktop a web directions page stands in for it.
struct MapItem {
    bool isCurrentLocation = false;
    Coordinate coordinate;
    QString name;
    static MapItem forCurrentLocation();
    static MapItem withPlacemark(const Coordinate& c, const QString& name);
};
struct MapsLaunchOptions {
    enum class DirectionsMode { Driving, Walking, Transit };
    DirectionsMode directionsMode = DirectionsMode::Driving;
    bool showsTraffic = false;
};
// The current location is the last fix of the location service; without one the start is left
// for the page to ask.
QUrl mapsDirectionsUrl(const std::vector<MapItem>& items, const MapsLaunchOptions& options);
bool openMapsWithItems(const std::vector<MapItem>& items, const MapsLaunchOptions& options);

}  // namespace map
