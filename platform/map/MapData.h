#pragma once

#include "MapTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The offline data behind the map services: JSON files shipped with the app under ":/map/"
// (cities by bounding box, places by keyword, the demo town's streets and a few routes along them).
namespace map::data {

QJsonObject file(const QString& name);  // "<folder>/<name>.json"; empty when missing or broken
void setFolder(const QString& folder);  // ":/map" unless changed

struct City {
    QString province, city, district;
};
// The city whose box holds the coordinate; none when outside every box.
std::optional<City> cityAt(const Coordinate& c);

Coordinate coordinateOf(const QJsonValue& pair);  // [lat, lon]

}  // namespace map::data
