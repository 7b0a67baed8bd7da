/*
 * Stacks day wheels and time wheels in the same place and shows one set at a time, combining both
 * into a single moment.
 */
#include "DateTimePanel.h"

namespace ui {

DateTimePanel::DateTimePanel(const Rect& area, QWidget* parent) : Button(area, parent)
{
    setBackgroundColor(Qt::transparent);
    // Measured from the bottom edge: in an area 460 high, the wheels start at 280 and the button
    // at 240.
    const double h = area.height();
    day_ = add<DatePicker>(Rect(0, h - 180, 320, 200));
    day_->setDatePickerMode(DatePickerMode::Date);
    day_->setBackgroundColor(Qt::white);
    time_ = add<TimePicker>(Rect(0, h - 180, 320, 200));
    time_->setBackgroundColor(Qt::white);
    done_ = add<Button>(Rect(0, h - 220, 320, 45));
    done_->setTitle(QStringLiteral("完  成"));
    done_->setTitleColor(rgb(0, 63, 152));
    done_->setBackgroundColor(Qt::white);
    // Must follow the creation of both pickers, since it hides one of them.
    setMode(DatePickerMode::Date);
}

void DateTimePanel::setMode(DatePickerMode m)
{
    mode_ = m;
    day_->setDatePickerMode(m);
    day_->setHidden(m == DatePickerMode::Time);
    time_->setHidden(m != DatePickerMode::Time);
}

QDateTime DateTimePanel::date() const { return QDateTime(day_->date().toLocalTime().date(), time_->time()); }

void DateTimePanel::setDate(const QDateTime& d)
{
    if (!d.isValid())
        return;
    // Both pickers are set whatever the mode, so switching modes keeps the moment.
    day_->setDate(d);
    time_->setTime(d.toLocalTime().time());
}

}  // namespace ui
