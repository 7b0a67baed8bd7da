#include "TimePicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace ui {

namespace {
constexpr double kRowHeight = 36;
int wrap(int value, int count) { return ((value % count) + count) % count; }
}  // namespace

TimePicker::TimePicker(const Rect& frame, QWidget* parent) : Control(frame, parent)
{
    setBackgroundColor(Qt::white);
    const QTime now = QTime::currentTime();
    time_ = QTime(now.hour(), now.minute());
}

void TimePicker::setTime(const QTime& t)
{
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
    const QTime next = wheel == 0 ? QTime(wrap(time_.hour() + steps, 24), time_.minute())
                                  : QTime(time_.hour(), wrap(time_.minute() + steps, 60));
    if (next == time_)
        return;
    time_ = next;
    update();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

Rect TimePicker::wheelRect(int wheel) const
{
    const double half = width() / 2;
    return Rect(wheel == 0 ? half - 100 : half, 0, 100, height());
}

void TimePicker::draw(QPainter& p)
{
    const double mid = height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 199, 204), 0.5));
    p.drawLine(QPointF(0, mid - kRowHeight / 2), QPointF(width(), mid - kRowHeight / 2));
    p.drawLine(QPointF(0, mid + kRowHeight / 2), QPointF(width(), mid + kRowHeight / 2));
    const int rows = static_cast<int>(height() / kRowHeight / 2) + 1;
    for (int wheel = 0; wheel < 2; ++wheel) {
        const Rect r = wheelRect(wheel);
        const int value = wheel == 0 ? time_.hour() : time_.minute();
        for (int k = -rows; k <= rows; ++k) {
            QColor c = k == 0 ? QColor(Qt::black) : QColor(110, 110, 110);
            c.setAlphaF(k == 0 ? 1.0 : std::max(0.25, 1.0 - 0.25 * std::abs(k)));
            p.setPen(c);
            p.setFont(systemFont(k == 0 ? 21 : 18));
            const int shown = wrap(value + k, wheel == 0 ? 24 : 60);
            p.drawText(QRectF(r.x(), mid - kRowHeight / 2 + k * kRowHeight, r.width(), kRowHeight), Qt::AlignCenter,
                       QStringLiteral("%1").arg(shown, 2, 10, QLatin1Char('0')));
        }
    }
    p.setPen(Qt::black);
    p.setFont(systemFont(21));
    p.drawText(QRectF(width() / 2 - 10, mid - kRowHeight / 2, 20, kRowHeight), Qt::AlignCenter, QStringLiteral(":"));
}

void TimePicker::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    pressing_ = true;
}

void TimePicker::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void TimePicker::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressing_) {
        e->ignore();
        return;
    }
    pressing_ = false;
    const double dy = e->position().y() - height() / 2;
    if (std::abs(dy) <= kRowHeight / 2)
        return;
    const int steps = static_cast<int>(std::copysign(std::floor((std::abs(dy) + kRowHeight / 2) / kRowHeight), dy));
    turnWheel(wheelAt(e->position().x()), steps);
}

void TimePicker::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0 || !isEnabled()) {
        e->ignore();
        return;
    }
    e->accept();
    turnWheel(wheelAt(e->position().x()), delta > 0 ? -1 : 1);
}

}  // namespace ui
