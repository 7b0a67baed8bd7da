#pragma once

#include "WheelPicker.h"

#include <QDateTime>
#include <QLocale>

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime };

// The phone's date picker: wheels for year, month and day (the day mode is the one built so
// far; the others show the same wheels). The date never leaves the range between the minimum
// and the maximum date; a day that does not exist in the new month becomes the month's last day.
class DatePicker : public WheelPicker {
    Q_OBJECT
public:
    explicit DatePicker(const Rect& frame = Rect(0, 0, 320, 216), QWidget* parent = nullptr);

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode m);
    // The app is Chinese: every picker shows its wheels in Chinese, whatever the machine's
    // locale.
    QLocale locale() const { return locale_; }

    QDateTime minimumDate() const { return min_; }
    void setMinimumDate(const QDateTime& d);  // invalid: no lower limit
    QDateTime maximumDate() const { return max_; }
    void setMaximumDate(const QDateTime& d);  // invalid: no upper limit

    // The chosen moment; in the day mode its day counts, in the device's time zone.
    QDateTime date() const { return date_; }
    void setDate(const QDateTime& d, bool animated = false);  // programmatic: no ValueChanged

    // Turns wheel 0 (year), 1 (month) or 2 (day) by steps.
    void turnWheel(int wheel, int steps) override;

protected:
    int wheelCount() const override { return 3; }
    Rect wheelRect(int wheel) const override;
    std::optional<Row> wheelRow(int wheel, int offset) const override;

private:
    QDateTime clamped(const QDateTime& d) const;
    QString wheelText(int wheel, const QDate& day) const;
    static QDate shifted(const QDate& day, int wheel, int steps);

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    QLocale locale_{QLocale::Chinese, QLocale::China};
    QDateTime min_, max_;
    QDateTime date_;
};

}  // namespace ui
