// The personal centre: what each row opens signed in and signed out, the login button, logout.
#include "account/PersonInfoController.h"
#include "Tools/Credentials.h"
#include "core/Globals.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "store/UserDefaults.h"
#include "ui/ClassRegistry.h"
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Screens of other parts of the app that the centre opens by name; stand-ins when not built in.
class HealthRecordsMainViewController : public ui::ViewController {};
class MyAppointmentController : public ui::ViewController {};
class QuestionOnlineHistory : public ui::ViewController {};
class MyRegisterController : public ui::ViewController {};

template <typename T>
void standIn(const char* name)
{
    if (!ui::classFromString(QString::fromLatin1(name)))
        ui::registerClass(QString::fromLatin1(name), [] { return std::make_shared<T>(); });
}

// Tests set the session through signIn(), open the centre with open() and then look at nav or at
// the globals. The members are initialised in the order written, so api must stay above endpoint,
// which is made from it.
class PersonInfoTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<PersonInfoController> centre;

    static void SetUpTestSuite()
    {
        standIn<HealthRecordsMainViewController>("HealthRecordsMainViewController");
        standIn<MyAppointmentController>("MyAppointmentController");
        standIn<QuestionOnlineHistory>("QuestionOnlineHistory");
        standIn<MyRegisterController>("MyRegisterController");
    }

    // Sets the two globals directly, without a login request. Call it before open() when the
    // centre should start signed in.
    void signIn(const QVariantMap& session)
    {
        loginFlag = true;
        userInfoDict = session;
    }

    // The centre pushed over a home stand-in, as the home screen's left button does.
    void open()
    {
        nav = showScreen(std::make_shared<ui::ViewController>());
        centre = std::make_shared<PersonInfoController>();
        nav->pushViewController(centre, false);
        settle(Awaiting::ScreensOnly);
    }

    QWidget* root() { return centre->view(); }
    ui::Button* row(const QString& text) { return buttonTitled(root(), text); }
    // The lower rows and the logout button lie below the fold: scrolled to, then tapped.
    void tapBelowTheFold(ui::Button* b)
    {
        scrollIntoView(b);
        tap(b);
    }

    // The login screen, presented in a navigation controller of its own.
    bool loginPresented()
    {
        // With nothing presented, the top controller can be nav itself, which is also a navigation
        // controller; hence the comparison with nav. The cast gives null for any other kind of
        // controller, and the result is then false.
        auto* top = window()->topPresentedViewController();
        auto* presented = dynamic_cast<ui::NavigationController*>(top);
        return presented && presented != nav.get() &&
               presented->stackClassNames() == QStringList{QStringLiteral("PersonLoginController")};
    }
};

TEST_F(PersonInfoTest, SignedInShowsNameAndLogoutNotLogin)
{
    signIn({{"S", "s1"}, {"name", QStringLiteral("张三")}});
    open();
    EXPECT_EQ(centre->title(), QStringLiteral("个人中心"));
    EXPECT_TRUE(isShown(centre->UserName));
    EXPECT_EQ(centre->UserName->text(), QStringLiteral("张三"));
    EXPECT_TRUE(isShown(centre->OutLoginBtn));
    EXPECT_FALSE(isShown(centre->LoginBtn));
    for (const char* text : {"完善个人资料", "修改密码", "我的健康档案", "我的预约记录", "我的提问记录"})
        EXPECT_TRUE(isShown(row(QString::fromUtf8(text)))) << text;
    grab(window(), QStringLiteral("personal_centre_signed_in"));
}

// There is no signIn() here: the test counts on starting without a session.
TEST_F(PersonInfoTest, SignedOutShowsOnlyLogin)
{
    open();
    EXPECT_TRUE(isShown(centre->LoginBtn));
    EXPECT_FALSE(isShown(centre->UserName));
    EXPECT_FALSE(isShown(centre->OutLoginBtn));
    grab(window(), QStringLiteral("personal_centre_signed_out"));
}

