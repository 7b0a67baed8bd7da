#pragma once

#include "WheelPicker.h"

#include <QTime>

namespace ui {

// The phone's date picker in its time mode: an hour wheel (0 to 23) and a minute wheel, each
// going round.
class TimePicker : public WheelPicker {
    Q_OBJECT
public:
    explicit TimePicker(const Rect& frame = Rect(0, 0, 320, 216), QWidget* parent = nullptr);

    QTime time() const { return time_; }
    void setTime(const QTime& t);  // programmatic: no ValueChanged; seconds are dropped

    // Turns wheel 0 (hours) or 1 (minutes) by steps.
    void turnWheel(int wheel, int steps) override;

protected:
    int wheelCount() const override { return 2; }
    Rect wheelRect(int wheel) const override;
    std::optional<Row> wheelRow(int wheel, int offset) const override;
    void draw(QPainter& p) override;

private:
    QTime time_;
};

}  // namespace ui
