// A person on the sample server (build/lanyi-sample-server, started here on a free loopback
// port): signs in with the sample patient, comes back signed in after a restart, mistypes the
// password, registers a new number with the code the server "sent" (its log), changes that
// password, and meets the version check in its three modes.
#include "AccountTestSupport.h"

#include "account/PersonLoginController.h"
#include "account/RegistViewController.h"
#include "account/ResetPWDController.h"
#include "core/Globals.h"
#include "app/SquareUIMethodsController.h"

#include "support/TestEnvironment.h"
#include "ui/ClassRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace testsupport;
using namespace accounttest;

namespace {

// Each test gets its own fixture, so its own state directory and server process. The helpers
// depend on an order: startServer() sets the endpoint variables that launchHome() runs under,
// launchHome() fills nav, and openLogin() and signIn() then work through nav. The server and its
// state directory outlast a launchHome(), which is what lets a test play a restart of the app
// against the same accounts.
class SampleWalk : public ::testing::Test {
protected:
    QTemporaryDir stateDir;  // what the server keeps, apart from other tests
    QProcess server;
    QString said;  // everything the server wrote
    std::vector<ScopedEnv> env;
    std::shared_ptr<ui::NavigationController> nav;

    void TearDown() override
    {
        closeAllScreens();
        stopServer();
    }

    // Port 0 lets the system pick a free port, so the address is known only from the server's own
    // log line. The wait polls read() until that line has arrived, for at most 10 seconds, and the
    // failure message shows what was logged instead.
    void startServer(const QString& versionMode = QStringLiteral("current"))
    {
        const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/../lanyi-sample-server");
        if (!QFileInfo::exists(binary))
            GTEST_SKIP() << "no sample server built";
        // The match below takes the first address in the text. On a second start within one test,
        // an old line left here would send the app to the port of the server that was stopped.
        said.clear();
        server.start(binary, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"), stateDir.path(), QStringLiteral("--version-mode"), versionMode});
        ASSERT_TRUE(server.waitForStarted());
        const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QRegularExpressionMatch m;
        ASSERT_TRUE(waitUntil([&] {
            read();
            m = listening.match(said);
            return m.hasMatch();
        }, 10000)) << said.toStdString();
        // The entries live in the fixture and not in this function, because the app reads them
        // long after it returns. Those of an earlier start go first, so just one set is in force.
        env.clear();
        env.emplace_back("LANYI_API_URL", m.captured(1).toUtf8() + "/api/exec/1.htm");
        env.emplace_back("LANYI_PROBE_PUBLIC_HOST", m.captured(1).mid(7).toUtf8());
        env.emplace_back("LANYI_PROBE_SERVER_HOST", m.captured(1).mid(7).toUtf8());
    }

    // Does nothing when no server runs, so TearDown() can call it after any outcome and the mode
    // loop before its first start.
    void stopServer()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            // Open keep-alive connections may hold its stop up; a test does not wait for them.
            if (!server.waitForFinished(1500)) {
                // The second wait lets the killed process be reaped before the same QProcess is
                // started again or destroyed.
                server.kill();
                server.waitForFinished(3000);
            }
        }
    }

    // Waits 20 ms at most, so it is meant to be polled from a waitUntil condition. Output is added
    // to the whole text and the callers search that text again, so a line that arrives in two
    // pieces is still found once its end is there.
    void read()
    {
        server.waitForReadyRead(20);
        said += QString::fromUtf8(server.readAllStandardOutput() + server.readAllStandardError());
    }

    // The code the server "sent" to the number, from its log.
    QString smsCodeFor(const QString& phone)
    {
        // For 13712345678 this matches "SMS code for 13712345678: 123456" and captures the six
        // digits. The number is part of the pattern, so a code sent to another number is not
        // taken.
        const QRegularExpression line(QStringLiteral("SMS code for %1: (\\d{6})").arg(phone));
        QString code;
        // Going through all the matches leaves the last one in code, the newest if the number has
        // asked more than once. After 5 seconds without a match the result is empty, which the
        // caller has to check.
        waitUntil([&] {
            read();
            auto it = line.globalMatch(said);
            while (it.hasNext())
                code = it.next().captured(1);
            return !code.isEmpty();
        }, 5000);
        return code;
    }

    // A launch: the shared state as at start, the home screen at the root.
    SquareUIMethodsController* launchHome()
    {
        // The old screens are closed before the shared state is reset, so pointers from an earlier
        // launch must not be used afterwards; callers take the returned home instead. It is null
        // when the top screen is of another class.
        closeAllScreens();
        resetAppState();
        themeBars();
        nav = showScreen(ui::classFromString(QStringLiteral("SquareUIMethodsController"))());
        return dynamic_cast<SquareUIMethodsController*>(nav->topViewController().get());
    }

