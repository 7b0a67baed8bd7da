// The two home styles that only GEtUIType: makes and the style lookup itself.
#include "account/AccountTestSupport.h"

#include "app/ActiveUIMethodsController.h"
#include "app/AppDelegate.h"
#include "app/CircularUIMethodsController.h"
#include "app/SquareUIMethodsController.h"

#include "ui/Animation.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

using namespace testsupport;
using namespace accounttest;

namespace {

// Member order matters here: env is filled by api.use(), so api must be declared first. Members
// are destroyed in reverse, so app goes first, then the environment settings, and api last.
class Styles : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> env = api.use();
    AppDelegate app;  // not launched: only its GEtUIType:

    // Takes only direct children of the content view, so a button nested deeper, for instance
    // inside the banner, is not counted. The order is that of findAll; the tests therefore go by
    // tag and not by position.
    static std::vector<ui::Button*> grid(ui::ScrollView* main)
    {
        std::vector<ui::Button*> out;
        for (auto* b : findAll<ui::Button>(main))
            if (b->parentWidget() == main->contentView())
                out.push_back(b);
        return out;
    }
};

}  // namespace

TEST_F(Styles, GEtUITypeMakesTheSquareHomeForEveryOtherStyle)
{
    // Zero, two values above the known styles and a negative one: the fallback has to cover both
    // ends of the range, not just the plain 0.
    for (int style : {0, 3, 7, -1}) {
        auto vc = app.GEtUIType(style);
        EXPECT_NE(std::dynamic_pointer_cast<SquareUIMethodsController>(vc), nullptr) << style;
    }
    EXPECT_NE(std::dynamic_pointer_cast<ActiveUIMethodsController>(app.GEtUIType(1)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CircularUIMethodsController>(app.GEtUIType(2)), nullptr);
}

TEST_F(Styles, TheActiveStyleHasNoBarAndButtonsThatShrinkAndSpringBackToTheirOwnFrames)
{
    themeBars();
    auto vc = std::dynamic_pointer_cast<ActiveUIMethodsController>(app.GEtUIType(1));
    auto nav = showScreen(vc);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());
    EXPECT_EQ(vc->MainView->frame().y(), 20);
    EXPECT_EQ(vc->MainView->contentSize().height(), 580);
    ASSERT_TRUE(vc->Topic);
    EXPECT_EQ(vc->Topic->frame(), ui::Rect(0, 0, 320, 150));
    // The banner draws 5 points inside its frame on every side: 320 - 10 = 310 wide and 150 - 10 =
    // 140 high.
    EXPECT_EQ(vc->Topic->rect(), ui::Rect(5, 5, 310, 140));
    EXPECT_EQ(vc->Topic->type(), 1);
    EXPECT_EQ(vc->Topic->totalNum(), 3);
    // The captions are only looked up, so their order is free; the count of three is fixed by
    // totalNum above.
    QStringList captions;
    for (const QVariant& item : vc->Topic->pics())
        captions << item.toMap().value("title").toString();
    EXPECT_TRUE(captions.contains("PIC1") && captions.contains("PIC2") && captions.contains("PIC3"));

    const auto buttons = grid(vc->MainView);
    ASSERT_EQ(buttons.size(), 7u);
    // Indexed by tag, so the tags must lie in 0 to 6. Tags 0 to 2 are the left column at 150, 290
    // and 430; tags 3 to 6 are the right column at 150, 218, 362 and 430.
    const double ys[] = {150, 290, 430, 150, 218, 362, 430};
    for (auto* b : buttons) {
        const int tag = b->tag();
        SCOPED_TRACE(tag);
        const ui::Image picture = ui::Image::named(QStringLiteral("image_logo%1.png").arg(tag));
        // Stops here if the picture is missing: two null QImages compare equal, so the background
        // check below would pass with nothing to show.
        ASSERT_FALSE(picture.isNull());
        // Pictures are shown at half their pixel size. A right-hand picture 305 pixels wide gives
        // 152.5 points and x = 162.5, which leaves 5 points at the edge and 5 between the columns.
        const double x = tag < 3 ? 5 : picture.size().width() / 2 + 10;
        const ui::Rect own(x, ys[tag], picture.size().width() / 2, picture.size().height() / 2);
        EXPECT_EQ(b->frame(), own);
        EXPECT_EQ(b->backgroundImage().qimage(), picture.qimage());
        scrollIntoView(b);  // the lowest lie partly under the bottom buttons
        // Touched: 5 points smaller on every side; dragged away: back to its own frame.
        const QPoint middle = b->rect().center();
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, middle);
        // adjusted() moves each edge inwards by 5, so width and height both lose 10 while the
        // centre stays. The frame is polled because it need not have changed by the time the press
        // returns.
        ASSERT_TRUE(waitUntil([&] { return b->frame() == own.adjusted(5, 5, -5, -5); }, 1000));
        // The height is read while the button is shrunken. For a button 140 high that is 130, so
        // the point lies at about 70 + 65 + 80 = 215, well below the lower edge.
        const QPointF away = QPointF(middle) + QPointF(0, b->height() / 2.0 + 80);
        // Built by hand so that the held buttons include the left one: the move then belongs to
        // the press and is not mere hovering. The changed button is NoButton, as Qt expects for a
        // move.
        QMouseEvent out(QEvent::MouseMove, away, b->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b, &out);
        ASSERT_TRUE(waitUntil([&] { return b->frame() == own; }, 1000));
        // Ends the first touch outside the button, so the next press starts from a released mouse.
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, away.toPoint());
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        ASSERT_TRUE(waitUntil([&] { return b->frame() == own.adjusted(5, 5, -5, -5); }, 1000));
        b->cancelTracking();  // only a gesture taking the touch cancels it, and this screen has none
        ASSERT_TRUE(waitUntil([&] { return b->frame() == own; }, 1000));
        // Gives the cancelled press its matching release before tap() sends a new pair.
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        tap(b);  // down and up inside: springs back, opens nothing
        ASSERT_TRUE(waitUntil([&] { return b->frame() == own; }, 1000));
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
    // Buttons of other widths keep their own, not one shared 152.5-point frame.
    EXPECT_EQ(vc->restingFrame(3).height(), ui::Image::named("image_logo3.png").size().height() / 2);

    // The two bottom buttons are measured from the window height and split the 320-point width
    // into halves of 160.
    const double h = ui::Window::screenHeight();
    EXPECT_EQ(vc->LeftBtn->frame(), ui::Rect(0, h - 50, 160, 50));
    EXPECT_EQ(vc->RightBtn->frame(), ui::Rect(160, h - 50, 160, 50));
    EXPECT_EQ(vc->LeftBtn->backgroundImage().qimage(), ui::Image::named("person_center_unlogin.png").qimage());
    EXPECT_EQ(vc->LeftBtn->backgroundImage(ui::ControlState::Selected).qimage(),
              ui::Image::named("person_center_unlogin.png").qimage());
    EXPECT_EQ(vc->RightBtn->backgroundImage().qimage(), ui::Image::named("more_image.png").qimage());
    tap(vc->LeftBtn);
    tap(vc->RightBtn);
    // Gives a push or a presentation time to happen; without it the checks for no new screen could
    // pass too early.
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(api.count(), 0);  // this style asks the server nothing
    settle();
    grab(window(), QStringLiteral("home-active-style"));

    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    // Covering the home screen must stop the banner. Either outcome counts: the timer is gone, or
    // it is still there but no longer valid.
    EXPECT_FALSE(vc->Topic->scrollTimer() && vc->Topic->scrollTimer()->isValid());
}

