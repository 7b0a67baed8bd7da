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

// Only what shows is stroked: segments outside the view are skipped, and points closer than a
// screen point to the last one drawn are left out, so a long route costs what its picture costs.
void PolylineView::draw(QPainter& p, const MapPoint& origin, double pointsPerScreenPoint, const QRectF& visible) const
{
    const auto& pts = polyline_->points();
    if (pts.size() < 2 || pointsPerScreenPoint <= 0)
        return;
    const double k = 1.0 / pointsPerScreenPoint;
    const QRectF area = visible.adjusted(-lineWidth - 2, -lineWidth - 2, lineWidth + 2, lineWidth + 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(strokeColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF run;
    auto flush = [&] {
        if (run.size() >= 2)
            p.drawPolyline(run);
        run.clear();
    };
    QPointF prev((pts[0].x - origin.x) * k, (pts[0].y - origin.y) * k);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const QPointF q((pts[i].x - origin.x) * k, (pts[i].y - origin.y) * k);
        const QRectF box = QRectF(prev, q).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!box.intersects(area)) {
            flush();
            prev = q;
            continue;
        }
        if (run.isEmpty())
            run.append(prev);
        const QPointF d = q - run.last();
        if (d.x() * d.x() + d.y() * d.y() >= 1.0 || i + 1 == pts.size())
            run.append(q);
        prev = q;
    }
    flush();
}

}  // namespace map
