#pragma once

#include "SelfTestViews.h"

// BMI from age, height and weight, with the adult or child bands.
class BMIvaluesController : public selftest::FormScreen {
public:
    void viewDidLoad() override;
    void BtnAct();

    QevTextField* TextField1 = nullptr;
    QevTextField* TextField2 = nullptr;
    QevTextField* TextField3 = nullptr;
    float age = 0, hei = 0, wei = 0;

protected:
    ui::Point offsetForField(ui::TextField* f) const override { return ui::Point(0, (f->tag() - 1) * 75); }
};
