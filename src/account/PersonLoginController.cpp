/*
 * Builds the login form in viewDidLoad, fills it from what was saved earlier, and turns a tap on
 * the login button into one request whose reply signs the session in, saves or forgets the inputs
 * and closes the screen. The selected state of the two check box buttons is the state the rest
 * works from: the tap handlers change it, repaint() copies it to pictures and captions, and the
 * login reply reads it to decide what is kept. The forgotten-password path runs apart from this,
 * through a confirming alert whose answer comes back to clickedButtonAtIndex.
 */
#include "PersonLoginController.h"

#include "RegistViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "Tools/Credentials.h"
#include "Tools/VaroKeyboardView.h"
#include "core/Globals.h"
#include "core/Session.h"

#include "store/UserDefaults.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

// ResetPWDController finds this class through the string "PersonLoginController", so a renamed
// class needs that string changed as well, or the screen is no longer presented after a password
// change.
UI_REGISTER_CLASS(PersonLoginController)

namespace {

const QColor kBlue = ui::rgb(0, 63, 152);
const QColor kGrey = ui::rgb(136, 136, 136);
const QColor kOrange = ui::rgb(242, 157, 45);
const QColor kLine = ui::rgb(204, 204, 204);

// Shows a one-button notice. No delegate is handed over, so closing it does not reach
// clickedButtonAtIndex, which is left to the forgotten-password question.
void alert(const QString& message)
{
    ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定"));
}

}  // namespace

