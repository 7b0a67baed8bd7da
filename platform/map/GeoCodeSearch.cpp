/*
 * Works out the answer at once from the key state and the city boxes, but delivers it through a
 * timer, so the delegate is never called from inside reverseGeoCode().
 */
#include "GeoCodeSearch.h"

#include "MapData.h"
#include "MapManager.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace map {

bool GeoCodeSearch::reverseGeoCode(const ReverseGeoCodeOption& option)
{
    const Coordinate c = option.reverseGeoPoint;
    // NaN would pass both range comparisons, hence the separate finiteness tests.
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) || std::abs(c.latitude) > 90 || std::abs(c.longitude) > 180)
        return false;
    ReverseGeoCodeResult result;
    result.location = c;
    int error = NoError;
    if (MapManager::keyRefused()) {
        error = KeyError;
    } else if (const auto city = data::cityAt(c)) {
        result.addressDetail = {city->province, city->city, city->district};
        result.address = city->province + city->city + city->district;
    } else {
        error = ResultNotFound;
    }
    // With this as context, destroying the search cancels the pending answer.
    QTimer::singleShot(kAnswerMs, this, [this, result, error] {
        if (delegate_)
            delegate_->onGetReverseGeoCodeResult(this, result, error);
    });
    return true;
}

}  // namespace map
