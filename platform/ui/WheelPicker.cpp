/*
 * Draws wheels of text rows side by side and turns taps and mouse-wheel movement into whole-row
 * steps. Rows are asked for by their offset from the middle one, which is 0, with negative offsets
 * above it. Both kinds of input find their wheel with wheelAt() and end in turnWheel().
 */
#include "WheelPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ui {

// Takes the first wheel whose right edge lies beyond x; the last one gets everything further
// right. With no wheels the result is -1.
int WheelPicker::wheelAt(double x) const
{
    const int last = wheelCount() - 1;
    for (int i = 0; i < last; ++i) {
        if (x < wheelRect(i).right())
            return i;
    }
    return last;
}

QString WheelPicker::shownText(int wheel) const
{
    if (wheel < 0 || wheel >= wheelCount())
        return QString();
    const std::optional<Row> row = wheelRow(wheel, 0);
    return row ? row->text : QString();
}

void WheelPicker::draw(QPainter& p)
{
    const double mid = height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 199, 204), 0.5));
    p.drawLine(QPointF(0, mid - kRowHeight / 2), QPointF(width(), mid - kRowHeight / 2));
    p.drawLine(QPointF(0, mid + kRowHeight / 2), QPointF(width(), mid + kRowHeight / 2));
    // At a height of five rows, 2.5 is cut to 2 and one is added, so rows partly cut off by the
    // edge are drawn too.
    const int rows = static_cast<int>(height() / kRowHeight / 2) + 1;
    for (int wheel = 0; wheel < wheelCount(); ++wheel) {
        const Rect r = wheelRect(wheel);
        for (int k = -rows; k <= rows; ++k) {
            const std::optional<Row> row = wheelRow(wheel, k);
            if (!row)
                continue;
            QColor c = k == 0 ? QColor(Qt::black) : QColor(110, 110, 110);
            if (!row->reachable)
                c = QColor(200, 200, 200);
            // Set last, since assigning a colour resets its alpha. Rows one, two and three steps
            // away get 0.75, 0.5 and 0.25, and none goes lower.
            c.setAlphaF(k == 0 ? 1.0 : std::max(0.25, 1.0 - 0.25 * std::abs(k)));
            p.setPen(c);
            p.setFont(systemFont(k == 0 ? 21 : 18));
            p.drawText(QRectF(r.x(), mid - kRowHeight / 2 + k * kRowHeight, r.width(), kRowHeight), Qt::AlignCenter,
                       row->text);
        }
    }
}

void WheelPicker::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    pressing_ = true;
}

// Dragging turns nothing; only the place of release counts.
void WheelPicker::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void WheelPicker::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressing_) {
        e->ignore();
        return;
    }
    pressing_ = false;
    // Negative above the middle. A release 1.2 rows away gives floor(1.7) = 1 step, 1.6 rows gives
    // 2, with the sign of dy.
    const double dy = e->position().y() - height() / 2;
    if (std::abs(dy) <= kRowHeight / 2)
        return;
    // A tap on a row above or below the middle brings that row to the middle.
    const int steps = static_cast<int>(std::copysign(std::floor((std::abs(dy) + kRowHeight / 2) / kRowHeight), dy));
    turnWheel(wheelAt(e->position().x()), steps);
}

void WheelPicker::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0 || !isEnabled()) {
        e->ignore();
        return;
    }
    e->accept();
    // One row per event, however large the delta; turning up brings in the row above.
    turnWheel(wheelAt(e->position().x()), delta > 0 ? -1 : 1);
}

}  // namespace ui
