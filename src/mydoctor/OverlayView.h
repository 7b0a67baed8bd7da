#pragma once

#include "ui/Timer.h"
#include "ui/View.h"

#include <memory>

// The frame drawn over the barcode reader's camera picture: a black outline where the code
// goes, and a cross that fades out over it every second while the overlay is on screen.
class OverlayView : public ui::View {
    Q_OBJECT
public:
    explicit OverlayView(const ui::Rect& frame = ui::Rect(), QWidget* parent = nullptr);
    ~OverlayView() override;

    // The outline's rectangle (its lines' centres): 260 × 200, centred 60 points above the middle.
    ui::Rect frameRect() const;
    void fire();
    bool isTicking() const { return timer_ && timer_->isValid(); }

protected:
    void draw(QPainter& p) override;
    void hideEvent(QHideEvent* e) override;

private:
    void stopTimer();
    std::shared_ptr<ui::Timer> timer_;
};
