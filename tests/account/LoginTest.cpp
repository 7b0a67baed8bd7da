// The login screen as a person uses it: presented over a home screen, typed into, ticked and
// tapped, with the requests going through the real request class to a loopback api.
#include "AccountTestSupport.h"

#include "account/PersonLoginController.h"
#include "account/RegistViewController.h"
#include "core/Globals.h"

#include "Tools/Credentials.h"
#include "ui/ClassRegistry.h"

using namespace testsupport;
using namespace accounttest;

namespace {

// Gives each test its own loopback api and the steps they share: open() presents the screen,
// fill() types into it, and signIn() taps the button and waits until the screen has gone. A test
// scripts its reply before tapping, then reads the request, the globals, the stored values or the
// recorder.
class Login : public ::testing::Test {
protected:
    LoopbackApi api;
    // Calls api.use(), so it has to be declared after api, which is initialised first.
    std::vector<ScopedEnv> env = api.use();
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> homeNav;

    // Opens the login screen the way every caller does: by class name, as the root of a new
    // navigation controller, presented.
    PersonLoginController* open()
    {
        home = std::make_shared<ui::ViewController>();
        homeNav = showScreen(home);
        auto make = ui::classFromString(QStringLiteral("PersonLoginController"));
        EXPECT_TRUE(make);
        home->presentViewController(ui::NavigationController::create(make()), false);
        settle(Awaiting::ScreensOnly);
        // Looked up among the visible screens instead of kept from make(), so the result also
        // shows that the screen was really presented. The pointer does not own the screen and is
        // of no use once that has closed.
        return screen();
    }
    PersonLoginController* screen() const { return visibleScreenAs<PersonLoginController>(); }
    bool presented() const { return homeNav && homeNav->presentedViewController() != nullptr; }

    void fill(PersonLoginController* s, const QString& phone, const QString& password)
    {
        // Emptied first because typing adds to the text already there, such as a remembered
        // number.
        s->Phone->setText(QString());
        s->Password->setText(QString());
        type(s->Phone, phone);
        type(s->Password, password);
        // Both fields are left at the end, so that what the screen does when editing ends has
        // happened before a button is tapped.
        s->Password->resignFirstResponder();
        s->Phone->resignFirstResponder();
    }

    // Needs a scripted reply that accepts the login; with a refusal loginFlag never turns true and
    // the wait fails. The waits follow the order of events: request sent, reply handled, screen
    // closed. An ASSERT that fails in here leaves only this method, and the calling test goes on.
    void signIn(PersonLoginController* s)
    {
        tap(s->LoginButton);
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
        ASSERT_TRUE(waitUntil([&] { return loginFlag; }));
        ASSERT_TRUE(waitUntil([&] { return !presented(); }));
        settle();  // the login screen has finished sliding away
    }

    // Writes through the app's own Credentials, as an earlier login would have done. To have any
    // effect on the form this must run before open(), which is when the fields are filled.
    static void storeCredentials(const QString& phone, const QString& password)
    {
        Credentials::store(QStringLiteral("username"), phone);
        Credentials::store(QStringLiteral("password"), password);
    }
};

}  // namespace

