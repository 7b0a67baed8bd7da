#pragma once

#include "Tools/TalvoViewStyle.h"

#include <QStringList>

namespace ui {
class Control;
}

// The health-records menu: six picture buttons, each opening one kind of record.
class HealthRecordsMainViewController : public TalvoViewStyle {
public:
    HealthRecordsMainViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void logoAct(ui::Control* sender);

    const QStringList pageArray;
};
