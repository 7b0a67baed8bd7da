/*
 * Keeps an hour and a minute in time_ and gives WheelPicker the place and the rows of two wheels.
 * A turn stores the wrapped value, repaints and sends ValueChanged, while setTime changes the same
 * field silently.
 */
#include "TimePicker.h"

#include <QPainter>

namespace ui {

TimePicker::TimePicker(const Rect& frame, QWidget* parent) : WheelPicker(frame, parent)
{
    setBackgroundColor(Qt::white);
    const QTime now = QTime::currentTime();
    time_ = QTime(now.hour(), now.minute());
}

void TimePicker::setTime(const QTime& t)
{
    // An invalid QTime reports -1 for its hour and minute, so it is turned away and the old time
    // stays.
    if (!t.isValid())
        return;
    time_ = QTime(t.hour(), t.minute());
    update();
}

void TimePicker::turnWheel(int wheel, int steps)
{
    if (steps == 0 || wheel < 0 || wheel > 1)
        return;
    // The minute wheel goes round without touching the hour, as on the phone.
    const QTime next = wheel == 0 ? QTime(wrapped(time_.hour() + steps, 24), time_.minute())
                                  : QTime(time_.hour(), wrapped(time_.minute() + steps, 60));
    // A full round, such as 60 steps of the minute wheel, ends on the same time and sends no
    // event.
    if (next == time_)
        return;
    time_ = next;
    update();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

Rect TimePicker::wheelRect(int wheel) const
{
    // The wheels meet at the centre: a width of 320 puts them at 60 to 160 and 160 to 260.
    const double half = width() / 2;
    return Rect(wheel == 0 ? half - 100 : half, 0, 100, height());
}

std::optional<WheelPicker::Row> TimePicker::wheelRow(int wheel, int offset) const
{
    const int value = wheel == 0 ? time_.hour() : time_.minute();
    const int shown = wrapped(value + offset, wheel == 0 ? 24 : 60);
    return Row{QStringLiteral("%1").arg(shown, 2, 10, QLatin1Char('0'))};
}

void TimePicker::draw(QPainter& p)
{
    WheelPicker::draw(p);
    p.setPen(Qt::black);
    p.setFont(systemFont(21));
    p.drawText(QRectF(width() / 2 - 10, height() / 2 - kRowHeight / 2, 20, kRowHeight), Qt::AlignCenter, QStringLiteral(":"));
}

}  // namespace ui
