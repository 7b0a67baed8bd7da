/*
 * Builds the main home screen: a banner and ten module buttons in a scroll view, with a fixed bar
 * for account and more below. The module table drives the grid; a button's tag is its row in the
 * table, and btnAction uses it to find the screen to open. The account button follows loginFlag,
 * which viewWillAppear reads again on each appearance. Loading the view also starts a version
 * check and, if the user defaults ask for it, a login with the stored credentials.
 */
#include "SquareUIMethodsController.h"

#include "core/Globals.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "UpdateAlert.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/Credentials.h"
#include "Tools/GeneralClass.h"

#include "store/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QCoreApplication>

UI_REGISTER_CLASS(SquareUIMethodsController)

namespace {

// Looks the table's texts up under this context. Without a matching translation the source text
// comes back unchanged, so the Chinese strings are both key and default.
QString tr(const char* text) { return QCoreApplication::translate("SquareUIMethodsController", text); }

}  // namespace

const std::array<SquareUIMethodsController::Module, 10>& SquareUIMethodsController::modules()
{
    // The order is the order on screen and gives the tags, so moving a row moves its button. The
    // icon numbers do not follow it: the third row uses image3, the fourth image2. The last row
    // names no screen, and btnAction answers its tag 9 with a notice; a change in the rows must
    // keep that limit in step.
    static const std::array<Module, 10> table{{
        {"手机预约", "掌上实时预约：凭短信直接就诊", "ch_root_image0.png", "RegistratViewController"},
        {"取报告单", "远程报告单查询，免于等待", "ch_root_image1.png", "ReportViewController"},
        {"智能导诊", "症状自检，帮您找对科室问对医生", "ch_root_image3.png", "IntelligenceViewController"},
        {"健康宣教", "门诊、出入院流程一键掌握", "ch_root_image2.png", "PropagandaAndEducationController"},
        {"科室医生", "查询科室医生排班及出诊信息", "ch_root_image5.png", "FacultyDoctorFacultyList"},
        {"医院导航", "地理、楼层、周边商户导航", "ch_root_image4.png", "HospitalGuidanceController"},
        {"健康资讯", "每日更新的健康养生资讯", "ch_root_image6.png", "ArticleViewController"},
        {"健康百科", "海量医学知识库", "ch_root_image7.png", "HealthKnowledgeController"},
        {"专家在线", "在线咨询实名医生，沟通零距离", "ch_root_image8.png", "ExpertOnlineFacultyList"},
        {"手术动态", "随时查询患者手术实况", "ch_root_image9.png", ""},
    }};
    return table;
}

SquareUIMethodsController::~SquareUIMethodsController()
{
    // The views go on a later turn of the run loop; the banner must not call back meanwhile.
    if (Topic) {
        Topic->releaseTimer();
        Topic->setKeldelegate(nullptr);
    }
}

