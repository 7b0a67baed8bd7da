/*
 * Builds a home screen in viewDidLoad: an opaque navigation bar, a scroll view, a KelTopic banner
 * inside it and, through CreatBtn, a grid of buttons below the banner. The banner takes its
 * pictures and captions as maps filled from the settings and reports back through
 * KelTopicDelegate, whose two methods are empty here. Its timer is released both when the screen
 * disappears and when it is destroyed.
 */
#include "CircularUIMethodsController.h"

#include "core/Settings.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

UI_REGISTER_CLASS(CircularUIMethodsController)

CircularUIMethodsController::CircularUIMethodsController() { setTitle(Settings::hospitalName()); }

// Topic is a QPointer, so it reads null once the banner view is gone. A banner that is still alive
// loses its timer and its delegate here, or it could call a destroyed screen.
CircularUIMethodsController::~CircularUIMethodsController()
{
    if (Topic) {
        Topic->releaseTimer();
        Topic->setKeldelegate(nullptr);
    }
}

void CircularUIMethodsController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::rgb(230, 231, 235));
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setTitleTextAttributes(Qt::white, ui::systemFont(20));
    }
    const double h = ui::Window::screenHeight();
    MainView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, h));
    MainView->setContentSize(ui::Size(320, 580));
    MainView->setShowsHorizontalScrollIndicator(false);
    MainView->setShowsVerticalScrollIndicator(false);

    const QString first = Settings::circularBannerUrl1();
    const QString second = Settings::circularBannerUrl2();
    const QStringList captions{QStringLiteral("%1，守护您的健康").arg(Settings::hospitalName()),
                               QStringLiteral("手机就医，从这里来时"), QStringLiteral("健康微时代")};
    // Three slides from two addresses: the first picture comes back as the third slide, under a
    // caption of its own.
    const QStringList urls{first, second, first};
    QVariantList pics;
    for (int i = 0; i < 3; ++i)
        pics << QVariantMap{{QStringLiteral("pic"), urls[i]}, {QStringLiteral("title"), captions[i]}, {QStringLiteral("isLoc"), false}};
    Topic = MainView->add<KelTopic>(ui::Rect(0, 0, 320, 140));
    Topic->setRect(ui::Rect(0, 0, 320, 140));
    Topic->setKeldelegate(this);
    Topic->setPics(pics);
    Topic->setTotalNum(3);
    Topic->setScrollView(MainView);
    Topic->setType(2);
    // Comes after the setters, so the banner updates with its pictures, count and type in place.
    Topic->upDate();

    CreatBtn();
}

void CircularUIMethodsController::CreatBtn()
{
    // Three to a row in steps of 100: tag 7 is column 1, row 2, so x = 115 and y = 350, and it
    // ends at 440, inside the content height of 580.
    for (int tag = 0; tag < 8; ++tag) {
        auto* btn = MainView->add<ui::Button>(ui::Rect(15 + 100 * (tag % 3), 150 + 100 * (tag / 3), 90, 90));
        btn->setTag(tag);
        btn->setBackgroundImage(ui::Image::named(QStringLiteral("bg_home_unselect.png")), ui::ControlState::Normal);
        btn->setBackgroundImage(ui::Image::named(QStringLiteral("bg_home_select.png")), ui::ControlState::Highlighted);
        auto* icon = btn->add<ui::ImageView>(ui::Rect(10, 10, 70, 70));
        icon->setImage(ui::Image::named(QStringLiteral("Circular_image%1.png").arg(tag)));
        // Lets a touch on the icon reach the button below it, which carries the target.
        icon->setUserInteractionEnabled(false);
        btn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &CircularUIMethodsController::btnAction));
    }
}

void CircularUIMethodsController::btnAction(ui::Control*) {}

void CircularUIMethodsController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (Topic)
        Topic->releaseTimer();
}

void CircularUIMethodsController::didClick(const QVariantMap&) {}

void CircularUIMethodsController::currentPage(int, unsigned) {}
