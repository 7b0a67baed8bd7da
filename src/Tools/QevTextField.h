#pragma once

#include "ui/TextField.h"

// A text field with a thin grey border, slightly rounded, and inner text margins.
class QevTextField : public ui::TextField {
    Q_OBJECT
public:
    explicit QevTextField(const ui::Rect& frame = ui::Rect(), QWidget* parent = nullptr);

    // 0 means the default: 10 across, 2 down.
    double dx() const { return _dx; }
    void setDx(double dx);
    double dy() const { return _dy; }
    void setDy(double dy);

    // The text starts at the margins and keeps the full height below them.
    ui::Rect textRectForBounds(const ui::Rect& bounds) const override;
    ui::Rect editingRectForBounds(const ui::Rect& bounds) const { return textRectForBounds(bounds); }

private:
    void applyMargins();
    double _dx = 0;
    double _dy = 0;
};
