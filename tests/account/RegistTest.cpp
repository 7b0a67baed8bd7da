// Registration as a person uses it: pushed by the login screen's "注册", the SMS code with its
// countdown, the checks in their order and the registration itself.
#include "AccountTestSupport.h"

#include "account/PersonLoginController.h"
#include "account/RegistViewController.h"
#include "core/Globals.h"

#include "Tools/Credentials.h"
#include "ui/ClassRegistry.h"
#include "ui/Timer.h"

#include <QElapsedTimer>

using namespace testsupport;
using namespace accounttest;

namespace {

// Fixture that drives the registration screen through its own widgets, with a scripted API
// answering. A test scripts a reply first (U001001 is the code request, U001002 the registration),
// then calls open(), fills the fields, taps and waits for the effect. open() hands back a raw
// pointer that owns nothing: loginNav keeps the screen alive, so the pointer must not be used once
// the screen has been popped and released.
class Regist : public ::testing::Test {
protected:
    LoopbackApi api;
    // Must stay below api: members are initialised in declaration order and this one calls
    // api.use(). Destruction runs in reverse, so the environment settings go before the api object
    // does.
    std::vector<ScopedEnv> env = api.use();
    std::shared_ptr<ui::ViewController> home;
    // Held by the fixture so that the stacks outlive open() and a test can look at them
    // afterwards.
    std::shared_ptr<ui::NavigationController> homeNav, loginNav;

    // Home → login (presented) → "注册".
    RegistViewController* open()
    {
        // Goes through login as a user does, so the registration screen lands on top of the login
        // screen. Popping it therefore has somewhere to return to, which later tests check by a
        // stack size of 1.
        home = std::make_shared<ui::ViewController>();
        homeNav = showScreen(home);
        // classFromString() yields a factory, hence the second pair of parentheses that calls it
        // at once.
        loginNav = ui::NavigationController::create(ui::classFromString(QStringLiteral("PersonLoginController"))());
        home->presentViewController(loginNav, false);
        settle(Awaiting::ScreensOnly);
        auto* login = dynamic_cast<PersonLoginController*>(loginNav->topViewController().get());
        EXPECT_NE(login, nullptr);
        tap(buttonTitled(loginNav->view(), QStringLiteral("注册")));
        // Size 2 means login plus registration. The checks here are EXPECT because ASSERT contains
        // a bare return and does not compile in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return loginNav->viewControllers().size() == 2; }));
        settle(Awaiting::ScreensOnly);
        // Gives null if some other class is on top. LooksAsDesigned asserts on this; the other
        // tests use the pointer directly.
        return dynamic_cast<RegistViewController*>(loginNav->topViewController().get());
    }

    // The argument order matches the columns of the case table below: phone, password,
    // confirmation, code.
    static void fill(RegistViewController* s, const QString& phone, const QString& password, const QString& again,
                     const QString& code)
    {
        s->Phone->setText(phone);
        s->Password->setText(password);
        s->Again->setText(again);
        s->BackCode->setText(code);
    }

    // One second of the countdown, as the run loop would fire it.
    static void tick(RegistViewController* s)
    {
        // The countdown clears Timer when it ends, so a tick too many is reported here instead of
        // dereferencing null. ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(s->Timer);
        s->Timer->fire();
    }
};

}  // namespace

