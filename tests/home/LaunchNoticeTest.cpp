// A failure during the launch picture: the home screen's first requests fail before the
// window shows, and their notice must still be seen there for its whole stay.
#include "support/LoopbackApi.h"
#include "support/Screens.h"
#include "support/ScopedEnv.h"

#include "app/AppDelegate.h"

#include "ui/Application.h"
#include "ui/ProgressOverlay.h"
#include "ui/Recorder.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

bool noticeShown(const QString& title)
{
    for (auto* o : ui::ProgressOverlay::onScreen())
        if (o->title() == title)
            return true;
    return false;
}

}  // namespace

TEST(LaunchNotice, ANetworkFailureUnderTheLaunchPictureStaysItsFullTimeOnTheHomeScreen)
{
    // Neither the api server nor the public host can be reached: "网络断开".
    ScopedEnv url("LANYI_API_URL", LoopbackApi::refusedUrl().toUtf8());
    ScopedEnv publicHost("LANYI_PROBE_PUBLIC_HOST", LoopbackApi::refusedHostPort().toUtf8());
    ScopedEnv serverHost("LANYI_PROBE_SERVER_HOST", LoopbackApi::refusedHostPort().toUtf8());
    ScopedEnv launchWait("LANYI_LAUNCH_WAIT", QByteArray("4"));

    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(ui::Application::shared()));
    auto failed = [] {
        for (const auto& n : ui::Recorder::instance().notices)
            if (n.title == QStringLiteral("网络断开") && n.details == QStringLiteral("请检查您的网络连接！"))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(failed, 10000));
    ASSERT_FALSE(delegate->window->isVisible()) << "the failure should come under the launch picture";

    ASSERT_TRUE(waitUntil([&] { return delegate->window->isVisible(); }, 15000));
    QElapsedTimer seen;
    seen.start();
    EXPECT_TRUE(noticeShown(QStringLiteral("网络断开")));
    grab(delegate->window.get(), QStringLiteral("home-launch-failure-notice"));
    EXPECT_TRUE(waitUntil([] { return !noticeShown(QStringLiteral("网络断开")); }, 15000));
    EXPECT_GE(seen.elapsed(), 2000);
    delegate->window.reset();
}
