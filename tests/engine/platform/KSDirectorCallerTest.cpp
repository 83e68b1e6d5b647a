/*
 * Tests the shared frame driver on its own, with a callback that counts frames in place of a
 * director. The fixture fetches the driver and installs the counter, then destroys the driver
 * after each test, so every test starts from a fresh one.
 */
#include "platform/KSDirectorCaller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kestrel::KSDirectorCaller;

namespace {

class DirectorCallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        caller = KSDirectorCaller::sharedDirectorCaller();
        caller->setFrameCallback([this] { ++frames; });
    }
    void TearDown() override { KSDirectorCaller::destroy(); }

    void refresh(int count)
    {
        for (int i = 0; i < count; ++i)
            caller->refresh();
    }

    KSDirectorCaller* caller = nullptr;
    int frames = 0;
};

TEST_F(DirectorCallerTest, IntervalIsWholeRefreshesOfASixtyHertzClockAndAtLeastOne)
{
    // Seconds become whole refreshes of a 60 Hz display, never fewer than one: 0.25 s gives 15,
    // and a huge value stops at 240, four seconds.
    const struct {
        double seconds;
        int refreshes;
    } table[] = {
        {1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {1.0 / 120, 1}, {0.0, 1}, {-1.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {1e300, 4 * 60},
    };
    for (const auto& row : table) {
        caller->setAnimationInterval(row.seconds);
        EXPECT_EQ(caller->getInterval(), row.refreshes) << row.seconds;
    }
}

TEST_F(DirectorCallerTest, TicksOnlyWithALinkAndEveryIntervalRefreshes)
{
    refresh(3);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(caller->hasDisplayLink());

    caller->startMainLoop();
    caller->startMainLoop();
    refresh(3);
    EXPECT_EQ(frames, 3) << "two starts must leave a single link";

    // At 15 refreshes per frame, 14 refreshes give no frame, one more gives the fourth, and 30
    // more give two.
    caller->setAnimationInterval(0.25);
    refresh(14);
    EXPECT_EQ(frames, 3);
    refresh(1);
    EXPECT_EQ(frames, 4);
    refresh(30);
    EXPECT_EQ(frames, 6);
}

TEST_F(DirectorCallerTest, DestroyForgetsTheSharedDriver)
{
    EXPECT_TRUE(KSDirectorCaller::exists());
    KSDirectorCaller::destroy();
    EXPECT_FALSE(KSDirectorCaller::exists());
    caller = KSDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(caller->getInterval(), 1);
    EXPECT_FALSE(caller->hasDisplayLink());
}

} // namespace
