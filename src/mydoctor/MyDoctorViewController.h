#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"

// "添加我的医生": typing an invitation code; the doctor it names is confirmed on the next screen.
class MyDoctorViewController : public TalvoViewStyle {
public:
    MyDoctorViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void presAct();

    ui::TextField* code = nullptr;
    ui::Button* confirmButton = nullptr;

private:
    bool asking_ = false;  // a lookup is under way
};
