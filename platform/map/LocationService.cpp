/*
 * Reports a preset position from a repeating timer and remembers the latest real one for the whole
 * process, where the map hand-off reads it.
 */
#include "LocationService.h"

namespace map {

namespace {
std::optional<Coordinate> lastFix;
}

LocationService::LocationService()
{
    timer_.setSingleShot(false);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // The timer starts with the short first delay, so reports come at about 200, 1200 and 2200
        // ms.
        timer_.setInterval(kIntervalMs);
        report();
    });
}

LocationService::~LocationService() { delegate_ = nullptr; }

void LocationService::setSimulatedPosition(std::optional<Coordinate> position, double heading)
{
    position_ = position;
    heading_ = heading;
}

void LocationService::startUserLocationService()
{
    if (timer_.isActive())
        return;
    timer_.start(kFirstFixMs);
}

void LocationService::stopUserLocationService() { timer_.stop(); }

std::optional<Coordinate> LocationService::lastKnownLocation() { return lastFix; }

void LocationService::report()
{
    UserLocation loc;
    loc.coordinate = position_;
    loc.heading = heading_;
    if (position_)
        lastFix = position_;
    if (delegate_)
        delegate_->didUpdateUserLocation(this, loc);
    // The delegate is tested again because the first callback may have cleared it.
    if (delegate_ && position_)
        delegate_->didUpdateUserHeading(this, loc);
}

}  // namespace map
