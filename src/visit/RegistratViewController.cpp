/*
 * Shows the booking rules on ruled paper and leads on to booking or to the queue. viewDidLoad
 * creates the scroll view and its three buttons once; ShowAct then builds everything else and runs
 * again on each tap of ShowBtn, because folding changes the text height and with it every position
 * below. The fold state is kept nowhere but in the selected flag of ShowBtn. GeneralAct picks the
 * next screen from the global login state and user record.
 */
#include "RegistratViewController.h"

#include "BookingHelpers.h"
#include "AppointmentCheckViewController.h"
#include "DeptListViewController.h"
#include "ReportHelpers.h"

#include "core/Globals.h"
#include "core/Settings.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <QPlainTextEdit>
#include <cmath>

namespace {

// Height of one ruled strip; the end of the paper, the buttons and the content height are computed
// as multiples of it.
constexpr double kLine = 16.5;

// Presents the screen of that class name as the root of a new navigation container; an
// absent class opens nothing.
void presentByName(ui::ViewController* from, const QString& name, bool animated)
{
    // The name is looked up at run time, so a misspelt or unregistered class shows up as a button
    // that does nothing and not as a build error.
    const ui::ClassFactory factory = ui::classFromString(name);
    if (!factory)
        return;
    from->presentViewController(ui::NavigationController::create(factory()), animated);
}

}  // namespace

RegistratViewController::RegistratViewController() { setTitle(QStringLiteral("手机预约")); }

// The leading line break moves the first rule below the line that ShowAct draws at y 49.5, since
// the text view itself starts at y 40. Both variants hold the same four rules and differ only in
// how the fourth ends.
QString RegistratViewController::shortRules(bool tallScreen)
{
    const QString fourth = tallScreen ? QStringLiteral("如预约的专家因特殊情况当天不能出诊，医院安排同专科同级别的专家出诊。")
                                      : QStringLiteral("如预约的专家因特殊情况当天不能出诊，医院安排同专科同级别的专家出诊...");
    return QStringLiteral("\n1、\t预约挂号一律采用实名制。\n"
                          "2、\t上午就诊号10:00前取，下午就诊号在15:00前取，过时预约号作废。\n"
                          "3、\t预约成功后必须按时挂号就诊，若遇特殊情况无法按时来挂号就诊，必须提前一个工作日打电话取消预约，否则按爽约处理。\n"
                          "4、\t")
           + fourth;
}

QString RegistratViewController::fullRules()
{
    // The tall-screen variant is used whatever the screen, so that no "..." lands in the middle of
    // the whole text.
    return shortRules(true) + QStringLiteral("\n\n预约挂号取号\n\n")
           + QStringLiteral("有澜川市第一医院就诊卡号（就诊条码）的病友，也就是复诊或曾经在我院就诊的病友，可以凭就诊卡号（就诊条码）"
                            "就诊当天在门诊二楼服务台和所有挂号收费窗口取号。初诊病人要出示身份证。")
           + QStringLiteral("\n\n其它未尽事项，请电话联系：") + Settings::hospitalPhone() + QStringLiteral("\n");
}

void RegistratViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* back = reports::backHomeButton(30, ui::bind(this, &RegistratViewController::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->setShowsVerticalScrollIndicator(false);

    ShowBtn = ScrollView->add<ui::Button>(ui::Rect(220, 13, 53, 26));
    ShowBtn->setImage(ui::Image::named(QStringLiteral("show_image.png")), ui::ControlState::Normal);
    ShowBtn->setImage(ui::Image::named(QStringLiteral("hid_image.png")), ui::ControlState::Selected);
    // The cast holds because this action is attached to ShowBtn alone, which is a ui::Button.
    const auto showAct = ui::bind(this, [](RegistratViewController& s, ui::Control* sender) {
        s.ShowAct(static_cast<ui::Button*>(sender));
    });
    ShowBtn->addTarget(ui::ControlEvent::TouchUpInside, showAct);

    // The buttons are created at y 0 and get their real place from ShowAct, once the height of the
    // text is known.
    const auto makeButton = [this](const QString& title) {
        auto* b = ScrollView->add<ui::Button>(ui::Rect(10, 0, 300, 50));
        b->setTitle(title, ui::ControlState::Normal);
        b->setTitleColor(Qt::white, ui::ControlState::Normal);
        b->setTitleFont(ui::boldSystemFont(20));
        const ui::Image blue = CreateImageWithColor(booking::themeBlue());
        b->setBackgroundImage(blue, ui::ControlState::Normal);
        b->setBackgroundImage(blue, ui::ControlState::Selected);
        b->setCornerRadius(2);
        b->setMasksToBounds(true);
        return b;
    };
    GeneralApoint = makeButton(QStringLiteral("预约挂号"));
    GeneralApoint->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &RegistratViewController::GeneralAct));
    appointmentCheck = makeButton(QStringLiteral("叫号查询"));
    appointmentCheck->addTarget(ui::ControlEvent::TouchUpInside,
                                ui::bind(this, &RegistratViewController::AppointmentCheckAct));

    // Has to come last: ShowAct uses the scroll view and positions all three buttons. Without a
    // sender it leaves the selected flag alone and lays out the short text.
    ShowAct(nullptr);
}