TEST_F(Regist, LooksAsDesigned)
{
    themeBars();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title(), QStringLiteral("注册"));
    EXPECT_EQ(s->ScrollView->contentSize().height(), 600);
    EXPECT_EQ(s->Phone->placeholder(), QStringLiteral("请输入手机号码:"));
    EXPECT_EQ(s->Password->placeholder(), QStringLiteral("请输入密码:"));
    EXPECT_EQ(s->Again->placeholder(), QStringLiteral("请输入确认密码:"));
    EXPECT_EQ(s->BackCode->placeholder(), QStringLiteral("验证码:"));
    EXPECT_EQ(s->Phone->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(s->BackCode->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_TRUE(s->Password->isSecureTextEntry());
    EXPECT_TRUE(s->Again->isSecureTextEntry());
    EXPECT_EQ(s->Again->keyboardType(), ui::KeyboardType::NumbersAndPunctuation);
    // Traits shared by all four fields. For the accessory view the check is that there is one, not
    // what it holds.
    for (auto* f : {s->Phone, s->Password, s->Again, s->BackCode}) {
        EXPECT_EQ(f->returnKeyType(), ui::ReturnKeyType::Done);
        EXPECT_NE(f->inputAccessoryView(), nullptr);
    }
    EXPECT_EQ(s->GetCodeBtn->title(), QStringLiteral("获取验证码"));
    // Samples the top left pixel of the image, so the corner itself has to carry the plain colour;
    // a transparent or rounded corner would fail here.
    EXPECT_EQ(s->GetCodeBtn->backgroundImage().qimage().pixelColor(0, 0), QColor(242, 157, 45));
    EXPECT_EQ(s->RegistButton->title(), QStringLiteral("注册"));
    EXPECT_EQ(s->RegistButton->backgroundImage().qimage().pixelColor(0, 0), QColor(0, 63, 152));
    EXPECT_TRUE(s->RegistButton->titleFont().bold());
    // 60 is the resting value: the first tick lowers it to 59 before anything is shown, and the
    // end of the countdown puts it back.
    EXPECT_EQ(s->TCount, 60);
    // The code button sits at the right end of the code row.
    const QPoint codeRow = s->BackCode->mapTo(s->view(), QPoint(0, 0));
    // Both positions are mapped into the screen's view so that they can be compared whatever the
    // parents of the two widgets are.
    const QPoint button = s->GetCodeBtn->mapTo(s->view(), QPoint(0, 0));
    // The button must start at or past the field's right edge. With the field at x 10 and 150
    // wide, the button needs x above 159, so 160 passes.
    EXPECT_GT(button.x(), codeRow.x() + s->BackCode->width() - 1);
    // Compares vertical centres in whole pixels, so a difference of 0 or 1 passes. A button at y
    // 100 and a field at y 101, both 30 high, give -1 and pass.
    EXPECT_LT(std::abs(button.y() + s->GetCodeBtn->height() / 2 - codeRow.y() - s->BackCode->height() / 2), 2);
    settle();  // the push has finished sliding in
    grab(window(), QStringLiteral("account-registration"));
}

TEST_F(Regist, ChecksTheFormInItsOrder)
{
    struct Case {
        const char *phone, *password, *again, *code, *message;
    };
    // Rows follow the order of the checks: phone, password empty, password length, confirmation
    // empty, the two equal, code length. Where several inputs are bad the first check wins: the
    // row with "12345" also lacks a confirmation and a code, yet reports the password length.
    // Length counts characters, not bytes, so six Chinese characters pass. A null message marks a
    // form that is sent.
    const Case cases[] = {
        {"", "", "", "", "请输入正确的手机号码"},
        {"1380013800", "lanyi123", "lanyi123", "123456", "请输入正确的手机号码"},
        {"23800138000", "lanyi123", "lanyi123", "123456", "请输入正确的手机号码"},
        {"13700137000", "", "lanyi123", "123456", "新密码不能为空！"},
        {"13700137000", "12345", "", "", "新密码不能小于6个字符！"},
        {"13700137000", "123456", "", "123456", "确认密码不能为空！"},
        {"13700137000", "123456", "12345", "123456", "两次密码不一致！"},  // a length, but this message
        {"13700137000", "123456", "1234567", "123456", "两次密码不一致！"},
        {"13700137000", "123456", "123456", "", "您输入的验证码长度不符！"},
        {"13700137000", "123456", "123456", "12345", "您输入的验证码长度不符！"},
        {"13700137000", "123456", "123456", "1234567", "您输入的验证码长度不符！"},
        {"13700137000", "123456", "123456", "abcdef", nullptr},  // any characters in the code
        {"13700137000", "密码密码密码", "密码密码密码", "654321", nullptr},
    };
    // A refusal keeps the screen in place after an accepted row, so the next row can go on using
    // the same pointer. A success would bring up the alert that leads back to login.
    api.script(QStringLiteral("U001002"), refused(603, QStringLiteral("验证码错误或已过期")));
    auto* s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "|" + c.password + "|" + c.again + "|" + c.code);
        // Alerts and requests left by the previous row would otherwise satisfy, or spoil, the
        // checks of this one.
        ui::Recorder::instance().alerts.clear();
        api.clearReceived();
        fill(s, QString::fromUtf8(c.phone), QString::fromUtf8(c.password), QString::fromUtf8(c.again),
             QString::fromUtf8(c.code));
        tap(s->RegistButton);
        if (c.message) {
            expectCheckAlert(QString::fromUtf8(c.message));
            // Lets a request that was wrongly sent arrive before the count is read; without the
            // wait, zero would prove nothing.
            settle();
            EXPECT_EQ(api.count(), 0);
        } else {
            ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001002")));
            const QJsonObject sent = sentJson(api.last(QStringLiteral("U001002")));
            // Compares the complete key list, so an extra or a dropped field fails. The
            // confirmation has no key: it is compared on the device and not sent.
            EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "password", "phone", "valid"}));
            EXPECT_EQ(sent.value("phone").toString(), QString::fromUtf8(c.phone));
            EXPECT_EQ(sent.value("password").toString(), digestOf(QString::fromUtf8(c.password)));
            EXPECT_EQ(sent.value("valid").toString(), QString::fromUtf8(c.code));
            // The clear password must not appear anywhere in the request. The accepted rows use
            // codes that differ from their passwords, because a code with the same text could be
            // found here in its place.
            EXPECT_FALSE(api.last()->requestData.contains(QString::fromUtf8(c.password)));
        }
    }
}

