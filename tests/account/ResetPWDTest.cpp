// The password change as a signed-in person uses it, pushed by class name.
#include "AccountTestSupport.h"

#include "account/PersonLoginController.h"
#include "account/ResetPWDController.h"
#include "core/Globals.h"

#include "Tools/Credentials.h"
#include "ui/ClassRegistry.h"

using namespace testsupport;
using namespace accounttest;

namespace {

// Fixture for the password change screen, run as a signed-in user against a scripted API. open()
// sets the global sign-in state, then pushes the screen onto a plain navigation stack; fill()
// writes the three fields, and the tests tap SubmitButton and watch for the U001005 request, the
// alert or the notice. The state lives in the globals loginFlag and userInfoDict as well as in the
// stored credentials, and the tests check what becomes of each. The raw pointer from open() stays
// good while nav holds the screen.
class ResetPWD : public ::testing::Test {
protected:
    LoopbackApi api;
    // Depends on api being declared first, since its initialiser calls api.use().
    std::vector<ScopedEnv> env = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    ResetPWDController* open()
    {
        // Both globals are set before the controller is made, so it finds a signed-in user from
        // the start. The sample reply also supplies the session "sess-1" expected in the request.
        loginFlag = true;
        userInfoDict = sampleLoginReply();
        nav = showScreen(std::make_shared<ui::ViewController>());
        auto make = ui::classFromString(QStringLiteral("ResetPWDController"));
        EXPECT_TRUE(make);
        nav->pushViewController(make(), false);
        settle(Awaiting::ScreensOnly);
        // Null if the class name produced some other controller; LooksAsDesigned asserts that it
        // did not.
        return dynamic_cast<ResetPWDController*>(nav->topViewController().get());
    }

    static void fill(ResetPWDController* s, const QString& old, const QString& fresh, const QString& again)
    {
        // The fields are reached by tag: 111 is the old password, 112 the new one and 113 its
        // confirmation.
        s->fieldWithTag(111)->setText(old);
        s->fieldWithTag(112)->setText(fresh);
        s->fieldWithTag(113)->setText(again);
    }
};

}  // namespace

TEST_F(ResetPWD, LooksAsDesigned)
{
    themeBars();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), QStringLiteral("修改密码"));
    const QStringList placeholders{QStringLiteral("旧密码"), QStringLiteral("新密码"), QStringLiteral("确认密码")};
    // The index picks both the tag and the placeholder, so i = 2 compares field 113 with the third
    // text. Reordering either side breaks the pairing.
    for (int i = 0; i < 3; ++i) {
        auto* f = s->fieldWithTag(111 + i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->placeholder(), placeholders[i]);
        EXPECT_TRUE(f->isSecureTextEntry());
        EXPECT_EQ(f->keyboardType(), ui::KeyboardType::Default);
        EXPECT_EQ(f->returnKeyType(), ui::ReturnKeyType::Done);
        EXPECT_NE(f->inputAccessoryView(), nullptr);
    }
    EXPECT_EQ(s->SubmitButton->title(), QStringLiteral("提  交"));
    EXPECT_EQ(s->SubmitButton->backgroundImage().qimage().pixelColor(0, 0), QColor(0, 63, 152));
    EXPECT_EQ(s->ScrollView->contentSize().height(), 568);
    // The frame follows the window while the content height is fixed. On a screen 568 high the
    // frame is 504, less than the content, so the form can scroll.
    EXPECT_EQ(s->ScrollView->frame().height(), ui::Window::screenHeight() - 64);
    settle();  // the push has finished sliding in
    grab(window(), QStringLiteral("account-password-change"));
}

TEST_F(ResetPWD, ChecksInTheirOrder)
{
    struct Case {
        const char *old, *fresh, *again, *message;
    };
    // Each row fails at one step: old password length, new password length, confirmation length,
    // then equality. A short confirmation gets its own length message before the two are compared,
    // unlike on the registration screen, where "12345" against "123456" is reported as a mismatch.
    // Six characters are enough and five are not.
    const Case cases[] = {
        {"", "", "", "请输入正确的旧密码！"},
        {"12345", "x", "y", "请输入正确的旧密码！"},  // before anything else is looked at
        {"123456", "12345", "123456", "新密码必须大于6个字符！"},
        {"123456", "123456", "12345", "确认密码必须大于6个字符！"},
        {"123456", "1234567", "7654321", "两次输入的密码必须一致！"},
        {"123456", "abcdef", "abcdef", nullptr},  // six at every step are accepted
    };
    // Refused so that the accepted last row does not go on to the success alert and the sign-out
    // behind it.
    api.script(QStringLiteral("U001005"), refused(604, QStringLiteral("旧密码不正确")));
    auto* s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old) + "|" + c.fresh + "|" + c.again);
        ui::Recorder::instance().alerts.clear();
        api.clearReceived();
        fill(s, QString::fromUtf8(c.old), QString::fromUtf8(c.fresh), QString::fromUtf8(c.again));
        // Puts the focus in a field so that the tap has some editing to end; without it the check
        // after the tap would pass for nothing.
        s->fieldWithTag(112)->becomeFirstResponder();
        tap(s->SubmitButton);
        EXPECT_FALSE(s->fieldWithTag(112)->isFirstResponder());  // editing ends first
        if (c.message) {
            expectCheckAlert(QString::fromUtf8(c.message));
            // Time for a stray request to show up before the count is trusted.
            settle();
            EXPECT_EQ(api.count(), 0);
        } else {
            ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001005")));
            const QJsonObject sent = sentJson(api.last(QStringLiteral("U001005")));
            // The full key list again: the old and the new password are sent, the confirmation is
            // not.
            EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "new_psw", "old_psw"}));
            // Both passwords travel as digests of the typed text, not as the text itself.
            EXPECT_EQ(sent.value("old_psw").toString(), digestOf(QString::fromUtf8(c.old)));
            EXPECT_EQ(sent.value("new_psw").toString(), digestOf(QString::fromUtf8(c.fresh)));
            EXPECT_EQ(sent.value("S").toString(), QStringLiteral("sess-1"));
        }
    }
}

