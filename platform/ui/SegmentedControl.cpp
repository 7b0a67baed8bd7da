/*
 * Paints a row of equally wide titled segments and turns a left-button release into a change of
 * selection. The release position becomes an index for tapSegment, which stores it through
 * setSelectedSegmentIndex and then sends ValueChanged. Both setters only store state and ask for a
 * repaint, and draw reads it back.
 */
#include "SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

SegmentedControl::SegmentedControl(const QStringList& items, const Rect& frame, QWidget* parent)
    : Control(frame, parent), items_(items)
{
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    selected_ = index >= 0 && index < items_.size() ? index : -1;
    update();
}

void SegmentedControl::setTintColor(const QColor& c)
{
    tint_ = c;
    update();
}

void SegmentedControl::tapSegment(int index)
{
    if (!isEnabled() || index < 0 || index >= items_.size() || index == selected_)
        return;
    setSelectedSegmentIndex(index);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || items_.isEmpty() || width() <= 0) {
        Control::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    // The position is scaled to an index: with 3 segments over 300 points, x = 150 gives 150 * 3 /
    // 300 = 1. A release outside the control selects nothing.
    if (rect().contains(e->position().toPoint()))
        tapSegment(int(e->position().x() * items_.size() / width()));
}

void SegmentedControl::draw(QPainter& p)
{
    if (items_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 4, 4);
    p.fillPath(outline, Qt::white);
    const double w = box.width() / items_.size();
    p.save();
    // The clip rounds the outer corners of the fill when the first or last segment is selected.
    p.setClipPath(outline);
    if (selected_ >= 0)
        p.fillRect(QRectF(box.x() + w * selected_, box.y(), w, box.height()), tint_);
    p.restore();
    p.setPen(QPen(tint_, 1));
    p.drawPath(outline);
    for (int i = 1; i < items_.size(); ++i)
        p.drawLine(QPointF(box.x() + w * i, box.top()), QPointF(box.x() + w * i, box.bottom()));
    p.setFont(systemFont(13));
    for (int i = 0; i < items_.size(); ++i) {
        p.setPen(i == selected_ ? Qt::white : tint_);
        p.drawText(QRectF(box.x() + w * i, box.y(), w, box.height()), Qt::AlignCenter, items_.at(i));
    }
}

}  // namespace ui
