/*
 * Asks for an invitation code, looks it up and passes the reply to a confirmation screen.
 * presAct() sends one lookup at a time, guarded by asking_, and moves on only if this screen is
 * still on top when the reply arrives. A failed lookup leaves the typed code in place, ready for
 * another try.
 */
#include "MyDoctorViewController.h"

#include "MyDoctorInviteViewController.h"
#include "MyDoctorListViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

MyDoctorViewController::MyDoctorViewController() { setTitle(QStringLiteral("添加我的医生")); }

void MyDoctorViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    mydoctor::makeBarOpaque(this);

    auto* banner = view()->add<ui::ImageView>(ui::Rect(0, 0, 320, 150));
    banner->setImage(ui::Image::named(QStringLiteral("HealthRecords_ps.png")));
    banner->setContentMode(ui::ContentMode::ScaleToFill);

    auto* field = view()->add<ui::ImageView>(ui::Rect(10, 170, 300, 46));
    field->setImage(ui::Image::named(QStringLiteral("corvel_login.png")));
    field->setContentMode(ui::ContentMode::ScaleToFill);
    code = view()->add<ui::TextField>(ui::Rect(22, 170, 276, 46));
    code->setPlaceholder(QStringLiteral("请输入您的邀请码"));
    code->setFont(ui::systemFont(18));
    code->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    code->setReturnKeyType(ui::ReturnKeyType::Done);
    code->setDelegate(this);

    confirmButton = mydoctor::blueButton(view(), ui::Rect(10, 236, 300, 45), QStringLiteral("确  定"));
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorViewController::presAct));
}

void MyDoctorViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    // Repeated on every appearance, since viewDidLoad() does not run again when a screen opened
    // from here is closed.
    mydoctor::makeBarOpaque(this);
}

void MyDoctorViewController::presAct()
{
    code->resignFirstResponder();
    if (asking_)
        return;
    const QString typed = code->text();
    if (typed.isEmpty()) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("请输入邀请码"), QStringLiteral("确定"));
        return;
    }
    asking_ = true;
    auto self = sharedAs<MyDoctorViewController>();
    // MyDoctorSubmitController uses the same transaction code but adds a reason; here the code
    // goes alone.
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001001")}, {QStringLiteral("invitation_code"), typed}}, okv::Screen,
        [self](const QVariantMap& reply) {
            // Cleared before the check below, so leaving the screen during a lookup does not block
            // the next one.
            self->asking_ = false;
            auto* nav = self->navigationController();
            if (!nav || nav->topViewController() != self)
                return;  // the person has left meanwhile
            auto confirm = std::make_shared<MyDoctorListViewController>();
            // The reply is handed over before the push, so the next screen has its data by the
            // time it is shown.
            confirm->setNextSource(reply);
            nav->pushViewController(confirm, false);
        },
        [self](int, const std::optional<QVariantMap>&) { self->asking_ = false; });
}

UI_REGISTER_CLASS(MyDoctorViewController)
