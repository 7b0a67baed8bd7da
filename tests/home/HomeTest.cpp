// The square home screen as a person meets it: its banner and ten modules, the automatic login
// and the version check through the real request class to a loopback api, and its buttons.
#include "account/AccountTestSupport.h"

#include "app/AppDelegate.h"
#include "core/Globals.h"
#include "app/SquareUIMethodsController.h"

#include "Tools/Credentials.h"
#include "ui/Application.h"
#include "ui/ClassRegistry.h"

using namespace testsupport;
using namespace accounttest;

namespace {

// Drives the home screen against a loopback api. env takes its settings from api and is therefore
// declared after it; nav comes last, so the screens are released while both still exist.
class Home : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> env = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    // Makes the screen by its class name, as the modules do, and puts it into a new navigation
    // controller. The returned pointer is borrowed from nav, so the next open() or closing the
    // screens may end its life. It is null if the class is not the expected one.
    SquareUIMethodsController* open()
    {
        themeBars();
        auto make = ui::classFromString(QStringLiteral("SquareUIMethodsController"));
        EXPECT_TRUE(make);
        nav = showScreen(make());
        return dynamic_cast<SquareUIMethodsController*>(nav->topViewController().get());
    }

    // Prepares what an earlier login would have left behind. Name and password go through
    // Credentials, while the automatic flag goes into the user defaults as it is, so a test can
    // pass "YES" or an invalid QVariant.
    static void remember(const QString& phone, const QString& password, const QVariant& automatic)
    {
        Credentials::store(QStringLiteral("username"), phone);
        Credentials::store(QStringLiteral("password"), password);
        store::UserDefaults::standard().setObject(automatic, QStringLiteral("AutomaticLogon"));
    }

    // QImage compares by content, so a picture loaded here equals the one on a button although
    // they were loaded separately.
    static QImage picture(const char* name) { return ui::Image::named(QString::fromLatin1(name)).qimage(); }
    static QImage leftPicture(SquareUIMethodsController* s, ui::ControlState state = ui::ControlState::Normal)
    {
        return s->LeftBtn->image(state).qimage();
    }

    // Only direct children of the content view count as modules, which keeps out buttons that sit
    // deeper, for instance in the banner.
    static std::vector<ui::Button*> moduleButtons(SquareUIMethodsController* s)
    {
        std::vector<ui::Button*> out;
        for (auto* b : findAll<ui::Button>(s->MainView))
            if (b->parentWidget() == s->MainView->contentView())
                out.push_back(b);
        return out;
    }
    // Looks the module up by tag, independent of the order of the buttons; null if there is none.
    static ui::Button* module(SquareUIMethodsController* s, int tag)
    {
        for (auto* b : moduleButtons(s))
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(Home, ShowsTheBannerTheTenModulesAndTheBottomBar)
{
    auto* s = open();
    ASSERT_NE(s, nullptr);
    auto* bar = nav->navigationBar();
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->titleColor(), QColor(Qt::white));
    EXPECT_EQ(bar->titleFont().pointSizeF(), ui::systemFont(20).pointSizeF());
    auto* logo = qobject_cast<ui::ImageView*>(s->navigationItem().titleView());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->frame().size(), ui::Size(182, 26.5));
    EXPECT_EQ(logo->image().qimage(), picture("head_logo.png"));

    EXPECT_EQ(s->MainView->frame(), ui::Rect(0, 0, 320, ui::Window::screenHeight() - 50));
    // The last row of modules ends at 146 + 76 * 4 + 70 = 520. The 80 points left below it let the
    // row be scrolled clear of the bottom bar.
    EXPECT_EQ(s->MainView->contentSize(), ui::Size(320, 600));

