/*
 * Shows the user's own page: a header with avatar and name or login button, a settings panel, a
 * records panel and a logout button. viewDidLoad() builds all of it once, and setLoginState() then
 * switches what is visible from the global loginFlag each time the page appears. The row actions
 * share one pattern: without a login they present the login screen, otherwise they push the target
 * screen. Screens are looked up by class name in the registry, so this code needs none of their
 * headers.
 */
#include "PersonInfoController.h"

#include "Tools/Categories.h"
#include "Tools/Credentials.h"
#include "core/Globals.h"
#include "core/Session.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

const QColor kRowText = ui::rgb(136, 136, 136);
const QColor kLine = ui::rgb(204, 204, 204);  // 80 % white
constexpr double kRowHeight = 50;

// Set on the record rows and checked again in their actions; a row whose tag does not match its
// action opens the registration records instead.
enum RowTag { HealthRecordsTag = 2, AppointmentsTag = 3, QuestionsTag = 4 };

// One entry of the records panel: what the button shows, the tag it carries and the member
// function it calls.
struct Row {
    int tag;
    const char* icon;
    QString text;
    void (PersonInfoController::*action)(ui::Control*);
};

ui::Label* caption(const QString& text, double y)
{
    auto* label = TalvoViewStyle::CreateLabelWithFrame(ui::Rect(15, y, 290, 30), text, kRowText, ui::boldSystemFont(15));
    // CreateLabelWithFrame() allows any number of lines; a caption keeps to one.
    label->setNumberOfLines(1);
    return label;
}

// A white panel of full-width row buttons separated by thin lines.
ui::View* panel(double y, int rows)
{
    // Rows are 50 high with a 1-point line between them: two rows give 101, three give 152.
    auto* box = new ui::View(ui::Rect(10, y, 300, rows * kRowHeight + (rows - 1)));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(2);
    box->setBorder(1, kLine);
    for (int i = 1; i < rows; ++i) {
        // Fills the gap that rowButton() leaves: the first line lies at y = 50, and the second row
        // starts at 51.
        auto* line = box->add<ui::View>(ui::Rect(0, i * (kRowHeight + 1) - 1, 300, 1));
        line->setBackgroundColor(kLine);
    }
    return box;
}

// Adds one row to a panel made by panel() and returns it, so the caller can attach the tag and
// action. The index counts from 0 and must stay below the panel's row count, or the button falls
// outside the box.
ui::Button* rowButton(ui::View* box, int index, const char* icon, const QString& text)
{
    auto* b = box->add<ui::Button>(ui::Rect(0, index * (kRowHeight + 1), 300, kRowHeight));
    b->setImage(ui::Image::named(QString::fromLatin1(icon)));
    b->setTitle(text);
    b->setTitleColor(kRowText);
    b->setTitleFont(ui::boldSystemFont(18));
    b->setContentHorizontalAlignment(Qt::AlignLeft);
    b->setImageEdgeInsets(ui::EdgeInsets{0, 15, 0, 0});
    b->setTitleEdgeInsets(ui::EdgeInsets{0, 27, 0, 0});
    b->setShowsTouchWhenHighlighted(true);
    // Centred in height, (50 - 16) / 2 = 17, and ending 12 points before the right edge, 300 -
    // (272 + 16).
    auto* arrow = b->add<ui::ImageView>(ui::Rect(272, 17, 16, 16));
    arrow->setImage(ui::Image::named(QStringLiteral("jump_arrow.png")));
    arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Lets a tap on the arrow reach the row button beneath it.
    arrow->setUserInteractionEnabled(false);
    return b;
}

}  // namespace

PersonInfoController::PersonInfoController() { setTitle(QStringLiteral("个人中心")); }