TEST_F(Regist, TheCodeButtonChecksThePhoneAndSendsIt)
{
    auto* s = open();
    // Empty, ten digits, a first digit other than 1, and twelve digits.
    for (const char* bad : {"", "1380013800", "23800138000", "138001380001"}) {
        ui::Recorder::instance().alerts.clear();
        s->Phone->setText(QString::fromUtf8(bad));
        tap(s->GetCodeBtn);
        // Exactly one alert for each tap. This is an ASSERT because back() on an empty list would
        // be undefined.
        ASSERT_EQ(ui::Recorder::instance().alerts.size(), 1u) << bad;
        EXPECT_EQ(ui::Recorder::instance().alerts.back().message, QStringLiteral("请输入正确的手机号码"));
        // Dismisses the alert so that the next number is tried on an uncovered form.
        tapAlertButton(0);
    }
    settle();
    EXPECT_EQ(api.count(), 0);
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->GetCodeBtn);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001001")));
    const QJsonObject sent = sentJson(api.last(QStringLiteral("U001001")));
    // Besides the five keys that the registration request carries too, the phone is all that is
    // sent; the other fields are still empty and play no part.
    EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "phone"}));
    EXPECT_EQ(sent.value("phone").toString(), QStringLiteral("13700137000"));
}

TEST_F(Regist, TheCountdownRunsFrom59To0ThenOffersANewCode)
{
    api.script(QStringLiteral("U001001"), ok());
    auto* s = open();
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->GetCodeBtn);
    // The timer is made when the successful reply is handled, not when the button is tapped, hence
    // the wait.
    ASSERT_TRUE(waitUntil([&] { return s->Timer != nullptr; }));
    EXPECT_DOUBLE_EQ(s->Timer->interval(), 1.0);
    EXPECT_TRUE(s->GetCodeBtn->isEnabled());  // until the first tick
    EXPECT_EQ(s->GetCodeBtn->title(), QStringLiteral("获取验证码"));
    // Sixty ticks fired by hand: the first shows 59, the sixtieth shows 0, and the button is still
    // disabled at 0.
    for (int left = 59; left >= 0; --left) {
        tick(s);
        ASSERT_EQ(s->GetCodeBtn->title(), QStringLiteral("重新获取(%1)").arg(left));
        ASSERT_FALSE(s->GetCodeBtn->isEnabled());
        tap(s->GetCodeBtn);  // cannot be tapped meanwhile
    }
    // One request from the first tap; the sixty taps in the loop added none.
    EXPECT_EQ(api.count(QStringLiteral("U001001")), 1);
    // With the count at 0, one more tick restores the title, the button and the count, and drops
    // the timer. At one tick a second a new code is thus offered 61 seconds after the start, not
    // 60.
    tick(s);  // the 61st
    EXPECT_EQ(s->GetCodeBtn->title(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(s->GetCodeBtn->isEnabled());
    EXPECT_EQ(s->TCount, 60);
    EXPECT_FALSE(s->Timer);
}

TEST_F(Regist, TheRealTimerTicksOnceASecond)
{
    api.script(QStringLiteral("U001001"), ok());
    auto* s = open();
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->GetCodeBtn);
    // No tick() here: the run loop has to fire the timer. The first limit covers the reply and the
    // first second, the second limit one further step.
    ASSERT_TRUE(waitUntil([&] { return s->GetCodeBtn->title() == QStringLiteral("重新获取(59)"); }, 3000));
    ASSERT_TRUE(waitUntil([&] { return s->GetCodeBtn->title() == QStringLiteral("重新获取(58)"); }, 2500));
    EXPECT_FALSE(s->GetCodeBtn->isEnabled());
}

