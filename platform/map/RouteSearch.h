#pragma once

#include "MapTypes.h"

#include <QObject>
#include <optional>
#include <vector>

namespace map {

class RouteSearch;

struct PlanNode {
    std::optional<Coordinate> pt;
    QString name;
};

struct RoutePlanOption {
    PlanNode from, to;
    QString city;  // transit only
};

struct RouteStep {
    Coordinate entrace;
    QString instruction;         // transit
    QString entraceInstruction;  // driving and walking
    int direction = 0;           // 0–11, clockwise from north in steps of 30 degrees
    std::vector<MapPoint> points;
    int pointsCount() const { return int(points.size()); }
};

struct RouteNode {
    Coordinate location;
    QString title;
};

struct WayPoint {
    Coordinate location;
    QString name;
};

struct RouteLine {
    RouteNode starting, terminal;
    std::vector<RouteStep> steps;
    std::vector<WayPoint> wayPoints;  // driving only
    int distance = 0;                 // metres
    int duration = 0;                 // seconds
};

struct RouteResult {
    std::vector<RouteLine> routes;
};

enum class TravelMode { Driving, Transit, Walking };

class RouteSearchDelegate {
public:
    virtual ~RouteSearchDelegate() = default;
    virtual void onGetDrivingRouteResult(RouteSearch*, const RouteResult&, int /*error*/) {}
    virtual void onGetTransitRouteResult(RouteSearch*, const RouteResult&, int /*error*/) {}
    virtual void onGetWalkingRouteResult(RouteSearch*, const RouteResult&, int /*error*/) {}
};

// Routes from the offline data: a hand-drawn route where one starts near the start and ends at
// the end, else a plausible path along the grid of streets. Too far for the mode (or a bus trip
// across cities) is OutOfRange. A search sent while the previous one of the same mode is still
// unanswered makes that one answer Superseded.
class RouteSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerMs = 80;
    static constexpr double kMaxWalkMeters = 30000;
    static constexpr double kMaxDriveMeters = 300000;

    RouteSearchDelegate* delegate() const { return delegate_; }
    void setDelegate(RouteSearchDelegate* d) { delegate_ = d; }

    // Refused (false) when a node has no coordinate.
    bool drivingSearch(const RoutePlanOption& option) { return send(TravelMode::Driving, option); }
    bool transitSearch(const RoutePlanOption& option) { return send(TravelMode::Transit, option); }
    bool walkingSearch(const RoutePlanOption& option) { return send(TravelMode::Walking, option); }

    static RouteResult plan(TravelMode mode, const RoutePlanOption& option, int* error);

private:
    bool send(TravelMode mode, const RoutePlanOption& option);

    RouteSearchDelegate* delegate_ = nullptr;
    quint64 generation_[3] = {0, 0, 0};
};

}  // namespace map
