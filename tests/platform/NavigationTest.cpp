/*
 * Drives navigation stacks with screens that write each lifecycle call, and their own destruction,
 * as "name:event" into one shared list. Tests compare that list whole when order matters, or wait
 * for its last entry when something arrives through the event loop. The fixture empties the list
 * before each test, and a test empties it again to leave out its own preparation. The remaining
 * tests look at the bar, presented stacks, alerts, editing focus and bound handlers.
 */
#include "support/Screens.h"

#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/NavigationController.h"
#include "ui/Recorder.h"
#include "ui/Timer.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

std::vector<QString>& events()
{
    static std::vector<QString> e;
    return e;
}

class Probe : public ui::ViewController {
public:
    // Runs when the last shared pointer lets go, so ":gone" tells a test exactly when nobody holds
    // the screen any more.
    ~Probe() override { events().push_back(name + ":gone"); }
    void viewDidLoad() override { events().push_back(name + ":load"); }
    void viewWillAppear(bool) override { events().push_back(name + ":willAppear"); }
    void viewDidAppear(bool) override { events().push_back(name + ":didAppear"); }
    void viewWillDisappear(bool) override { events().push_back(name + ":willDisappear"); }
    void viewDidDisappear(bool) override { events().push_back(name + ":didDisappear"); }
    QString name = QStringLiteral("probe");
};

// Adds nothing to Probe but a class name of its own, which the lookup by name needs.
class OtherProbe : public Probe {};

std::shared_ptr<Probe> probe(const QString& name)
{
    auto p = std::make_shared<Probe>();
    p->name = name;
    return p;
}

class AnswerProbe : public Probe, public ui::AlertViewDelegate {
public:
    void clickedButtonAtIndex(ui::AlertView*, int index) override { events().push_back(name + ":button" + QString::number(index)); }
};

}  // namespace

UI_REGISTER_CLASS(OtherProbe)

class Navigation : public ::testing::Test {
protected:
    void SetUp() override { events().clear(); }
};

TEST_F(Navigation, PushAndPopSendTheLifecycleInThePhonesOrder)
{
    auto nav = showScreen(probe("a"));
    // Drops what showing "a" recorded, so the list below holds the push alone.
    events().clear();
    auto b = probe("b");
    nav->pushViewController(b, false);
    EXPECT_EQ(events(), (std::vector<QString>{"b:load", "a:willDisappear", "b:willAppear", "a:didDisappear", "b:didAppear"}));
    // These are class names, not the probes' own names, so both entries read the same.
    EXPECT_EQ(nav->stackClassNames(), (QStringList{"Probe", "Probe"}));
    EXPECT_EQ(b->navigationController(), nav.get());

    events().clear();
    // The stack must be the only owner left, or the pop could not lead to "b:gone".
    b.reset();
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(events(), (std::vector<QString>{"b:willDisappear", "a:willAppear", "b:didDisappear", "a:didAppear"}));
    // The popped screen goes once the current event is over, not under its own feet.
    EXPECT_TRUE(waitUntil([] { return events().back() == "b:gone"; }));
}

TEST_F(Navigation, AnimatedPushArrivesAndPopToTargetsKeepTheRest)
{
    auto nav = showScreen(probe("root"));
    nav->pushViewController(probe("one"), true);
    // An animated push reports its arrival later; the next push has to start from a finished one.
    ASSERT_TRUE(waitUntil([] { return events().back() == "one:didAppear"; }));
    auto two = probe("two");
    nav->pushViewController(two, false);
    nav->pushViewController(probe("three"), false);
    nav->popToViewController(two.get(), false);
    // Of root, one, two and three only the last is popped: the target itself stays on top.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->topViewController(), two);
    nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The test still holds this screen, so its link to the stack can be seen to be cleared.
    EXPECT_EQ(two->navigationController(), nullptr);
    EXPECT_EQ(visibleScreen(), nav->topViewController().get());
}

TEST_F(Navigation, NavigationBarShowsTitleItemsAndHides)
{
    auto root = probe("root");
    root->setTitle(QStringLiteral("首页"));
    auto nav = showScreen(root);
    EXPECT_EQ(nav->navigationBar()->shownTitle(), QStringLiteral("首页"));
    EXPECT_EQ(nav->navigationBar()->shownLeftView(), nullptr);
    auto next = probe("next");
    nav->pushViewController(next, false);
    ASSERT_NE(nav->navigationBar()->shownLeftView(), nullptr);  // the back button
    next->setTitle(QStringLiteral("详情"));
    EXPECT_EQ(nav->navigationBar()->shownTitle(), QStringLiteral("详情"));
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    // With the bar hidden the screen's view fills the window from the top; once the bar is back it
    // starts at 64.
    EXPECT_EQ(next->view()->frame(), ui::Rect(0, 0, 320, ui::Window::screenHeight()));
    nav->setNavigationBarHidden(false);
    EXPECT_EQ(next->view()->frame().top(), 64);
}

