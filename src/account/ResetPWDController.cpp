/*
 * Lets the user replace a password: it checks three typed entries, sends the old and new one in a
 * request, and after success signs the user out and presents the login screen. The fields are not
 * kept as members; viewDidLoad gives each a tag and fieldWithTag finds it again when submitAction
 * needs it. The sign-out waits for the success alert to be answered, so it happens in
 * clickedButtonAtIndex and not in the reply handler.
 */
#include "ResetPWDController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Credentials.h"
#include "Tools/VaroKeyboardView.h"
#include "core/Globals.h"
#include "core/Session.h"

#include "store/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(ResetPWDController)

namespace {

const QColor kBlue = ui::rgb(0, 63, 152);
const QColor kLine = ui::rgb(204, 204, 204);
constexpr double kRow = 45;

void alert(const QString& message)
{
    ui::AlertView::showSimple(QStringLiteral("提示"), message, QStringLiteral("确定"));
}

}  // namespace

void ResetPWDController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("修改密码"));

    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, view()->height() - 64));
    ScrollView->setContentSize(ui::Size(320, 568));
    ScrollView->setShowsVerticalScrollIndicator(false);

    // Three rows of 45 and two lines of 1 give a height of 137, which puts the submit button below
    // at 20 + 137 + 25 = 182.
    auto* card = ScrollView->add<ui::View>(ui::Rect(10, 20, 300, 3 * kRow + 2));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(2);
    card->setBorder(1, kLine);
    // The order here is the order on screen, while the tags tell submitAction which field is
    // which. Rows can be rearranged freely as long as each tag stays with its placeholder.
    const struct {
        int tag;
        const char* placeholder;
    } rows[] = {{kOldTag, "旧密码"}, {kNewTag, "新密码"}, {kAgainTag, "确认密码"}};
    for (int i = 0; i < 3; ++i) {
        auto* f = card->add<ui::TextField>(ui::Rect(12, i * (kRow + 1), 276, kRow));
        f->setTag(rows[i].tag);
        f->setPlaceholder(QString::fromUtf8(rows[i].placeholder));
        f->setFont(ui::systemFont(16));
        f->setSecureTextEntry(true);
        f->setKeyboardType(ui::KeyboardType::Default);
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        f->setDelegate(this);
        VaroKeyboardView::attachToTextView(f);
        if (i > 0) {
            auto* line = card->add<ui::View>(ui::Rect(0, i * (kRow + 1) - 1, 300, 1));
            line->setBackgroundColor(kLine);
        }
    }

    SubmitButton = ScrollView->add<ui::Button>(ui::Rect(10, 20 + card->height() + 25, 300, 44));
    SubmitButton->setTitle(QStringLiteral("提  交"));
    SubmitButton->setTitleColor(Qt::white);
    SubmitButton->setTitleFont(ui::boldSystemFont(20));
    SubmitButton->setBackgroundImage(CreateImageWithColor(kBlue), ui::ControlState::Normal);
    SubmitButton->setCornerRadius(2);
    SubmitButton->setMasksToBounds(true);
    SubmitButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ResetPWDController::submitAction));
}

// Gives null before viewDidLoad has built the scroll view, when no view carries the tag, or when
// the view found is not a text field.
ui::TextField* ResetPWDController::fieldWithTag(int tag) const
{
    return ScrollView ? qobject_cast<ui::TextField*>(ScrollView->viewWithTag(tag)) : nullptr;
}

void ResetPWDController::textFieldDidBeginEditing(ui::TextField* textField)
{
    // The field's place in the card.
    const double y = textField->frame().y();
    // The position is taken within the card: 0, 46 or 92. The card itself starts at 20, so the
    // edited field comes to rest 20 below the top edge, unlike in RegistViewController, which adds
    // the card's position.
    ui::animate(0.5, [this, y] { ScrollView->setContentOffset(ui::Point(0, y)); });
}

bool ResetPWDController::shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range,
                                                        const QString& string)
{
    return TalvoViewStyle::shouldChangeCharactersInRange(textField, range, string);
}

void ResetPWDController::submitAction()
{
    // The three results are used without a null check, so viewDidLoad must have run and each tag
    // must belong to a text field. The button that leads here is itself created there.
    ui::TextField* oldField = fieldWithTag(kOldTag);
    ui::TextField* newField = fieldWithTag(kNewTag);
    ui::TextField* againField = fieldWithTag(kAgainTag);
    // Editing ends in all three fields before their texts are checked, so no field still has the
    // focus when an alert appears.
    for (auto* f : {oldField, newField, againField})
        f->resignFirstResponder();
    QString failure;
    // The first failing rule picks the message. Each entry passes from 6 characters on, and the
    // two new ones are compared only once both are long enough.
    if (oldField->text().size() < 6)
        failure = QStringLiteral("请输入正确的旧密码！");
    else if (newField->text().size() < 6)
        failure = QStringLiteral("新密码必须大于6个字符！");
    else if (againField->text().size() < 6)
        failure = QStringLiteral("确认密码必须大于6个字符！");
    else if (newField->text() != againField->text())
        failure = QStringLiteral("两次输入的密码必须一致！");
    if (!failure.isEmpty()) {
        alert(failure);
        return;
    }
    // Both passwords go through SHA265 with 32, the same call that login and registration make. A
    // change to it has to be made in all three places, or a password set here would no longer
    // match the one sent at login.
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("U001005")},
                           {QStringLiteral("old_psw"), SHA265(oldField->text(), 32)},
                           {QStringLiteral("new_psw"), SHA265(newField->text(), 32)}};
    auto self = sharedAs<ResetPWDController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap&) {
        // This is the only alert here that names the controller as its delegate, so
        // clickedButtonAtIndex needs neither a tag nor the button index.
        auto* a = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("密码修改成功！"), self,
                                    QStringLiteral("确定"));
        a->show();
    });
}

void ResetPWDController::clickedButtonAtIndex(ui::AlertView*, int)
{
    // Signed out on the device only: "username", "session_id" and the user's details stay until
    // the next login or logout replaces them.
    Session::markSignedOut();
    auto& defaults = store::UserDefaults::standard();
    // Both keys go before the login screen is built, because its viewDidLoad looks for
    // "AutomaticLogon" to tick the box.
    defaults.removeObjectForKey(QStringLiteral("password"));
    defaults.removeObjectForKey(QStringLiteral("AutomaticLogon"));
    // The class is looked up by its registered name; if none is found, nothing is presented. The
    // navigation controller around it is needed for the login screen's title bar and for pushing
    // registration from there.
    if (auto make = ui::classFromString(QStringLiteral("PersonLoginController")))
        presentViewController(ui::NavigationController::create(make()), false);
}
