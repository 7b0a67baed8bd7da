#pragma once

#include "MapView.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace map {

class LocationService;

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(LocationService*, const UserLocation&) {}
    virtual void didUpdateUserHeading(LocationService*, const UserLocation&) {}
};

// The device's position, offline: a fixed position (a setting of the app, handed in) reported
// shortly after the start and then once a second, like a receiver that keeps its fix. Without a
// position every report is an update without a fix.
class LocationService : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstFixMs = 200;
    static constexpr int kIntervalMs = 1000;

    LocationService();
    ~LocationService() override;

    LocationServiceDelegate* delegate() const { return delegate_; }
    void setDelegate(LocationServiceDelegate* d) { delegate_ = d; }

    void setSimulatedPosition(std::optional<Coordinate> position, double heading = 0);
    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const { return timer_.isActive(); }

    // The last fix any location service reported in this process.
    static std::optional<Coordinate> lastKnownLocation();

private:
    void report();

    LocationServiceDelegate* delegate_ = nullptr;
    std::optional<Coordinate> position_;
    double heading_ = 0;
    QTimer timer_;
};

}  // namespace map