TEST_F(Login, LooksAsDesigned)
{
    themeBars();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), QStringLiteral("用户登录"));
    EXPECT_FALSE(s->navigationController()->navigationBar()->isTranslucent());
    EXPECT_EQ(s->Phone->placeholder(), QStringLiteral("（注册的手机号）"));
    EXPECT_EQ(s->Phone->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(s->Phone->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_TRUE(s->Password->isSecureTextEntry());
    EXPECT_EQ(s->Password->keyboardType(), ui::KeyboardType::NumbersAndPunctuation);
    EXPECT_EQ(s->Password->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_NE(s->Phone->inputAccessoryView(), nullptr);
    EXPECT_NE(s->Password->inputAccessoryView(), nullptr);
    EXPECT_FALSE(s->Remember->isSelected());
    EXPECT_FALSE(s->AutoLog->isSelected());
    EXPECT_EQ(s->RememberLabel->text(), QStringLiteral("记住密码"));
    EXPECT_EQ(s->AutoLogLabel->text(), QStringLiteral("自动登录"));
    // This grey belongs to a box that is not ticked; a ticked one has its label in the blue used
    // for the link below.
    EXPECT_EQ(s->RememberLabel->textColor(), ui::rgb(136, 136, 136));
    EXPECT_EQ(s->LoginButton->title(), QStringLiteral("登录"));
    // The background is a picture and not a colour property, so one pixel of it is sampled.
    EXPECT_EQ(s->LoginButton->backgroundImage().qimage().pixelColor(0, 0), QColor(242, 157, 45));
    EXPECT_EQ(s->Forget->title(), QStringLiteral("忘记密码》"));
    EXPECT_EQ(s->Forget->titleColor(), ui::rgb(0, 63, 152));
    EXPECT_TRUE(s->Forget->titleFont().underline());
    auto right = s->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(right);
    // The button sits inside the bar item as a custom view; the cast gives null if the view is of
    // another type.
    auto* regist = qobject_cast<ui::Button*>(right->customView());
    ASSERT_NE(regist, nullptr);
    EXPECT_EQ(regist->title(), QStringLiteral("注册"));
    settle();  // the push has finished sliding in
    grab(window(), QStringLiteral("account-login"));
}

TEST_F(Login, ChecksThePhoneThenThePasswordAndSendsNothingOnAFailure)
{
    struct Case {
        const char* phone;
        const char* password;
        const char* message;  // nullptr: sent
    };
    // The phone needs 11 characters beginning with 1 and is checked first, so a row with both
    // values wrong shows only the phone's message. The password needs six characters, not bytes:
    // the six Chinese characters of the last row are enough, though they take 18 bytes.
    const Case cases[] = {
        {"", "", "请输入正确的手机号码"},
        {"1380013800", "lanyi123", "请输入正确的手机号码"},     // 10 characters
        {"138001380001", "lanyi123", "请输入正确的手机号码"},   // 12 characters
        {"23800138000", "lanyi123", "请输入正确的手机号码"},    // not beginning with 1
        {"2380013800", "123", "请输入正确的手机号码"},          // both wrong: only the phone's
        {"13800138000", "", "您输入的密码长度小于6个字符"},
        {"13800138000", "12345", "您输入的密码长度小于6个字符"},
        {"1abcdefghij", "123456", nullptr},                      // no other character check
        {"13800138000", "123456", nullptr},                      // six are enough
        {"13800138000", "密码密码密码", nullptr},
    };
    // A refusal keeps the login screen open, so all the rows can run on the same screen, including
    // those whose request is sent.
    api.script(QStringLiteral("U001003"), refused(601, QStringLiteral("用户名或密码错误")));
    auto* s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " / " + c.password);
        // Alerts and requests are cleared for each row, as the checks below count from zero.
        ui::Recorder::instance().alerts.clear();
        api.clearReceived();
        fill(s, QString::fromUtf8(c.phone), QString::fromUtf8(c.password));
        tap(s->LoginButton);
        if (c.message) {
            ASSERT_EQ(ui::Recorder::instance().alerts.size(), 1u);
            const auto& a = ui::Recorder::instance().alerts.back();
            EXPECT_EQ(a.title, QStringLiteral("提示"));
            EXPECT_EQ(a.message, QString::fromUtf8(c.message));
            EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
            // The alert is dismissed before the next row types into the fields behind it.
            tapAlertButton(0);
            // Gives a request sent by mistake time to arrive before the count is taken.
            settle();
            EXPECT_EQ(api.count(), 0);
        } else {
            EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
            ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
            EXPECT_EQ(sentJson(api.last(QStringLiteral("U001003"))).value("login_name").toString(), QString::fromUtf8(c.phone));
        }
        EXPECT_EQ(s->Phone->text(), QString::fromUtf8(c.phone));  // the fields keep their text
    }
}