void SquareUIMethodsController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();

    // 1. The bar: white title, opaque, the logo as title view.
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setTitleTextAttributes(Qt::white, ui::systemFont(20));
        nav->navigationBar()->setTranslucent(false);
    }
    auto* logo = new ui::ImageView(ui::Rect(0, 0, 182, 26.5));
    logo->setImage(ui::Image::named(QStringLiteral("head_logo.png")));
    logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    navigationItem().setTitleView(logo);

    // 2. The background picture.
    const double screenH = ui::Window::screenHeight();
    const double shownH = visibleHeight();
    auto* background = view()->add<ui::ImageView>(ui::Rect(0, 0, 320, screenH));
    background->setImage(ui::Image::named(QStringLiteral("root_background.png")));

    // 3. The scroll view of the banner and the modules.
    MainView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, screenH - 50));
    MainView->setShowsHorizontalScrollIndicator(false);
    MainView->setShowsVerticalScrollIndicator(false);
    // CreatBtn sets the content size again once the buttons are placed.
    MainView->setContentSize(ui::Size(320, 600));

    // 4. The banner: three built-in pictures with one caption.
    Topic = MainView->add<KelTopic>(ui::Rect(0, 0, 320, 140));
    QVariantList pics;
    for (int i = 1; i <= 3; ++i)
        pics << QVariantMap{{QStringLiteral("pic"), QStringLiteral("firstpage_slide%1.png").arg(i)},
                            {QStringLiteral("title"), QStringLiteral("满意服务在澜川市第一医院")},
                            {QStringLiteral("isLoc"), true}};
    Topic->setRect(ui::Rect(0, 0, 320, 140));
    Topic->setKeldelegate(this);
    Topic->setPics(pics);
    Topic->setType(0);
    // Taken from the list, so the count follows the number of slides built above.
    Topic->setTotalNum(pics.size());
    Topic->setScrollView(MainView);
    // Comes last, so the update sees the pictures, type, count and scroll view set above.
    Topic->upDate();

    // 5. The modules.
    CreatBtn();

    // 6. The bottom bar along the bottom of what is visible.
    auto* bar = view()->add<ui::View>(ui::Rect(0, shownH - 50, 320, 50));
    bar->setBackgroundColor(ui::rgb(0, 0, 0, 0.75));
    bar->setObjectName(QStringLiteral("bottomBar"));

    // 7. The automatic login, when asked for.
    if (store::UserDefaults::standard().objectForKey(QStringLiteral("AutomaticLogon")).toString() == QLatin1String("yes"))
        automaticLogin();

    // 8. The two buttons of the bar and the divider between them.
    LeftBtn = bar->add<ui::Button>(ui::Rect(40, 0, 100, 50));
    LeftBtn->setShowsTouchWhenHighlighted(true);
    // Starts with the signed-out picture; viewWillAppear and the reply to the automatic login put
    // in the right one.
    showLeftPicture(false);
    LeftBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SquareUIMethodsController::leftAction));
    RightBtn = bar->add<ui::Button>(ui::Rect(180, 0, 100, 50));
    RightBtn->setShowsTouchWhenHighlighted(true);
    RightBtn->setImage(ui::Image::named(QStringLiteral("right_btn_more.png")), ui::ControlState::Normal);
    RightBtn->setImage(ui::Image::named(QStringLiteral("right_btn_more.png")), ui::ControlState::Highlighted);
    RightBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SquareUIMethodsController::rightAction));
    // Centred on the middle of the 320 wide bar: 159.75 plus half of 0.5 is 160, with 20 free on
    // both sides between the two buttons.
    auto* divider = bar->add<ui::View>(ui::Rect(159.75, 0, 0.5, 50));
    divider->setBackgroundColor(Qt::black);

    // 9. Is there a newer version?
    versionCheck();
}

void SquareUIMethodsController::CreatBtn()
{
    // One plain picture is made once and shared by all buttons and both states, so a pressed
    // button keeps its face.
    const ui::Image face = GeneralClass::CreateImageWithColor(ui::rgb(253, 253, 253));
    for (int tag = 0; tag < int(modules().size()); ++tag) {
        const Module& m = modules()[tag];
        // Two to a row: tag 9 is column 1, row 4, so x = 5 + 158 = 163 and y = 146 + 4 * 76 = 450.
        // The first row starts 6 below the banner.
        auto* btn = MainView->add<ui::Button>(ui::Rect(5 + 158 * (tag % 2), 146 + 76 * (tag / 2), 152, 70));
        btn->setTag(tag);
        btn->setBackgroundImage(face, ui::ControlState::Normal);
        btn->setBackgroundImage(face, ui::ControlState::Highlighted);
        auto* icon = btn->add<ui::ImageView>(ui::Rect(10, 17, 35, 35));
        icon->setImage(ui::Image::named(QString::fromLatin1(m.icon)));
        // The icon and the two labels cover much of the button; with interaction off, touches on
        // them reach the button itself.
        icon->setUserInteractionEnabled(false);
        auto* title = btn->add<ui::Label>(ui::Rect(53, 10, 94, 21));
        title->setText(tr(m.title));
        title->setFont(ui::systemFont(18));
        title->setTextColor(Qt::black);
        title->setUserInteractionEnabled(false);
        auto* subtitle = btn->add<ui::Label>(ui::Rect(53, 35, 94, 28));
        subtitle->setText(tr(m.subtitle));
        subtitle->setFont(ui::systemFont(11));
        subtitle->setNumberOfLines(2);
        subtitle->setTextColor(ui::rgb(153, 153, 153));
        subtitle->setUserInteractionEnabled(false);
        const auto action = ui::bind(this, &SquareUIMethodsController::btnAction);
        btn->addTarget(ui::ControlEvent::TouchUpInside, action);
        btn->addTarget(ui::ControlEvent::TouchDragOutside, action);
    }
    // 38 * 10 + 220 = 600. The last row ends at 450 + 70 = 520, which leaves 80 of empty space
    // after it. The 10 is written out, so more rows in the table need a new height here.
    MainView->setContentSize(ui::Size(320, 38 * 10 + 220));
}

