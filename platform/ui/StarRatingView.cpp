/*
 * Shows a score as five stars, painted once in grey and again in gold under a clip. The score is
 * not stored: setScore turns it into fill_, a width in points, and score divides it back by the
 * star size, which is the height of the frame. A tap goes through setScore as well and then
 * reports the whole number of stars.
 */
#include "StarRatingView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
QPainterPath starPath(double x, double size)
{
    QPainterPath path;
    const double cx = x + size / 2, cy = size / 2, outer = size * 0.48, inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart from the top, alternate between the outer and inner
        // radius.
        const double r = (i % 2) ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}
}  // namespace

StarRatingView::StarRatingView(const Rect& frame, QWidget* parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
}

void StarRatingView::setFillWidth(double points)
{
    fill_ = std::clamp(points, 0.0, frame().width());
    update();
}

void StarRatingView::setScore(double stars)
{
    // NaN would pass through the clamp in setFillWidth, as its comparisons are all false.
    if (!std::isfinite(stars))
        stars = 0;
    setFillWidth(stars * frame().height());
}

double StarRatingView::score() const { return frame().height() > 0 ? fill_ / frame().height() : 0; }

void StarRatingView::tapAt(double x)
{
    if (!editable_ || frame().height() <= 0)
        return;
    // With stars 20 points wide, x = 45 gives int(2.25) + 1 = 3. The clamp means a tap can't set
    // zero stars.
    const int stars = std::clamp(int(x / frame().height()) + 1, 1, 5);
    setScore(stars);
    if (onChange_)
        onChange_(stars);
}

void StarRatingView::mouseReleaseEvent(QMouseEvent* e)
{
    if (editable_)
        tapAt(e->position().x());
    View::mouseReleaseEvent(e);
}

void StarRatingView::draw(QPainter& p)
{
    const double size = frame().height();
    QPainterPath all;
    for (int i = 0; i < 5; ++i)
        all.addPath(starPath(i * size, size));
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(all, QColor(214, 214, 214));
    p.save();
    p.setClipRect(QRectF(0, 0, fill_, size));
    p.fillPath(all, QColor(255, 176, 0));
    p.restore();
}

}  // namespace ui
