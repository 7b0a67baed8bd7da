#pragma once

#include "Control.h"

#include <optional>

namespace ui {

// The phone's picker wheels side by side, each showing its chosen row on the middle line. A
// person turns a wheel by tapping above or below that line, or with the mouse wheel; each turn
// that changes the value sends ValueChanged. Subclasses say what a wheel shows and what turning
// it does.
class WheelPicker : public Control {
    Q_OBJECT
public:
    using Control::Control;

    // Turns a wheel by steps, as a finger does.
    virtual void turnWheel(int wheel, int steps) = 0;
    // What a wheel shows on its middle line.
    QString shownText(int wheel) const;

protected:
    struct Row {
        QString text;
        bool reachable = true;  // a row outside the allowed range is shown faded
    };

    virtual int wheelCount() const = 0;
    virtual Rect wheelRect(int wheel) const = 0;
    // The row `offset` rows from the middle of a wheel; none where there is no such row.
    virtual std::optional<Row> wheelRow(int wheel, int offset) const = 0;

    void draw(QPainter& p) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    static constexpr double kRowHeight = 36;
    // A wheel goes round: the value one past its last row is its first.
    static int wrapped(int value, int count) { return ((value % count) + count) % count; }

private:
    int wheelAt(double x) const;

    bool pressing_ = false;
};

}  // namespace ui