TEST_F(PersonInfoTest, MissingOrNullNameShowsEmpty)
{
    // Two different cases: the key is absent, or it is present and holds null. Neither may end up
    // as text in the name label.
    for (const QVariantMap& session : {QVariantMap{{"S", "s1"}}, QVariantMap{{"S", "s1"}, {"name", QVariant::fromValue(nullptr)}}}) {
        signIn(session);
        open();
        EXPECT_TRUE(centre->UserName->text().isEmpty());
        closeAllScreens();
    }
}

TEST_F(PersonInfoTest, EachRowOpensItsScreenWhileSignedIn)
{
    struct Case {
        const char* row;
        const char* opens;
    };
    const Case cases[] = {
        {"完善个人资料", "SetPersonalInfoController"}, {"修改密码", "ResetPWDController"},
        {"我的健康档案", "HealthRecordsMainViewController"}, {"我的预约记录", "MyAppointmentController"},
        {"我的提问记录", "QuestionOnlineHistory"},
    };
    for (const Case& c : cases) {
        signIn({{"S", "s1"}, {"name", QStringLiteral("张三")}});
        open();
        tapBelowTheFold(row(QString::fromUtf8(c.row)));
        ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; })) << c.row;
        EXPECT_EQ(nav->stackClassNames().last(), QString::fromLatin1(c.opens)) << c.row;
        EXPECT_FALSE(loginPresented()) << c.row;
        if (QString::fromLatin1(c.opens) == QLatin1String("QuestionOnlineHistory")) {
            EXPECT_EQ(nav->topViewController()->title(), QStringLiteral("我的提问记录"));
        }
        closeAllScreens();
    }
}

TEST_F(PersonInfoTest, EveryRowAndTheLoginButtonPresentLoginWhileSignedOut)
{
    QStringList taps{QStringLiteral("登录")};
    for (const char* text : {"完善个人资料", "修改密码", "我的健康档案", "我的预约记录", "我的提问记录"})
        taps << QString::fromUtf8(text);
    for (const QString& text : taps) {
        open();
        // The login button is reached through its member and the other entries by their button
        // titles.
        tapBelowTheFold(text == QLatin1String("登录") ? centre->LoginBtn : row(text));
        EXPECT_TRUE(waitUntil([&] { return loginPresented(); })) << qPrintable(text);
        EXPECT_EQ(nav->viewControllers().size(), 2u) << qPrintable(text);  // nothing pushed
        closeAllScreens();
    }
}

TEST_F(PersonInfoTest, LoginFromTheCentreShowsTheNewStateOnReturn)
{
    open();
    tap(centre->LoginBtn);
    ASSERT_TRUE(waitUntil([&] { return loginPresented(); }));
    grab(window(), QStringLiteral("personal_centre_login_presented"));

    // The login screen signs in and goes away; the centre shows what it finds.
    signIn({{"S", "s2"}, {"name", QStringLiteral("李四")}});
    window()->topPresentedViewController()->dismissViewController(false);
    ASSERT_TRUE(waitUntil([&] { return isShown(centre->OutLoginBtn); }));
    EXPECT_EQ(centre->UserName->text(), QStringLiteral("李四"));
    EXPECT_TRUE(isShown(centre->UserName));
    EXPECT_FALSE(isShown(centre->LoginBtn));
}