TEST_F(Regist, TwoSuccessfulCodeRequestsLeaveOneCountdown)
{
    api.script(QStringLiteral("U001001"), ok());
    auto* s = open();
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->GetCodeBtn);
    ASSERT_TRUE(waitUntil([&] { return s->Timer != nullptr; }));
    // Weak, so that the test does not itself keep the first timer alive and hide whether the
    // screen let go of it.
    std::weak_ptr<ui::Timer> first = s->Timer;
    tap(s->GetCodeBtn);  // again before the first tick: the button is still enabled
    // Waits for the second reply to put a new timer in place. If the first is already freed,
    // lock() gives null, which also differs from the new one.
    ASSERT_TRUE(waitUntil([&] { return s->Timer && s->Timer != first.lock(); }));
    // Either outcome will do: the old timer is destroyed, or it still exists but has been
    // invalidated.
    EXPECT_TRUE(first.expired() || !first.lock()->isValid());
    // One countdown: one step a second.
    ASSERT_TRUE(waitUntil([&] { return s->TCount == 59; }, 2500));
    EXPECT_EQ(s->GetCodeBtn->title(), QStringLiteral("重新获取(59)"));
    QElapsedTimer step;
    step.start();
    // Measures from the moment 59 was noticed to the next change. Polling may notice 59 a little
    // late, so 900 ms is asked for instead of a full second; 10000 is just the upper limit of the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return s->TCount != 59; }, 10000));
    EXPECT_GE(step.elapsed(), 900);  // a second timer would have stepped again at once
    EXPECT_EQ(s->TCount, 58);
}

TEST_F(Regist, ARefusedCodeRequestStartsNoCountdown)
{
    api.script(QStringLiteral("U001001"), refused(602, QStringLiteral("该手机号已注册")));
    auto* s = open();
    s->Phone->setText(QStringLiteral("13800138000"));
    tap(s->GetCodeBtn);
    // A refusal by the server is shown as a notice, whereas the form's own checks raise alerts, so
    // the two are recorded in separate lists.
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/该手机号已注册")});
    // Gives a countdown time to start before its absence is checked.
    settle();
    EXPECT_FALSE(s->Timer);
    EXPECT_EQ(s->GetCodeBtn->title(), QStringLiteral("获取验证码"));
}

// Mended: the countdown stops when its screen goes, and nothing fires on a screen that is gone.
TEST_F(Regist, TheCountdownStopsWhenTheScreenGoes)
{
    api.script(QStringLiteral("U001001"), ok());
    auto* s = open();
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->GetCodeBtn);
    ASSERT_TRUE(waitUntil([&] { return s->Timer != nullptr; }));
    // Makes sure the countdown is under way, not merely created, when the screen is left.
    tick(s);
    std::weak_ptr<ui::Timer> timer = s->Timer;
    // Both pointers are weak because a strong one would keep the screen or its timer alive and the
    // wait below could not succeed. From the pop onwards s may dangle and is not used.
    std::weak_ptr<ui::ViewController> screen = loginNav->topViewController();
    tap(s->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return loginNav->viewControllers().size() == 1; }));
    // The screen can expire only if the running timer holds no owning reference to it.
    ASSERT_TRUE(waitUntil([&] { return screen.expired(); }, 3000));  // nothing keeps it
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
}

TEST_F(Regist, ACodeReplyAfterTheScreenWentStartsNothing)
{
    // The delay leaves room to pop the screen between the request and its reply.
    api.script(QStringLiteral("U001001"), ok().delayed(600));
    auto* s = open();
    s->Phone->setText(QStringLiteral("13700137000"));
    tap(s->GetCodeBtn);
    // The pop has to come after the request is out, otherwise there would be no reply still on its
    // way.
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001001")));
    std::weak_ptr<ui::ViewController> weak = loginNav->topViewController();
    loginNav->popViewControllerAnimated(false);
    // ScreensOnly does not wait for the outstanding reply. The plain settle() further down does,
    // and using it here would let the reply in too early.
    settle(Awaiting::ScreensOnly);
    auto alive = std::dynamic_pointer_cast<RegistViewController>(weak.lock());  // the reply handler still holds it
    ASSERT_TRUE(alive);
    EXPECT_TRUE(alive->isGone());
    settle();  // the reply arrives and is handled
    EXPECT_FALSE(alive->Timer);
    EXPECT_EQ(alive->GetCodeBtn->title(), QStringLiteral("获取验证码"));
    // The test's own reference must go first, or the screen could not expire in the wait that
    // follows.
    alive.reset();
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }, 2000));
}

