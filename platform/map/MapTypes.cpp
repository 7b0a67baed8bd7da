/*
 * Converts between coordinates and a square Mercator world of side kWorldSize, and computes
 * distances and bearings on a sphere.
 */
#include "MapTypes.h"

#include <algorithm>
#include <numbers>

namespace map {

namespace {
constexpr double kPi = std::numbers::pi;
double radians(double deg) { return deg * kPi / 180.0; }
}  // namespace

MapPoint mapPointForCoordinate(const Coordinate& c)
{
    // At 90 degrees s would be 1 and the division below would be by zero.
    const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude);
    const double s = std::sin(radians(lat));
    const double x = (c.longitude + 180.0) / 360.0 * kWorldSize;
    // On the equator the logarithm is 0 and y is half of kWorldSize; y shrinks towards the north.
    const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi)) * kWorldSize;
    return {x, y};
}

Coordinate coordinateForMapPoint(const MapPoint& p)
{
    const double lon = p.x / kWorldSize * 360.0 - 180.0;
    // Undoes the projection: y at half of kWorldSize gives n = 0 and latitude 0.
    const double n = kPi - 2.0 * kPi * p.y / kWorldSize;
    const double lat = 180.0 / kPi * std::atan(std::sinh(n));
    return {lat, lon};
}

double metersPerMapPointAtLatitude(double latitude)
{
    return 2 * kPi * kEarthRadius / kWorldSize * std::cos(radians(std::clamp(latitude, -kMaxLatitude, kMaxLatitude)));
}

double metersBetween(const Coordinate& a, const Coordinate& b)
{
    const double dLat = radians(b.latitude - a.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would give NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double bearingDegrees(const Coordinate& a, const Coordinate& b)
{
    const double y = std::sin(radians(b.longitude - a.longitude)) * std::cos(radians(b.latitude));
    const double x = std::cos(radians(a.latitude)) * std::sin(radians(b.latitude))
                     - std::sin(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::cos(radians(b.longitude - a.longitude));
    const double deg = std::atan2(y, x) * 180.0 / kPi;
    // Brings atan2's -180 to 180 into 0 up to 360: -90 becomes 270, while 90 becomes 450 and wraps
    // back to 90.
    return std::fmod(deg + 360.0, 360.0);
}

}  // namespace map
