/*
 * Collects a phone number, a password typed twice and an SMS code, and sends them in two separate
 * requests: one asks for the code, the other registers. The reply to the first starts a repeating
 * timer that locks the code button and counts down in its title. The reply to the second clears
 * saved values and shows a tagged alert, and answering that alert pops the screen. Reply handlers
 * hold the controller, so it can outlive its place on the navigation stack; gone_ records that it
 * was popped and keeps late replies and ticks from restarting or moving the countdown.
 */
#include "RegistViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Credentials.h"
#include "Tools/VaroKeyboardView.h"

#include "store/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "look/Look.h"

#include <algorithm>

UI_REGISTER_CLASS(RegistViewController)

namespace {

const QColor kOrange = ui::rgb(242, 157, 45);
const QColor kLine = ui::rgb(204, 204, 204);

// The card's place in the scroll view and the height of a row.
constexpr double kCardX = 10, kCardY = 20, kRow = 45;

// Shows a notice without a delegate, so only the success alert, built by hand in nextAction,
// reports back to clickedButtonAtIndex.
void alert(const QString& message)
{
    ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定"));
}

// Shared by getCodeAction and nextAction, so a number that was accepted for the code is not
// refused by a different rule at registration.
bool isMobile(const QString& phone) { return phone.size() == 11 && phone.startsWith(QLatin1Char('1')); }

}  // namespace

// The timer's callback is bound to this object, so it must be stopped before the object goes. The
// delayed release in stopCountdown captures only the timer, so it may run after the destructor has
// finished.
RegistViewController::~RegistViewController() { stopCountdown(); }

void RegistViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("注册"));

    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setContentSize(ui::Size(320, 600));
    ScrollView->setShowsVerticalScrollIndicator(false);

    // Four rows of 45 and three lines of 1 give a height of 183.
    auto* card = ScrollView->add<ui::View>(ui::Rect(kCardX, kCardY, 300, 4 * kRow + 3));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(2);
    card->setBorder(1, kLine);

    auto field = [&](int row, const QString& placeholder, bool secure, double width) {
        // Rows repeat every 46 units, the row plus its line. Row 2 starts at 92 and its line sits
        // at 91, directly above it; row 0 has no line because the card's border is there.
        auto* f = card->add<ui::TextField>(ui::Rect(12, row * (kRow + 1), width, kRow));
        f->setPlaceholder(placeholder);
        f->setFont(ui::systemFont(16));
        f->setSecureTextEntry(secure);
        f->setKeyboardType(secure ? ui::KeyboardType::NumbersAndPunctuation : ui::KeyboardType::NumberPad);
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        f->setDelegate(this);
        VaroKeyboardView::attachToTextView(f);
        if (row > 0) {
            auto* line = card->add<ui::View>(ui::Rect(0, row * (kRow + 1) - 1, 300, 1));
            line->setBackgroundColor(kLine);
        }
        return f;
    };
    Phone = field(0, QStringLiteral("请输入手机号码:"), false, 276);
    Password = field(1, QStringLiteral("请输入密码:"), true, 276);
    Again = field(2, QStringLiteral("请输入确认密码:"), true, 276);
    BackCode = field(3, QStringLiteral("验证码:"), false, 170);

    // Sits in the fourth row, which runs from 138 to 183. The button runs from 144 to 177, leaving
    // 6 above and below, and starts at 190, clear of the code field that ends at 182.
    GetCodeBtn = card->add<ui::Button>(ui::Rect(190, 3 * (kRow + 1) + 6, 104, kRow - 12));
    GetCodeBtn->setTitle(QStringLiteral("获取验证码"));
    GetCodeBtn->setTitleColor(Qt::white);
    GetCodeBtn->setTitleColor(ui::rgb(255, 255, 255, 0.8), ui::ControlState::Disabled);
    GetCodeBtn->setTitleFont(ui::systemFont(15));
    GetCodeBtn->setBackgroundImage(CreateImageWithColor(kOrange), ui::ControlState::Normal);
    GetCodeBtn->setBackgroundImage(CreateImageWithColor(ui::rgb(200, 200, 200)), ui::ControlState::Disabled);
    GetCodeBtn->setCornerRadius(2);
    GetCodeBtn->setMasksToBounds(true);
    GetCodeBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &RegistViewController::getCodeAction));

    // Placed from the card's height, 20 + 183 + 25 = 228, so it moves down by itself if a row is
    // added.
    RegistButton = ScrollView->add<ui::Button>(ui::Rect(kCardX, kCardY + card->height() + 25, 300, 44));
    RegistButton->setTitle(QStringLiteral("注册"));
    RegistButton->setTitleColor(Qt::white);
    RegistButton->setTitleFont(ui::boldSystemFont(20));
    RegistButton->setBackgroundImage(CreateImageWithColor(look::themeBlue()), ui::ControlState::Normal);
    RegistButton->setCornerRadius(2);
    RegistButton->setMasksToBounds(true);
    RegistButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &RegistViewController::nextAction));
}

