#pragma once

#include "Control.h"

#include <QDateTime>
#include <QLocale>

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime };

// The phone's date picker: wheels for year, month and day (the day mode is the one built so
// far; the others show the same wheels). A person turns a wheel by tapping above or below its
// middle line, or with the mouse wheel; each turn that changes the date sends ValueChanged. The
// date never leaves the range between the minimum and the maximum date; a day that does not
// exist in the new month becomes the month's last day.
class DatePicker : public Control {
    Q_OBJECT
public:
    explicit DatePicker(const Rect& frame = Rect(0, 0, 320, 216), QWidget* parent = nullptr);

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode m);
    QLocale locale() const { return locale_; }
    void setLocale(const QLocale& l);

    QDateTime minimumDate() const { return min_; }
    void setMinimumDate(const QDateTime& d);  // invalid: no lower limit
    QDateTime maximumDate() const { return max_; }
    void setMaximumDate(const QDateTime& d);  // invalid: no upper limit

    // The chosen moment; in the day mode its day counts, in the device's time zone.
    QDateTime date() const { return date_; }
    void setDate(const QDateTime& d, bool animated = false);  // programmatic: no ValueChanged

    // Turns wheel 0 (year), 1 (month) or 2 (day) by steps, as a finger does.
    void turnWheel(int wheel, int steps);

protected:
    void draw(QPainter& p) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QDateTime clamped(const QDateTime& d) const;
    int wheelAt(double x) const;
    Rect wheelRect(int wheel) const;
    QString wheelText(int wheel, const QDate& day) const;
    static QDate shifted(const QDate& day, int wheel, int steps);

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    QLocale locale_;
    QDateTime min_, max_;
    QDateTime date_;
    bool pressing_ = false;
};

}  // namespace ui
