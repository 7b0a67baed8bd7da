#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

namespace map {
class MapManager;
}

// State every screen shares in memory; reset at each launch, never saved.
extern bool loginFlag;                           // a user is signed in
extern QVariantMap userInfoDict;                 // the login reply; its "S" rides on every request
extern QVariantMap appointSelectDict;            // "dept_name" chosen while booking
extern QVariantMap versionInfoDict;              // the last version-check reply
extern std::unique_ptr<map::MapManager> mapManager;  // keeps the map service started
extern bool triageReturnFlag;
extern QString triageMainSymptomId;
