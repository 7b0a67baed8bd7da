/*
 * Builds a home screen with a picture banner, seven picture buttons in a scroll view and two
 * buttons fixed at the bottom. CreatBtn places the seven buttons and records each one's frame
 * under its tag. The touch handlers animate a button to a smaller frame and back, working from the
 * recorded frames and not from the current ones. The banner reports to this controller and runs a
 * timer, so both ties are cut when the controller is destroyed, and the timer is also stopped when
 * the page disappears.
 */
#include "ActiveUIMethodsController.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

// AppDelegate::GEtUIType creates this page for style 1 from its class name, so renaming the class
// means changing the string there too.
UI_REGISTER_CLASS(ActiveUIMethodsController)

ActiveUIMethodsController::~ActiveUIMethodsController()
{
    // Topic is a QPointer and turns null if the banner was deleted first. If it still exists, its
    // timer is stopped and its delegate cleared so that it cannot call back into a destroyed
    // controller.
    if (Topic) {
        Topic->releaseTimer();
        Topic->setKeldelegate(nullptr);
    }
}

void ActiveUIMethodsController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->setNavigationBarHidden(true);
    }
    const double h = ui::Window::screenHeight();

    auto* background = view()->add<ui::ImageView>(ui::Rect(0, 0, 320, h));
    background->setImage(ui::Image::named(QStringLiteral("root_background.png")));

    MainView = view()->add<ui::ScrollView>(ui::Rect(0, 20, 320, h));
    MainView->setContentSize(ui::Size(320, 580));
    MainView->setShowsHorizontalScrollIndicator(false);
    MainView->setShowsVerticalScrollIndicator(false);

    Topic = MainView->add<KelTopic>(ui::Rect(0, 0, 320, 150));
    QVariantList pics;
    for (int i = 1; i <= 3; ++i)
        pics << QVariantMap{{QStringLiteral("pic"), QStringLiteral("firstpage_slide%1.png").arg(i)},
                            {QStringLiteral("title"), QStringLiteral("PIC%1").arg(i)},
                            {QStringLiteral("isLoc"), true}};
    Topic->setRect(ui::Rect(5, 5, 310, 140));
    Topic->setKeldelegate(this);
    Topic->setPics(pics);
    // Must match the number of entries built by the loop above; a fourth picture needs both
    // changed.
    Topic->setTotalNum(3);
    Topic->setType(1);
    Topic->setScrollView(MainView);
    Topic->upDate();

    CreatBtn();

    // The two bottom buttons belong to the page's view and not to MainView, so they stay in place
    // while the seven buttons scroll.
    LeftBtn = view()->add<ui::Button>(ui::Rect(0, h - 50, 160, 50));
    LeftBtn->setBackgroundImage(ui::Image::named(QStringLiteral("person_center_unlogin.png")), ui::ControlState::Normal);
    LeftBtn->setBackgroundImage(ui::Image::named(QStringLiteral("person_center_unlogin.png")), ui::ControlState::Selected);
    LeftBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ActiveUIMethodsController::leftAction));
    RightBtn = view()->add<ui::Button>(ui::Rect(160, h - 50, 160, 50));
    RightBtn->setBackgroundImage(ui::Image::named(QStringLiteral("more_image.png")), ui::ControlState::Normal);
    RightBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ActiveUIMethodsController::rightAction));
}

void ActiveUIMethodsController::CreatBtn()
{
    auto on = [this](auto method) { return ui::bind(this, method); };
    for (int tag = 0; tag < 7; ++tag) {
        const ui::Image picture = ui::Image::named(QStringLiteral("image_logo%1.png").arg(tag));
        const double w = picture.size().width() / 2, hgt = picture.size().height() / 2;
        static const double ys[] = {150, 290, 430, 150, 218, 362, 430};
        // Tags 0 to 2 form the left column at x 5, tags 3 to 6 the right one. Buttons take half
        // the picture's size, and a right one starts at its own width plus 10: a picture 305 wide
        // gives w 152.5 and x 162.5, 5 points after an equally wide left button. An eighth button
        // also needs its own entry in ys.
        const double x = tag < 3 ? 5 : w + 10;
        auto* btn = MainView->add<ui::Button>(ui::Rect(x, ys[tag], w, hgt));
        btn->setTag(tag);
        btn->setBackgroundImage(picture, ui::ControlState::Normal);
        btn->setBackgroundImage(picture, ui::ControlState::Highlighted);
        btn->addTarget(ui::ControlEvent::TouchDown, on(&ActiveUIMethodsController::downAction));
        btn->addTarget(ui::ControlEvent::TouchDragExit, on(&ActiveUIMethodsController::cancelAction));
        btn->addTarget(ui::ControlEvent::TouchCancel, on(&ActiveUIMethodsController::cancelAction));
        btn->addTarget(ui::ControlEvent::TouchUpInside, on(&ActiveUIMethodsController::btnAction));
        // Recorded while the button is at rest, since its live frame changes during a touch.
        // restingFrame uses map::at, which throws for a tag that was not stored here.
        frames_[tag] = btn->frame();
    }
}

void ActiveUIMethodsController::downAction(ui::Control* sender)
{
    // Moves each side in by 5 points, so a width of 152.5 becomes 142.5. Starting from the resting
    // frame keeps a second touch during the animation from shrinking the button further.
    const ui::Rect f = restingFrame(sender->tag()).adjusted(5, 5, -5, -5);
    ui::animate(0.1, [sender, f] { sender->setFrame(f); });
}

void ActiveUIMethodsController::cancelAction(ui::Control* sender)
{
    // Each button springs back to its own frame: the buttons differ in width, one shared
    // 152.5-point frame would stretch or squeeze the narrower ones.
    const ui::Rect f = restingFrame(sender->tag());
    ui::animate(0.1, [sender, f] { sender->setFrame(f); });
}

// A touch that ends inside the button sends neither of the events bound to cancelAction, so the
// button has to be restored from here.
void ActiveUIMethodsController::btnAction(ui::Control* sender) { cancelAction(sender); }

void ActiveUIMethodsController::leftAction() {}

void ActiveUIMethodsController::rightAction() {}

void ActiveUIMethodsController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // Stops the banner's timer while the page is out of sight; the banner itself stays in place.
    if (Topic)
        Topic->releaseTimer();
}

void ActiveUIMethodsController::didClick(const QVariantMap&) {}

void ActiveUIMethodsController::currentPage(int, unsigned) {}
