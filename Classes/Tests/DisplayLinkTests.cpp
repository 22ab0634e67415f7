#include <gtest/gtest.h>

#include "Classes/DisplayLink.h"
#include "Kits/Host/FrameClock.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
struct FrameRateCase
{
    int targetFrameRate;
    int linkFrameRate;    // what the display link reads at start-up
    int startupInterval;  // refreshes between frames at start-up
    int changedInterval;  // after a script sets the rate
};

// 0 or less is "not set": 30 frames per second at start-up, but every refresh after a change.
const FrameRateCase kFrameRateCases[] = {
    {0, 30, 2, 1},   {-1, 30, 2, 1}, {7, 7, 8, 8},    {20, 20, 3, 3},  {25, 25, 2, 2},
    {30, 30, 2, 2},  {31, 31, 1, 1}, {45, 45, 1, 1},  {60, 60, 1, 1},  {61, 60, 1, 1},
    {120, 60, 1, 1},
};

class DisplayLinkTest : public testing::Test
{
protected:
    void SetUp() override { GetPlayerLoopServices().setDisplayLinkFrameRate = &SetDisplayLinkFrameRate; }
    void TearDown() override
    {
        DestroyDisplayLink();
        GetPlayerLoopServices() = PlayerLoopServices();
        SetTargetFrameRate(0);
    }
};
}  // namespace

TEST_F(DisplayLinkTest, TargetFrameRatesGiveTheirFrameIntervals)
{
    for (const FrameRateCase& c : kFrameRateCases)
    {
        SCOPED_TRACE(c.targetFrameRate);
        SetTargetFrameRate(c.targetFrameRate);
        EXPECT_EQ(c.linkFrameRate, GetTargetFrameRateForDisplayLink());
        EXPECT_EQ(c.startupInterval, GetStartupFrameInterval(c.targetFrameRate));
        EXPECT_EQ(c.changedInterval, GetFrameIntervalForRate(c.targetFrameRate));
    }
}

TEST_F(DisplayLinkTest, AScriptsNewRateReachesTheLinkOnceItExists)
{
    FrameClock clock(FrameClock::Mode::kVirtual);
    // Before the link exists a change does nothing.
    SetTargetFrameRate(20);
    EXPECT_EQ(1, clock.GetFrameInterval());

    CreateDisplayLink(clock, GetStartupFrameInterval(0));
    EXPECT_EQ(2, clock.GetFrameInterval());
    for (const FrameRateCase& c : kFrameRateCases)
    {
        SCOPED_TRACE(c.targetFrameRate);
        SetTargetFrameRate(c.targetFrameRate);
        EXPECT_EQ(c.changedInterval, clock.GetFrameInterval());
    }
}

TEST_F(DisplayLinkTest, TheLinkFiresEveryIntervalOfTheVirtualRefresh)
{
    FrameClock clock(FrameClock::Mode::kVirtual);
    CreateDisplayLink(clock, GetStartupFrameInterval(0));
    EXPECT_DOUBLE_EQ(2.0 / 60.0, clock.NextFrame());
    EXPECT_DOUBLE_EQ(4.0 / 60.0, clock.NextFrame());
    SetTargetFrameRate(0);
    EXPECT_DOUBLE_EQ(5.0 / 60.0, clock.NextFrame());
}
