/*
 * Turns mouse input into touch-style control events and runs the actions registered for them. A
 * left press starts tracking, moves report dragging in or out, and a release or cancelTracking()
 * ends it; moves and releases without a tracked press are ignored. Every change of a state flag
 * asks for a repaint, and state() reduces the flags to one value.
 */
#include "Control.h"

#include <QMouseEvent>
#include <QPointer>

namespace ui {

Control::Control(const Rect& frame, QWidget* parent) : View(frame, parent) {}

void Control::addTarget(ControlEvent event, Action action) { targets_.emplace_back(event, std::move(action)); }

void Control::removeAllTargets() { targets_.clear(); }

void Control::sendActionsForControlEvents(ControlEvent event)
{
    // Copy: an action may change the targets or close the screen that holds this control.
    const auto targets = targets_;
    // An action may delete this control, so the guard is checked before each further one. Because
    // the list is a copy, removeAllTargets() inside an action does not stop the actions left in
    // this round.
    QPointer<Control> self(this);
    for (const auto& [e, action] : targets) {
        if (!self)
            return;
        if (e == event && action)
            action(this);
    }
}

void Control::setEnabled(bool on)
{
    enabled_ = on;
    update();
}

void Control::setSelected(bool on)
{
    selected_ = on;
    update();
}

void Control::setHighlighted(bool on)
{
    highlighted_ = on;
    update();
}

ControlState Control::state() const
{
    // The order is the precedence: disabled hides highlighted, which hides selected.
    if (!enabled_)
        return ControlState::Disabled;
    if (highlighted_)
        return ControlState::Highlighted;
    if (selected_)
        return ControlState::Selected;
    return ControlState::Normal;
}

void Control::tap()
{
    if (!enabled_ || !isVisibleTo(window()) || !userInteractionEnabled())
        return;
    // The TouchDown action may destroy the control, and the lines after it touch members.
    QPointer<Control> self(this);
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    if (!self)
        return;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

void Control::cancelTracking()
{
    if (!tracking_)
        return;
    // Cleared before the actions run, so a release that follows, or a nested cancel, does nothing.
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void Control::mousePressEvent(QMouseEvent* e)
{
    if (!enabled_ || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::mouseMoveEvent(QMouseEvent* e)
{
    if (!tracking_) {
        e->ignore();
        return;
    }
    // The phone keeps a touch "inside" up to 70 points beyond the edge.
    const bool inside = QRectF(rect()).adjusted(-70, -70, 70, 70).contains(e->position());
    // Enter and exit are sent only on a crossing. For a control 100 wide, x = 165 is still inside
    // and x = 175 is outside.
    if (inside != inside_) {
        inside_ = inside;
        setHighlighted(inside);
        sendActionsForControlEvents(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    } else {
        sendActionsForControlEvents(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
    }
}

void Control::mouseReleaseEvent(QMouseEvent* e)
{
    if (!tracking_) {
        e->ignore();
        return;
    }
    tracking_ = false;
    setHighlighted(false);
    // Uses the side found by the last press or move, not the release position.
    sendActionsForControlEvents(inside_ ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

// Qt delivers the second press of a quick pair as a double click; without this, the second tap
// would be lost.
void Control::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

}  // namespace ui
