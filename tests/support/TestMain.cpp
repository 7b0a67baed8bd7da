// The main of every test executable: Qt's offscreen platform, recording of what a person saw
// switched on, and a fresh LANYI_HOME for each test with nothing recorded yet.
#include "support/TestEnvironment.h"

#include "ui/Recorder.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    ui::Recorder::setRecording(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::FreshStateListener());
    const int rc = RUN_ALL_TESTS();
    // Background work (pictures drawn ahead of use) ends while the application still exists.
    QThreadPool::globalInstance()->waitForDone();
    return rc;
}