    ASSERT_TRUE(s->Topic);
    EXPECT_EQ(s->Topic->frame(), ui::Rect(0, 0, 320, 140));
    EXPECT_EQ(s->Topic->rect(), ui::Rect(0, 0, 320, 140));
    EXPECT_EQ(s->Topic->type(), 0);
    EXPECT_EQ(s->Topic->totalNum(), 3);
    EXPECT_EQ(s->Topic->scrollView(), s->MainView);
    // The cast is needed because the banner holds the screen as its KelTopicDelegate base, whose
    // address may differ from that of the whole object.
    EXPECT_EQ(s->Topic->Keldelegate(), static_cast<KelTopicDelegate*>(s));
    EXPECT_EQ(s->Topic->pictureViews().size(), 5u);  // three pictures and the two wrap copies
    for (const QVariant& item : s->Topic->pics()) {
        const QVariantMap m = item.toMap();
        EXPECT_EQ(m.value("title").toString(), QStringLiteral("满意服务在澜川市第一医院"));
        EXPECT_TRUE(m.value("isLoc").toBool());
    }
    EXPECT_TRUE(s->Topic->scrollTimer());

    struct Row {
        const char *title, *subtitle, *icon;
    };
    // The index is the module's tag, and the icon numbers do not always follow it: tags 2 and 3
    // use images 3 and 2, and tags 4 and 5 use images 5 and 4.
    const Row rows[] = {
        {"手机预约", "掌上实时预约：凭短信直接就诊", "ch_root_image0.png"},
        {"取报告单", "远程报告单查询，免于等待", "ch_root_image1.png"},
        {"智能导诊", "症状自检，帮您找对科室问对医生", "ch_root_image3.png"},
        {"健康宣教", "门诊、出入院流程一键掌握", "ch_root_image2.png"},
        {"科室医生", "查询科室医生排班及出诊信息", "ch_root_image5.png"},
        {"医院导航", "地理、楼层、周边商户导航", "ch_root_image4.png"},
        {"健康资讯", "每日更新的健康养生资讯", "ch_root_image6.png"},
        {"健康百科", "海量医学知识库", "ch_root_image7.png"},
        {"专家在线", "在线咨询实名医生，沟通零距离", "ch_root_image8.png"},
        {"手术动态", "随时查询患者手术实况", "ch_root_image9.png"},
    };
    ASSERT_EQ(moduleButtons(s).size(), 10u);
    for (int tag = 0; tag < 10; ++tag) {
        SCOPED_TRACE(tag);
        auto* b = module(s, tag);
        ASSERT_NE(b, nullptr);
        // Two columns, with 6 points between neighbours both ways: 158 - 152 and 76 - 70. Tag 9 is
        // column 1 of row 4, so x = 163 and y = 450.
        EXPECT_EQ(b->frame(), ui::Rect(5 + 158 * (tag % 2), 146 + 76 * (tag / 2), 152, 70));
        // Only the corner pixel is read. It must be the same for both states, so a pressed module
        // keeps its colour.
        EXPECT_EQ(b->backgroundImage().qimage().pixelColor(0, 0), QColor(253, 253, 253));
        EXPECT_EQ(b->backgroundImage(ui::ControlState::Highlighted).qimage().pixelColor(0, 0), QColor(253, 253, 253));
        auto labels = findAll<ui::Label>(b);
        // The labels are told apart by their order alone: title first, subtitle second. Another
        // label in the button would upset the checks below.
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->text(), QString::fromUtf8(rows[tag].title));
        EXPECT_EQ(labels[0]->frame(), ui::Rect(53, 10, 94, 21));
        EXPECT_EQ(labels[0]->font().pointSizeF(), ui::systemFont(18).pointSizeF());
        EXPECT_EQ(labels[0]->textColor(), QColor(Qt::black));
        EXPECT_EQ(labels[1]->text(), QString::fromUtf8(rows[tag].subtitle));
        EXPECT_EQ(labels[1]->frame(), ui::Rect(53, 35, 94, 28));
        EXPECT_EQ(labels[1]->font().pointSizeF(), ui::systemFont(11).pointSizeF());
        EXPECT_EQ(labels[1]->numberOfLines(), 2);
        EXPECT_EQ(labels[1]->textColor(), ui::rgb(153, 153, 153));
        auto icons = findAll<ui::ImageView>(b);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0]->frame(), ui::Rect(10, 17, 35, 35));
        // Needed before the comparison: if both pictures were missing, the two null images would
        // count as equal.
        EXPECT_FALSE(icons[0]->image().isNull());
        EXPECT_EQ(icons[0]->image().qimage(), picture(rows[tag].icon));
    }

    auto* bottom = s->view()->findChild<ui::View*>(QStringLiteral("bottomBar"));
    ASSERT_NE(bottom, nullptr);
    // The bar is placed by the navigation controller's content area, whereas the height of
    // MainView is taken from the whole screen.
    EXPECT_EQ(bottom->frame(), ui::Rect(0, nav->contentFrame().height() - 50, 320, 50));
    EXPECT_EQ(bottom->backgroundColor(), ui::rgb(0, 0, 0, 0.75));
    EXPECT_EQ(s->LeftBtn->parentWidget(), bottom);
    EXPECT_EQ(s->LeftBtn->frame(), ui::Rect(40, 0, 100, 50));
    EXPECT_EQ(leftPicture(s), picture("left_btn_unlogin.png"));
    EXPECT_EQ(leftPicture(s, ui::ControlState::Highlighted), picture("left_btn_unlogin.png"));
    EXPECT_EQ(s->RightBtn->frame(), ui::Rect(180, 0, 100, 50));
    EXPECT_EQ(s->RightBtn->image().qimage(), picture("right_btn_more.png"));
    // The divider has no name, so it is known by its frame and colour: half a point wide and
    // centred on 160, hence x = 159.75.
    bool divider = false;
    for (auto* v : findAll<ui::View>(bottom))
        if (v->frame() == ui::Rect(159.75, 0, 0.5, 50) && v->backgroundColor() == QColor(Qt::black))
            divider = true;
    EXPECT_TRUE(divider);

    // Lets the version check reach the api first, so the picture is taken of a screen that has
    // come to rest.
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z012001")));
    settle();
    grab(window(), QStringLiteral("home"));
}