TEST_F(PersonInfoTest, LogoutEndsTheSessionKeepsStoredLoginAndLeaves)
{
    auto& defaults = store::UserDefaults::standard();
    // Puts a stored session id next to the login details, so that the checks below can tell what
    // logout removes from what it keeps.
    Credentials::store(QStringLiteral("session_id"), QStringLiteral("sess-1"));
    Credentials::store(QStringLiteral("username"), QStringLiteral("13800138000"));
    Credentials::store(QStringLiteral("password"), QStringLiteral("lanyi123"));
    defaults.setObject(QStringLiteral("yes"), QStringLiteral("AutomaticLogon"));
    signIn({{"S", "s1"}, {"name", QStringLiteral("张三")}, {"user_id", "7"}});
    open();

    tapBelowTheFold(centre->OutLoginBtn);

    // Nothing is waited for between the tap and these checks: the session has to be over by the
    // time the tap returns.
    EXPECT_FALSE(loginFlag);
    EXPECT_TRUE(userInfoDict.isEmpty());
    // The session id is the one stored entry that must go; the user name, password and
    // AutomaticLogon stay as they were.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("session_id")).isValid());
    EXPECT_EQ(Credentials::read(QStringLiteral("username")), QStringLiteral("13800138000"));
    EXPECT_EQ(Credentials::read(QStringLiteral("password")), QStringLiteral("lanyi123"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("AutomaticLogon")), QStringLiteral("yes"));
    // isHidden() reads the button's own flag, which still answers while the screen is leaving. The
    // fixture's shared pointer keeps the centre alive past the pop.
    EXPECT_FALSE(centre->LoginBtn->isHidden());
    EXPECT_TRUE(centre->OutLoginBtn->isHidden());
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));  // popped at once
    EXPECT_EQ(api.count(), 0);  // logging out asks nothing of the server
}

TEST_F(PersonInfoTest, ReturningFromThePersonalDataFormShowsTheSavedName)
{
    signIn({{"S", "s1"}, {"name", QStringLiteral("张三")}});
    open();
    tap(row(QStringLiteral("完善个人资料")));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; }));
    // Takes the place of a save: the form is not submitted, just the session's name changes while
    // the form is open. The centre must therefore read the name again when it comes back.
    userInfoDict.insert(QStringLiteral("name"), QStringLiteral("张三丰"));
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == centre; }));
    EXPECT_EQ(centre->UserName->text(), QStringLiteral("张三丰"));
}

TEST_F(PersonInfoTest, BackButtonPops)
{
    signIn({{"S", "s1"}});
    open();
    tap(centre->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(PersonInfoTest, PageFitsItsScrollView)
{
    signIn({{"S", "s1"}, {"name", QStringLiteral("张三")}});
    open();
    EXPECT_EQ(centre->ScrollView->contentSize().height(), 640);
    // The content is 640 high, so a button ending lower could not be scrolled to in full.
    EXPECT_LE(centre->OutLoginBtn->frame().bottom(), 640);
    centre->ScrollView->setContentOffset(ui::Point(0, centre->ScrollView->maxOffset().y()));
    grab(window(), QStringLiteral("personal_centre_scrolled"));
}

TEST_F(PersonInfoTest, LogoutScrollsFullyIntoView)
{
    signIn({{"S", "s1"}, {"name", QStringLiteral("张三")}});
    open();
    ui::ScrollView* scroll = centre->ScrollView;
    // The scroll view ends where the window does, so its last point can be brought into view.
    EXPECT_LE(scroll->mapTo(window(), QPoint(0, scroll->height())).y(), window()->height());
    // Scrolls to the very end, where the foot of the content is showing.
    scroll->setContentOffset(scroll->maxOffset());
    // Both widgets are mapped to window coordinates, since their own positions are relative to
    // different parents.
    const QRect button(centre->OutLoginBtn->mapTo(window(), QPoint(0, 0)), centre->OutLoginBtn->size());
    // QRect::bottom() is the last row inside the rectangle: a button at 400 that is 40 high gives
    // 439. Together with the next check this puts the whole button between the scroll view's top
    // and the window's end.
    EXPECT_LE(button.bottom(), window()->height());
    EXPECT_GE(button.top(), scroll->mapTo(window(), QPoint(0, 0)).y());
    grab(window(), QStringLiteral("personal_centre_logout_in_view"));
}

}  // namespace