void PersonLoginController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // Shortens the addTarget calls below: it ties a member function of this controller to the
    // controller itself.
    auto on = [this](auto method) { return ui::bind(this, method); };

    setTitle(QStringLiteral("用户登录"));
    if (auto* nav = navigationController())
        nav->navigationBar()->setTranslucent(false);

    // The bar: back (dismisses) and "注册".
    auto* back = new ui::Button(ui::Rect(0, 0, 25, 25));
    back->setImage(ui::Image::named(QStringLiteral("root_back.png")), ui::ControlState::Normal);
    back->setImage(ui::Image::named(QStringLiteral("root_back_touch.png")), ui::ControlState::Highlighted);
    back->addTarget(ui::ControlEvent::TouchUpInside, on(&PersonLoginController::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
    auto* regist = new ui::Button(ui::Rect(0, 0, 50, 30));
    regist->setTitle(QStringLiteral("注册"));
    regist->setTitleColor(Qt::white);
    regist->setTitleColor(ui::rgb(255, 255, 255, 0.5), ui::ControlState::Highlighted);
    regist->setTitleFont(ui::systemFont(17));
    regist->addTarget(ui::ControlEvent::TouchUpInside, on(&PersonLoginController::RegistAct));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(regist));

    // The card with the two rows.
    auto* card = view()->add<ui::View>(ui::Rect(10, 20, 300, 91));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(2);
    card->setBorder(1, kLine);
    // Adds a caption and its text field at height y and returns the field. The delegate set here
    // is what brings the end of editing in either field to textFieldDidEndEditing, so a field
    // built another way would have to set it too.
    auto row = [&](double y, const QString& caption) {
        auto* label = card->add<ui::Label>(ui::Rect(12, y, 56, 45));
        label->setText(caption);
        label->setFont(ui::systemFont(16));
        label->setTextColor(kGrey);
        auto* field = card->add<ui::TextField>(ui::Rect(68, y, 222, 45));
        field->setFont(ui::systemFont(16));
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setDelegate(this);
        VaroKeyboardView::attachToTextView(field);
        return field;
    };
    Phone = row(0, QStringLiteral("账号："));
    Phone->setPlaceholder(QStringLiteral("（注册的手机号）"));
    Phone->setKeyboardType(ui::KeyboardType::NumberPad);
    auto* line = card->add<ui::View>(ui::Rect(0, 45, 300, 1));
    line->setBackgroundColor(kLine);
    Password = row(46, QStringLiteral("密码："));
    Password->setSecureTextEntry(true);
    Password->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);

    // The two check boxes, side by side, both unticked.
    auto box = [&](double x, const QString& caption, ui::ImageView*& image, ui::Label*& label, ui::Button*& button,
                   void (PersonLoginController::*action)(ui::Control*)) {
        // The picture, caption and button are handed back through the reference parameters, which
        // are the members repaint() and the tap handlers use. They must all be filled before
        // repaint() runs.
        image = view()->add<ui::ImageView>(ui::Rect(x, 130, 18, 18));
        image->setImage(ui::Image::named(QStringLiteral("unselect_image.png")));
        label = view()->add<ui::Label>(ui::Rect(x + 24, 128, 80, 22));
        label->setText(caption);
        label->setFont(ui::systemFont(15));
        label->setTextColor(kGrey);
        // The button is added last and lies over both picture and caption, so a tap on either
        // counts. For x = 18 it spans 12 to 128, while the picture starts at 18 and the caption
        // ends at 122.
        button = view()->add<ui::Button>(ui::Rect(x - 6, 122, 116, 34));
        button->addTarget(ui::ControlEvent::TouchUpInside, on(action));
    };
    box(18, QStringLiteral("记住密码"), RememberImage, RememberLabel, Remember, &PersonLoginController::BtnAction1);
    box(178, QStringLiteral("自动登录"), AutoLogImage, AutoLogLabel, AutoLog, &PersonLoginController::BtnAction2);

    // "登录" and the link under it.
    LoginButton = view()->add<ui::Button>(ui::Rect(10, 172, 300, 44));
    LoginButton->setTitle(QStringLiteral("登录"));
    LoginButton->setTitleColor(Qt::white);
    LoginButton->setTitleFont(ui::boldSystemFont(20));
    LoginButton->setBackgroundImage(CreateImageWithColor(kOrange), ui::ControlState::Normal);
    LoginButton->setCornerRadius(2);
    LoginButton->setMasksToBounds(true);
    LoginButton->addTarget(ui::ControlEvent::TouchUpInside, on(&PersonLoginController::login));

    Forget = view()->add<ui::Button>(ui::Rect(200, 226, 110, 30));
    Forget->setTitle(QStringLiteral("忘记密码》"));
    Forget->setTitleColor(kBlue);
    Forget->setTitleFont(ui::systemFont(15));
    Forget->setContentHorizontalAlignment(Qt::AlignRight);
    Forget->setUnderlined(true);
    Forget->addTarget(ui::ControlEvent::TouchUpInside, on(&PersonLoginController::ForgetAct));

    // What was remembered.
    if (Credentials::has(QStringLiteral("username"))) {
        // A stored "username" stands for the whole remembered pair, because the login reply stores
        // or removes name and password together. A value that cannot be read leaves its field
        // empty.
        Phone->setText(Credentials::read(QStringLiteral("username")).value_or(QString()));
        Password->setText(Credentials::read(QStringLiteral("password")).value_or(QString()));
        Remember->setSelected(true);
    }
    // Only the presence of the key counts, not its value: the login reply writes it when the box
    // is ticked and removes it otherwise.
    if (store::UserDefaults::standard().objectForKey(QStringLiteral("AutomaticLogon")).isValid())
        AutoLog->setSelected(true);
    // Needed after the setSelected calls above, since the boxes were built with the unticked
    // picture and selecting the button does not touch the separate picture and caption.
    repaint();
}

// Redraws both boxes from the buttons' selected state. Code that changes that state has to call
// this afterwards, as the two flip methods do, or the picture and the state drift apart.
void PersonLoginController::repaint()
{
    const auto paint = [](bool on, ui::ImageView* image, ui::Label* label) {
        image->setImage(ui::Image::named(on ? QStringLiteral("select_image.png") : QStringLiteral("unselect_image.png")));
        label->setTextColor(on ? kBlue : kGrey);
    };
    paint(Remember->isSelected(), RememberImage, RememberLabel);
    paint(AutoLog->isSelected(), AutoLogImage, AutoLogLabel);
}

void PersonLoginController::flipRemember()
{
    Remember->setSelected(!Remember->isSelected());
    repaint();
}

void PersonLoginController::flipAutoLog()
{
    AutoLog->setSelected(!AutoLog->isSelected());
    repaint();
}

// Keeps the rule that automatic login implies a remembered password. With both boxes ticked, a tap
// here clears automatic login first and then this box, so both end up off; with only this box
// ticked, just this one is cleared.
void PersonLoginController::BtnAction1(ui::Control*)
{
    if (Remember->isSelected() && AutoLog->isSelected())
        flipAutoLog();
    flipRemember();
}

