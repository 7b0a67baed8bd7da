// A signed-in person reaches every personal page from the home screen, against the sample api
// server running in-process.
#include "support/SampleApi.h"
#include "account/PersonInfoController.h"
#include "account/PersonLoginController.h"
#include "account/SetPersonalInfoController.h"
#include "app/AboutUsViewController.h"
#include "app/AppDelegate.h"
#include "app/CommentViewController.h"
#include "app/DisclaimerController.h"
#include "core/Globals.h"
#include "app/SquareUIMethodsController.h"
#include "Tools/QevTextField.h"
#include "support/Screens.h"
#include "support/ScopedEnv.h"

#include "ui/Recorder.h"
#include "ui/Spinner.h"
#include "ui/TextView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Walks one person through the app in a single test: sign-in, the personal pages, about, terms,
// feedback, logout and a second sign-in. SetUp starts the server before the app delegate builds
// the home screen, and TearDown closes the screens before the server stops. Taps move between
// screens, and waitForScreen() holds the test until the expected one is up and no spinner is left.
// The steps build on each other through the globals loginFlag and userInfoDict: what the form
// saves is what the last sign-in must bring back.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lanyi::server::ServerOptions options;
        // The sms hook ignores its three strings, so nothing is sent anywhere.
        options.sms = [](const QString&, const QString&, const QString&) {};
        // start() returns an error text, empty on success. A fatal failure here makes googletest
        // skip the test body, while TearDown still runs.
        ASSERT_EQ(sample.start(options), QString());
        env.emplace_back("LANYI_WEB_HOST", std::nullopt);

        delegate = std::make_shared<AppDelegate>();
        home = showScreen(delegate->GEtUIType(0));
        settle();  // the home screen's version check
    }

    void TearDown() override
    {
        // Screens go first, so none is left open to talk to a server that has stopped.
        closeAllScreens();
        sample.stop();
    }

    // Takes the bottom of the stack rather than the visible screen, so it also works while other
    // screens cover home. The navigation controller owns the result.
    SquareUIMethodsController* homeScreen()
    {
        return dynamic_cast<SquareUIMethodsController*>(home->viewControllers().front().get());
    }

    // The wait's own result is dropped: on a timeout with another screen showing, the last line
    // returns null, which is why callers check the pointer before use. The pointer is borrowed and
    // good only while the screen lives.
    template <typename T>
    T* waitForScreen()
    {
        waitUntil([] { return visibleScreenAs<T>() != nullptr && ui::Spinner::onScreenCount() == 0; });
        settle();  // the push slides in
        return visibleScreenAs<T>();
    }

    // Expects the home screen in front and nobody signed in, since the same left button opens the
    // personal centre once loginFlag is set. Returns void because the ASSERT macros require it.
    void signIn()
    {
        tap(homeScreen()->LeftBtn);
        auto* login = waitForScreen<PersonLoginController>();
        ASSERT_NE(login, nullptr);
        type(login->Phone, QStringLiteral("13800138000"));
        type(login->Password, QStringLiteral("lanyi123"));
        tap(login->LoginButton);
        // Both halves matter: the flag may be set while the login screen is still in front.
        ASSERT_TRUE(waitUntil([] { return loginFlag && visibleScreenAs<SquareUIMethodsController>(); }));
        settle();  // the login screen slides away
    }

    void back()
    {
        tap(visibleScreen()->navigationItem().leftBarButtonItem());
        settle();
    }

    // Members are destroyed in reverse order, so the screens and the delegate go before the
    // environment is restored, and the server object goes last.
    SampleApi sample;
    std::vector<ScopedEnv> env;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<ui::NavigationController> home;
};

