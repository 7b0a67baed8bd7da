/*
 * Paints a list of shared map areas in translucent grey. Each change to the list or the scale asks
 * for a repaint, and the next draw reads both.
 */
#include "MapDebugView.h"

#include <QPainter>

MapDebugView::MapDebugView(const ui::Rect& frame, QWidget* parent) : ui::View(frame, parent)
{
    setUserInteractionEnabled(false);  // touches belong to the map below
}

void MapDebugView::MapDrawArea(const std::vector<std::shared_ptr<MapArea>>& areas)
{
    AreaArray = areas;
    update();
}

void MapDebugView::ClearDraw()
{
    AreaArray.clear();
    update();
}

void MapDebugView::draw(QPainter& p) { drawPath(p); }

void MapDebugView::setAreaScale(double sx, double sy)
{
    sx_ = sx;
    sy_ = sy;
    update();
}

void MapDebugView::drawPath(QPainter& p)
{
    const QColor grey = ui::rgb(136, 136, 136, 0.6);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the painter is scaled, so the areas keep the map's own coordinates: at a scale of 0.5 a
    // corner at x 200 is painted at x 100.
    p.scale(sx_, sy_);
    QPen hairline(grey, 0);  // the thinnest line the screen can draw
    for (const auto& area : AreaArray) {
        if (!area)
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        p.drawPath(area->mapArea());
        p.setPen(hairline);
        p.setBrush(Qt::NoBrush);
        p.drawPath(area->mapArea());
    }
}