TEST_F(Login, SendsThePhoneAndTheDigestOfThePassword)
{
    api.script(QStringLiteral("U001003"), refused(601, QStringLiteral("用户名或密码错误")));
    auto* s = open();
    fill(s, QStringLiteral("13800138000"), QStringLiteral("lanyi123"));
    tap(s->LoginButton);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
    const auto request = api.last(QStringLiteral("U001003"));
    const QJsonObject sent = sentJson(request);
    // keysOf() sorts by character code, so the capitals come before the small letters. The whole
    // list is compared so that an extra entry in the envelope is noticed too.
    EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "login_name", "password"}));
    EXPECT_EQ(sent.value("TX").toString(), QStringLiteral("U001003"));
    EXPECT_EQ(sent.value("login_name").toString(), QStringLiteral("13800138000"));
    // Checked twice: against a digest computed in the test and against a fixed text, so a mistake
    // in the helper cannot hide one in the app.
    EXPECT_EQ(sent.value("password").toString(), digestOf(QStringLiteral("lanyi123")));
    EXPECT_EQ(sent.value("password").toString(),
              QStringLiteral("222ef844e606629ed96fc5a2ebff684ec971cc11586c27579d321641ea6b1599"));
    // Nobody has signed in yet, so the session is sent empty; after a login the same entry carries
    // the session.
    EXPECT_EQ(sent.value("S").toString(), QString());
    EXPECT_EQ(request->header(QStringLiteral("K")), Settings::clientKey());
    // Searches the whole request text, so the plain password may not turn up under any other name
    // either.
    EXPECT_FALSE(request->requestData.contains(QStringLiteral("lanyi123")));
}

TEST_F(Login, AWrongPasswordShowsTheServersWordsAndChangesNothing)
{
    storeCredentials(QStringLiteral("13800138000"), QStringLiteral("oldpass1"));
    api.script(QStringLiteral("U001003"), refused(601, QStringLiteral("用户名或密码错误")));
    auto* s = open();
    // Set directly and not typed: leaving an edited field rewrites a remembered account at once,
    // and the stored password would then no longer be "oldpass1" when the reply comes.
    s->Phone->setText(QStringLiteral("13800138000"));
    s->Password->setText(QStringLiteral("wrongpass"));
    tap(s->LoginButton);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
    // The refusal arrives as a notice of the overlay, not as an alert, and only after the reply
    // has been handled; the checks below would prove nothing any earlier.
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/用户名或密码错误")});
    settle();
    EXPECT_FALSE(loginFlag);
    EXPECT_TRUE(userInfoDict.isEmpty());
    EXPECT_TRUE(presented());
    EXPECT_FALSE(isStored(QStringLiteral("session_id")));
    EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("13800138000"));
    EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("oldpass1"));
    EXPECT_FALSE(isStored(QStringLiteral("AutomaticLogon")));
}

TEST_F(Login, TheTwoBoxesKeepAutomaticLoginImplyingRemember)
{
    // Starting state (remember, auto), the box tapped, the state after.
    struct Case {
        bool remember, autoLog;
        int tapped;  // 1 "记住密码", 2 "自动登录"
        bool rememberAfter, autoAfter;
    };
    // Unticking the first box clears the second with it, and ticking the second ticks the first;
    // unticking the second leaves the first alone. The pair "not remembered, but automatic" is
    // missing as a starting state because these rules never lead to it.
    const Case cases[] = {
        {false, false, 1, true, false}, {true, false, 1, false, false}, {true, true, 1, false, false},
        {false, false, 2, true, true},  {true, false, 2, true, true},   {true, true, 2, true, false},
    };
    auto* s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.remember << c.autoLog << " tap " << c.tapped);
        // Each row sets both boxes itself, so it does not depend on what the row before left
        // behind.
        s->Remember->setSelected(c.remember);
        s->AutoLog->setSelected(c.autoLog);
        tap(c.tapped == 1 ? s->Remember : s->AutoLog);
        EXPECT_EQ(s->Remember->isSelected(), c.rememberAfter);
        EXPECT_EQ(s->AutoLog->isSelected(), c.autoAfter);
        // Label colour and picture are compared only after the tap, since setSelected() above sets
        // the state of the buttons alone.
        EXPECT_EQ(s->RememberLabel->textColor(), c.rememberAfter ? ui::rgb(0, 63, 152) : ui::rgb(136, 136, 136));
        EXPECT_EQ(s->AutoLogLabel->textColor(), c.autoAfter ? ui::rgb(0, 63, 152) : ui::rgb(136, 136, 136));
        EXPECT_EQ(s->RememberImage->image().qimage(),
                  ui::Image::named(c.rememberAfter ? "select_image.png" : "unselect_image.png").qimage());
        EXPECT_EQ(s->AutoLogImage->image().qimage(),
                  ui::Image::named(c.autoAfter ? "select_image.png" : "unselect_image.png").qimage());
    }
}

