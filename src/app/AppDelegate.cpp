#include "AppDelegate.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "Tools/GeneralClass.h"
#include "selftest/ClockController.h"

#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

AppDelegate::~AppDelegate() = default;

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& app)
{
    loginFlag = false;
    triageReturnFlag = false;
    triageMainSymptomId = QString();

    app.setIconBadgeNumber(0);
    ClockController::scheduleStoredReminders();

    userInfoDict = QVariantMap();
    versionInfoDict = QVariantMap();
    appointSelectDict = QVariantMap();

    mapManager = std::make_unique<map::MapManager>();
    mapManager->start(Settings::mapKey(), this);

    ui::Window::setScreenHeight(Settings::windowHeight());
    window = std::make_unique<ui::Window>();

    RootViewController = std::make_shared<ui::ViewController>();
    const QStringList titles{QStringLiteral("临江风格"), QStringLiteral("远帆风格"), QStringLiteral("松岩风格")};
    for (int tag = 0; tag < titles.size(); ++tag) {
        auto* btn = new ui::Button(ui::Rect(85, 150 + 70 * tag, 150, 50));
        btn->setTag(tag);
        btn->setTitle(titles[tag], ui::ControlState::Normal);
        btn->setTitle(titles[tag], ui::ControlState::Highlighted);
        btn->setTitleColor(Qt::blue, ui::ControlState::Normal);
        btn->setTitleColor(Qt::blue, ui::ControlState::Highlighted);
        btn->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control* c) { btnAction(c); });
        RootViewController->view()->addSubview(btn);
    }

    window->setRootViewController(ui::NavigationController::create(GEtUIType(0)));

    // The launch picture stays for the launch wait; the run loop keeps turning meanwhile.
    launchScreen_ = std::make_unique<ui::View>(ui::Rect(0, 0, 320, ui::Window::screenHeight()));
    launchScreen_->setWindowTitle(QStringLiteral("随身澜一医"));
    launchScreen_->setFixedSize(320, int(ui::Window::screenHeight()));
    auto* picture = new ui::ImageView(launchScreen_->bounds(), launchScreen_.get());
    picture->setImage(ui::Image::named(QStringLiteral("LaunchImage.png")));
    picture->show();
    launchScreen_->show();
    ui::dispatchAfter(kLaunchWait, [this] {
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
        if (launchScreen_)
            launchScreen_->hide();
        launchScreen_.reset();
    });
    return true;
}

std::shared_ptr<ui::ViewController> AppDelegate::GEtUIType(int style)
{
    ui::NavigationBar::setAppearanceBackgroundImage(GeneralClass::CreateImageWithColor(ui::rgb(0, 63, 152)));
    QString name = QStringLiteral("SquareUIMethodsController");
    if (style == 1)
        name = QStringLiteral("ActiveUIMethodsController");
    else if (style == 2)
        name = QStringLiteral("CircularUIMethodsController");
    if (auto make = ui::classFromString(name))
        return make();
    return std::make_shared<ui::ViewController>();
}

void AppDelegate::btnAction(ui::Control* sender)
{
    window->setRootViewController(ui::NavigationController::create(GEtUIType(sender->tag())));
}
