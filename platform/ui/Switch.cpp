/*
 * An on/off control of fixed size that flips on TouchUpInside and paints its track and knob from
 * on_ and tint_.
 */
#include "Switch.h"

#include <QPainter>

namespace ui {

Switch::Switch(const Rect& frame, QWidget* parent) : Control(Rect(frame.x(), frame.y(), 51, 31), parent)
{
    // The state changes before the event is sent, so a ValueChanged handler already reads the new
    // isOn.
    addTarget(ControlEvent::TouchUpInside, [this](Control*) {
        setOn(!on_);
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    });
}

void Switch::setOn(bool on, bool)
{
    on_ = on;
    update();
}

void Switch::setOnTintColor(const QColor& c)
{
    tint_ = c;
    update();
}

void Switch::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, 1, 49, 29);
    p.setPen(on_ ? Qt::NoPen : QPen(QColor(220, 220, 220), 1.5));
    p.setBrush(on_ ? tint_ : QColor(Qt::white));
    p.drawRoundedRect(track, 14.5, 14.5);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::white);
    // The knob jumps 20 points between its two places.
    p.drawEllipse(QRectF(on_ ? 21.5 : 1.5, 1.5, 28, 28));
}

}  // namespace ui
