// What a person saw is kept in memory only while recording is on; the analytics log is
// written either way, off the main thread.
#include "support/Screens.h"

#include "analytics/Analytics.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Recorder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(Recording, SwitchedOffKeepsNothingInMemoryWhileTheLogStillGrows)
{
    struct Restore {
        ~Restore() { ui::Recorder::setRecording(true); }
    } restore;
    ui::Recorder::setRecording(false);
    showScreen(std::make_shared<ui::ViewController>());
    ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("正在开发中..."), QStringLiteral("确定"));
    ui::Application::shared().openURL(QUrl(QStringLiteral("tel:057186690000")));
    analytics::beginLogPageView(QStringLiteral("AboutUsViewController"));
    analytics::event(QStringLiteral("AboutUsViewController"));

    const auto& seen = ui::Recorder::instance();
    EXPECT_TRUE(seen.alerts.empty());
    EXPECT_TRUE(seen.openedUrls.empty());
    EXPECT_TRUE(analytics::records().empty());
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);  // shown all the same

    analytics::flush();
    QFile log(analytics::logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().trimmed().split('\n').size(), 2);

    ui::Recorder::setRecording(true);
    analytics::event(QStringLiteral("AboutUsViewController"));
    EXPECT_EQ(analytics::records().size(), 1u);
}
