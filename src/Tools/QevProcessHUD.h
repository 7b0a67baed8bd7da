#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

// A transparent frame holding one picture view of its size, for a progress picture.
class QevProcessHUD : public ui::View {
    Q_OBJECT
public:
    explicit QevProcessHUD(const ui::Rect& frame = ui::Rect(), QWidget* parent = nullptr);

    ui::ImageView* BackgroundView() const { return BackgroundView_; }

private:
    ui::ImageView* BackgroundView_;
};
