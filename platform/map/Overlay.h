#pragma once

#include "MapTypes.h"

#include <QColor>
#include <QRectF>
#include <memory>
#include <vector>

class QPainter;

namespace map {

class Overlay {
public:
    virtual ~Overlay() = default;
};
using OverlayPtr = std::shared_ptr<Overlay>;

// A line through projected map points, copied from the caller's buffer.
class Polyline : public Overlay {
public:
    static std::shared_ptr<Polyline> polylineWithPoints(const MapPoint* points, std::size_t count);
    const std::vector<MapPoint>& points() const { return points_; }
    std::size_t pointCount() const { return points_.size(); }

private:
    std::vector<MapPoint> points_;
};

// How an overlay is drawn; the map view asks its delegate for one per overlay.
class OverlayView {
public:
    explicit OverlayView(OverlayPtr overlay) : overlay_(std::move(overlay)) {}
    virtual ~OverlayView() = default;
    OverlayPtr overlay() const { return overlay_; }
    // origin: the map point at the view's top-left corner; visible: the view's own rectangle.
    virtual void draw(QPainter& p, const MapPoint& origin, double pointsPerScreenPoint, const QRectF& visible) const = 0;

private:
    OverlayPtr overlay_;
};

class PolylineView : public OverlayView {
public:
    explicit PolylineView(std::shared_ptr<Polyline> polyline);
    QColor fillColor, strokeColor = Qt::blue;
    double lineWidth = 1;
    void draw(QPainter& p, const MapPoint& origin, double pointsPerScreenPoint, const QRectF& visible) const override;

private:
    std::shared_ptr<Polyline> polyline_;
};

}  // namespace map