TEST_F(Login, SuccessStoresWhatTheBoxesSayAndCloses)
{
    // remember, auto → stored username/password, AutomaticLogon
    struct Case {
        bool remember, autoLog;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << "remember " << c.remember << " auto " << c.autoLog);
        // signIn() waits for loginFlag to become true; left over from the turn before, it would
        // end that wait before the new reply was handled.
        loginFlag = false;
        userInfoDict.clear();
        // Something remembered from before, which an unticked box must forget.
        storeCredentials(QStringLiteral("13900139000"), QStringLiteral("before1"));
        // Seeded in each turn, so that the rows without automatic login show the old entry being
        // removed and not merely never written.
        store::UserDefaults::standard().setObject(QStringLiteral("yes"), QStringLiteral("AutomaticLogon"));
        api.script(QStringLiteral("U001003"), ok(sampleLoginReply()));
        auto* s = open();
        // The boxes are set after opening, because the account stored above has already ticked
        // them.
        s->Remember->setSelected(c.remember);
        s->AutoLog->setSelected(c.autoLog);
        s->Phone->setText(QStringLiteral("13800138000"));
        s->Password->setText(QStringLiteral("lanyi123"));
        signIn(s);
        EXPECT_TRUE(loginFlag);
        // The whole reply is kept, entry by entry, including R.
        EXPECT_EQ(userInfoDict, sampleLoginReply());
        EXPECT_EQ(storedPlain(QStringLiteral("session_id")), QStringLiteral("sess-1"));
        if (c.remember) {
            // The new number must have replaced the 13900139000 stored before the login.
            EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("13800138000"));
            EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("lanyi123"));  // the password itself
        } else {
            EXPECT_FALSE(isStored(QStringLiteral("username")));
            EXPECT_FALSE(isStored(QStringLiteral("password")));
        }
        if (c.autoLog)
            EXPECT_EQ(storedValue(QStringLiteral("AutomaticLogon")).toString(), QStringLiteral("yes"));
        else
            EXPECT_FALSE(isStored(QStringLiteral("AutomaticLogon")));
        // The next turn opens a home screen and a login screen of its own.
        closeAllScreens();
    }
}

TEST_F(Login, AReplyWithoutSessionIdStoresTheEmptyText)
{
    QVariantMap reply = sampleLoginReply();
    // Only "session_id" goes; "S" is still in the reply and must not be stored in its place.
    reply.remove(QStringLiteral("session_id"));
    api.script(QStringLiteral("U001003"), ok(reply));
    auto* s = open();
    s->Phone->setText(QStringLiteral("13800138000"));
    s->Password->setText(QStringLiteral("lanyi123"));
    signIn(s);
    // Two separate checks: the key is present, and its value is the empty text. A missing key
    // would make storedPlain() give nothing instead.
    EXPECT_TRUE(isStored(QStringLiteral("session_id")));
    EXPECT_EQ(storedPlain(QStringLiteral("session_id")), QString());
}

TEST_F(Login, TheSessionRidesOnTheNextRequest)
{
    api.script(QStringLiteral("U001003"), ok(sampleLoginReply()));
    auto* s = open();
    s->Phone->setText(QStringLiteral("13800138000"));
    s->Password->setText(QStringLiteral("lanyi123"));
    signIn(s);
    // Forgets the first login request; otherwise the wait below would be satisfied by it and the
    // session would be looked for in the wrong envelope.
    api.clearReceived();
    auto* again = open();
    again->Phone->setText(QStringLiteral("13800138000"));
    again->Password->setText(QStringLiteral("lanyi123"));
    tap(again->LoginButton);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
    EXPECT_EQ(sentJson(api.last()).value("S").toString(), QStringLiteral("sess-1"));
    settle();  // the reply is handled while the screen's views still exist
}

