#pragma once

#include "Button.h"
#include "DatePicker.h"
#include "TimePicker.h"

namespace ui {

// A picker in a panel: a transparent button over the whole content area (a tap on it outside the
// picker closes the panel: its TouchUpInside), holding a white picker 200 points high at the
// bottom and a "完  成" button above it. The panel shows the day wheels or the time wheels by its
// mode and keeps one moment: the day from the one, the time of day from the other. The screen
// hides and shows the panel and wires both buttons.
class DateTimePanel : public Button {
    Q_OBJECT
public:
    explicit DateTimePanel(const Rect& area, QWidget* parent = nullptr);

    DatePickerMode mode() const { return mode_; }
    void setMode(DatePickerMode m);
    // The chosen moment, wall-clock in the device's zone.
    QDateTime date() const;
    void setDate(const QDateTime& d);

    DatePicker* datePicker() const { return day_; }
    TimePicker* timePicker() const { return time_; }
    Button* doneButton() const { return done_; }

private:
    DatePickerMode mode_ = DatePickerMode::Date;
    DatePicker* day_;
    TimePicker* time_;
    Button* done_;
};

}  // namespace ui