TEST_F(Home, ModulesOpenTheirScreenByNameOrNothingAndTag9IsInTheWorks)
{
    // The index is the tag, 0 to 8. Tag 9 opens no screen and is checked on its own after the
    // loop.
    const char* opens[] = {"RegistratViewController",    "ReportViewController",     "IntelligenceViewController",
                           "PropagandaAndEducationController", "FacultyDoctorFacultyList", "HospitalGuidanceController",
                           "ArticleViewController",      "HealthKnowledgeController", "ExpertOnlineFacultyList"};
    auto* s = open();
    for (int tag = 0; tag < 9; ++tag) {
        const QString name = QString::fromLatin1(opens[tag]);
        SCOPED_TRACE(name.toStdString());
        // Compares the list with the screen's own table, so a module that is given another screen
        // has to be changed in both places.
        EXPECT_EQ(QString::fromLatin1(SquareUIMethodsController::modules()[tag].opens), name);
        // Each module is tried with a plain tap and with a drag that leaves the button, and both
        // must open the screen.
        for (bool dragOut : {false, true}) {
            // Each round relies on the one before having gone back to the home screen alone; if it
            // did not, the sizes below would mean nothing, so the test stops.
            ASSERT_EQ(nav->viewControllers().size(), 1u);
            // The lower modules lie under the bottom bar until scrolled up.
            ui::Button* b = module(s, tag);
            scrollIntoView(b);
            if (dragOut)  // inside, across the edge's margin, then one move further out
                drag(b, QPointF(76, 35), QPointF(76, 35 + 3 * 60), 3);
            else
                tap(b);
            settle();
            // The same question the home screen depends on: is there a class of that name? The
            // test thus holds for registered and unregistered screens.
            if (ui::classFromString(name)) {
                // A screen that exists opens, new, with nothing set on it.
                ASSERT_EQ(nav->viewControllers().size(), 2u);
                EXPECT_EQ(nav->topViewController()->className(), name);
                // Let the push finish sliding in before going back.
                auto top = nav->topViewController();
                EXPECT_TRUE(waitUntil([&] { return top->isVisible(); }, 3000));
                // A screen that wants a signed-in user presents the login screen: close it too.
                if (nav->presentedViewController())
                    nav->dismissViewController(false);
                // An opened screen may have put up alerts of its own. They are closed without
                // animation, so none covers the next module.
                for (auto* a : ui::AlertView::visibleAlerts())
                    a->dismissWithClickedButtonIndex(0, false);
                nav->popViewControllerAnimated(false);
                settle();
            } else {
                // An absent class opens nothing.
                EXPECT_EQ(nav->viewControllers().size(), 1u);
            }
        }
    }
    // Forgets the alerts that the opened screens caused, so that only the one of tag 9 is left to
    // check.
    ui::Recorder::instance().alerts.clear();
    scrollIntoView(module(s, 9));
    tap(module(s, 9));
    expectCheckAlert(QStringLiteral("正在开发中..."));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(Home, EveryModuleNamesARegisteredScreen)
{
    // A module whose class name is unknown would open nothing at all, silently.
    EXPECT_FALSE(ui::classFromString(QStringLiteral("NoSuchScreenController")));
    // The check above shows that an unknown name gives an empty result; without that, this loop
    // would prove nothing. Tag 9 is left out because it shows a notice and opens no screen.
    for (int tag = 0; tag < 9; ++tag)
        EXPECT_TRUE(ui::classFromString(QString::fromLatin1(SquareUIMethodsController::modules()[tag].opens))) << tag;
}

TEST_F(Home, AutomaticLoginOnlyWhenAskedForWithYes)
{
    // Only the exact text "yes" counts: capitals, a trailing space, an empty text and a missing
    // value all leave the user signed out.
    const struct {
        const char* value;  // nullptr: missing
        bool sends;
    } cases[] = {{nullptr, false}, {"no", false}, {"YES", false}, {"yes ", false}, {"", false}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // Removed first, so that no case sees the flag stored by the one before it.
        store::UserDefaults::standard().removeObjectForKey(QStringLiteral("AutomaticLogon"));
        remember(QStringLiteral("13800138000"), QStringLiteral("lanyi123"),
                 c.value ? QVariant(QString::fromUtf8(c.value)) : QVariant());
        // The counts below are per case, so the requests of earlier cases must go.
        api.clearReceived();
        api.script(QStringLiteral("U001003"), ok(sampleLoginReply()));
        // A global that outlives the screen: it has to be reset, or one successful login would
        // make the next case look signed in.
        loginFlag = false;
        auto* s = open();
        // Serves as a marker. The home screen sends its version check with or without a login, so
        // once this request has arrived and things have settled, a login request would have been
        // seen too. Only then does a count of 0 mean something.
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z012001")));
        settle();
        EXPECT_EQ(api.count(QStringLiteral("U001003")), c.sends ? 1 : 0);
        EXPECT_EQ(loginFlag, c.sends);
        EXPECT_EQ(leftPicture(s), picture(c.sends ? "left_btn_login.png" : "left_btn_unlogin.png"));
        closeAllScreens();
    }
}

TEST_F(Home, AutomaticLoginSignsInAndTheLeftButtonFollows)
{
    remember(QStringLiteral("13800138000"), QStringLiteral("lanyi123"), QStringLiteral("yes"));
    // Taken after remember() and before the screen opens, so any difference later was written by
    // the login itself.
    const QVariantMap before = store::UserDefaults::standard().dictionaryRepresentation();
    // The reply is held back by 300 milliseconds, which leaves time to see the signed-out picture
    // before the login succeeds.
    api.script(QStringLiteral("U001003"), ok(sampleLoginReply()).delayed(300));
    auto* s = open();
    EXPECT_EQ(leftPicture(s), picture("left_btn_unlogin.png"));  // until the reply
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
    const QJsonObject sent = sentJson(api.last(QStringLiteral("U001003")));
    EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "login_name", "password"}));
    EXPECT_EQ(sent.value("login_name").toString(), QStringLiteral("13800138000"));
    // The password is kept in a form that can be read back, but only its digest is sent.
    EXPECT_EQ(sent.value("password").toString(), digestOf(QStringLiteral("lanyi123")));
    ASSERT_TRUE(waitUntil([] { return loginFlag; }));
    EXPECT_EQ(leftPicture(s), picture("left_btn_login.png"));
    EXPECT_EQ(leftPicture(s, ui::ControlState::Highlighted), picture("left_btn_login.png"));
    // The reply must be kept whole, since this global is what remains of it after the login.
    EXPECT_EQ(userInfoDict, sampleLoginReply());
    // Nothing is written to the user defaults, "session_id" above all.
    EXPECT_EQ(store::UserDefaults::standard().dictionaryRepresentation(), before);
    EXPECT_FALSE(isStored(QStringLiteral("session_id")));
    EXPECT_GE(ui::Recorder::instance().spinnersShown, 1);  // the login shows the spinner

    // The next tap on the left button opens the personal centre, not the login screen.
    tap(s->LeftBtn);
    settle();
    EXPECT_FALSE(nav->presentedViewController());
    // The personal centre opens by class name; where no such class is registered, the tap must
    // leave the stack as it was.
    if (ui::classFromString(QStringLiteral("PersonInfoController")))
        EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("PersonInfoController"));
    else
        EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(Home, AFailedAutomaticLoginLeavesTheUserSignedOutAndTheCredentialsAlone)
{
    remember(QStringLiteral("13800138000"), QStringLiteral("changed1"), QStringLiteral("yes"));
    api.script(QStringLiteral("U001003"), refused(601, QStringLiteral("用户名或密码错误")));
    auto* s = open();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
    // The notice marks the end of the failed login; the flag and the picture say nothing before
    // that.
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/用户名或密码错误")});
    settle();
    EXPECT_FALSE(loginFlag);
    EXPECT_EQ(leftPicture(s), picture("left_btn_unlogin.png"));
    // A refused login must not wipe what was remembered: name, password and the automatic flag all
    // stay, so a later start can try again.
    EXPECT_EQ(storedPlain(QStringLiteral("username")), QStringLiteral("13800138000"));
    EXPECT_EQ(storedPlain(QStringLiteral("password")), QStringLiteral("changed1"));
    EXPECT_EQ(storedValue(QStringLiteral("AutomaticLogon")).toString(), QStringLiteral("yes"));
}

