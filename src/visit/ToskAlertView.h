#pragma once

#include "ui/Button.h"

namespace ui {
class Label;
class TextView;
}  // namespace ui

// The doctor-introduction popup: a white box titled "医生简介" over the dimmed screen; a tap
// on the dimmed screen closes it.
class ToskAlertView : public ui::Button {
    Q_OBJECT
public:
    ToskAlertView();
    explicit ToskAlertView(const QString& summary);  // initWithSummary

    void show();     // onto the key window, above every screen
    void dismiss();  // off the window; the popup is gone

    ui::View* popupView = nullptr;
    ui::View* topView = nullptr;
    ui::Label* titleLabel = nullptr;
    ui::TextView* summaryTextView = nullptr;
};
