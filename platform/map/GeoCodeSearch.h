#pragma once

#include "MapTypes.h"

#include <QObject>

namespace map {

class GeoCodeSearch;

struct ReverseGeoCodeOption {
    Coordinate reverseGeoPoint;
};

struct AddressComponent {
    QString province, city, district;
};

struct ReverseGeoCodeResult {
    Coordinate location;  // the point asked about
    QString address;
    AddressComponent addressDetail;
};

class GeoCodeSearchDelegate {
public:
    virtual ~GeoCodeSearchDelegate() = default;
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch*, const ReverseGeoCodeResult&, int error) = 0;
};

// Reverse geocoding from the offline city boxes: a point inside a city's box gets its province,
// city and district; a point outside every box is ResultNotFound. Answers come later, on the
// main thread, to the delegate of that moment.
class GeoCodeSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerMs = 40;

    GeoCodeSearchDelegate* delegate() const { return delegate_; }
    void setDelegate(GeoCodeSearchDelegate* d) { delegate_ = d; }

    // Refused (false) only for a coordinate that is no place on earth.
    bool reverseGeoCode(const ReverseGeoCodeOption& option);

private:
    GeoCodeSearchDelegate* delegate_ = nullptr;
};

}  // namespace map