TEST_F(Home, SignedOutTheLeftButtonPresentsTheLoginScreen)
{
    auto* s = open();
    tap(s->LeftBtn);
    // Read straight after the tap with no waiting, so the login screen must be presented within
    // the tap itself.
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);  // at once: not animated
    EXPECT_EQ(presented->stackClassNames(), QStringList{QStringLiteral("PersonLoginController")});
    // The login is presented over the home screen and not pushed, so the home stack keeps its
    // single entry.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(Home, TheRightButtonOpensAboutWhenItExists)
{
    auto* s = open();
    tap(s->RightBtn);
    settle();
    if (ui::classFromString(QStringLiteral("AboutUsViewController")))
        EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("AboutUsViewController"));
    else
        EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(Home, TheLeftButtonFollowsTheSignedInStateEachTimeHomeAppears)
{
    auto* s = open();
    // Waits until the first appearance has done its work, so that what follows depends on the
    // return to the home screen alone.
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z012001")));
    // Covers the home screen with an empty one. The pop below makes it appear again, and that is
    // when it has to read loginFlag anew.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    loginFlag = true;  // signed in elsewhere
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(leftPicture(s), picture("left_btn_login.png"));
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    // The way back is tested as well, since a button that only ever switched to the signed-in
    // picture would pass the first half.
    loginFlag = false;  // signed out elsewhere
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(leftPicture(s), picture("left_btn_unlogin.png"));
}

