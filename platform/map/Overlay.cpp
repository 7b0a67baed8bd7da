#include "Overlay.h"

#include <QPainter>
#include <QPolygonF>

namespace map {

std::shared_ptr<Polyline> Polyline::polylineWithPoints(const MapPoint* points, std::size_t count)
{
    auto line = std::make_shared<Polyline>();
    if (points && count > 0)
        line->points_.assign(points, points + count);
    return line;
}

PolylineView::PolylineView(std::shared_ptr<Polyline> polyline) : OverlayView(polyline), polyline_(std::move(polyline)) {}

void PolylineView::draw(QPainter& p, const MapPoint& origin, double pointsPerScreenPoint) const
{
    const auto& pts = polyline_->points();
    if (pts.size() < 2 || pointsPerScreenPoint <= 0)
        return;
    QPolygonF poly;
    poly.reserve(qsizetype(pts.size()));
    const double k = 1.0 / pointsPerScreenPoint;
    for (const MapPoint& m : pts)
        poly.append(QPointF((m.x - origin.x) * k, (m.y - origin.y) * k));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(strokeColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(poly);
}

}  // namespace map
