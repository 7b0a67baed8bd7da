#pragma once

#include <QString>
#include <cmath>

// Coordinates, projected map points and the result codes shared by the map view and the map
// services. The projection is Web Mercator over a square world of 2^28 map points.
namespace map {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

constexpr double kWorldSize = 268435456.0;  // map points across the world
constexpr double kEarthRadius = 6378137.0;  // metres, of the Mercator sphere
constexpr double kMaxLatitude = 85.05112878;

MapPoint mapPointForCoordinate(const Coordinate& c);
Coordinate coordinateForMapPoint(const MapPoint& p);
// Metres on the ground that one map point covers at the latitude.
double metersPerMapPointAtLatitude(double latitude);
// Great-circle distance in metres.
double metersBetween(const Coordinate& a, const Coordinate& b);
// Compass bearing from a to b, degrees clockwise from north, 0 ≤ result < 360.
double bearingDegrees(const Coordinate& a, const Coordinate& b);

// Answers of the map services; 0 is success. A search replaced by a newer one of the same
// service before it was answered is answered with Superseded.
enum ErrorCode : int {
    NoError = 0,
    KeyError = 1,         // the map service was not started with a key
    Superseded = 2,
    ResultNotFound = 3,
    OutOfRange = 4,       // beyond what the offline data covers (too far, across cities)
};

enum class MapType { Standard, StandardTraffic, Satellite };
enum class UserTrackingMode { None, Follow, FollowWithHeading };

}  // namespace map