TEST_F(Home, LeavingHomeStopsTheBannerForGood)
{
    auto* s = open();
    ASSERT_TRUE(s->Topic->scrollTimer());
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    // Passes if the timer is gone or is there but no longer valid.
    EXPECT_FALSE(s->Topic->scrollTimer() && s->Topic->scrollTimer()->isValid());
    nav->popViewControllerAnimated(false);
    settle();
    // Coming back must not start the banner again, so the same check is repeated after the pop.
    EXPECT_FALSE(s->Topic->scrollTimer() && s->Topic->scrollTimer()->isValid());
}

TEST_F(Home, TheVersionCheckSendsTheVersionAndTheAppIdUnseen)
{
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z012001")));
    const QJsonObject sent = sentJson(api.last(QStringLiteral("Z012001")));
    // The frame of D, S, T, TX and V plus two fields of its own. The version is sent twice, in
    // version_num and in V, and both must agree.
    EXPECT_EQ(keysOf(sent), (QStringList{"D", "S", "T", "TX", "V", "id", "version_num"}));
    EXPECT_EQ(sent.value("version_num").toString(), Settings::bundleVersion());
    EXPECT_EQ(sent.value("version_num").toString(), sent.value("V").toString());
    EXPECT_TRUE(sent.value("id").isDouble());  // a JSON number
    EXPECT_EQ(sent.value("id").toInt(), 88);
    EXPECT_EQ(ui::Recorder::instance().spinnersShown, 0);  // no spinner
    // Nothing was remembered in this test, so opening the screen must not try to log in.
    EXPECT_EQ(api.count(QStringLiteral("U001003")), 0);
}

