// A person on the sample server: finds a report and reads its items, and finds a doctor by
// department and by search. Screens are saved for looking at.
#include "ReportTestSupport.h"

#include "visit/CheckDetailViewController.h"
#include "visit/DoctorDetailViewController.h"
#include "visit/ExamineDetailViewController.h"
#include "visit/FacultyDoctorDoctorList.h"
#include "visit/FacultyDoctorFacultyList.h"
#include "visit/FacultyDoctorSearchList.h"
#include "visit/ReportListViewController.h"
#include "visit/ReportViewController.h"

#include "ui/TextView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

using namespace testsupport;
using namespace reportstest;

namespace {

// Starts a separate sample server process for each test, points the app at it through environment
// variables, and drives the real screens against it. SetUp learns the server's address from what
// the server prints, so it has to finish before a screen is opened, and TearDown closes the
// screens while the server still runs. The tests push a first screen through Opened, then follow
// the navigation stack: home is depth 1, the opened screen 2, a list 3 and a detail page 4. Data
// arrives later than the screens, so rows and contents are waited for before they are tapped or
// saved.
class SampleServerWalk : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the directory, declared first, is removed only
    // after the QProcess object is gone.
    QTemporaryDir stateDir;  // what the server keeps, apart from other tests
    QProcess server;
    std::vector<ScopedEnv> env;

    void SetUp() override
    {
        const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/../lanyi-sample-server");
        // A skip leaves SetUp here and passes over the test body, but TearDown still runs, with a
        // server that was not started.
        if (!QFileInfo::exists(binary))
            GTEST_SKIP() << "no sample server built";
        // Port 0 leaves the choice of a free port to the system, so parallel runs do not collide;
        // the real number is known only from the server's output.
        server.start(binary, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"), stateDir.path()});
        ASSERT_TRUE(server.waitForStarted());
        QString said;
        const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QRegularExpressionMatch m;
        // Output is gathered in said across rounds because the announcement may come in pieces or
        // after other text. Both channels are read, so it does not matter which one the server
        // prints to. After 10 seconds the test stops and shows what was said.
        ASSERT_TRUE(waitUntil([&] {
            server.waitForReadyRead(20);
            said += QString::fromUtf8(server.readAllStandardOutput() + server.readAllStandardError());
            m = listening.match(said);
            return m.hasMatch();
        }, 10000)) << said.toStdString();
        // The bar looks as the app's start-up paints it.
        ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
        const QByteArray base = m.captured(1).toUtf8();
        env.emplace_back("LANYI_API_URL", base + "/api/exec/1.htm");
        env.emplace_back("LANYI_PROBE_PUBLIC_HOST", m.captured(1).mid(7).toUtf8());
        env.emplace_back("LANYI_PROBE_SERVER_HOST", m.captured(1).mid(7).toUtf8());
    }

    void TearDown() override
    {
        closeAllScreens();
        ui::NavigationBar::setAppearanceBackgroundImage(ui::Image());
        // The process is not running after a skip or a failed start, and then there is nothing to
        // stop. Otherwise it gets three seconds to end by itself.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(3000);
        }
    }

    // Lets the push animation end before the screen is saved.
    static void shoot(const Opened& s, const QString& name)
    {
        settle();
        grab(s.nav->view(), name);
    }

    static ui::ImageView* photoIn(QWidget* root)
    {
        // The photo is known only by its 49 by 70 frame, so a change to the cell's layout must be
        // made here too. The first match wins; without one the result is null, which the caller
        // has to check.
        for (auto* iv : findAll<ui::ImageView>(root))
            if (iv->frame().size() == ui::Size(49, 70))
                return iv;
        return nullptr;
    }
};

