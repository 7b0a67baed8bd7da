#pragma once

#include "Control.h"

#include <QTime>

namespace ui {

// The phone's date picker in its time mode: an hour wheel (0 to 23) and a minute wheel, each
// going round. A person turns a wheel by tapping above or below its middle line, or with the
// mouse wheel; each turn sends ValueChanged.
class TimePicker : public Control {
    Q_OBJECT
public:
    explicit TimePicker(const Rect& frame = Rect(0, 0, 320, 216), QWidget* parent = nullptr);

    QTime time() const { return time_; }
    void setTime(const QTime& t);  // programmatic: no ValueChanged; seconds are dropped

    // Turns wheel 0 (hours) or 1 (minutes) by steps, as a finger does.
    void turnWheel(int wheel, int steps);

protected:
    void draw(QPainter& p) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    Rect wheelRect(int wheel) const;
    int wheelAt(double x) const { return x < width() / 2 ? 0 : 1; }

    QTime time_;
    bool pressing_ = false;
};

}  // namespace ui