TEST_F(Home, TheVersionReplyDecidesTheAlert)
{
    const QString link = QStringLiteral("http://127.0.0.1:8000/download.htm");
    struct Case {
        const char* name;
        QVariant isUpdate;  // invalid: missing
        int tag;            // 0: no alert
    };
    // is_update counts the same as a number or as a text: 1 gives the alert with tag 11 and 0 the
    // one with tag 22. Any other value here, a null or a missing key gives no alert, so a doubtful
    // reply does not bother the user.
    const Case cases[] = {
        {"1", 1, 11},           {"\"1\"", QStringLiteral("1"), 11}, {"0", 0, 22},
        {"\"0\"", QStringLiteral("0"), 22}, {"2", 2, 0}, {"missing", QVariant(), 0},
        {"null", QVariant::fromValue(nullptr), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Recorder::instance().reset();
        // Set after reset(), so the reset cannot undo it. An exit is then only noted down and does
        // not end the test program.
        ui::Recorder::instance().exitRecordsOnly = true;
        QVariantMap reply{{"edition", "2.1.0"}, {"content", "1. 新增实时叫号查询"}, {"link", link}};
        // A missing key and a null value are separate cases, so the key is really left out here
        // and not inserted with an invalid value.
        if (QString::fromLatin1(c.name) != QLatin1String("missing"))
            reply.insert(QStringLiteral("is_update"), c.isUpdate);
        api.script(QStringLiteral("Z012001"), ok(reply));
        // Emptied so that the wait below ends with this case's reply and not with the content of
        // the last one.
        versionInfoDict.clear();
        open();
        ASSERT_TRUE(waitUntil([] { return !versionInfoDict.isEmpty(); }));
        // Gives an alert time to come up; only then does an empty list show that there is none.
        settle();
        EXPECT_EQ(versionInfoDict.value("edition").toString(), QStringLiteral("2.1.0"));
        // The reply above has no "R", so the whole answer with its status is kept and not just the
        // fields of the script.
        EXPECT_EQ(versionInfoDict.value("R").toInt(), 200);
        if (!c.tag) {
            EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
        } else {
            ASSERT_EQ(ui::Recorder::instance().alerts.size(), 1u);
            const auto& a = ui::Recorder::instance().alerts.back();
            EXPECT_EQ(a.title, QStringLiteral("发现新版本:2.1.0"));
            EXPECT_EQ(a.message, QStringLiteral("1. 新增实时叫号查询"));
            EXPECT_EQ(a.tag, c.tag);
            // Button 0 starts the update in both alerts. Button 1 depends on the tag: quit the app
            // for 11, put it off for 22.
            EXPECT_EQ(a.buttons, (QStringList{QStringLiteral("立即更新"),
                                              c.tag == 11 ? QStringLiteral("退出软件") : QStringLiteral("以后再说")}));
        }
        closeAllScreens();
    }
}

TEST_F(Home, TheUpdateButtonsOpenTheLinkAndTheForcedOneEndsTheApp)
{
    const QString link = QStringLiteral("http://127.0.0.1:8000/download.htm");
    struct Case {
        int isUpdate;
        int button;
        bool opens, exits;
    };
    // For is_update 1 both buttons end the app, and button 0 opens the link as well. For 0 the app
    // goes on, and only button 0 does anything beyond closing the alert.
    const Case cases[] = {{1, 1, false, true}, {1, 0, true, true}, {0, 1, false, false}, {0, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "is_update " << c.isUpdate << " button " << c.button);
        ui::Recorder::instance().reset();
        ui::Recorder::instance().exitRecordsOnly = true;
        api.script(QStringLiteral("Z012001"), ok({{"is_update", c.isUpdate}, {"edition", "2.1.0"}, {"content", "新版本"}, {"link", link}}));
        open();
        // The alert depends on the reply, so it is waited for before a button is pressed.
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        tapAlertButton(c.button);
        EXPECT_FALSE(topAlert());
        if (c.opens)
            EXPECT_EQ(ui::Recorder::instance().openedUrls, std::vector<QUrl>{QUrl(link)});
        else
            EXPECT_TRUE(ui::Recorder::instance().openedUrls.empty());
        // The exit is expected with code 0; an empty value means that no exit was asked for, which
        // differs from an exit with 0.
        if (c.exits)
            EXPECT_EQ(ui::Recorder::instance().exitCode, std::optional<int>(0));
        else
            EXPECT_FALSE(ui::Recorder::instance().exitCode.has_value());
        closeAllScreens();
    }
}

TEST_F(Home, AFailedVersionCheckShowsOnlyTheRequestNotice)
{
    api.script(QStringLiteral("Z012001"), refused(500, QStringLiteral("服务器忙")));
    open();
    // The notice comes from the request itself. Once it is there and things have settled, the home
    // screen must have added no alert of its own.
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("提示/服务器忙")});
    settle();
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
    // Only a successful reply may fill this global, so after a refusal it is still empty.
    EXPECT_TRUE(versionInfoDict.isEmpty());
}