void PersonInfoController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // Replaces the back button that the base class has just set, so the base call must come first.
    auto* back = new ui::Button(ui::Rect(0, 0, 30, 30));
    back->setImage(ui::Image::named(QStringLiteral("back_home")), ui::ControlState::Normal);
    back->setImage(ui::Image::named(QStringLiteral("back_home_touch")), ui::ControlState::Highlighted);
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PersonInfoController::backAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    // No taller than what is visible, so "退出登录" at the end scrolls fully into view.
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, visibleHeight()));
    // The layout below ends at 598: the settings panel runs from 245 to 346, the records panel
    // from 386 to 538, and the logout button from 548 to 598. A further row adds 51 and would need
    // a larger content height.
    ScrollView->setContentSize(ui::Size(320, 640));
    ScrollView->setShowsVerticalScrollIndicator(false);

    // Header: background, avatar, and the name or the login button in the same place.
    auto* header = ScrollView->add<ui::ImageView>(ui::Rect(0, 0, 320, 210));
    header->setImage(ui::Image::named(QStringLiteral("head_background.png")));

    // Centred across the 320-wide page: (320 - 87) / 2 = 116.5.
    HeadImage = ScrollView->add<ui::ImageView>(ui::Rect(116.5, 42, 87, 87));
    HeadImage->setImage(ui::Image::named(QStringLiteral("head_image_default.png")));

    UserName = ScrollView->add<ui::Label>(ui::Rect(10, 145, 300, 30));
    UserName->setTextColor(Qt::white);
    UserName->setFont(ui::boldSystemFont(18));
    UserName->setTextAlignment(Qt::AlignHCenter);

    const ui::Image orange = CreateImageWithColor(ui::rgb(242, 157, 45));
    // Shares the height y = 145 with UserName; setLoginState() shows just one of the two.
    LoginBtn = ScrollView->add<ui::Button>(ui::Rect(125, 145, 70, 30));
    LoginBtn->setTitle(QStringLiteral("登录"));
    LoginBtn->setTitleFont(ui::boldSystemFont(15));
    LoginBtn->setBackgroundImage(orange, ui::ControlState::Normal);
    LoginBtn->setBackgroundImage(orange, ui::ControlState::Selected);
    LoginBtn->setCornerRadius(2);
    LoginBtn->setMasksToBounds(true);
    LoginBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PersonInfoController::loginAct));

    // Account settings.
    ScrollView->addSubview(caption(QStringLiteral("账户设置"), 215));
    ui::View* settings = panel(245, 2);
    ScrollView->addSubview(settings);
    rowButton(settings, 0, "first_line_image.png", QStringLiteral("完善个人资料"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PersonInfoController::SetInfoAct));
    rowButton(settings, 1, "second_line_image.png", QStringLiteral("修改密码"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PersonInfoController::ResetAct));

    // The user's own records.
    const double mineY = settings->frame().bottom() + 40;
    // The 40-point gap between the panels holds this caption, which starts 30 above the second
    // panel: 386 - 30 = 356.
    ScrollView->addSubview(caption(QStringLiteral("我的操作"), mineY - 30));
    ui::View* mine = panel(mineY, 3);
    ScrollView->addSubview(mine);
    // The order here is the order on screen, and the panel above was made for exactly three rows;
    // a new entry needs the row count raised too.
    const Row rows[] = {
        {HealthRecordsTag, "ico_user_my_health_record.png", QStringLiteral("我的健康档案"),
         &PersonInfoController::HealthRecordsAct},
        {AppointmentsTag, "third_line_image.png", QStringLiteral("我的预约记录"), &PersonInfoController::MyAppointmentAct},
        {QuestionsTag, "ico_user_my_question.png", QStringLiteral("我的提问记录"), &PersonInfoController::MyProblemAct},
    };
    int index = 0;
    for (const Row& row : rows) {
        ui::Button* b = rowButton(mine, index++, row.icon, row.text);
        b->setTag(row.tag);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, row.action));
    }

    const ui::Image red = CreateImageWithColor(ui::rgb(210, 66, 64));
    // Placed from the records panel's lower edge, so it moves along when that panel grows.
    OutLoginBtn = ScrollView->add<ui::Button>(ui::Rect(10, mine->frame().bottom() + 10, 300, 50));
    OutLoginBtn->setTitle(QStringLiteral("退出登录"));
    OutLoginBtn->setTitleFont(ui::boldSystemFont(20));
    OutLoginBtn->setBackgroundImage(red, ui::ControlState::Normal);
    OutLoginBtn->setBackgroundImage(red, ui::ControlState::Selected);
    OutLoginBtn->setCornerRadius(2);
    OutLoginBtn->setMasksToBounds(true);
    OutLoginBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &PersonInfoController::OutLogin));
}

