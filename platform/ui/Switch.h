#pragma once

#include "Control.h"

namespace ui {

// The phone's on/off switch (51 × 31 points). A tap flips it and sends ValueChanged.
class Switch : public Control {
    Q_OBJECT
public:
    explicit Switch(const Rect& frame = Rect(), QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);  // programmatic: no ValueChanged
    void setOnTintColor(const QColor& c);
    QColor onTintColor() const { return tint_; }

protected:
    void draw(QPainter& p) override;

private:
    bool on_ = false;
    QColor tint_ = QColor(76, 217, 100);
};

}  // namespace ui