TEST_F(Navigation, PresentAndDismissANewNavigationStack)
{
    auto nav = showScreen(probe("home"));
    auto modal = ui::NavigationController::create(probe("login"));
    nav->topViewController()->presentViewController(modal, false);
    EXPECT_EQ(visibleScreen(), modal->topViewController().get());
    modal->topViewController()->dismissViewController(false);
    EXPECT_EQ(visibleScreen(), nav->topViewController().get());
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(Navigation, ScreensOpenByClassNameAndAnUnknownNameOpensNothing)
{
    // An unknown name gives an empty maker that tests as false, so callers must check it before
    // calling it.
    EXPECT_FALSE(ui::classFromString(QStringLiteral("NoSuchController")));
    auto make = ui::classFromString(QStringLiteral("OtherProbe"));
    ASSERT_TRUE(make);
    EXPECT_EQ(make()->className(), QStringLiteral("OtherProbe"));
}

// Handlers, timers and alert delegates keep a closed screen alive and run safely.
TEST_F(Navigation, WorkOutlivingAPoppedScreenRunsSafely)
{
    auto nav = showScreen(probe("root"));
    {
        auto screen = std::make_shared<AnswerProbe>();
        screen->name = QStringLiteral("held");
        nav->pushViewController(screen, false);
        // The late block owns the screen through this copy, while the timer's handler below holds
        // it weakly and does nothing once it is gone.
        std::shared_ptr<Probe> strong = screen;
        ui::dispatchAfter(0.05, [strong] { events().push_back(strong->name + ":late block"); });
        std::weak_ptr<Probe> weak = screen;
        auto timer = ui::Timer::scheduled(0.02, true, [weak] {
            if (auto s = weak.lock())
                events().push_back(s->name + ":tick");
        });
        auto* alert = new ui::AlertView("提示", "还在吗", screen, "确定", {"取消"});
        alert->show();
        nav->popViewControllerAnimated(false);
        // A repeating timer left running could add a tick after the entry the wait below expects
        // to find last.
        timer->invalidate();
    }
    ASSERT_TRUE(waitUntil([] { return !events().empty() && events().back() == "held:late block"; }));
    EXPECT_EQ(std::count(events().begin(), events().end(), "held:gone"), 0);  // the alert still holds it
    // Button 0 is the cancel title, so 1 is the first of the others. Once answered, the alert lets
    // go of its delegate, the last hold on the screen.
    tapAlertButton(1);
    EXPECT_TRUE(std::find(events().begin(), events().end(), "held:button1") != events().end());
    EXPECT_TRUE(waitUntil([] { return events().back() == "held:gone"; }));
}

TEST_F(Navigation, AlertsAreRecordedAndTheirButtonsNumberedFromCancel)
{
    auto* alert = new ui::AlertView("提示", "您确认要找回密码吗？", nullptr, "确定", {"取消"});
    alert->setTag(7);
    alert->show();
    const auto& seen = ui::Recorder::instance().alerts;
    // The recorder is shared by the whole program, so this count needs it to be empty when the
    // test begins; SetUp clears only the events.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "提示");
    EXPECT_EQ(seen[0].buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(seen[0].tag, 7);
    EXPECT_EQ(topAlert(), alert);
    // There is no delegate here: the tap must still close the alert.
    tapAlertButton(0);
    EXPECT_EQ(topAlert(), nullptr);
}

TEST_F(Navigation, HidingTheEditingFieldEndsEditingWithoutFocusingAnotherScreensField)
{
    auto nav = showScreen(probe("form"));
    auto* first = new ui::TextField(ui::Rect(10, 10, 200, 30));
    nav->topViewController()->view()->addSubview(first);
    auto next = probe("next");
    nav->pushViewController(next, false);
    auto* second = new ui::TextField(ui::Rect(10, 10, 200, 30));
    next->view()->addSubview(second);
    window()->activateWindow();
    ASSERT_TRUE(second->becomeFirstResponder());
    // Qt passes the focus of a hidden widget on to the next one that can take it, which could be
    // the field on the covered screen.
    second->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
}

TEST_F(Navigation, PoppingDuringThePushSlideLeavesTheScreenBeneathShown)
{
    auto root = probe("root");
    auto nav = showScreen(root);
    nav->pushViewController(probe("quick"), true);
    // No events are handled between the push and this pop, so the push slide is still under way.
    // When it ends it must not hide the root screen.
    nav->popViewControllerAnimated(false);
    settle();  // both slides are over
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_TRUE(isShown(root->view()));
}

// The running total tells which calls got through: 1 and then 10 make 11, only the first handler
// adds 1 after the view is deleted, and nothing is added once the screen is gone. Binding takes a
// plain pointer and does not keep the screen alive.
TEST_F(Navigation, BoundHandlersReachTheScreenOnlyWhileItAndItsViewLive)
{
    auto screen = probe("bound");
    int calls = 0;
    const auto handler = ui::bind(screen.get(), [&calls](Probe&, int step) { calls += step; });
    handler(1);  // bound before the view was made: the screen alone counts
    screen->view();
    // Bound while the view exists, so this handler falls silent with the view even though the
    // screen lives on.
    const auto afterLoad = ui::bind(screen.get(), [&calls](Probe&) { calls += 10; });
    afterLoad();
    EXPECT_EQ(calls, 11);

    delete screen->view();  // the window went with the view; the screen is still held
    afterLoad();
    handler(1);
    EXPECT_EQ(calls, 12);
    screen.reset();
    handler(1);
    EXPECT_EQ(calls, 12);
}
