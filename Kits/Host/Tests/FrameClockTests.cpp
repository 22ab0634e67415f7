/*
 * Checks how a FrameClock turns calls of NextFrame into frame counts and timestamps, both in steps
 * of a sixtieth of a second. In virtual mode the time depends on the calls alone, so the tests
 * compare doubles for equality against N / 60. In real-time mode NextFrame blocks, so that test
 * can only bound the result with a steady_clock reading taken beside it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Kits/Host/FrameClock.h"

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(FrameClockTest, VirtualFramesAreExactSixtiethsOfASecond)
{
    FrameClock clock(FrameClock::Mode::kVirtual);
    EXPECT_EQ(0u, clock.GetFrameCount());
    EXPECT_EQ(0.0, clock.GetTimestamp());
    EXPECT_EQ(1.0 / 60.0, clock.GetFrameDuration());
    for (int frame = 1; frame <= 3600; ++frame)
    {
        const double time = clock.NextFrame();
        // Counted, not summed: frame N is at exactly N / 60 however long the run.
        ASSERT_EQ(frame / 60.0, time) << "frame " << frame;
        ASSERT_EQ(static_cast<uint64_t>(frame), clock.GetFrameCount());
    }
    EXPECT_EQ(60.0, clock.GetTimestamp());
}

TEST(FrameClockTest, TheFramesBeforeTheFirstTickNumberTheTicksButTakeNoTime)
{
    FrameClock clock(FrameClock::Mode::kVirtual);
    clock.SetFrameInterval(2);
    // With two frames already counted, the first tick is number 3 yet lands at 2 / 60: the earlier
    // frames shift the count and leave the time at zero.
    clock.SetFramesBeforeFirstTick(2);
    EXPECT_EQ(2u, clock.GetFrameCount());
    EXPECT_EQ(0.0, clock.GetTimestamp());
    EXPECT_EQ(2.0 / 60.0, clock.NextFrame());
    EXPECT_EQ(3u, clock.GetFrameCount());
    // Once ticking, the count is the clock's own.
    clock.SetFramesBeforeFirstTick(100);
    clock.NextFrame();
    EXPECT_EQ(4u, clock.GetFrameCount());
    EXPECT_EQ(4.0 / 60.0, clock.GetTimestamp());
}

TEST(FrameClockTest, VirtualTimeDoesNotWait)
{
    const Clock::time_point start = Clock::now();
    FrameClock clock(FrameClock::Mode::kVirtual);
    clock.SetFrameInterval(4);
    for (int frame = 0; frame < 3600; ++frame)
        clock.NextFrame();
    // 3600 ticks of 4 refreshes each are 14400 refreshes, and 14400 / 60 = 240 seconds.
    EXPECT_EQ(240.0, clock.GetTimestamp());
    // Four virtual minutes must not take anything like real minutes.
    EXPECT_LT(SecondsSince(start), 10.0);
}

TEST(FrameClockTest, TheFrameIntervalFiresEveryNthRefresh)
{
    FrameClock clock(FrameClock::Mode::kVirtual);
    clock.SetFrameInterval(2);
    EXPECT_EQ(2, clock.GetFrameInterval());
    EXPECT_EQ(2.0 / 60.0, clock.GetFrameDuration());
    EXPECT_EQ(2.0 / 60.0, clock.NextFrame());
    EXPECT_EQ(4.0 / 60.0, clock.NextFrame());
    clock.SetFrameInterval(3);
    // A new interval counts on from the last refresh: 2 + 2 + 3 = 7. The frame count goes up by
    // one per tick, whatever the interval, so it reads 3.
    EXPECT_EQ(7.0 / 60.0, clock.NextFrame());
    EXPECT_EQ(3u, clock.GetFrameCount());

    // Zero and negative intervals become 1, which moves the next tick from refresh 7 to 8.
    for (int interval : {0, -5})
    {
        clock.SetFrameInterval(interval);
        EXPECT_EQ(1, clock.GetFrameInterval()) << interval;
    }
    EXPECT_EQ(8.0 / 60.0, clock.NextFrame());
}

TEST(FrameClockTest, RealTimeFramesWaitForTheirRefreshAndSkipMissedOnes)
{
    // Read before the clock is built, so the time measured from here is not shorter than the
    // clock's own.
    const Clock::time_point start = Clock::now();
    FrameClock clock(FrameClock::Mode::kRealTime);
    double previous = 0.0;
    for (int frame = 1; frame <= 3; ++frame)
    {
        const double time = clock.NextFrame();
        EXPECT_GE(SecondsSince(start), time) << "frame " << frame << " fired before its refresh";
        EXPECT_GT(time, previous);
        previous = time;
    }
    // A frame that comes 50 ms late fires at the next refresh after now, not at the one it missed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double late = clock.NextFrame();
    EXPECT_GE(late, previous + 0.05);
    EXPECT_GE(SecondsSince(start), late);
    // A late frame still falls on a whole refresh. The refreshes it skipped add nothing to the
    // count, which stays at one per call.
    const double refreshes = late * 60.0;
    EXPECT_NEAR(std::round(refreshes), refreshes, 1e-6);
    EXPECT_EQ(4u, clock.GetFrameCount());
}
}
