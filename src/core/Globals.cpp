/*
 * Defines the shared state; MapManager must be a complete type here for unique_ptr to destroy it.
 */
#include "core/Globals.h"

#include "map/MapManager.h"

bool loginFlag = false;
QVariantMap userInfoDict;
QVariantMap appointSelectDict;
QVariantMap versionInfoDict;
std::unique_ptr<map::MapManager> mapManager;
bool triageReturnFlag = false;
QString triageMainSymptomId;