TEST_F(Styles, TheCircularStyleIsTitledWithEightButtonsThatDoNothing)
{
    themeBars();
    auto vc = std::dynamic_pointer_cast<CircularUIMethodsController>(app.GEtUIType(2));
    // Checked before showScreen, so the title must already be set on a controller that has not
    // been shown.
    EXPECT_EQ(vc->title(), Settings::hospitalName());
    auto nav = showScreen(vc);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());
    EXPECT_EQ(nav->navigationBar()->titleColor(), QColor(Qt::white));
    EXPECT_EQ(vc->view()->backgroundColor(), ui::rgb(230, 231, 235));
    EXPECT_EQ(vc->MainView->contentSize().height(), 580);
    ASSERT_TRUE(vc->Topic);
    EXPECT_EQ(vc->Topic->frame(), ui::Rect(0, 0, 320, 140));
    EXPECT_EQ(vc->Topic->type(), 2);
    QStringList urls, captions;
    for (const QVariant& item : vc->Topic->pics()) {
        const QVariantMap m = item.toMap();
        // These items carry web addresses from the settings in "pic", and "isLoc" is false to
        // match; the square home's banner items have it true.
        EXPECT_FALSE(m.value("isLoc").toBool());
        urls << m.value("pic").toString();
        captions << m.value("title").toString();
    }
    EXPECT_TRUE(urls.contains(Settings::circularBannerUrl1()));
    EXPECT_TRUE(urls.contains(Settings::circularBannerUrl2()));
    EXPECT_TRUE(captions.contains(QStringLiteral("手机就医，从这里来时")));
    EXPECT_TRUE(captions.contains(QStringLiteral("健康微时代")));

    const auto buttons = grid(vc->MainView);
    ASSERT_EQ(buttons.size(), 8u);
    for (auto* b : buttons) {
        const int tag = b->tag();
        // Three to a row, 100 points apart. Tag 7 is column 1 of row 2: x = 15 + 100 = 115 and y =
        // 150 + 200 = 350.
        EXPECT_EQ(b->frame(), ui::Rect(15 + 100 * (tag % 3), 150 + 100 * (tag / 3), 90, 90));
        EXPECT_EQ(b->backgroundImage().qimage(), ui::Image::named("bg_home_unselect.png").qimage());
        EXPECT_EQ(b->backgroundImage(ui::ControlState::Highlighted).qimage(), ui::Image::named("bg_home_select.png").qimage());
        auto icons = findAll<ui::ImageView>(b);
        ASSERT_EQ(icons.size(), 1u);
        // The icon is centred: 10 + 70 + 10 fills the 90-point button.
        EXPECT_EQ(icons[0]->frame(), ui::Rect(10, 10, 70, 70));
        EXPECT_EQ(icons[0]->image().qimage(), ui::Image::named(QStringLiteral("Circular_image%1.png").arg(tag)).qimage());
        // The taps add up over the loop, and the checks after it cover all eight at once: no new
        // screen and no alert.
        tap(b);
    }
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
    settle();
    grab(window(), QStringLiteral("home-circular-style"));
}
