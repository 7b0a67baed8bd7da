// The long-press recogniser: held long enough and still it fires once and takes the touch from
// the button under it; a short press is a tap, a press that moves is neither.
#include "support/Screens.h"

#include "ui/Button.h"
#include "ui/LongPress.h"
#include "ui/ViewController.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Pressed {
    int longPresses = 0, taps = 0, cancels = 0;
};

TEST(LongPress, HeldStillItFiresOnceAndTheButtonIsNotTapped)
{
    auto screen = std::make_shared<ui::ViewController>();
    showScreen(screen);
    settle();
    auto* button = screen->view()->add<ui::Button>(ui::Rect(20, 20, 145, 85));
    button->setTitle(QStringLiteral("李慧敏"));
    Pressed seen;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control*) { ++seen.taps; });
    button->addTarget(ui::ControlEvent::TouchCancel, [&](ui::Control*) { ++seen.cancels; });
    ui::addLongPress(button, [&] { ++seen.longPresses; }, 0.2, 1);
    const QPoint at(40, 40);

    // Held: it fires while the finger is still down, once, and the release taps nothing.
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return seen.longPresses == 1; }));
    EXPECT_FALSE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(seen.longPresses, 1);
    EXPECT_EQ(seen.taps, 0);
    EXPECT_EQ(seen.cancels, 1);

    // A quick press is a tap.
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(seen.taps, 1);

    // Moved further than allowed before the time: no long press. A slower recogniser that
    // allows the move tells when the first one's time has long passed.
    int later = 0;
    ui::addLongPress(screen->view(), [&] { ++later; }, 0.6, 100);
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    QTest::mouseMove(button, at + QPoint(3, 0));
    ASSERT_TRUE(waitUntil([&] { return later == 1; }));
    QTest::mouseRelease(button, Qt::LeftButton, {}, at + QPoint(3, 0));
    settle();
    EXPECT_EQ(seen.longPresses, 1);

    // A disabled button takes no touches, but a long press over it is still heard.
    button->setEnabled(false);
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return seen.longPresses == 2; }));
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(seen.taps, 1);
}

}  // namespace
