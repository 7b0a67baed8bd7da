/*
 * Takes a written reason and posts it together with the invitation code, which the opener must
 * have set through setInCode() before submitting. The reply's message appears in an alert that has
 * this screen as its delegate, and answering the alert closes the screen. sending_ blocks further
 * submissions until either callback of the request has run.
 */
#include "MyDoctorSubmitController.h"

#include "MyDoctorInviteViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

MyDoctorSubmitController::MyDoctorSubmitController() { setTitle(QStringLiteral("申请结对")); }

void MyDoctorSubmitController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* background = view()->add<ui::ImageView>(ui::Rect(10, 20, 300, 130));
    background->setImage(ui::Image::named(QStringLiteral("send_message_text_background.png")));
    background->setContentMode(ui::ContentMode::ScaleToFill);
    // The placeholder sits behind the transparent input.
    LabPlaceHolder = CreateLabelWithFrame(ui::Rect(19, 29, 282, 24), QStringLiteral("请描述您的个人、疾病信息、申请理由"),
                                          ui::rgb(160, 160, 160), ui::systemFont(16));
    view()->addSubview(LabPlaceHolder);
    TextView = view()->add<ui::TextView>(ui::Rect(14, 24, 292, 122));
    TextView->setFont(ui::systemFont(18));
    TextView->setBackgroundColor(Qt::transparent);
    TextView->setReturnKeyType(ui::ReturnKeyType::Done);
    // Needed for the placeholder to hide and for Return to close the keyboard; both are delegate
    // calls.
    TextView->setDelegate(this);

    submitButton = mydoctor::blueButton(view(), ui::Rect(10, 170, 300, 45), QStringLiteral("提   交"));
    submitButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorSubmitController::submitAction));
}

void MyDoctorSubmitController::submitAction()
{
    TextView->resignFirstResponder();
    if (sending_)
        return;
    const QString reason = TextView->text();
    if (reason.isEmpty()) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("请输入申请理由"), QStringLiteral("确定"));
        return;
    }
    sending_ = true;
    // Held by both callbacks, so the screen outlives a request that is still out when it is
    // closed.
    auto self = sharedAs<MyDoctorSubmitController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001001")},
         {QStringLiteral("invitation_code"), InCode_},
         {QStringLiteral("reason"), reason}},
        okv::Screen,
        [self](const QVariantMap& reply) {
            // A failure clears the flag too, and the typed reason stays for another attempt.
            self->sending_ = false;
            (new ui::AlertView(QStringLiteral("提示"), StringForKey(reply, QStringLiteral("M")), self,
                               QStringLiteral("确定")))
                ->show();
        },
        [self](int, const std::optional<QVariantMap>&) { self->sending_ = false; });
}

void MyDoctorSubmitController::clickedButtonAtIndex(ui::AlertView*, int)
{
    // Pops only while this screen is on top; otherwise the pop would remove whatever screen had
    // been opened over it.
    if (auto* nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

void MyDoctorSubmitController::textViewDidChange(ui::TextView* textView)
{
    LabPlaceHolder->setHidden(!textView->text().isEmpty());
}

bool MyDoctorSubmitController::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    // Only a lone line break, as Return gives, is refused and ends editing; a longer pasted text
    // may contain line breaks.
    if (text != QLatin1String("\n"))
        return true;
    textView->resignFirstResponder();
    return false;
}

UI_REGISTER_CLASS(MyDoctorSubmitController)