TEST_F(Login, ARememberedAccountFillsTheFormAndTicksTheBoxes)
{
    storeCredentials(QStringLiteral("13800138000"), QStringLiteral("lanyi123"));
    store::UserDefaults::standard().setObject(QStringLiteral("no"), QStringLiteral("AutomaticLogon"));
    auto* s = open();
    EXPECT_EQ(s->Phone->text(), QStringLiteral("13800138000"));
    // The field gets the password itself back, which is why it is stored enciphered and not as a
    // digest: the digest for the next login is made from this text.
    EXPECT_EQ(s->Password->text(), QStringLiteral("lanyi123"));
    EXPECT_TRUE(s->Remember->isSelected());
    EXPECT_TRUE(s->AutoLog->isSelected());  // any value ticks it here
    EXPECT_EQ(s->RememberLabel->textColor(), ui::rgb(0, 63, 152));
}

TEST_F(Login, UndecipherableStoredValuesLeaveTheFieldsEmptyButTickTheBox)
{
    store::UserDefaults::standard().setObject(QStringLiteral("not base64 !!"), QStringLiteral("username"));
    // Valid Base64, but 4 characters give 3 bytes, which is no whole block; the username above
    // already fails as Base64. So the two fields stay empty for different reasons.
    store::UserDefaults::standard().setObject(QStringLiteral("AAAA"), QStringLiteral("password"));
    auto* s = open();
    EXPECT_EQ(s->Phone->text(), QString());
    EXPECT_EQ(s->Password->text(), QString());
    // The box goes by the presence of the stored values and not by whether they can be read.
    // Automatic login has an entry of its own, which is absent here.
    EXPECT_TRUE(s->Remember->isSelected());
    EXPECT_FALSE(s->AutoLog->isSelected());
}

TEST_F(Login, LeavingAFieldRefreshesARememberedAccountAtOnce)
{
    // Deliberate: whatever the boxes say, before any login.
    storeCredentials(QStringLiteral("13800138000"), QStringLiteral("lanyi123"));
    auto* s = open();
    tap(s->Remember);  // unticked: still refreshed
    // Typing adds to the remembered number, which makes 12 characters. The login check would
    // refuse that, yet it is stored: leaving a field checks nothing.
    type(s->Phone, QStringLiteral("9"));
    s->Phone->resignFirstResponder();
    EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("138001380009"));
    // Leaving the phone field must not disturb the stored password, which still has its old text
    // at this point.
    EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("lanyi123"));
    type(s->Password, QStringLiteral("x"));
    s->Password->resignFirstResponder();
    EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("lanyi123x"));
    EXPECT_EQ(api.count(), 0);
}

TEST_F(Login, LeavingAFieldWritesNothingWhenNoAccountIsRemembered)
{
    auto* s = open();
    type(s->Phone, QStringLiteral("13800138000"));
    s->Phone->resignFirstResponder();
    type(s->Password, QStringLiteral("lanyi123"));
    s->Password->resignFirstResponder();
    // Looks at the whole store, so an entry under any name would be noticed, an empty one
    // included.
    EXPECT_TRUE(store::UserDefaults::standard().dictionaryRepresentation().isEmpty());
}

TEST_F(Login, TheReturnKeyEndsEditingWithoutALineBreak)
{
    auto* s = open();
    type(s->Phone, QStringLiteral("138"));
    EXPECT_TRUE(s->Phone->isFirstResponder());
    s->Phone->pressReturn();
    EXPECT_FALSE(s->Phone->isFirstResponder());
    // The text is still "138": the return key was not taken as a character.
    EXPECT_EQ(s->Phone->text(), QStringLiteral("138"));
}