TEST_F(EndToEndTest, SignedInPersonReachesEveryPersonalPage)
{
    signIn();
    // Copied now, because the form below changes the name in the session.
    const QString name = userInfoDict.value(QStringLiteral("name")).toString();

    // The personal centre.
    tap(homeScreen()->LeftBtn);
    auto* centre = waitForScreen<PersonInfoController>();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->UserName->text(), name);
    grab(window(), QStringLiteral("e2e_1_personal_centre"));

    // Personal data: saved on the server and shown at once.
    tap(buttonTitled(centre->view(), QStringLiteral("完善个人资料")));
    auto* form = waitForScreen<SetPersonalInfoController>();
    ASSERT_NE(form, nullptr);
    grab(window(), QStringLiteral("e2e_2_personal_data"));
    // type() adds to the text already there, so the prefilled name has to be cleared first.
    form->UserName->setText(QString());
    type(form->UserName, QStringLiteral("林澜"));
    form->UserIdCard->setText(QStringLiteral("110101199001011234"));
    form->UserPId->setText(QStringLiteral("A1002003"));
    tap(buttonTitled(form->view(), QStringLiteral("提  交")));
    // topAlert() is null until the reply arrives, so it is tested before its message is read.
    ASSERT_TRUE(waitUntil([] { return topAlert() && topAlert()->message() == QStringLiteral("信息修改成功！"); }));
    grab(window(), QStringLiteral("e2e_3_personal_data_saved"));
    tapAlertButton(0);
    // Comparing with the earlier pointer shows that the form returned to the same centre, not to a
    // new one.
    ASSERT_EQ(waitForScreen<PersonInfoController>(), centre);
    EXPECT_EQ(centre->UserName->text(), QStringLiteral("林澜"));

    // Password change belongs to the login screens; it opens from here.
    tap(buttonTitled(centre->view(), QStringLiteral("修改密码")));
    // Compared by class name, so this test needs no header for that screen.
    EXPECT_TRUE(waitUntil([] { return visibleScreen()->className() == QLatin1String("ResetPWDController"); }));
    // Returns to the centre; the next back() leaves the centre for home.
    back();

    // About, the terms and the feedback form.
    back();
    ASSERT_NE(waitForScreen<SquareUIMethodsController>(), nullptr);
    tap(homeScreen()->RightBtn);
    auto* about = waitForScreen<AboutUsViewController>();
    ASSERT_NE(about, nullptr);
    grab(window(), QStringLiteral("e2e_4_about"));

    tap(buttonTitled(about->view(), QStringLiteral("服务条款")));
    auto* terms = waitForScreen<DisclaimerController>();
    ASSERT_NE(terms, nullptr);
    // The page and the spinner are separate states, and both must have ended before the picture is
    // grabbed.
    ASSERT_TRUE(waitUntil([&] { return !terms->webView->isLoading() && !terms->round->isAnimating(); }));
    settle();  // pictures of the page, if any
    EXPECT_TRUE(terms->webView->plainText().contains(QStringLiteral("免责声明")));
    EXPECT_EQ(terms->label->alpha(), 0.0);
    grab(window(), QStringLiteral("e2e_5_disclaimer"));
    // The about screen stayed on the stack below, so the about pointer is used again for the
    // feedback button.
    back();

    tap(buttonTitled(about->view(), QStringLiteral("意见反馈")));
    auto* feedback = waitForScreen<CommentViewController>();
    ASSERT_NE(feedback, nullptr);
    feedback->Testview->typeText(QStringLiteral("挂号流程很方便，希望增加夜间门诊。"));
    type(feedback->Contact, QStringLiteral("lin@example.com"));
    grab(window(), QStringLiteral("e2e_6_feedback"));
    tap(buttonTitled(feedback->view(), QStringLiteral("提  交")));
    ASSERT_TRUE(waitUntil([] { return topAlert() && topAlert()->message() == QStringLiteral("您的反馈我们已经收录。"); }));
    tapAlertButton(0);
    // The feedback screen closes by itself once the alert is answered; no back() is needed.
    EXPECT_NE(waitForScreen<AboutUsViewController>(), nullptr);
    back();

    // Logout, then the saved data comes back with the next login.
    tap(homeScreen()->LeftBtn);
    // The first centre was popped on the way home, so the old pointer must be replaced before use.
    centre = waitForScreen<PersonInfoController>();
    ASSERT_NE(centre, nullptr);
    scrollIntoView(centre->OutLoginBtn);  // at the foot of the page
    tap(centre->OutLoginBtn);
    ASSERT_NE(waitForScreen<SquareUIMethodsController>(), nullptr);
    EXPECT_FALSE(loginFlag);
    EXPECT_TRUE(userInfoDict.isEmpty());
    signIn();
    // The session was empty after logout, so these values can only have come back with the second
    // login's reply.
    EXPECT_EQ(userInfoDict.value(QStringLiteral("name")).toString(), QStringLiteral("林澜"));
    EXPECT_EQ(userInfoDict.value(QStringLiteral("treate_card")).toString(), QStringLiteral("A1002003"));
    EXPECT_TRUE(ui::Recorder::instance().notices.empty());  // nothing went wrong on the way
}

}  // namespace
