/*
 * Builds links that carry a trip to another map, either the maker's app or a web directions page,
 * and opens them through the application. Building is kept apart from opening, so a link can be
 * had without launching anything.
 */
#include "MapHandOff.h"

#include "LocationService.h"

#include "ui/Application.h"

#include <QUrlQuery>

namespace map {

namespace {
// Fixed notation with six decimals avoids exponents for tiny values; 39.9 and 116.4 give
// "39.900000,116.400000".
QString latLon(const Coordinate& c) { return QStringLiteral("%1,%2").arg(c.latitude, 0, 'f', 6).arg(c.longitude, 0, 'f', 6); }
}  // namespace

QUrl makerNavigationUrl(const NaviPara& para, const QString& makerScheme)
{
    QUrl url;
    url.setScheme(makerScheme);
    url.setHost(QStringLiteral("map"));
    url.setPath(para.naviType == NaviPara::NaviType::Native ? QStringLiteral("/navi") : QStringLiteral("/direction"));
    QUrlQuery q;
    // Point and name share one parameter, with spaces around the name trimmed.
    q.addQueryItem(QStringLiteral("destination"), QStringLiteral("latlng:%1|name:%2").arg(latLon(para.endPoint), para.endName.trimmed()));
    q.addQueryItem(QStringLiteral("mode"), QStringLiteral("driving"));
    q.addQueryItem(QStringLiteral("src"), para.appScheme);
    url.setQuery(q);
    return url;
}

bool openMakerNavigation(const NaviPara& para, const QString& makerScheme)
{
    return ui::Application::shared().openURL(makerNavigationUrl(para, makerScheme));
}

MapItem MapItem::forCurrentLocation()
{
    MapItem item;
    item.isCurrentLocation = true;
    item.name = QStringLiteral("当前位置");
    return item;
}

MapItem MapItem::withPlacemark(const Coordinate& c, const QString& name)
{
    MapItem item;
    item.coordinate = c;
    item.name = name;
    return item;
}

QUrl mapsDirectionsUrl(const std::vector<MapItem>& items, const MapsLaunchOptions& options)
{
    QStringList ends;
    for (const MapItem& item : items) {
        if (item.isCurrentLocation) {
            const auto here = LocationService::lastKnownLocation();
            // An unknown position still adds an empty entry, so the separator survives: with a
            // destination after it the route reads ";39.900000,116.400000", and the destination is
            // not taken for the start.
            ends << (here ? latLon(*here) : QString());
        } else {
            ends << latLon(item.coordinate);
        }
    }
    // Transit gets the car engine, as Driving does.
    const char* engine = options.directionsMode == MapsLaunchOptions::DirectionsMode::Walking ? "fossgis_osrm_foot"
                                                                                               : "fossgis_osrm_car";
    QUrl url(QStringLiteral("https://www.openstreetmap.org/directions"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("engine"), QString::fromLatin1(engine));
    q.addQueryItem(QStringLiteral("route"), ends.join(QLatin1Char(';')));
    url.setQuery(q);
    return url;
}

bool openMapsWithItems(const std::vector<MapItem>& items, const MapsLaunchOptions& options)
{
    // With no items there is no route to show, so nothing is opened.
    if (items.empty())
        return false;
    return ui::Application::shared().openURL(mapsDirectionsUrl(items, options));
}

}  // namespace map
