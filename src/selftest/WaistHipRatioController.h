/*
 * Declares a form whose sex choice is held only in the selected state of its two buttons.
 */
#pragma once

#include "SelfTestViews.h"

// Waist-hip ratio with the bands of the chosen sex.
class WaistHipRatioController : public selftest::FormScreen {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void button_action();
    void button1_action();
    void button2_action();

    QevTextField* UpField = nullptr;
    QevTextField* DownField = nullptr;
    ui::Button* MenBtn = nullptr;
    ui::Button* WomBtn = nullptr;

protected:
    // Leaves 10 above the edited field: one at y 65 scrolls to 55, one at y 123 to 113.
    ui::Point offsetForField(ui::TextField* f) const override { return ui::Point(0, f->frame().y() - 10); }
};