TEST_F(ResetPWD, SuccessSignsOutOnTheDeviceAndShowsTheLoginAtOnce)
{
    // Stored beforehand so that the checks below can tell what is removed from what is kept.
    Credentials::store(QStringLiteral("session_id"), QStringLiteral("sess-1"));
    Credentials::store(QStringLiteral("username"), QStringLiteral("13800138000"));
    Credentials::store(QStringLiteral("password"), QStringLiteral("lanyi123"));
    store::UserDefaults::standard().setObject(QStringLiteral("yes"), QStringLiteral("AutomaticLogon"));
    api.script(QStringLiteral("U001005"), ok());
    auto* s = open();
    fill(s, QStringLiteral("lanyi123"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
    tap(s->SubmitButton);
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().alerts.empty(); }));
    const auto& a = ui::Recorder::instance().alerts.back();
    EXPECT_EQ(a.title, QStringLiteral("提示"));
    EXPECT_EQ(a.message, QStringLiteral("密码修改成功！"));
    EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(loginFlag);  // not before the button
    // The checks follow without a wait, so the button's handler has to sign out and present the
    // login before it returns.
    tapAlertButton(0);
    EXPECT_FALSE(loginFlag);
    EXPECT_FALSE(isStored(QStringLiteral("password")));
    EXPECT_FALSE(isStored(QStringLiteral("AutomaticLogon")));
    // Only the password and automatic sign-in go: the number, the session and the user data stay.
    EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("13800138000"));
    EXPECT_EQ(storedPlain(QStringLiteral("session_id")), QStringLiteral("sess-1"));
    EXPECT_EQ(userInfoDict, sampleLoginReply());
    // The login screen, presented at once, shows the remembered number and no password.
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    // Guards the next line, which goes through this pointer to reach the login screen.
    ASSERT_TRUE(presented);
    auto* login = dynamic_cast<PersonLoginController*>(presented->topViewController().get());
    ASSERT_NE(login, nullptr);
    // The number comes from the stored user name, which the sign-out left alone. The password
    // field is empty and automatic sign-in is off because those two entries were removed.
    EXPECT_EQ(login->Phone->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(login->Password->text(), QString());
    EXPECT_TRUE(login->Remember->isSelected());
    EXPECT_FALSE(login->AutoLog->isSelected());
    // Signing in again dismisses it and the form is there as it was.
    api.script(QStringLiteral("U001003"), ok(sampleLoginReply()));
    login->Password->setText(QStringLiteral("newpass1"));
    tap(login->LoginButton);
    // Waits for both conditions, as the flag and the dismissal need not change at the same moment.
    ASSERT_TRUE(waitUntil([&] { return loginFlag && !nav->presentedViewController(); }));
    // The very same object: the login was presented over the stack, not put in its place, so s is
    // still valid and keeps its text.
    EXPECT_EQ(nav->topViewController().get(), s);
    EXPECT_EQ(s->fieldWithTag(112)->text(), QStringLiteral("newpass1"));
}

TEST_F(ResetPWD, ARefusalKeepsTheUserSignedIn)
{
    // Stored here so that there is something a mistaken sign-out would remove; its survival is
    // checked at the end.
    store::UserDefaults::standard().setObject(QStringLiteral("yes"), QStringLiteral("AutomaticLogon"));
    api.script(QStringLiteral("U001005"), refused(604, QStringLiteral("旧密码不正确")));
    auto* s = open();
    fill(s, QStringLiteral("wrongold"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
    tap(s->SubmitButton);
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/旧密码不正确")});
    // A success alert or a login screen would have time to appear before the checks that there is
    // none.
    settle();
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
    EXPECT_TRUE(loginFlag);
    EXPECT_TRUE(isStored(QStringLiteral("AutomaticLogon")));
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(ResetPWD, BeginningToEditScrollsToTheField)
{
    auto* s = open();
    auto* f = s->fieldWithTag(113);
    f->becomeFirstResponder();
    // Uses the field's own frame, which is relative to its parent. The comparison holds while the
    // field sits directly in the scrolled content; nested inside a row, it would need mapping as
    // in the registration test.
    ASSERT_TRUE(waitUntil([&] { return std::abs(s->ScrollView->contentOffset().y() - f->frame().y()) < 0.5; }, 2000));
}
