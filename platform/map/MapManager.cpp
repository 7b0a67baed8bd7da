/*
 * Keeps the service key and records process-wide whether the latest start had an empty one.
 */
#include "MapManager.h"

namespace map {

namespace {
bool refused = false;
}

bool MapManager::start(const QString& key, MapGeneralDelegate* delegate)
{
    key_ = key;
    delegate_ = delegate;
    started_ = !key.isEmpty();
    refused = !started_;
    return started_;
}

bool MapManager::keyRefused() { return refused; }

}  // namespace map