void RegistViewController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Popped (no longer on a navigation stack): the countdown ends with the screen.
    auto* nav = navigationController();
    // Disappearing is not enough to end the countdown: a screen pushed on top hides this one but
    // leaves it on the stack, and the count goes on. A missing navigation controller counts as
    // popped.
    const bool onStack = nav && std::any_of(nav->viewControllers().begin(), nav->viewControllers().end(),
                                            [this](const auto& vc) { return vc.get() == this; });
    if (!onStack) {
        // Set before the timer is stopped and not reset here. A code request still under way keeps
        // the controller alive, so the destructor cannot be relied on to end things;
        // startCountdown checks this flag when the reply arrives.
        gone_ = true;
        stopCountdown();
    }
}

void RegistViewController::textFieldDidBeginEditing(ui::TextField* textField)
{
    // The field's place in the form: its row in the card, the card in the scroll view.
    const double y = textField->mapTo(ScrollView->contentView(), QPoint(0, 0)).y();
    // Scrolls the edited field to the top of the view. The password field, for example, lies at 20
    // for the card plus 46 for its row, so the offset becomes 66.
    ui::animate(0.5, [this, y] { ScrollView->setContentOffset(ui::Point(0, y)); });
}

bool RegistViewController::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range,
                                                          const QString& string)
{
    return TalvoViewStyle::shouldChangeCharactersInRange(textField, range, string);
}

void RegistViewController::getCodeAction()
{
    if (!isMobile(Phone->text())) {
        alert(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("U001001")}, {QStringLiteral("phone"), Phone->text()}};
    auto self = sharedAs<RegistViewController>();
    // The countdown starts from the reply handler and not from the tap, so a number refused by the
    // check above does not lock the button.
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap&) { self->startCountdown(); });
}

void RegistViewController::startCountdown()
{
    if (gone_)
        return;  // the reply came after the screen went: nothing to count down on
    // A second reply replaces the running timer. Without this, two timers would both lower TCount
    // and the count would run at double speed.
    stopCountdown();
    // The flag is tested again at each tick, so one that still arrives after the pop leaves the
    // button and the counter alone.
    const auto tick = [](RegistViewController& s) {
        if (!s.gone_)
            s.timerAction();
    };
    Timer = ui::Timer::scheduled(1.0, true, ui::bind(this, tick));
}

void RegistViewController::stopCountdown()
{
    if (Timer) {
        // Invalidating comes first because the move below empties Timer. The empty member also
        // makes a repeated call harmless, as when the destructor follows viewDidDisappear.
        Timer->invalidate();
        // Let go of it on a later turn: this may run inside the timer's own tick.
        ui::dispatchMain([gone = std::move(Timer)] {});
    }
}

// One step of the countdown. From TCount 60 the first tick shows 59 and the sixtieth shows 0; the
// next one finds old at 0, puts TCount back to 60, stops the timer and restores the title.
void RegistViewController::timerAction()
{
    // The test below uses the value before the decrement, which is what lets 0 stay on show for
    // one tick before the button is freed.
    const int old = TCount;
    --TCount;
    // On the last tick this is the call that leaves the button usable, since that branch returns
    // early. On the other ticks it is disabled again at the end.
    GetCodeBtn->setEnabled(true);
    if (old < 1) {
        TCount = 60;
        stopCountdown();
        GetCodeBtn->setTitle(QStringLiteral("获取验证码"));
        return;
    }
    GetCodeBtn->setTitle(QStringLiteral("重新获取(%1)").arg(TCount));
    GetCodeBtn->setEnabled(false);
}

void RegistViewController::nextAction()
{
    const QString phone = Phone->text(), password = Password->text(), again = Again->text(), code = BackCode->text();
    QString failure;
    // The first rule that fails picks the message, so the order matters. By the time the
    // confirmation is checked the password has at least 6 characters, so a shorter confirmation
    // cannot match and gets the same message as a differing one.
    if (!isMobile(phone))
        failure = QStringLiteral("请输入正确的手机号码");
    else if (password.isEmpty())
        failure = QStringLiteral("新密码不能为空！");
    else if (password.size() < 6)
        failure = QStringLiteral("新密码不能小于6个字符！");
    else if (again.isEmpty())
        failure = QStringLiteral("确认密码不能为空！");
    else if (again.size() < 6)
        failure = QStringLiteral("两次密码不一致！");
    else if (again != password)
        failure = QStringLiteral("两次密码不一致！");
    else if (code.size() != 6)
        failure = QStringLiteral("您输入的验证码长度不符！");
    if (!failure.isEmpty()) {
        alert(failure);
        return;
    }
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("U001002")},
                           {QStringLiteral("phone"), phone},
                           {QStringLiteral("password"), SHA265(password, 32)},
                           {QStringLiteral("valid"), code}};
    auto self = sharedAs<RegistViewController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap&) {
        auto& defaults = store::UserDefaults::standard();
        // Removing "AutomaticLogon" means the login screen comes up with that box unticked the
        // next time it loads, since it tests only whether the key is there.
        for (const char* key : {"session_id", "username", "password", "name", "id_card", "login_name", "Remember",
                                "AutomaticLogon"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        auto* a = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("注册成功！"), self,
                                    QStringLiteral("确定"));
        // The tag is what clickedButtonAtIndex recognises, so it has to be set before the alert
        // can be answered. The screen is left only after that answer, not when the reply arrives.
        a->setTag(kSuccessTag);
        a->show();
    });
}

void RegistViewController::clickedButtonAtIndex(ui::AlertView* alertView, int)
{
    // The button index is ignored because the success alert has a single button; the tag alone
    // decides whether to leave.
    if (alertView->tag() != kSuccessTag)
        return;
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
