#include "DatePicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace ui {

namespace {
constexpr double kRowHeight = 36;
const double kWheelEdges[] = {0.0, 0.42, 0.71, 1.0};

int wrap(int value, int count) { return ((value % count) + count) % count; }
}  // namespace

DatePicker::DatePicker(const Rect& frame, QWidget* parent)
    : Control(frame, parent), date_(QDateTime::currentDateTime())
{
    setBackgroundColor(Qt::white);
}

void DatePicker::setDatePickerMode(DatePickerMode m)
{
    mode_ = m;
    update();
}

void DatePicker::setLocale(const QLocale& l)
{
    locale_ = l;
    update();
}

void DatePicker::setMinimumDate(const QDateTime& d)
{
    min_ = d.isValid() ? d.toLocalTime() : QDateTime();
    date_ = clamped(date_);
    update();
}

void DatePicker::setMaximumDate(const QDateTime& d)
{
    max_ = d.isValid() ? d.toLocalTime() : QDateTime();
    date_ = clamped(date_);
    update();
}

void DatePicker::setDate(const QDateTime& d, bool)
{
    if (!d.isValid())
        return;
    date_ = clamped(d.toLocalTime());
    update();
}

QDateTime DatePicker::clamped(const QDateTime& d) const
{
    if (min_.isValid() && d < min_)
        return min_;
    if (max_.isValid() && d > max_)
        return max_;
    return d;
}

QDate DatePicker::shifted(const QDate& day, int wheel, int steps)
{
    switch (wheel) {
    case 0:
        return day.addYears(steps);
    case 1: {
        // The month and day wheels go round without touching the wheels to their left.
        const int month = wrap(day.month() - 1 + steps, 12) + 1;
        const QDate first(day.year(), month, 1);
        return QDate(day.year(), month, std::min(day.day(), first.daysInMonth()));
    }
    case 2:
        return QDate(day.year(), day.month(), wrap(day.day() - 1 + steps, day.daysInMonth()) + 1);
    default:
        return day;
    }
}

void DatePicker::turnWheel(int wheel, int steps)
{
    if (steps == 0 || wheel < 0 || wheel > 2)
        return;
    const QDate day = shifted(date_.date(), wheel, steps);
    if (!day.isValid())
        return;
    const QDateTime next = clamped(QDateTime(day, date_.time()));
    if (next == date_)
        return;
    date_ = next;
    update();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

Rect DatePicker::wheelRect(int wheel) const
{
    const double w = width();
    return Rect(w * kWheelEdges[wheel], 0, w * (kWheelEdges[wheel + 1] - kWheelEdges[wheel]), height());
}

int DatePicker::wheelAt(double x) const
{
    for (int i = 0; i < 3; ++i)
        if (x < width() * kWheelEdges[i + 1])
            return i;
    return 2;
}

QString DatePicker::wheelText(int wheel, const QDate& day) const
{
    const bool chinese = locale_.language() == QLocale::Chinese;
    switch (wheel) {
    case 0:
        return chinese ? QStringLiteral("%1年").arg(day.year()) : QString::number(day.year());
    case 1:
        return chinese ? QStringLiteral("%1月").arg(day.month()) : locale_.monthName(day.month(), QLocale::ShortFormat);
    default:
        return chinese ? QStringLiteral("%1日").arg(day.day()) : QString::number(day.day());
    }
}

void DatePicker::draw(QPainter& p)
{
    const double mid = height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 199, 204), 0.5));
    p.drawLine(QPointF(0, mid - kRowHeight / 2), QPointF(width(), mid - kRowHeight / 2));
    p.drawLine(QPointF(0, mid + kRowHeight / 2), QPointF(width(), mid + kRowHeight / 2));
    const int rows = static_cast<int>(height() / kRowHeight / 2) + 1;
    const QDate today = date_.date();
    for (int wheel = 0; wheel < 3; ++wheel) {
        const Rect r = wheelRect(wheel);
        for (int k = -rows; k <= rows; ++k) {
            const QDate day = shifted(today, wheel, k);
            if (!day.isValid())
                continue;
            const QDateTime at(day, date_.time());
            const bool reachable = (!min_.isValid() || at.date() >= min_.date()) && (!max_.isValid() || at.date() <= max_.date());
            QColor c = k == 0 ? QColor(Qt::black) : QColor(110, 110, 110);
            if (!reachable)
                c = QColor(200, 200, 200);
            c.setAlphaF(k == 0 ? 1.0 : std::max(0.25, 1.0 - 0.25 * std::abs(k)));
            p.setPen(c);
            p.setFont(systemFont(k == 0 ? 21 : 18));
            p.drawText(QRectF(r.x(), mid - kRowHeight / 2 + k * kRowHeight, r.width(), kRowHeight), Qt::AlignCenter,
                       wheelText(wheel, day));
        }
    }
}

void DatePicker::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    pressing_ = true;
}

void DatePicker::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void DatePicker::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressing_) {
        e->ignore();
        return;
    }
    pressing_ = false;
    const double dy = e->position().y() - height() / 2;
    if (std::abs(dy) <= kRowHeight / 2)
        return;
    // A tap on a row above or below the middle brings that row to the middle.
    const int steps = static_cast<int>(std::copysign(std::floor((std::abs(dy) + kRowHeight / 2) / kRowHeight), dy));
    turnWheel(wheelAt(e->position().x()), steps);
}

void DatePicker::wheelEvent(QWheelEvent* e)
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