void RegistratViewController::ShowAct(ui::Button* sender)
{
    // Clears the previous layout but keeps the buttons, which are reused; ShowBtn may also be the
    // sender whose click is being handled right now. A widget without a parent is a top-level
    // window, so it is hidden before it is detached. deleteLater puts the deletion off until
    // control is back in the event loop.
    for (QWidget* w : ScrollView->subviews()) {
        if (!qobject_cast<ui::Button*>(w)) {
            w->hide();
            w->deleteLater();
            w->setParent(nullptr);
        }
    }
    rulesText_ = nullptr;

    // The flag is flipped before it is read, so the first tap selects the button and unfolds the
    // text, and the next one folds it again.
    if (sender)
        sender->setSelected(!sender->isSelected());
    const bool unfolded = sender && sender->isSelected();
    const QString text = unfolded ? fullRules() : shortRules(ui::Window::screenHeight() > 480);

    const QFont font = ui::boldSystemFont(15);
    // Measured with the font and the width of 260 that the text view gets below; change them
    // together. Heights above 1000 count as 1000.
    const double h = std::min(1000.0, ui::Label::textSize(text, font, 260).height());
    // Number of strips from y 0 down to the end of the paper. A folded text 340 high gives 340 /
    // 17 + 5 = 25, so the paper ends at 25 * 16.5 = 412.5, the buttons sit at 442.5 and 512.5, and
    // the content is 650 high. Unfolded, the same height would give 26.
    const int n = static_cast<int>(h / 17 + (unfolded ? 6 : 5));

    const ui::Image ruled = ui::Image::named(QStringLiteral("line_with_dot.png"));
    // The strips with negative i start at y -1650 and continue the paper above the top of the
    // content, where it can show when the page is pulled down past its start.
    for (int i = -100; i < n; ++i) {
        auto* line = ScrollView->add<ui::ImageView>(ui::Rect(10, i * kLine, 300, kLine));
        line->setImage(ruled);
    }

    ScrollView->addSubview(CreateLabelWithFrame(ui::Rect(40, 10, 120, 30), QStringLiteral("预约挂号须知"),
                                                booking::themeBlue(), ui::boldSystemFont(18)));
    auto* middle = ScrollView->add<ui::ImageView>(ui::Rect(10, 49.5, 300, 1.5));
    middle->setImage(ui::Image::named(QStringLiteral("line_in_middle.png")));

    rulesText_ = ScrollView->add<ui::TextView>(ui::Rect(30, 40, 260, h + 270));
    rulesText_->setEditable(false);
    rulesText_->editor()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rulesText_->editor()->setTabStopDistance(28);  // the phone's default tab stops
    rulesText_->setBackgroundColor(Qt::transparent);
    rulesText_->setFont(font);
    rulesText_->setTextColor(QColor(136, 136, 136));
    rulesText_->setText(text);

    auto* end = ScrollView->add<ui::ImageView>(ui::Rect(10, n * kLine, 300, 17.5));
    end->setImage(ui::Image::named(QStringLiteral("line_to_end.png")));

    GeneralApoint->setFrame(ui::Rect(10, n * kLine + 30, 300, 50));
    appointmentCheck->setFrame(ui::Rect(10, n * kLine + 100, 300, 50));
    // The strips and the text view were added after the buttons and would lie over them. With a
    // text 340 high the text view reaches from 40 to 650, across both lower buttons, so they are
    // raised to stay visible and tappable. ShowBtn is raised below for the same reason, as strips
    // cross it.
    ScrollView->bringSubviewToFront(GeneralApoint);
    ScrollView->bringSubviewToFront(appointmentCheck);
    ScrollView->setContentSize(ui::Size(320, n * kLine + 237.5));
    ScrollView->bringSubviewToFront(ShowBtn);
}

// Three ways on: signed out presents the login, signed in without a card presents the personal
// data form, and signed in with a card pushes the department list. The card is only tested here
// and is not handed to the list.
void RegistratViewController::GeneralAct()
{
    if (!loginFlag) {
        presentByName(this, QStringLiteral("PersonLoginController"), false);
        return;
    }
    const QString card = booking::withoutBlanks(StringForKey(userInfoDict, QStringLiteral("treate_card")));
    if (!card.isEmpty()) {
        if (auto* nav = navigationController())
            nav->pushViewController(std::make_shared<DeptListViewController>(), false);
        return;
    }
    presentByName(this, QStringLiteral("SetPersonalInfoController"), true);
}

void RegistratViewController::AppointmentCheckAct()
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<AppointmentCheckViewController>(), false);
}

void RegistratViewController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// Makes the screen available by its class name, the kind of lookup presentByName does for other
// screens.
UI_REGISTER_CLASS(RegistratViewController)
