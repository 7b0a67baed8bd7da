/*
 * Turns a released left mouse button into a hit test on polygon areas. The release point is
 * converted from view to area coordinates, recorded, and tested against the areas; a hit is drawn
 * by the transparent DebugView on top and passed to the MapID handler. The area space drives both
 * that conversion and the overlay's scale, so drawing and hit testing agree at any size.
 */
#include "QevMapView.h"

#include <QMouseEvent>
#include <QPointer>

namespace {
// The list is emptied once it exceeds this, so it holds at most 51 points.
constexpr qsizetype kMaxPoints = 50;
}

QevMapView::QevMapView(const ui::Rect& frame, QWidget* parent)
    : ui::ImageView(frame, parent), DebugView(new MapDebugView(ui::Rect(0, 0, frame.width(), frame.height()), this))
{
    setUserInteractionEnabled(true);
    DebugView->setBackgroundColor(Qt::transparent);
}

void QevMapView::layoutSubviews()
{
    DebugView->setFrame(bounds());
    // With areas given in a space 320 wide and a view 640 wide, the overlay draws at scale 2.
    // Empty sizes are skipped to avoid dividing by zero.
    if (!areaSpace_.isEmpty() && width() > 0 && height() > 0)
        DebugView->setAreaScale(width() / areaSpace_.width(), height() / areaSpace_.height());
}

void QevMapView::setAreaSpace(const ui::Size& size)
{
    areaSpace_ = size;
    layoutSubviews();
}

void QevMapView::setMapping(const QStringList& mapping, std::function<void()>)
{
    AreaArray.clear();
    for (qsizetype i = 0; i < mapping.size(); ++i)
        AreaArray.push_back(std::make_shared<MapArea>(mapping.at(i), i));
}

void QevMapView::ClearArea() { DebugView->ClearDraw(); }

// The highlight answers a touch: a map coming back into sight (the screen it opened popped)
// shows no part chosen.
void QevMapView::showEvent(QShowEvent* e)
{
    ui::ImageView::showEvent(e);
    ClearArea();
}

void QevMapView::performHitTestOnArea(const ui::Point& point)
{
    // A copy: the handler may give the map new areas.
    const auto areas = AreaArray;
    QPointer<QevMapView> self(this);
    for (const auto& area : areas) {
        if (!area->isAreaSelected(point))
            continue;
        DebugView->MapDrawArea({area});
        if (MapID) {
            // Copied because the handler may replace MapID or destroy the map; in the latter case
            // the loop must stop.
            auto handler = MapID;
            handler(area->areaID());
            if (!self)
                return;
        }
    }
}

void QevMapView::touchesEnded(const ui::Point& location)
{
    update();
    if (PointArray.size() > kMaxPoints)
        PointArray.clear();
    PointArray.append(location);
    performHitTestOnArea(location);
}

void QevMapView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Accepting the press makes Qt send the matching release to this view.
    e->accept();
}

void QevMapView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    ui::Point at = e->position();
    // The inverse of the overlay's scale: x = 300 in a view 640 wide becomes 150 in a space 320
    // wide.
    if (!areaSpace_.isEmpty() && width() > 0 && height() > 0)
        at = ui::Point(at.x() * areaSpace_.width() / width(), at.y() * areaSpace_.height() / height());
    touchesEnded(at);
}
