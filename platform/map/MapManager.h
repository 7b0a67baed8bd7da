#pragma once

#include <QString>

namespace map {

// Receives the map service's general events; nothing in the app answers them yet.
class MapGeneralDelegate {
public:
    virtual ~MapGeneralDelegate() = default;
    virtual void onGetNetworkState(int) {}
    virtual void onGetPermissionState(int) {}
};

// The map service, started once at launch with the service key. Offline: it keeps the key and
// answers that it started. A start without a key makes the services answer KeyError.
class MapManager {
public:
    bool start(const QString& key, MapGeneralDelegate* delegate);
    bool isStarted() const { return started_; }
    bool hasKey() const { return !key_.isEmpty(); }

    // Whether the last manager started was refused for want of a key.
    static bool keyRefused();

private:
    QString key_;  // a secret of the installation: never logged
    MapGeneralDelegate* delegate_ = nullptr;
    bool started_ = false;
};

}  // namespace map
