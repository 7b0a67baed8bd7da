#pragma once

#include "MapTypes.h"

#include <QObject>
#include <vector>

namespace map {

class PoiSearch;

struct NearbySearchOption {
    int pageIndex = 0;
    int pageCapacity = 10;
    Coordinate location;
    QString keyword;
    int radius = 1000;  // metres
};

struct PoiInfo {
    QString uid;
    QString name;
    QString address;
    Coordinate pt;
};

struct PoiResult {
    int totalPoiNum = 0;
    int currentPageNum = 0;
    int pageNum = 0;  // pages in all
    std::vector<PoiInfo> poiInfoList;
};

class PoiSearchDelegate {
public:
    virtual ~PoiSearchDelegate() = default;
    virtual void onGetPoiResult(PoiSearch*, const PoiResult&, int error) = 0;
};

// Places near a point from the offline list of places per keyword, nearest first and paged.
// A keyword the data does not know, or no place within the radius, is ResultNotFound; a page
// past the last is success with no places; a search sent while the previous one is still
// unanswered makes that one answer Superseded.
class PoiSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerMs = 60;

    PoiSearchDelegate* delegate() const { return delegate_; }
    void setDelegate(PoiSearchDelegate* d) { delegate_ = d; }

    // Refused (false): no keyword, a page index below 0, a capacity or radius of 0 or less.
    bool poiSearchNearBy(const NearbySearchOption& option);

    static PoiResult search(const NearbySearchOption& option, int* error);

private:
    PoiSearchDelegate* delegate_ = nullptr;
    quint64 generation_ = 0;
};

}  // namespace map
