// settle() is what screen tests wait on: a block a screen puts off for a moment (a thread scrolled
// to its last message once laid out) is work under way, wherever it was handed over.
#include "support/Screens.h"

#include "ui/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(Settle, WaitsForBlocksPutOffForAMoment)
{
    std::atomic<int> ran{0};
    ui::dispatchAfter(0.05, [&] { ++ran; });
    ui::dispatchBackground([&] { ui::dispatchAfter(0.05, [&] { ++ran; }); });
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(testsupport::settle(testsupport::Awaiting::ScreensOnly));  // nothing left behind
}