// The other half of the rule. From both unticked, a tap ticks both; from both ticked, it clears
// automatic login alone and the password stays remembered.
void PersonLoginController::BtnAction2(ui::Control*)
{
    if (!Remember->isSelected() && !AutoLog->isSelected())
        flipRemember();
    flipAutoLog();
}

void PersonLoginController::BackAct(ui::Control*) { dismissViewController(true); }

void PersonLoginController::RegistAct(ui::Control*)
{
    // Registration is pushed on the same navigation stack, so this screen stays below it and is
    // what the user returns to. Without a navigation controller the tap does nothing.
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<RegistViewController>(), true);
}

void PersonLoginController::login(ui::Control*)
{
    const QString phone = Phone->text();
    const QString password = Password->text();
    // Tests the length, 11 characters, and a leading 1. RegistViewController applies the same rule
    // in isMobile, so the two should change together or a number accepted there could be refused
    // here.
    if (phone.size() != 11 || !phone.startsWith(QLatin1Char('1'))) {
        alert(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    // Five characters are refused and six are accepted, the same lower limit that registration and
    // the password change use.
    if (password.size() < 6) {
        alert(QStringLiteral("您输入的密码长度小于6个字符"));
        return;
    }
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("U001003")},
                           {QStringLiteral("login_name"), phone},
                           {QStringLiteral("password"), SHA265(password, 32)}};
    // The reply handler holds this shared pointer, so the controller and its controls still exist
    // when the handler reads them.
    auto self = sharedAs<PersonLoginController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap& reply) {
        // The session is signed in and its id stored before the dismissal at the end of the
        // handler, so whatever runs when this screen closes already finds the user signed in.
        Session::signIn(reply);
        Credentials::store(QStringLiteral("session_id"), StringForKey(reply, QStringLiteral("session_id")));
        // Name and password are written or removed as a pair. Both viewDidLoad and
        // textFieldDidEndEditing test "username" alone and rely on that.
        if (self->Remember->isSelected()) {
            Credentials::store(QStringLiteral("username"), self->Phone->text());
            Credentials::store(QStringLiteral("password"), self->Password->text());
        } else {
            Credentials::remove(QStringLiteral("username"));
            Credentials::remove(QStringLiteral("password"));
        }
        auto& defaults = store::UserDefaults::standard();
        if (self->AutoLog->isSelected())
            defaults.setObject(QStringLiteral("yes"), QStringLiteral("AutomaticLogon"));
        else
            defaults.removeObjectForKey(QStringLiteral("AutomaticLogon"));
        self->dismissViewController(true);
    });
}

void PersonLoginController::ForgetAct(ui::Control*)
{
    Forget->setTitleColor(kGrey);
    if (Phone->text().size() == 11) {
        // The confirming title takes the first position and the cancelling one follows in the
        // list, which is why clickedButtonAtIndex treats index 0 as the go-ahead.
        auto* a = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("您确认要找回密码吗？"),
                                    sharedAs<PersonLoginController>(), QStringLiteral("确定"), {QStringLiteral("取消")});
        a->show();
    } else {
        alert(QStringLiteral("请输入正确的手机号码"));
    }
}

void PersonLoginController::clickedButtonAtIndex(ui::AlertView*, int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    // Kept as the Part gives it: the link stays disabled for the rest of the screen's life.
    Forget->setEnabled(false);
    // The number is read from the field again once the question is answered. No reply handler is
    // passed, so nothing on this screen depends on the outcome.
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("U001004")}, {QStringLiteral("phone"), Phone->text()}};
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, nullptr);
}

void PersonLoginController::textFieldDidEndEditing(ui::TextField*)
{
    // Kept as the Part gives it: while an account is remembered, what is typed is remembered
    // at once, whatever the boxes say.
    if (!Credentials::has(QStringLiteral("username")))
        return;
    // Runs when editing ends in either field and writes both values, so the stored pair stays in
    // step. The check above means the first store is left to a login with the box ticked.
    Credentials::store(QStringLiteral("username"), Phone->text());
    Credentials::store(QStringLiteral("password"), Password->text());
}

bool PersonLoginController::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range,
                                                           const QString& string)
{
    return TalvoViewStyle::shouldChangeCharactersInRange(textField, range, string);
}