// The launch as a whole: the home screen is the root, and a remembered account with
// "自动登录" signs in by itself.
TEST_F(Home, TheLaunchSignsInAutomaticallyAndChecksTheVersion)
{
    remember(QStringLiteral("13800138000"), QStringLiteral("lanyi123"), QStringLiteral("yes"));
    api.script(QStringLiteral("U001003"), ok(sampleLoginReply()));
    // The value 2 brings no alert, which is what the check near the end of this test relies on.
    api.script(QStringLiteral("Z012001"), ok({{"is_update", 2}, {"edition", "100"}, {"content", "是最新版本"}}));
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(ui::Application::shared()));
    // The home screen is built behind the launch picture.
    ASSERT_TRUE(waitUntil([&] { return delegate->window->rootViewController() != nullptr; }));
    // The order matters: the root controller exists while the window is still hidden, so the login
    // and the version check can start before the user sees the home screen.
    EXPECT_FALSE(delegate->window->isVisible());
    auto* root = dynamic_cast<ui::NavigationController*>(delegate->window->rootViewController().get());
    ASSERT_NE(root, nullptr);
    auto* home = dynamic_cast<SquareUIMethodsController*>(root->topViewController().get());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001003")));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z012001")));
    ASSERT_TRUE(waitUntil([] { return loginFlag; }));
    EXPECT_EQ(home->LeftBtn->image().qimage(), picture("left_btn_login.png"));
    EXPECT_EQ(sentJson(api.last(QStringLiteral("U001003"))).value("password").toString(), digestOf(QStringLiteral("lanyi123")));
    // The longer limit covers the time the launch picture stays up before the window appears.
    ASSERT_TRUE(waitUntil([&] { return delegate->window->isVisible(); }, 4000));
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
    // Releases the window and its screens while the loopback api still exists. root and home are
    // borrowed from it and must not be used after this line.
    delegate->window.reset();
}
