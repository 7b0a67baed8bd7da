#pragma once

#include "support/Screens.h"

#include "Tools/GeneralClass.h"

#include "ui/Recorder.h"

#include <gtest/gtest.h>

namespace selftesttest {

// The app's blue navigation bars, as the launch sets them.
inline void themeBars()
{
    ui::NavigationBar::setAppearanceBackgroundImage(GeneralClass::CreateImageWithColor(ui::rgb(0, 63, 152)));
}

// Waits until the top screen has slid fully into place (before a screenshot).
inline bool settle(const std::shared_ptr<ui::NavigationController>& nav)
{
    return testsupport::waitUntil([&] {
        auto* v = nav->topViewController()->view();
        return testsupport::isShown(v) && v->frame().x() == 0;
    });
}

// The latest alert: an input check, titled "提示" with the single button "确定"; answered.
inline void expectAlert(const QString& message)
{
    const auto& alerts = ui::Recorder::instance().alerts;
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.back().message, message);
    EXPECT_EQ(alerts.back().buttons, QStringList{QStringLiteral("确定")});
    testsupport::tapAlertButton(0);
}

}  // namespace selftesttest