TEST_F(Login, TheForgottenPasswordAsksFirstThenSendsThePhoneAndStaysDisabled)
{
    struct Case {
        const char* phone;
        bool asks;
    };
    // Only the length of 11 counts here. Unlike the login check, a number beginning with 2 or one
    // made of letters is asked about and sent.
    const Case cases[] = {{"13800138000", true}, {"23800138000", true}, {"abcdefghijk", true},
                          {"1380013800", false}, {"138001380000", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        ui::Recorder::instance().alerts.clear();
        api.clearReceived();
        // A new screen for each row, as the link stays disabled on the old one after a request.
        auto* s = open();
        s->Phone->setText(QString::fromUtf8(c.phone));
        tap(s->Forget);
        EXPECT_EQ(s->Forget->titleColor(), ui::rgb(136, 136, 136));  // grey at once, still underlined
        EXPECT_TRUE(s->Forget->titleFont().underline());
        ASSERT_EQ(ui::Recorder::instance().alerts.size(), 1u);
        const auto& a = ui::Recorder::instance().alerts.back();
        EXPECT_EQ(a.title, QStringLiteral("提示"));
        if (!c.asks) {
            EXPECT_EQ(a.message, QStringLiteral("请输入正确的手机号码"));
            EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
            tapAlertButton(0);
            // A refused number leaves the link usable, so the person can correct it and try again.
            EXPECT_TRUE(s->Forget->isEnabled());
            closeAllScreens();
            continue;
        }
        EXPECT_EQ(a.message, QStringLiteral("您确认要找回密码吗？"));
        EXPECT_EQ(a.buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        // The index follows the order of the buttons checked above: 0 confirms, 1 cancels.
        tapAlertButton(1);  // "取消": nothing
        settle();
        EXPECT_TRUE(s->Forget->isEnabled());
        EXPECT_EQ(api.count(), 0);
        tap(s->Forget);
        tapAlertButton(0);  // "确定"
        // Checked before waiting for the request: the link is disabled by the confirmation itself,
        // not by the reply.
        EXPECT_FALSE(s->Forget->isEnabled());
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001004")));
        const QJsonObject sent = sentJson(api.last(QStringLiteral("U001004")));
        // Apart from the common entries only the phone is sent; no password goes along, in any
        // form.
        EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "phone"}));
        EXPECT_EQ(sent.value("phone").toString(), QString::fromUtf8(c.phone));
        closeAllScreens();
    }
}

TEST_F(Login, TheLinkStaysDisabledWhenTheRequestFails)
{
    api.script(QStringLiteral("U001004"), refused(605, QStringLiteral("该手机号未注册")));
    auto* s = open();
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->Forget);
    tapAlertButton(0);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001004")));
    // Waits until the refusal has been shown, so the check that follows sees the link after the
    // reply and not just after the tap.
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/该手机号未注册")});
    EXPECT_FALSE(s->Forget->isEnabled());
    tap(s->Forget);
    // Still the one alert from the first tap; a second would mean that the disabled link had
    // reacted.
    EXPECT_EQ(ui::Recorder::instance().alerts.size(), 1u);  // a disabled link asks nothing
    EXPECT_TRUE(presented());
}

TEST_F(Login, BackClosesChangingNothingAndRegisterPushesTheRegistration)
{
    auto* s = open();
    // A ticked box alone must leave no trace: the store is expected to be empty at the end, as
    // only a login writes what the boxes say.
    tap(s->Remember);
    auto* nav = s->navigationController();
    ASSERT_NE(nav, nullptr);
    tap(s->navigationItem().rightBarButtonItem());
    // Two controllers on the same stack: the registration lies on top of the login screen and does
    // not replace it, so popping it returns there.
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 2; }));
    EXPECT_NE(dynamic_cast<RegistViewController*>(nav->topViewController().get()), nullptr);
    nav->popViewControllerAnimated(false);
    // The pop has to be finished before the back button is tapped, as that button belongs to the
    // login screen underneath.
    settle();
    tap(s->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return !presented(); }));
    EXPECT_TRUE(store::UserDefaults::standard().dictionaryRepresentation().isEmpty());
    EXPECT_FALSE(loginFlag);
    EXPECT_EQ(api.count(), 0);
}
