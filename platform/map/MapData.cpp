/*
 * Loads named JSON files on demand into a mutex-guarded cache and looks up cities in one of them.
 */
#include "MapData.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>

namespace map::data {

namespace {
QMutex mutex;
QString folder = QStringLiteral(":/map");
QHash<QString, QJsonObject> cache;
}  // namespace

void setFolder(const QString& f)
{
    QMutexLocker lock(&mutex);
    folder = f;
    // Entries are keyed by name alone, so those from the old folder must go.
    cache.clear();
}

QJsonObject file(const QString& name)
{
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
    QJsonObject o;
    if (f.open(QIODevice::ReadOnly))
        o = QJsonDocument::fromJson(f.readAll()).object();
    // A missing or broken file is cached as an empty object too, and is not tried again until
    // setFolder() clears the cache.
    cache.insert(name, o);
    return o;
}

Coordinate coordinateOf(const QJsonValue& pair)
{
    const QJsonArray a = pair.toArray();
    // A missing or non-numeric element reads as 0.
    return {a.at(0).toDouble(), a.at(1).toDouble()};
}

std::optional<City> cityAt(const Coordinate& c)
{
    const QJsonArray cities = file(QStringLiteral("cities")).value(QStringLiteral("cities")).toArray();
    for (const QJsonValue& v : cities) {
        const QJsonObject o = v.toObject();
        const QJsonArray box = o.value(QStringLiteral("box")).toArray();  // south, west, north, east
        if (box.size() != 4)
            continue;
        // Edges count as inside, and where boxes overlap the first in file order wins.
        if (c.latitude >= box.at(0).toDouble() && c.longitude >= box.at(1).toDouble() && c.latitude <= box.at(2).toDouble()
            && c.longitude <= box.at(3).toDouble())
            return City{o.value(QStringLiteral("province")).toString(), o.value(QStringLiteral("city")).toString(),
                        o.value(QStringLiteral("district")).toString()};
    }
    return std::nullopt;
}

}  // namespace map::data