    // Signed out, the left button presents a navigation controller with the login screen on top.
    // The result is null if nothing or something else was presented. The pointer is borrowed from
    // the presented stack and ends with it.
    PersonLoginController* openLogin(SquareUIMethodsController* home)
    {
        tap(home->LeftBtn);
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
        return presented ? dynamic_cast<PersonLoginController*>(presented->topViewController().get()) : nullptr;
    }

    // Clears both fields first, as a refused attempt leaves its text there. Success takes two
    // things, the flag set and the login screen dismissed, within 8 seconds. The outcome is kept
    // before settle(), which runs in either case.
    bool signIn(PersonLoginController* login, const QString& phone, const QString& password)
    {
        login->Phone->setText(QString());
        login->Password->setText(QString());
        type(login->Phone, phone);
        type(login->Password, password);
        login->Password->resignFirstResponder();
        tap(login->LoginButton);
        const bool in = waitUntil([&] { return loginFlag && !nav->presentedViewController(); }, 8000);
        settle();  // the login screen slides away
        return in;
    }

    // Gives 11 digits: "137" and a number from 10000000 to 99999998, as bounded() excludes its
    // upper end. Starting at 10000000 keeps the second part at eight digits without padding.
    static QString freshNumber()
    {
        return QStringLiteral("137%1").arg(QRandomGenerator::global()->bounded(10000000, 99999999));
    }
};

}  // namespace

TEST_F(SampleWalk, SignsInAndComesBackSignedInAfterARestart)
{
    startServer();
    auto* home = launchHome();
    ASSERT_NE(home, nullptr);
    auto* login = openLogin(home);
    ASSERT_NE(login, nullptr);
    settle();
    grab(window(), QStringLiteral("walk-account-1-login"));

    // A wrong password first: the server's words, and still signed out.
    login->Phone->setText(QStringLiteral("13800138000"));
    // Differs from the right password, lanyi123, in the last digit alone, so the refusal comes
    // from the server and not from an empty field.
    login->Password->setText(QStringLiteral("lanyi124"));
    tap(login->LoginButton);
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }, 8000));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/用户名或密码错误")});
    EXPECT_FALSE(loginFlag);

    tap(login->AutoLog);  // ticks "记住密码" too
    ASSERT_TRUE(signIn(login, QStringLiteral("13800138000"), QStringLiteral("lanyi123")));
    EXPECT_EQ(userInfoDict.value("name").toString(), QStringLiteral("张晓明"));
    EXPECT_FALSE(userInfoDict.value("S").toString().isEmpty());
    // The stored number and password and the "yes" under AutomaticLogon outlive the next
    // launchHome(), which resets the globals.
    EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("13800138000"));
    EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("lanyi123"));
    EXPECT_EQ(storedPlain(QStringLiteral("session_id")), userInfoDict.value("session_id").toString());
    EXPECT_EQ(storedValue(QStringLiteral("AutomaticLogon")).toString(), QStringLiteral("yes"));
    // The picture may change a little after the flag, so it is waited for. QImage compares by
    // content, so a separately loaded copy counts as equal.
    ASSERT_TRUE(waitUntil([&] { return home->LeftBtn->image().qimage() == ui::Image::named("left_btn_login.png").qimage(); }));

    // Leave and come back: the launch signs in by itself.
    home = launchHome();
    // The reply needs turns of the run loop, so right after the launch the user is still signed
    // out. This also shows that the true seen next comes from the new sign-in and not from the one
    // before.
    EXPECT_FALSE(loginFlag);
    ASSERT_TRUE(waitUntil([] { return loginFlag; }, 8000));
    EXPECT_EQ(userInfoDict.value("login_name").toString(), QStringLiteral("13800138000"));
    EXPECT_EQ(home->LeftBtn->image().qimage(), ui::Image::named("left_btn_login.png").qimage());
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());  // "current": no update alert
    settle();
    grab(window(), QStringLiteral("walk-account-2-home-signed-in"));
}

