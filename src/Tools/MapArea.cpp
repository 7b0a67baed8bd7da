/*
 * Parses a comma-separated coordinate text into a closed polygon once, at construction, and
 * answers hit tests against that stored path.
 */
#include "MapArea.h"

#include <QStringList>
#include <cstdlib>

namespace {

// A field read as the phone reads a number from text: its leading number, else 0.
float leadingFloat(const QString& field)
{
    const QByteArray bytes = field.toLatin1();
    return std::strtof(bytes.constData(), nullptr);
}

}  // namespace

MapArea::MapArea(const QString& coordinate, qint64 areaID) : _areaID(areaID)
{
    _mapArea.setFillRule(Qt::WindingFill);
    const QStringList fields = coordinate.split(QLatin1Char(','));
    if (fields.size() >= 2) {
        // Integer division drops a trailing odd number: "1,2,3" has three fields, so the loop runs
        // once and the path holds only the point (1, 2).
        for (qsizetype k = 0; k < fields.size() / 2; ++k) {
            const ui::Point p(leadingFloat(fields.at(2 * k)), leadingFloat(fields.at(2 * k + 1)));
            if (k == 0)
                _mapArea.moveTo(p);
            _mapArea.lineTo(p);
        }
        _mapArea.closeSubpath();
    }
}

bool MapArea::isAreaSelected(const ui::Point& point) const { return _mapArea.contains(point); }
