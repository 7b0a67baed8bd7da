/*
 * Finds places near a location in the offline data and answers through the delegate.
 * poiSearchNearBy() checks the option and computes the result at once, but delivers it later from
 * a timer; a generation counter tells by then whether a newer search has replaced it.
 */
#include "PoiSearch.h"

#include "MapData.h"
#include "MapManager.h"

#include <QTimer>
#include <algorithm>

namespace map {

// Relies on the checks in poiSearchNearBy(): a pageCapacity of 0 would divide by zero. The keyword
// must match a key of the data exactly.
PoiResult PoiSearch::search(const NearbySearchOption& option, int* error)
{
    PoiResult result;
    *error = NoError;
    if (MapManager::keyRefused()) {
        *error = KeyError;
        return result;
    }
    const QJsonObject places = data::file(QStringLiteral("pois")).value(QStringLiteral("places")).toObject();
    if (!places.contains(option.keyword)) {
        *error = ResultNotFound;
        return result;
    }
    std::vector<std::pair<double, PoiInfo>> near;
    for (const QJsonValue& v : places.value(option.keyword).toArray()) {
        const QJsonObject o = v.toObject();
        PoiInfo p{o.value(QStringLiteral("uid")).toString(), o.value(QStringLiteral("name")).toString(),
                  o.value(QStringLiteral("address")).toString(), data::coordinateOf(o.value(QStringLiteral("pt")))};
        const double d = metersBetween(option.location, p.pt);
        if (d <= option.radius)
            near.emplace_back(d, p);
    }
    if (near.empty()) {
        *error = ResultNotFound;
        return result;
    }
    // Stable, so places at equal distance keep the data's order and do not move between pages.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    result.totalPoiNum = int(near.size());
    // Rounds up: 21 places at 10 per page make 3 pages, and page index 2 holds just the last one.
    // An index past the end gives an empty list without an error.
    result.pageNum = (result.totalPoiNum + option.pageCapacity - 1) / option.pageCapacity;
    result.currentPageNum = option.pageIndex;
    const qint64 from = qint64(option.pageIndex) * option.pageCapacity;
    for (qint64 i = from; i < qint64(near.size()) && i < from + option.pageCapacity; ++i)
        result.poiInfoList.push_back(near[std::size_t(i)].second);
    return result;
}

bool PoiSearch::poiSearchNearBy(const NearbySearchOption& option)
{
    if (option.keyword.isEmpty() || option.pageIndex < 0 || option.pageCapacity <= 0 || option.radius <= 0)
        return false;
    int error = NoError;
    const PoiResult result = search(option, &error);
    const quint64 mine = ++generation_;
    // With this as context, Qt drops the timer if the search object is destroyed first.
    QTimer::singleShot(kAnswerMs, this, [this, result, error, mine] {
        if (!delegate_)
            return;
        if (mine != generation_)
            delegate_->onGetPoiResult(this, PoiResult(), Superseded);
        else
            delegate_->onGetPoiResult(this, result, error);
    });
    return true;
}

}  // namespace map
