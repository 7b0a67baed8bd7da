/*
 * Gives each test a home directory of its own and known shared state. The start hook creates the
 * directory, then reloads and clears what earlier tests touched; the end hook closes screens and
 * flushes analytics while the directory still exists.
 */
#include "TestEnvironment.h"

#include "core/Globals.h"
#include "support/Screens.h"

#include "analytics/Analytics.h"
#include "map/MapManager.h"
#include "store/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Recorder.h"

namespace testsupport {

void resetAppState()
{
    loginFlag = false;
    userInfoDict.clear();
    appointSelectDict.clear();
    versionInfoDict.clear();
    triageReturnFlag = false;
    triageMainSymptomId.clear();
    ui::Application::shared().setIconBadgeNumber(0);
}

void FreshStateListener::OnTestStart(const ::testing::TestInfo&)
{
    home_ = std::make_unique<QTemporaryDir>();
    // Must precede the reload below, which would otherwise read from the home of the test before.
    qputenv("LANYI_HOME", home_->path().toLocal8Bit());
    store::UserDefaults::standard().reload();
    ui::Recorder::instance().reset();
    ui::Recorder::instance().exitRecordsOnly = true;
    analytics::records().clear();
    resetAppState();
}

void FreshStateListener::OnTestEnd(const ::testing::TestInfo&)
{
    closeAllScreens();
    analytics::flush();  // the writer is done with this home before it goes
    home_.reset();
}

}  // namespace testsupport
