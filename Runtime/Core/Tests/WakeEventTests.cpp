#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/WakeEvent.h"

namespace
{
// The bounds are far beyond what the cases need: a wake-up that is lost shows as a failure after
// the bound instead of as a slow pass.
constexpr double kLongBound = 60.0;

TEST(WakeEventTest, ASignalGivenBeforeTheWaitIsKeptAndConsumedOnce)
{
    WakeEvent event;
    event.Signal();
    event.Signal();
    EXPECT_TRUE(event.WaitFor(kLongBound));
    EXPECT_FALSE(event.WaitFor(0.001));
}

TEST(WakeEventTest, ASignalFromAnotherThreadEndsTheWaitBeforeItsBound)
{
    WakeEvent event;
    std::thread signaller([&event] {
        Thread::Sleep(0.01);
        event.Signal();
    });
    EXPECT_TRUE(event.WaitFor(kLongBound));
    signaller.join();
}

// Two threads hand a turn back and forth many times, each signalling the other just as it may be
// about to wait: every wait must end by its signal, never by the bound.
TEST(WakeEventTest, ATurnHandedBackAndForthIsNeverLost)
{
    constexpr int kRounds = 20000;
    WakeEvent toOther;
    WakeEvent toMain;
    int otherTimeouts = 0;
    std::thread other([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            if (!toOther.WaitFor(kLongBound))
                ++otherTimeouts;
            toMain.Signal();
        }
    });
    int mainTimeouts = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        toOther.Signal();
        if (!toMain.WaitFor(kLongBound))
            ++mainTimeouts;
    }
    other.join();
    EXPECT_EQ(0, mainTimeouts);
    EXPECT_EQ(0, otherTimeouts);
}

TEST(WakeEventTest, WithoutASignalTheWaitEndsAtItsBound)
{
    WakeEvent event;
    EXPECT_FALSE(event.WaitFor(0.001));
    EXPECT_FALSE(event.WaitFor(0.0));
}
}  // namespace