TEST_F(SampleServerWalk, FindsAReportAndReadsItsItems)
{
    auto form = std::make_shared<ReportViewController>();
    Opened s = open(form);
    type(form->NameField, QStringLiteral("张晓明"));
    type(form->CardField, QStringLiteral("MZ1020345"));
    tap(buttonTitled(form->view(), QStringLiteral("查询")));
    ASSERT_TRUE(s.waitForDepth(3));
    auto* list = s.topAs<ReportListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->TableView->numberOfRowsInSection(0), 3);
    shoot(s, QStringLiteral("walk-1-lab-list"));

    // The row is found by its label, so the test does not depend on the server's order. The index
    // stays -1 when no row matches, and the check below then stops the test before a tap.
    int emergency = -1;
    for (int r = 0; r < 3; ++r)
        if (labelWithText(list->TableView->cellForRowAtIndexPath({0, r}), QStringLiteral("急诊电解质+血糖")))
            emergency = r;
    ASSERT_GE(emergency, 0);
    tapRow(list->TableView, {0, emergency});
    ASSERT_TRUE(s.waitForDepth(4));
    auto* lab = s.topAs<ExamineDetailViewController>();
    ASSERT_NE(lab, nullptr);
    EXPECT_TRUE(labelWithText(lab->ScrollView, QStringLiteral("↑↑↑")));
    EXPECT_TRUE(labelWithText(lab->ScrollView, QStringLiteral("↓↓↓")));
    EXPECT_FALSE(labelWithText(lab->ScrollView, QStringLiteral("审核医生:")));
    shoot(s, QStringLiteral("walk-2-lab-detail"));

    // Going back to the form brings the depth from 4 to 2, so the next wait for 3 really waits for
    // a new list. The name and card are still in their fields; only the kind of report is switched
    // before asking again.
    s.nav->popToViewController(form.get(), false);
    tap(form->RightBtn);
    tap(buttonTitled(form->view(), QStringLiteral("查询")));
    ASSERT_TRUE(s.waitForDepth(3));
    auto* exams = s.topAs<ReportListViewController>();
    ASSERT_NE(exams, nullptr);
    int ct = -1;
    for (int r = 0; r < exams->TableView->numberOfRowsInSection(0); ++r)
        if (labelWithText(exams->TableView->cellForRowAtIndexPath({0, r}), QStringLiteral("胸部CT平扫")))
            ct = r;
    ASSERT_GE(ct, 0);
    settle(Awaiting::ScreensOnly);  // the list has slid in
    tapRow(exams->TableView, {0, ct});
    ASSERT_TRUE(s.waitForDepth(4));
    auto* exam = s.topAs<CheckDetailViewController>();
    ASSERT_NE(exam, nullptr);
    EXPECT_GT(exam->ContentHeight, 5 + 4 * 40);
    shoot(s, QStringLiteral("walk-3-exam-detail"));

    s.nav->popToViewController(form.get(), false);
    // The fields still hold the first patient's details and are emptied before the next ones are
    // typed.
    form->NameField->setText(QString());
    form->CardField->setText(QString());
    type(form->NameField, QStringLiteral("李娟"));
    type(form->CardField, QStringLiteral("MZ1020999"));
    tap(buttonTitled(form->view(), QStringLiteral("查询")));
    // A patient without reports gets an alert and no list, so the form stays on top at depth 2.
    ASSERT_TRUE(waitUntil([] { return alertMessages().contains(QStringLiteral("暂无数据")); }));
    EXPECT_EQ(s.depth(), 2u);
}

TEST_F(SampleServerWalk, FindsADoctorByDepartmentAndBySearch)
{
    auto departments = std::make_shared<FacultyDoctorFacultyList>();
    Opened s = open(departments);
    ASSERT_TRUE(waitUntil([&] { return departments->TableList->numberOfRowsInSection(0) > 5; }));
    shoot(s, QStringLiteral("walk-4-departments"));
    tapRow(departments->TableList, {0, 0});
    ASSERT_TRUE(s.waitForDepth(3));
    auto* doctors = s.topAs<FacultyDoctorDoctorList>();
    ASSERT_NE(doctors, nullptr);
    ASSERT_TRUE(waitUntil([&] { return doctors->TableList->numberOfRowsInSection(0) > 0; }));
    // The photos arrive from the server in place of the default picture.
    ui::ImageView* photo = photoIn(doctors->TableList->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(photo, nullptr);
    const QImage placeholder = ui::Image::named(QStringLiteral("doctor_default.png")).qimage();
    // The pixels are compared, so the wait ends only when a different picture has been set. As an
    // EXPECT, a missing photo is reported but the walk goes on.
    EXPECT_TRUE(waitUntil([&] { return photo->image().qimage() != placeholder; }));
    shoot(s, QStringLiteral("walk-5-department-doctors"));
    tapRow(doctors->TableList, {0, 0});
    ASSERT_TRUE(s.waitForDepth(4));
    auto* detail = s.topAs<DoctorDetailViewController>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !findAll<ui::TextView>(detail->ScrollView).empty(); }));
    shoot(s, QStringLiteral("walk-6-doctor-detail"));

    s.nav->popToViewController(departments.get(), false);
    // The newline stands for the return key, which sends the search and opens the result list.
    departments->SearchBar->typeText(QStringLiteral("明\n"));
    ASSERT_TRUE(s.waitForDepth(3));
    auto* results = s.topAs<FacultyDoctorSearchList>();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(waitUntil([&] { return results->TableList->numberOfRowsInSection(0) > 1; }));
    shoot(s, QStringLiteral("walk-7-search-results"));
    tapRow(results->TableList, {0, 0});
    ASSERT_TRUE(s.waitForDepth(4));
    auto* found = s.topAs<DoctorDetailViewController>();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->title().contains(QStringLiteral("明")));
    ASSERT_TRUE(waitUntil([&] { return !findAll<ui::TextView>(found->ScrollView).empty(); }));
    shoot(s, QStringLiteral("walk-8-found-doctor"));
}

}  // namespace
