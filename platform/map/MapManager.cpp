#include "MapManager.h"

namespace map {

bool MapManager::start(const QString& key, MapGeneralDelegate* delegate)
{
    key_ = key;
    delegate_ = delegate;
    started_ = !key.isEmpty();
    return started_;
}

}  // namespace map