TEST_F(Regist, SuccessForgetsTheStoredCredentialsAndReturnsToLogin)
{
    Credentials::store(QStringLiteral("session_id"), QStringLiteral("sess-0"));
    Credentials::store(QStringLiteral("username"), QStringLiteral("13800138000"));
    Credentials::store(QStringLiteral("password"), QStringLiteral("lanyi123"));
    auto& defaults = store::UserDefaults::standard();
    // setObject() takes the value first and the key second, the reverse of Credentials::store()
    // above.
    for (const char* key : {"name", "id_card", "login_name", "Remember"})
        defaults.setObject(QStringLiteral("x"), QString::fromLatin1(key));
    defaults.setObject(QStringLiteral("yes"), QStringLiteral("AutomaticLogon"));
    // An unrelated setting that has to survive: forgetting removes particular keys and does not
    // empty the whole store.
    defaults.setObject(QStringLiteral("kept"), QStringLiteral("OruRefreshTableView_LastRefresh"));
    api.script(QStringLiteral("U001002"), ok());
    auto* s = open();
    fill(s, QStringLiteral("13700137000"), QStringLiteral("newpass1"), QStringLiteral("newpass1"), QStringLiteral("246810"));
    tap(s->RegistButton);
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().alerts.empty(); }));
    const auto& a = ui::Recorder::instance().alerts.back();
    EXPECT_EQ(a.title, QStringLiteral("提示"));
    EXPECT_EQ(a.message, QStringLiteral("注册成功！"));
    EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(a.tag, RegistViewController::kSuccessTag);
    // Read while the alert is still up, so the forgetting is done by the time success is announced
    // and does not depend on the button.
    for (const char* key : {"session_id", "username", "password", "name", "id_card", "login_name", "Remember", "AutomaticLogon"})
        EXPECT_FALSE(isStored(QString::fromLatin1(key))) << key;
    EXPECT_EQ(storedValue(QStringLiteral("OruRefreshTableView_LastRefresh")).toString(), QStringLiteral("kept"));
    EXPECT_FALSE(loginFlag);
    EXPECT_TRUE(userInfoDict.isEmpty());
    tapAlertButton(0);
    // The pop follows the tap on the alert's button, and it goes back one screen: login stays
    // presented over home.
    ASSERT_TRUE(waitUntil([&] { return loginNav->viewControllers().size() == 1; }));
    EXPECT_NE(dynamic_cast<PersonLoginController*>(loginNav->topViewController().get()), nullptr);
    EXPECT_EQ(homeNav->presentedViewController(), loginNav);  // still on the login screen
}

TEST_F(Regist, ARefusedRegistrationKeepsTheStoredCredentials)
{
    Credentials::store(QStringLiteral("username"), QStringLiteral("13800138000"));
    Credentials::store(QStringLiteral("password"), QStringLiteral("lanyi123"));
    api.script(QStringLiteral("U001002"), refused(603, QStringLiteral("验证码错误或已过期")));
    auto* s = open();
    fill(s, QStringLiteral("13700137000"), QStringLiteral("newpass1"), QStringLiteral("newpass1"), QStringLiteral("000000"));
    tap(s->RegistButton);
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/验证码错误或已过期")});
    // No alert means the success path was not entered, and that path is the one that clears the
    // credentials.
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
    EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("13800138000"));
    EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("lanyi123"));
    EXPECT_EQ(loginNav->viewControllers().size(), 2u);
}

TEST_F(Regist, BeginningToEditScrollsTheFormToTheField)
{
    auto* s = open();
    s->BackCode->becomeFirstResponder();
    // Mapped into the content view because that is the space contentOffset() is measured in; the
    // field's own y would be relative to its parent.
    const double y = s->BackCode->mapTo(s->ScrollView->contentView(), QPoint(0, 0)).y();
    // Polls until the scrolling arrives, with half a pixel allowed for rounding.
    ASSERT_TRUE(waitUntil([&] { return std::abs(s->ScrollView->contentOffset().y() - y) < 0.5; }, 2000));
    s->BackCode->pressReturn();
    EXPECT_FALSE(s->BackCode->isFirstResponder());
}
