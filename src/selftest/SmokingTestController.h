#pragma once

#include "SelfTestViews.h"

#include <array>

// Days of life lost to smoking, by years, cigarettes a day and tar level.
class SmokingTestController : public selftest::FormScreen {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BtnAct();
    void BtnAct1();
    void BtnAct2();
    void BtnAct3();

    QevTextField* TimeField = nullptr;
    QevTextField* CountField = nullptr;
    std::array<ui::Button*, 3> TarBtns{};  // beside "高", "中", "低"

protected:
    ui::Point offsetForField(ui::TextField* f) const override { return ui::Point(0, (f->tag() - 1) * 116); }

private:
    void selectTar(int index);
};
