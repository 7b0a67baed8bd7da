/*
 * Plans a route at once and reports it a little later. send turns away a request that lacks a
 * coordinate, calls plan, and keeps the finished result in a timer callback until kAnswerMs has
 * passed. plan applies the key, city and distance checks, then prefers a stored route from
 * fromFixture and falls back to generated. Both builders draw their steps with appendLeg, which
 * leaves out the end of each leg, so the builder has to add the destination itself. generation_
 * holds one counter per mode and tells the callback whether its answer is still the latest.
 */
#include "RouteSearch.h"

#include "MapData.h"
#include "MapManager.h"

#include <QTimer>
#include <cmath>

namespace map {

namespace {

// A stored route fits when its start is at most 400 m from the wanted start and its end at most
// 150 m from the wanted end.
constexpr double kFixtureStartSlack = 400;  // metres
constexpr double kFixtureEndSlack = 150;
constexpr double kPointEvery = 25;  // metres between drawn points

const char* modeName(TravelMode m)
{
    return m == TravelMode::Driving ? "driving" : m == TravelMode::Transit ? "transit" : "walking";
}

// Points every few metres from a to b, a included, b not.
void appendLeg(std::vector<MapPoint>& out, const Coordinate& a, const Coordinate& b)
{
    // At least one point, so a leg shorter than 25 m still shows and the division by n below
    // cannot be by zero. A leg of 110 m gives 4 points, at 0, 1/4, 2/4 and 3/4 of the way.
    const int n = std::max(1, int(metersBetween(a, b) / kPointEvery));
    const MapPoint pa = mapPointForCoordinate(a), pb = mapPointForCoordinate(b);
    for (int i = 0; i < n; ++i) {
        // Interpolates between projected map points rather than degrees, which keeps the points
        // evenly spaced on a straight line of the map.
        const double t = double(i) / n;
        out.push_back({pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t});
    }
}

// Rounds to the nearest twelfth of the circle. A bearing of 350 gives 11.67, rounds to 12 and
// wraps to 0, north.
int directionOf(const Coordinate& a, const Coordinate& b) { return int(std::lround(bearingDegrees(a, b) / 30.0)) % 12; }

QString distanceText(double m)
{
    // Metres are rounded to tens, kilometres to one decimal: 347 becomes 350米 and 1234 becomes
    // 1.2公里.
    return m >= 1000 ? QStringLiteral("%1公里").arg(m / 1000.0, 0, 'f', 1) : QStringLiteral("%1米").arg(int(std::lround(m / 10) * 10));
}

QString compass(int direction)
{
    // Twelve directions share eight names, so 1 and 2 (30 and 60 degrees) are both 东北. The
    // direction must not be negative, because the remainder would keep its sign and index before
    // the array.
    static const char* const names[] = {"北", "东北", "东北", "东", "东南", "东南", "南", "西南", "西南", "西", "西北", "西北"};
    return QString::fromUtf8(names[direction % 12]);
}

QString streetNear(const Coordinate& c, int salt)
{
    const QJsonArray streets = data::file(QStringLiteral("routes")).value(QStringLiteral("streets")).toArray();
    if (streets.isEmpty())
        return QStringLiteral("无名路");
    // The name depends only on the 0.005-degree cell and the salt, so the same place gets the same
    // street each time. The second remainder below handles a negative k: with 5 streets, -3 gives
    // -3, then 2.
    const qint64 k = qint64(std::floor(c.latitude * 200)) * 31 + qint64(std::floor(c.longitude * 200)) + salt;
    return streets.at(int(((k % streets.size()) + streets.size()) % streets.size())).toObject().value(QStringLiteral("name")).toString();
}

std::optional<RouteLine> fromFixture(TravelMode mode, const Coordinate& from, const Coordinate& to)
{
    const QJsonArray routes = data::file(QStringLiteral("routes")).value(QStringLiteral("routes")).toArray();
    for (const QJsonValue& v : routes) {
        const QJsonObject r = v.toObject();
        if (r.value(QStringLiteral("mode")).toString() != QLatin1String(modeName(mode)))
            continue;
        const Coordinate rf = data::coordinateOf(r.value(QStringLiteral("from")));
        const Coordinate rt = data::coordinateOf(r.value(QStringLiteral("to")));
        // The first stored route in file order that fits is taken, not the nearest one.
        if (metersBetween(rf, from) > kFixtureStartSlack || metersBetween(rt, to) > kFixtureEndSlack)
            continue;
        RouteLine line;
        // The end points are the ones asked for, while distance and duration stay those of the
        // stored route, even when the start differs by some hundred metres.
        line.starting = {from, QStringLiteral("起点")};
        line.terminal = {to, QStringLiteral("终点")};
        line.distance = r.value(QStringLiteral("distance")).toInt();
        line.duration = r.value(QStringLiteral("duration")).toInt();
        const QJsonArray steps = r.value(QStringLiteral("steps")).toArray();
        for (int i = 0; i < steps.size(); ++i) {
            const QJsonObject s = steps.at(i).toObject();
            const QJsonArray path = s.value(QStringLiteral("path")).toArray();
            RouteStep step;
            step.instruction = step.entraceInstruction = s.value(QStringLiteral("instruction")).toString();
            step.direction = s.value(QStringLiteral("direction")).toInt();
            std::vector<Coordinate> corners;
            if (i == 0)
                corners.push_back(from);  // the drawn route starts where the user is
            for (const QJsonValue& p : path)
                corners.push_back(data::coordinateOf(p));
            // The last step is led on to the exact destination, as the first is led from the exact
            // start. A route with a single step gets both.
            if (i == steps.size() - 1)
                corners.push_back(to);
            // Only a middle step with an empty path has no corners. It takes the destination as
            // its entrance and draws nothing.
            step.entrace = corners.empty() ? to : corners.front();
            for (std::size_t k = 0; k + 1 < corners.size(); ++k)
                appendLeg(step.points, corners[k], corners[k + 1]);
            // appendLeg never draws its end point, so the last step closes the line here. Earlier
            // steps stop short of their last corner.
            if (i == steps.size() - 1 && !corners.empty())
                step.points.push_back(mapPointForCoordinate(corners.back()));
            line.steps.push_back(std::move(step));
        }
        for (const QJsonValue& w : r.value(QStringLiteral("waypoints")).toArray()) {
            const QJsonObject o = w.toObject();
            line.wayPoints.push_back({data::coordinateOf(o.value(QStringLiteral("pt"))), o.value(QStringLiteral("name")).toString()});
        }
        return line;
    }
    return std::nullopt;
}

// Along the streets' grid: first east or west, then north or south; transit walks to a stop,
// rides, and walks from the stop.
RouteLine generated(TravelMode mode, const Coordinate& from, const Coordinate& to)
{
    RouteLine line;
    line.starting = {from, QStringLiteral("起点")};
    line.terminal = {to, QStringLiteral("终点")};
    // The corner has the latitude of the start and the longitude of the end, which makes the first
    // leg run east or west and the second north or south.
    const Coordinate corner{from.latitude, to.longitude};
    const double leg1 = metersBetween(from, corner), leg2 = metersBetween(corner, to);
    // The salt of 7 shifts the second pick, so two ends in the same cell can still get different
    // names. With 5 streets the second is two places further on.
    const QString road1 = streetNear(from, 0), road2 = streetNear(to, 7);
    const int dir1 = directionOf(from, corner), dir2 = directionOf(corner, to);
    auto step = [](const Coordinate& a, const Coordinate& b, const QString& text, int dir) {
        RouteStep s;
        s.entrace = a;
        s.instruction = s.entraceInstruction = text;
        s.direction = dir;
        appendLeg(s.points, a, b);
        return s;
    };
    if (mode == TravelMode::Transit) {
        // The walks are 8 percent of each leg: with a first leg of 2000 m the stop is about 160 m
        // from the start.
        const Coordinate board{from.latitude, from.longitude + (to.longitude - from.longitude) * 0.08};
        const Coordinate alight{to.latitude + (from.latitude - to.latitude) * 0.08, to.longitude};
        // One stop for each full 600 m, but at least 2: legs of 3000 and 1800 m give 8.
        const int stops = std::max(2, int((leg1 + leg2) / 600));
        // A number from 3 to 92 that stays the same for the same trip. Latitude 30.5 and longitude
        // 114.25 add up to 144.75, so 144750 % 90 is 30 and the bus is 33.
        const int bus = int(std::abs(qint64(std::floor((from.latitude + to.longitude) * 1000))) % 90) + 3;
        line.steps.push_back(step(from, board, QStringLiteral("步行%1，到达%2站").arg(distanceText(metersBetween(from, board)), road1), dir1));
        RouteStep ride = step(board, corner,
                              QStringLiteral("乘坐%1路，经过%2站，到达%3站").arg(bus).arg(stops).arg(road2), dir1);
        // The ride turns the corner within one step, so its second leg is appended to the points
        // that step has already drawn.
        appendLeg(ride.points, corner, alight);
        line.steps.push_back(std::move(ride));
        line.steps.push_back(step(alight, to, QStringLiteral("步行%1，到达终点").arg(distanceText(metersBetween(alight, to))), dir2));
    } else {
        const bool walk = mode == TravelMode::Walking;
        line.steps.push_back(step(from, corner,
                                  QStringLiteral("从起点向%1出发，沿%2%3%4").arg(compass(dir1), road1, walk ? QStringLiteral("步行") : QStringLiteral("行驶"),
                                                                               distanceText(leg1)),
                                  dir1));
        // Counts the turn clockwise in twelfths; more than half a circle is a left turn. From east
        // (3) to north (0) gives 9, left; from east to south (6) gives 3, right. Straight on (0)
        // and straight back (6) count as right.
        const bool left = ((dir2 - dir1 + 12) % 12) > 6;
        line.steps.push_back(step(corner, to,
                                  QStringLiteral("%1转进入%2，%3%4").arg(left ? QStringLiteral("左") : QStringLiteral("右"), road2,
                                                                        walk ? QStringLiteral("步行") : QStringLiteral("行驶"), distanceText(leg2)),
                                  dir2));
    }
    line.steps.back().points.push_back(mapPointForCoordinate(to));
    // The length is that of the two legs, not the straight line. 4000 m takes 500 s by car and 800
    // s by transit.
    line.distance = int(leg1 + leg2);
    const double speed = mode == TravelMode::Driving ? 8.0 : mode == TravelMode::Transit ? 5.0 : 1.3;  // m/s in town
    line.duration = int(line.distance / speed);
    return line;
}

}  // namespace

// Needs both coordinates and a non-null error, as it dereferences them unchecked; send checks the
// coordinates first. On success error is NoError and the result has exactly one route, on failure
// the result is empty.
RouteResult RouteSearch::plan(TravelMode mode, const RoutePlanOption& option, int* error)
{
    RouteResult result;
    *error = NoError;
    if (MapManager::keyRefused()) {
        *error = KeyError;
        return result;
    }
    const Coordinate from = *option.from.pt, to = *option.to.pt;
    const double d = metersBetween(from, to);
    // A place that belongs to no known city fails here as well, since there is then nothing to
    // compare.
    if (mode == TravelMode::Transit) {
        const auto a = data::cityAt(from), b = data::cityAt(to);
        if (!a || !b || a->city != b->city) {
            *error = OutOfRange;
            return result;
        }
    }
    // The 300 km limit holds for all modes, transit included; walking has the tighter 30 km. Both
    // are measured directly between the two points, so a generated route may be longer than the
    // limit.
    if ((mode == TravelMode::Walking && d > kMaxWalkMeters) || d > kMaxDriveMeters) {
        *error = OutOfRange;
        return result;
    }
    if (d < 1) {
        *error = ResultNotFound;  // already there
        return result;
    }
    if (auto fixture = fromFixture(mode, from, to))
        result.routes.push_back(std::move(*fixture));
    else
        result.routes.push_back(generated(mode, from, to));
    return result;
}

bool RouteSearch::send(TravelMode mode, const RoutePlanOption& option)
{
    // Refused before the counter moves, so a bad request does not supersede one that is still
    // waiting.
    if (!option.from.pt || !option.to.pt)
        return false;
    int error = NoError;
    const RouteResult result = plan(mode, option, &error);
    const int slot = int(mode);
    // Each accepted search takes the next number of its mode. If a second one takes 2 before the
    // first is answered, the first callback holds 1, sees 2 and reports Superseded. Other modes
    // are not affected.
    const quint64 mine = ++generation_[slot];
    // With this as the timer's context, the callback is dropped if the search object is destroyed
    // first.
    QTimer::singleShot(kAnswerMs, this, [this, mode, result, error, mine, slot] {
        // The delegate is looked up when the timer fires, so one cleared or replaced in the
        // meantime is respected.
        if (!delegate_)
            return;
        const bool stale = mine != generation_[slot];
        // A stale answer carries an empty result. The const reference keeps the temporary alive
        // until the delegate has returned.
        const RouteResult& r = stale ? RouteResult() : result;
        const int code = stale ? int(Superseded) : error;
        switch (mode) {
        case TravelMode::Driving: delegate_->onGetDrivingRouteResult(this, r, code); break;
        case TravelMode::Transit: delegate_->onGetTransitRouteResult(this, r, code); break;
        case TravelMode::Walking: delegate_->onGetWalkingRouteResult(this, r, code); break;
        }
    });
    return true;
}

}  // namespace map
