/*
 * Shows the name from nextSource_ and pairs the patient with that entry when the button is tapped.
 * A successful reply raises an alert, and closing it takes the user back down the navigation
 * stack. setNextSource has to be called before the view loads, because the label is filled only
 * then.
 */
#include "MyDoctorListViewController.h"

#include "MyDoctorInviteViewController.h"
#include "MyDoctorViewController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

MyDoctorListViewController::MyDoctorListViewController() { setTitle(QStringLiteral("添加医生")); }

void MyDoctorListViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    mydoctor::makeBarOpaque(this);

    auto* card = view()->add<ui::View>(ui::Rect(10, 25, 300, 90));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(6);
    card->setBorder(0.5, ui::rgb(200, 200, 200));
    // Added to the view, not to the card, so its frame is in view coordinates: both are centred on
    // (160, 70), and being added later the label lies above the card.
    nameLabel = CreateLabelWithFrame(ui::Rect(20, 40, 280, 60), StringForKey(nextSource_, QStringLiteral("name")),
                                     Qt::black, ui::systemFont(20));
    nameLabel->setNumberOfLines(2);
    nameLabel->setTextAlignment(Qt::AlignHCenter);
    view()->addSubview(nameLabel);

    confirmButton = mydoctor::blueButton(view(), ui::Rect(10, 130, 300, 45), QStringLiteral("确  定"));
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MyDoctorListViewController::presAct));
}

// Set again on each appearance, as the bar is shared and another screen may have changed it
// meanwhile.
void MyDoctorListViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    mydoctor::makeBarOpaque(this);
}

// pairing_ lets one request run at a time; both replies clear it, so a failed pairing can be tried
// again. The callbacks hold self, which keeps the screen alive until an answer comes.
void MyDoctorListViewController::presAct()
{
    if (pairing_)
        return;
    pairing_ = true;
    auto self = sharedAs<MyDoctorListViewController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("HT001002")},
         {QStringLiteral("type"), ObjectForKey(nextSource_, QStringLiteral("type"))},
         {QStringLiteral("id"), ReadInteger(ObjectForKey(nextSource_, QStringLiteral("id")))}},
        okv::Screen,
        [self](const QVariantMap&) {
            self->pairing_ = false;
            const QString name = StringForKey(self->nextSource_, QStringLiteral("name"));
            (new ui::AlertView(QStringLiteral("提示"), QStringLiteral("你已成功和 %1 结对成功。").arg(name), self,
                               QStringLiteral("确定")))
                ->show();
        },
        [self](int, const std::optional<QVariantMap>&) { self->pairing_ = false; });
}

void MyDoctorListViewController::clickedButtonAtIndex(ui::AlertView*, int)
{
    // Acts only while this screen is on top, so a late tap on the alert can't pop some other
    // screen.
    auto* nav = navigationController();
    if (!nav || nav->topViewController().get() != this)
        return;
    // Back to the pairing hub, wherever it stands; else to the screen that opened the code entry.
    const auto& stack = nav->viewControllers();
    // Both searches run from the top of the stack down, the second only if no hub was found. In a
    // reverse walk it + 1 is the screen beneath: root, code entry, this gives root. A code entry
    // at the very bottom has none beneath, so target stays null and a single screen is popped.
    ui::ViewController* target = nullptr;
    for (auto it = stack.rbegin(); it != stack.rend() && !target; ++it) {
        if ((*it)->className() == QLatin1String("MyDoctorInviteViewController"))
            target = it->get();
    }
    for (auto it = stack.rbegin(); it != stack.rend() && !target; ++it) {
        if (dynamic_cast<MyDoctorViewController*>(it->get()) && it + 1 != stack.rend())
            target = (it + 1)->get();
    }
    if (target)
        nav->popToViewController(target, false);
    else
        nav->popViewControllerAnimated(false);
}

UI_REGISTER_CLASS(MyDoctorListViewController)
