// A tap recogniser on a scroll view: a tap that stays put runs it, a drag that scrolls does not.
#include "support/Screens.h"

#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(ScrollTap, ATapRunsTheScrollViewsHandlerAndADragScrollsInstead)
{
    auto screen = std::make_shared<ui::ViewController>();
    showScreen(screen);
    settle();
    auto* scroll = screen->view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, 300));
    scroll->setContentSize(ui::Size(320, 900));
    // Content under the finger that takes no touches of its own, as a picture in a viewer.
    scroll->add<ui::View>(ui::Rect(0, 0, 320, 900));
    int taps = 0;
    scroll->addTapHandler([&] { ++taps; });

    click(scroll);
    EXPECT_EQ(taps, 1);

    drag(scroll, QPointF(160, 250), QPointF(160, 100));
    settle();
    EXPECT_GT(scroll->contentOffset().y(), 0);
    EXPECT_EQ(taps, 1);
}

}  // namespace
