#pragma once

#include "ui/Geometry.h"

#include <QPainterPath>
#include <QString>

// One tappable area of an image map: a polygon from "x1,y1,x2,y2,…" in the map's own points.
class MapArea {
public:
    // Fewer than two numbers give an empty area; a trailing odd number is ignored.
    MapArea(const QString& coordinate, qint64 areaID);

    const QPainterPath& mapArea() const { return _mapArea; }
    qint64 areaID() const { return _areaID; }
    bool isAreaSelected(const ui::Point& point) const;  // non-zero winding rule

private:
    QPainterPath _mapArea;
    qint64 _areaID;
};
