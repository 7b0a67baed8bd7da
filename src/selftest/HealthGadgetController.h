#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"

#include <QStringList>
#include <vector>

// The self-test menu "健康小工具": eight picture buttons with captions, each opening its test.
class HealthGadgetController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BtnAction(ui::Control* sender);

    std::vector<QStringList> ListArray;  // [picture, title, class name]
};
