/*
 * Lays out a fixed 320-point page with picture, name, version and two buttons, and handles moving
 * on from it. The handlers for back, terms and feedback fetch the navigation controller at the
 * moment of the tap and do nothing without one. testAction asks the server about the installed
 * version and either reports that it is current or hands the reply to UpdateAlert together with
 * this controller. Alert answers arrive in clickedButtonAtIndex, which passes them on to
 * UpdateAlert.
 */
#include "AboutUsViewController.h"

#include "CommentViewController.h"
#include "UpdateAlert.h"
#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "core/Settings.h"

#include "ui/Application.h"
#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "look/Look.h"

namespace {

const QColor kGrey = ui::rgb(75, 75, 75);

}  // namespace

AboutUsViewController::AboutUsViewController() { setTitle(QStringLiteral("更多")); }

void AboutUsViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();

    auto* back = new ui::Button(ui::Rect(0, 0, 30, 30));
    back->setImage(ui::Image::named(QStringLiteral("back_home.png")), ui::ControlState::Normal);
    back->setImage(ui::Image::named(QStringLiteral("back_home_touch.png")), ui::ControlState::Highlighted);
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &AboutUsViewController::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    auto* icon = view()->add<ui::ImageView>(ui::Rect(100, 17, 120, 120));
    icon->setImage(ui::Image::named(QStringLiteral("AppIcon76x76@2x.png")));
    icon->setCornerRadius(5);
    icon->setMasksToBounds(true);
    icon->setBorder(1, ui::rgb(204, 204, 204));

    auto* name = view()->add<ui::Label>(ui::Rect(0, 147, 320, 24));
    name->setText(QStringLiteral("随身澜一医"));
    name->setFont(ui::systemFont(16));
    name->setTextColor(kGrey);
    name->setTextAlignment(Qt::AlignHCenter);

    auto* version = view()->add<ui::Label>(ui::Rect(0, 173, 320, 20));
    // The same Settings::bundleVersion() that testAction sends as version_num, so the number on
    // the page and the one the server compares agree.
    version->setText(QStringLiteral("iPhone V%1").arg(Settings::bundleVersion()));
    version->setFont(ui::systemFont(14));
    version->setTextColor(kGrey);
    version->setTextAlignment(Qt::AlignHCenter);

    const ui::Image blue = CreateImageWithColor(look::themeBlue());
    // Makes one centred button: (320 - 211) / 2 = 54.5 points remain on each side. The action is a
    // member function pointer, bound to this controller here. The button is returned so that the
    // next one can be placed from its frame.
    auto makeButton = [&](const QString& title, double y, void (AboutUsViewController::*action)()) {
        auto* b = view()->add<ui::Button>(ui::Rect((320 - 211) / 2.0, y, 211, 42));
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->setTitleFont(ui::systemFont(17));
        b->setBackgroundImage(blue, ui::ControlState::Normal);
        b->setBackgroundImage(blue, ui::ControlState::Disabled);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, action));
        return b;
    };
    ui::Button* terms = makeButton(QStringLiteral("服务条款"), 223, &AboutUsViewController::termAction);
    // Follows the first button: 223 + 42 + 14 puts it at y 279, so moving the first one moves
    // both.
    makeButton(QStringLiteral("意见反馈"), terms->frame().bottom() + 14, &AboutUsViewController::commentAction);
}

void AboutUsViewController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void AboutUsViewController::termAction()
{
    // Looked up by its registered name, so no header is needed; the factory is empty if no such
    // class is registered, and then nothing is pushed.
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("DisclaimerController"));
    auto* nav = navigationController();
    if (make && nav)
        nav->pushViewController(make(), true);
}

void AboutUsViewController::commentAction()
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<CommentViewController>(), true);
}

void AboutUsViewController::testAction()
{
    const QVariantMap dict{{QStringLiteral("TX"), QStringLiteral("Z012001")},
                           {QStringLiteral("version_num"), Settings::bundleVersion()},
                           {QStringLiteral("id"), QString::number(Settings::versionAppId())}};
    // Keeps the controller alive until the reply has been handled, and is also passed to
    // UpdateAlert::show.
    auto self = sharedAs<AboutUsViewController>();
    OKVNetRequest::request()->setOKVPostDict(dict, okv::Screen, [self](const QVariantMap& reply) {
        // An empty reply ends the check without showing an alert.
        if (reply.isEmpty())
            return;
        const QVariant isUpdate = reply.value(QStringLiteral("is_update"));
        const bool present = isUpdate.isValid() && !isUpdate.isNull();
        const qlonglong kind = ReadInteger(ObjectForKey(reply, QStringLiteral("is_update")));
        const QString edition = StringForKey(reply, QStringLiteral("edition"));
        // Only an is_update that is present and equals 2 means the version is current. Another
        // value, such as 1, and a missing or null one go on to UpdateAlert::show, which receives
        // the whole reply.
        if (present && kind == 2) {
            (new ui::AlertView(QStringLiteral("当前版本号为:%1").arg(edition),
                               QStringLiteral("是最新版本，不需要更新"), nullptr, QStringLiteral("确定")))
                ->show();
            return;
        }
        UpdateAlert::show(reply, self);
    });
}

void AboutUsViewController::clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex)
{
    UpdateAlert::answer(alertView, buttonIndex);
}

// Makes the page available by class name through ui::classFromString.
UI_REGISTER_CLASS(AboutUsViewController)
