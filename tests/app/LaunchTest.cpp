/*
 * Checks what a launch does to the shared state, when its window appears and which libraries it
 * brings in. The in-process tests hand the shared application to a new AppDelegate, then look at
 * the globals, the window and the root controller while waitUntil() turns the run loop. They drop
 * the delegate's window at the end, since the globals and the application outlive a single test.
 * Library loading is looked at from two sides: the memory map of the test process itself, and the
 * loader's report from the program started on its own.
 */
#include "support/ScopedEnv.h"
#include "support/Screens.h"

#include "app/AppDelegate.h"
#include "core/Globals.h"

#include "map/MapManager.h"
#include "media/BarcodeReader.h"
#include "ui/Dispatch.h"
#include "ui/NavigationController.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(Launch, ResetsTheSharedStateAndShowsTheHomeAfterTheLaunchWait)
{
    // Flags, user, symptom and badge first get values that a launch must not leave, so the checks
    // below see a real reset and not just the initial values.
    loginFlag = true;
    userInfoDict = {{"S", "old"}};
    triageMainSymptomId = "12";
    triageReturnFlag = true;
    ui::Application::shared().setIconBadgeNumber(3);

    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(ui::Application::shared()));
    EXPECT_FALSE(loginFlag);
    EXPECT_FALSE(triageReturnFlag);
    EXPECT_TRUE(userInfoDict.isEmpty());
    EXPECT_TRUE(appointSelectDict.isEmpty());
    EXPECT_TRUE(versionInfoDict.isEmpty());
    EXPECT_EQ(triageMainSymptomId, "");
    EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), 0);
    ASSERT_TRUE(mapManager);
    EXPECT_TRUE(mapManager->isStarted());

    // The window waits under the launch picture while the run loop keeps turning.
    EXPECT_FALSE(delegate->window->isVisible());
    bool turned = false;
    ui::dispatchMain([&] { turned = true; });
    // The block can run only if the launch wait leaves the loop free; a blocking sleep would keep
    // turned false. The window is checked again afterwards, so the block is known to have run
    // during the wait.
    EXPECT_TRUE(waitUntil([&] { return turned; }, 500));
    EXPECT_FALSE(delegate->window->isVisible());
    ASSERT_TRUE(waitUntil([&] { return delegate->window->isVisible(); }, 4000));

    auto* nav = dynamic_cast<ui::NavigationController*>(delegate->window->rootViewController().get());
    ASSERT_NE(nav, nullptr);
    const QImage bar = ui::NavigationBar::appearanceBackgroundImage().qimage();
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar.pixelColor(0, 0), QColor(0, 63, 152));
    delegate->window.reset();
}

TEST(Launch, StyleChooserButtonsAreBuiltButNeverShown)
{
    auto delegate = std::make_shared<AppDelegate>();
    delegate->didFinishLaunchingWithOptions(ui::Application::shared());
    const QStringList titles{"临江风格", "远帆风格", "松岩风格"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* b = buttonTitled(delegate->RootViewController->view(), titles[tag]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->tag(), tag);
        // The tops are 70 apart: 150, 220 and 290 for tags 0, 1 and 2.
        EXPECT_EQ(b->frame(), ui::Rect(85, 150 + 70 * tag, 150, 50));
    }
    EXPECT_FALSE(delegate->RootViewController->view()->isVisible());
    delegate->window.reset();
}

namespace {
// The shared objects this process has mapped whose path holds the text.
bool mapped(const char* part)
{
    // Searches the whole map as bytes, so "libzbar" also matches a file name with a version
    // suffix. An unreadable map gives false, the same as an absent library.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}
}  // namespace

TEST(Launch, TheHomeScreenMapsNeitherQtMultimediaNorZbarUntilTheReaderLooks)
{
    const ScopedEnv noWait("LANYI_LAUNCH_WAIT", QByteArray("0"));
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(ui::Application::shared()));
    ASSERT_TRUE(waitUntil([&] { return delegate->window->isVisible(); }, 4000));
    settle();
    // These checks have to come before readBarcode(), because a library that has been mapped may
    // stay for the rest of the process.
    for (const char* library : {"libQt6Multimedia", "libzbar", "liblanyi_media_devices"})
        EXPECT_FALSE(mapped(library)) << library;

    // No code is found in the picture, but the attempt is enough to load the library. The check
    // after it also proves that mapped() can find something.
    EXPECT_FALSE(media::readBarcode(QImage(64, 64, QImage::Format_RGB32)));
    EXPECT_TRUE(mapped("libzbar"));
    delegate->window.reset();
}

// The real program, whose libraries are only its own (this test links libcrypto for its TLS
// server): the dynamic loader lists every file it loads from exec to the home frame.
TEST(Launch, TheProgramReachesItsHomeFrameWithoutLoadingLibcryptoQtMultimediaOrZbar)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../lanyi");
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the app first";
    // An empty home directory keeps settings of the account running the test out of the launch.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes the glibc loader write each file it handles to standard error, which is read back
    // below.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANYI_STARTUP_PROBE"), QStringLiteral("1"));  // ends after the home frame
    env.insert(QStringLiteral("LANYI_LAUNCH_WAIT"), QStringLiteral("0"));
    env.insert(QStringLiteral("LANYI_HOME"), home.path());
    env.insert(QStringLiteral("LANYI_API_URL"), QStringLiteral("http://127.0.0.1:9/api/exec/1.htm"));  // nothing answers
    env.insert(QStringLiteral("LANYI_PROBE_PUBLIC_HOST"), QStringLiteral("127.0.0.1:9"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(program, {});
    ASSERT_TRUE(app.waitForFinished(60000));
    // Without this line in the output, a program that ended early would pass the checks below
    // simply by having loaded little.
    ASSERT_TRUE(app.readAllStandardOutput().contains("home-frame"));
    const QByteArray loaded = app.readAllStandardError();
    ASSERT_TRUE(loaded.contains("libQt6Widgets"));  // the loader did report
    for (const char* library : {"libcrypto", "libQt6Multimedia", "libzbar"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}
