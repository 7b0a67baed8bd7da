// The main of every test executable: Qt's offscreen platform, and a fresh LANYI_HOME for each
// test with nothing recorded yet.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::FreshStateListener());
    return RUN_ALL_TESTS();
}