void PersonInfoController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    // Repeated on each appearance because the login may have changed while another screen was in
    // front.
    setLoginState();
    UserName->setText(ObjectForKey(userInfoDict, QStringLiteral("name")).toString());
}

void PersonInfoController::viewWillDisappear(bool animated)
{
    TalvoViewStyle::viewWillDisappear(animated);
    // Leaves the navigation bar visible for the screen that follows.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void PersonInfoController::backAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void PersonInfoController::setLoginState()
{
    // Uses views made in viewDidLoad(), so it must not be called before that.
    UserName->setHidden(!loginFlag);
    OutLoginBtn->setHidden(!loginFlag);
    LoginBtn->setHidden(loginFlag);
}

void PersonInfoController::loginAct() { presentLogin(); }

void PersonInfoController::SetInfoAct()
{
    if (!loginFlag)
        return presentLogin();
    pushByName(QStringLiteral("SetPersonalInfoController"));
}

void PersonInfoController::ResetAct()
{
    if (!loginFlag)
        return presentLogin();
    pushByName(QStringLiteral("ResetPWDController"));
}

void PersonInfoController::HealthRecordsAct(ui::Control* sender)
{
    if (!loginFlag)
        return presentLogin();
    // The sender's tag decides the target; a call without a sender, or with another tag, goes to
    // the registration records.
    if (sender && sender->tag() == HealthRecordsTag)
        pushByName(QStringLiteral("HealthRecordsMainViewController"));
    else
        openRegistrationRecords();
}

void PersonInfoController::MyAppointmentAct(ui::Control* sender)
{
    if (!loginFlag)
        return presentLogin();
    if (sender && sender->tag() == AppointmentsTag)
        pushByName(QStringLiteral("MyAppointmentController"));
    else
        openRegistrationRecords();
}

void PersonInfoController::MyProblemAct(ui::Control* sender)
{
    if (!loginFlag)
        return presentLogin();
    if (!sender || sender->tag() != QuestionsTag)
        return openRegistrationRecords();
    // The question history belongs to the consultation screens; it opens once it is built in.
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("QuestionOnlineHistory"));
    // An unregistered class or a missing navigation controller makes the tap do nothing.
    auto* nav = navigationController();
    if (!make || !nav)
        return;
    std::shared_ptr<ui::ViewController> history = make();
    // The title is set here by the caller, which is why this action does not go through
    // pushByName().
    history->setTitle(QStringLiteral("我的提问记录"));
    nav->pushViewController(history, true);
}

void PersonInfoController::OutLogin(ui::Control*)
{
    // The stored session id is removed along with the running session. setLoginState() reads
    // loginFlag, so it has to come after the sign-out.
    Credentials::remove(QStringLiteral("session_id"));
    Session::signOut();
    setLoginState();
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void PersonInfoController::pushByName(const QString& className)
{
    // The name must match the one the screen was registered under; an unknown name yields an empty
    // factory, and the tap is silently ignored.
    const ui::ClassFactory make = ui::classFromString(className);
    if (!make)
        return;
    if (auto* nav = navigationController())
        nav->pushViewController(make(), true);
}

void PersonInfoController::presentLogin()
{
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("PersonLoginController"));
    if (!make)
        return;
    // The login screen gets a navigation controller of its own, so screens it pushes stay apart
    // from this page's stack. It appears without animation.
    presentViewController(ui::NavigationController::create(make()), false);
}

void PersonInfoController::openRegistrationRecords() { pushByName(QStringLiteral("MyRegisterController")); }

// Makes this page itself available by name, the way it finds the screens it opens.
UI_REGISTER_CLASS(PersonInfoController)
