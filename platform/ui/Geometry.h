#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Frames, points and sizes are in points, as on the phone; Qt's logical pixels are points here.
namespace ui {

using Rect = QRectF;
using Point = QPointF;
using Size = QSizeF;

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath&) const = default;
};

inline Rect rectMake(double x, double y, double w, double h) { return Rect(x, y, w, h); }

}  // namespace ui
