/*
 * Keeps one local date and time and presents its day on three wheels. A turn passes through
 * shifted() to get the new day and clamped() to hold it within the limits, and sends ValueChanged
 * only if the result differs. Setting the date or a limit clamps too, but sends nothing. The rows
 * come from the same shifted(), so they show the day a turn would aim for.
 */
#include "DatePicker.h"

namespace ui {

namespace {
// Wheel edges as fractions of the width: at 320 points, the month wheel starts at 134.4 and is
// 92.8 wide.
const double kWheelEdges[] = {0.0, 0.42, 0.71, 1.0};
}  // namespace

DatePicker::DatePicker(const Rect& frame, QWidget* parent)
    : WheelPicker(frame, parent), date_(QDateTime::currentDateTime())
{
    setBackgroundColor(Qt::white);
}

void DatePicker::setDatePickerMode(DatePickerMode m)
{
    mode_ = m;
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
    // The minimum is tested first, so it wins should the limits cross.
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
        // addYears() turns 29 February into 28 February when the target year is not a leap year.
        return day.addYears(steps);
    case 1: {
        // The month and day wheels go round without touching the wheels to their left.
        const int month = wrapped(day.month() - 1 + steps, 12) + 1;
        // The first of the month always exists, so it can give the month's length: one step on
        // from 31 January becomes 28 or 29 February.
        const QDate first(day.year(), month, 1);
        return QDate(day.year(), month, std::min(day.day(), first.daysInMonth()));
    }
    case 2:
        return QDate(day.year(), day.month(), wrapped(day.day() - 1 + steps, day.daysInMonth()) + 1);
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
    // The time of day is kept unless a limit applies, in which case the limit's own time comes
    // with it. With a maximum on 10 June, turning 9 June by three days lands on that maximum;
    // turning again changes nothing and sends no event.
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

std::optional<WheelPicker::Row> DatePicker::wheelRow(int wheel, int offset) const
{
    const QDate day = shifted(date_.date(), wheel, offset);
    if (!day.isValid())
        return std::nullopt;
    // Compares days only, so the day of a limit counts as reachable whatever its time. Rows out of
    // range are still returned, marked as unreachable.
    const bool reachable = (!min_.isValid() || day >= min_.date()) && (!max_.isValid() || day <= max_.date());
    return Row{wheelText(wheel, day), reachable};
}

}  // namespace ui