void SquareUIMethodsController::btnAction(ui::Control* sender)
{
    // A missing sender counts as -1 and ends at the notice below, as does tag 9.
    const int tag = sender ? sender->tag() : -1;
    if (tag >= 0 && tag <= 8) {
        // A screen not built (yet) opens nothing.
        if (auto make = ui::classFromString(QString::fromLatin1(modules()[tag].opens)))
            if (auto* nav = navigationController())
                nav->pushViewController(make(), true);
        // Returns even when nothing was opened, so the notice stays reserved for tags outside 0 to
        // 8.
        return;
    }
    ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("正在开发中..."), QStringLiteral("确定"));
}

void SquareUIMethodsController::leftAction(ui::Control*)
{
    // Signed in, the personal screen is pushed onto this navigation stack. Otherwise the login
    // screen is presented over it, without animation and in a navigation controller of its own, so
    // it has its own bar and stack.
    if (loginFlag) {
        if (auto make = ui::classFromString(QStringLiteral("PersonInfoController")))
            if (auto* nav = navigationController())
                nav->pushViewController(make(), true);
        return;
    }
    if (auto make = ui::classFromString(QStringLiteral("PersonLoginController")))
        presentViewController(ui::NavigationController::create(make()), false);
}

void SquareUIMethodsController::rightAction(ui::Control*)
{
    if (auto make = ui::classFromString(QStringLiteral("AboutUsViewController")))
        if (auto* nav = navigationController())
            nav->pushViewController(make(), true);
}

void SquareUIMethodsController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // The sign-in state can change while another screen is in front, so the picture is chosen
    // again on each return.
    showLeftPicture(loginFlag);
}

void SquareUIMethodsController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // Topic reads null if the banner view has already gone, hence the test.
    if (Topic)
        Topic->releaseTimer();
}

void SquareUIMethodsController::showLeftPicture(bool signedIn)
{
    // LeftBtn is created late in viewDidLoad, after automaticLogin has been called, so a call
    // before that point must pass without effect.
    if (!LeftBtn)
        return;
    const ui::Image picture = ui::Image::named(signedIn ? QStringLiteral("left_btn_login.png") : QStringLiteral("left_btn_unlogin.png"));
    LeftBtn->setImage(picture, ui::ControlState::Normal);
    LeftBtn->setImage(picture, ui::ControlState::Highlighted);
}

void SquareUIMethodsController::automaticLogin()
{
    // A credential that is not stored becomes an empty string, and the request is sent all the
    // same.
    const QString name = Credentials::read(QStringLiteral("username")).value_or(QString());
    const QString password = Credentials::read(QStringLiteral("password")).value_or(QString());
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("U001003")},
                           {QStringLiteral("login_name"), name},
                           {QStringLiteral("password"), SHA265(password, 32)}};
    // The shared pointer keeps the screen alive until the reply, so the handler can use it even if
    // the user has moved on.
    auto self = sharedAs<SquareUIMethodsController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap& reply) {
        // The session takes in the reply before the picture changes. The picture is set directly
        // because viewWillAppear may already have run by then.
        Session::signIn(reply);
        self->showLeftPicture(true);
    });
}

void SquareUIMethodsController::versionCheck()
{
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("Z012001")},
                           {QStringLiteral("version_num"), Settings::bundleVersion()},
                           {QStringLiteral("id"), Settings::versionAppId()}};
    auto self = sharedAs<SquareUIMethodsController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Quiet, [self](const QVariantMap& reply) {
        // Stored before the test, so an empty reply also replaces the earlier value; only a reply
        // with content leads to the alert.
        versionInfoDict = reply;
        if (reply.isEmpty())
            return;
        // The screen goes along as the alert's delegate, which is how the answer gets to
        // clickedButtonAtIndex.
        UpdateAlert::show(reply, self);
    });
}

void SquareUIMethodsController::clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex)
{
    // The meaning of the buttons is left to UpdateAlert, which also showed the alert; this screen
    // only passes the choice on.
    UpdateAlert::answer(alertView, buttonIndex);
}

// The banner's delegate must have this method; a tap on a slide does nothing on this screen.
void SquareUIMethodsController::didClick(const QVariantMap&) {}

void SquareUIMethodsController::currentPage(int, unsigned) {}