TEST_F(SampleWalk, RegistersANewNumberWithTheCodeTheServerSentThenChangesItsPassword)
{
    startServer();
    auto* home = launchHome();
    auto* login = openLogin(home);
    ASSERT_NE(login, nullptr);
    auto* loginNav = login->navigationController();
    settle();  // the login screen has slid up
    tap(buttonTitled(loginNav->view(), QStringLiteral("注册")));
    // The size of this stack tells where the user is: 1 is the login screen alone, 2 has
    // registration over it. A successful registration brings it back to 1.
    ASSERT_TRUE(waitUntil([&] { return loginNav->viewControllers().size() == 2; }));
    settle();
    auto* reg = dynamic_cast<RegistViewController*>(loginNav->topViewController().get());
    ASSERT_NE(reg, nullptr);

    const QString phone = freshNumber();
    type(reg->Phone, phone);
    tap(reg->GetCodeBtn);
    const QString code = smsCodeFor(phone);
    // smsCodeFor() gives six digits or nothing, so a failure here means that no code was logged in
    // time.
    ASSERT_EQ(code.size(), 6) << said.toStdString();
    ASSERT_TRUE(waitUntil([&] { return reg->GetCodeBtn->title() == QStringLiteral("重新获取(59)"); }, 3000));
    type(reg->Password, QStringLiteral("first123"));
    type(reg->Again, QStringLiteral("first123"));
    type(reg->BackCode, code);
    reg->BackCode->resignFirstResponder();
    settle();
    grab(window(), QStringLiteral("walk-account-3-registration"));
    tap(reg->RegistButton);
    ASSERT_TRUE(waitUntil([] { return alertMessages().contains(QStringLiteral("注册成功！")); }, 8000));
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([&] { return loginNav->viewControllers().size() == 1; }));
    settle();  // back on the login screen once it has slid in
    EXPECT_FALSE(loginFlag);  // registration does not sign in

    ASSERT_TRUE(signIn(login, phone, QStringLiteral("first123")));
    EXPECT_EQ(userInfoDict.value("login_name").toString(), phone);

    // The password change, pushed by class name while signed in.
    nav->pushViewController(ui::classFromString(QStringLiteral("ResetPWDController"))(), false);
    auto* change = dynamic_cast<ResetPWDController*>(nav->topViewController().get());
    ASSERT_NE(change, nullptr);
    // Tag 111 takes the current password, 112 the new one and 113 its repetition.
    type(change->fieldWithTag(111), QStringLiteral("first123"));
    type(change->fieldWithTag(112), QStringLiteral("second45"));
    type(change->fieldWithTag(113), QStringLiteral("second45"));
    tap(change->SubmitButton);
    ASSERT_TRUE(waitUntil([] { return alertMessages().contains(QStringLiteral("密码修改成功！")); }, 8000));
    tapAlertButton(0);
    // A changed password ends the session: the flag falls and a new login screen is presented over
    // the password screen.
    EXPECT_FALSE(loginFlag);
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto* again = dynamic_cast<PersonLoginController*>(presented->topViewController().get());
    ASSERT_NE(again, nullptr);

    // The old password no longer works; the new one does.
    ui::Recorder::instance().notices.clear();
    again->Phone->setText(phone);
    again->Password->setText(QStringLiteral("first123"));
    tap(again->LoginButton);
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }, 8000));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/用户名或密码错误")});
    EXPECT_FALSE(loginFlag);
    ASSERT_TRUE(signIn(again, phone, QStringLiteral("second45")));
    // The login was presented over the stack and not pushed on it, so its dismissal uncovers the
    // very same object, hence the comparison by pointer.
    EXPECT_EQ(nav->topViewController().get(), change);  // back on the password change
}

TEST_F(SampleWalk, TheVersionCheckInItsThreeModes)
{
    const struct {
        // The tag is the one expected on the update alert; 0 stands for no alert at all.
        const char* mode;
        int tag;
    } modes[] = {{"current", 0}, {"optional", 22}, {"forced", 11}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        stopServer();
        startServer(QString::fromLatin1(m.mode));
        // The recorder is shared by the rounds. Without a reset, the alert and the opened address
        // of "optional" would still be counted in "forced", and the sizes of 1 below would fail.
        ui::Recorder::instance().reset();
        // Has the exit of the forced mode noted in exitCode, so that the test run goes on to check
        // it.
        ui::Recorder::instance().exitRecordsOnly = true;
        // The wait below takes a filled dictionary as the sign that the check has answered, so the
        // answer of the round before must be gone.
        versionInfoDict.clear();
        launchHome();
        ASSERT_TRUE(waitUntil([] { return !versionInfoDict.isEmpty(); }, 8000));
        settle();
        if (!m.tag) {
            EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
            continue;
        }
        ASSERT_EQ(ui::Recorder::instance().alerts.size(), 1u);
        EXPECT_EQ(ui::Recorder::instance().alerts.back().tag, m.tag);
        EXPECT_EQ(ui::Recorder::instance().alerts.back().title, QStringLiteral("发现新版本:2.1.0"));
        if (m.tag == 11) {
            settle();
            grab(window(), QStringLiteral("walk-account-4-forced-update"));
        }
        tapAlertButton(0);  // "立即更新"
        ASSERT_EQ(ui::Recorder::instance().openedUrls.size(), 1u);
        EXPECT_TRUE(ui::Recorder::instance().openedUrls.front().toString().endsWith(QStringLiteral("/download.htm")));
        // Both update modes open the download page, but only the forced one (tag 11) also exits.
        EXPECT_EQ(ui::Recorder::instance().exitCode.has_value(), m.tag == 11);
    }
}
