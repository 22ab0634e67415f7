/*
 * Drives a DelayedCallManager by hand with a clock that moves only when a test changes it. Queue
 * adds a call whose user data is a Probe, and Pass runs one update for a mask and returns the
 * labels that ran, in order. The manager holds plain pointers to probes that live on the test's
 * stack, so a test has to leave no call queued for them when it ends. Clean-up counts show whether
 * a call was released, and how often.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

namespace
{
// Stands for the time manager, which a later part of the player loop provides.
class TestClock : public DelayedCallClock
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    // Due times are reckoned from this value. Both fields stay put until a test advances them, so
    // several passes can share one moment or one frame.
    double time = 100.0;
    int frame = 1;
};

// The user data of a test call: its label, what it does when it runs, and its clean-ups.
struct Probe
{
    explicit Probe(std::string name, std::function<void()> run = nullptr)
        : label(std::move(name)), action(std::move(run))
    {
    }
    std::string label;
    std::function<void()> action;
    // A single call is cleaned up after it runs, and a cancelled or dropped call is cleaned up
    // without running. A repeating call is not cleaned up between its runs.
    int cleanups = 0;
};

std::vector<std::string>& RunLog()
{
    static std::vector<std::string> log;
    return log;
}

void RunProbe(Object*, void* userData)
{
    Probe& probe = *static_cast<Probe*>(userData);
    // The label is logged before the action, so a call that changes the queue is recorded ahead of
    // its effects.
    RunLog().push_back(probe.label);
    if (probe.action)
        probe.action();
}

// A second function with the same user data type, so that cancelling can be shown to tell
// callbacks apart.
void OtherCallback(Object*, void* userData)
{
    RunLog().push_back("other:" + static_cast<Probe*>(userData)->label);
}

void CleanProbe(void* userData)
{
    ++static_cast<Probe*>(userData)->cleanups;
}

// The second argument has to point to a std::string, not to a character array. Labels are compared
// by value.
bool HasLabel(void* userData, void* label)
{
    return static_cast<Probe*>(userData)->label == *static_cast<std::string*>(label);
}

class DelayedCallManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RunLog().clear();
        m_Manager = static_cast<DelayedCallManager*>(
            CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        // Has to come before the first Queue call, since the manager ignores calls while it has no
        // clock.
        m_Manager->SetClock(&m_Clock);
        m_Target = NewGameObject("Target");
    }
    void TearDown() override
    {
        // The manager goes first, while the scene and m_Clock, which it points to, still exist.
        DestroyAndDeleteObject(m_Manager);
        SceneTest::TearDown();
    }

    // A null object stands for m_Target, and a repeat rate of 0 makes a single call.
    void Queue(Probe& probe, float delay, int mode, float repeatRate = 0.0f, Object* object = nullptr)
    {
        m_Manager->CallDelayed(&RunProbe, object ? object : m_Target, delay, &probe, repeatRate, &CleanProbe, mode);
    }
    // Clears the log first, so the result holds only the labels of this pass.
    std::vector<std::string> Pass(int mask)
    {
        RunLog().clear();
        m_Manager->Update(mask);
        return RunLog();
    }

    TestClock m_Clock;
    DelayedCallManager* m_Manager = nullptr;
    Orvun::GameObject* m_Target = nullptr;
};

typedef std::vector<std::string> Labels;

TEST_F(DelayedCallManagerTest, EachPassRunsTheCallsOfItsMask)
{
    Probe fixed{"fixed"}, dynamic{"dynamic"}, early{"early"}, end{"end"}, invoke{"invoke"}, start{"start"};
    struct Case
    {
        int mask;
        Labels ran;
    };
    const Case cases[] = {
        {kRunDynamicFrameRate, {"start", "dynamic", "invoke"}},
        {kRunFixedFrameRate, {"start", "fixed", "invoke"}},
        {kRunStartupFrame, {"start", "early"}},
        {kEndOfFrame, {"end"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
            // Releases the calls the previous case didn't run. Otherwise they would add to the
            // labels of this one.
            m_Manager->ClearAll();
        Queue(fixed, 0, 1);
        Queue(dynamic, 0, 2);
        Queue(early, 0, 4);
        Queue(end, 0, 32);
        Queue(invoke, 0, 3);
        // Queued last but due ten seconds in the past, so it sorts to the front. Mode 7 is 1 + 2 +
        // 4, which matches the first three masks but not the end-of-frame bit 32.
        Queue(start, -10, 7);
        EXPECT_EQ(c.ran, Pass(c.mask));
    }
    EXPECT_EQ(3, start.cleanups) << "a single call is cleaned up after each of its three runs";
    // The calls still queued are cleaned up while their probes live, not by the fixture's tear-down.
    m_Manager->ClearAll();
}

TEST_F(DelayedCallManagerTest, DueTimeOrderAndFirstInFirstOut)
{
    Probe later{"later"}, first{"first"}, second{"second"}, notYet{"notYet"};
    Queue(later, 0.5f, 3);
    Queue(first, 0.25f, 3);
    Queue(second, 0.25f, 3);
    Queue(notYet, 2.0f, 3);
    // The clock goes from 100 to 101. The calls due at 100.25 and 100.5 run and the one due at 102
    // stays. The next step reaches exactly 102, which is enough for it to run.
    m_Clock.time += 1.0;
    EXPECT_EQ((Labels{"first", "second", "later"}), Pass(2));
    EXPECT_EQ(1u, m_Manager->GetQueuedCallCount());
    m_Clock.time += 1.0;
    EXPECT_EQ((Labels{"notYet"}), Pass(1));
}

TEST_F(DelayedCallManagerTest, ACallQueuedDuringAPassWaitsForTheNextPass)
{
    Probe inner{"inner"};
    // The inner call is due at once and its mode fits the running pass, yet it must not run in it.
    // Otherwise a call that queues itself again could keep a pass from ending.
    Probe outer{"outer", [&] { Queue(inner, 0, 3); }};
    Queue(outer, 0, 3);
    EXPECT_EQ((Labels{"outer"}), Pass(2));
    EXPECT_EQ((Labels{"inner"}), Pass(2));
}

TEST_F(DelayedCallManagerTest, TheNextFrameBitWaitsForTheNextFrame)
{
    Probe coroutine{"coroutine"};
    // Mode 10 is 2 + 8: the dynamic pass bit and the next-frame bit. The call is queued in frame
    // 1, so the dynamic pass of frame 1 skips it and that of frame 2 runs it.
    Probe early{"early", [&] { Queue(coroutine, 0, 10); }};
    Queue(early, 0, 4);
    EXPECT_EQ((Labels{"early"}), Pass(4));
    EXPECT_TRUE(Pass(1).empty()) << "mode 10 has no fixed-step bit";
    EXPECT_TRUE(Pass(2).empty()) << "same frame";
    ++m_Clock.frame;
    EXPECT_TRUE(Pass(4).empty());
    EXPECT_EQ((Labels{"coroutine"}), Pass(2));
}

TEST_F(DelayedCallManagerTest, CancellingDuringAPassIsSafe)
{
    Probe next{"next"}, after{"after"};
    std::string self = "self";
    Probe canceller{"canceller", [&] {
                        m_Manager->CancelCallDelayed(m_Target->GetInstanceID(), &RunProbe, &HasLabel, &self);
                        std::string victim = "next";
                        m_Manager->CancelCallDelayed(m_Target->GetInstanceID(), &RunProbe, &HasLabel, &victim);
                    }};
    Probe selfCancelling{"self", [&] { m_Manager->ClearAll(); }};
    Queue(canceller, 0, 3);
    Queue(next, 0, 3);
    Queue(after, 0, 3);
    // The call right after the running one is removed, and the pass still goes on to the one
    // behind it.
    EXPECT_EQ((Labels{"canceller", "after"}), Pass(2));
    EXPECT_EQ(1, next.cleanups);
    EXPECT_EQ(0u, m_Manager->GetQueuedCallCount());

    // A repeating call that empties the queue from inside its own run.
    Queue(selfCancelling, 0, 3, 1.0f);
    Queue(after, 0, 3);
    EXPECT_EQ((Labels{"self"}), Pass(2));
    // The call was removed during its own run, so it must be neither queued again for its next
    // repeat nor cleaned up a second time.
    EXPECT_EQ(1, selfCancelling.cleanups);
    EXPECT_EQ(0u, m_Manager->GetQueuedCallCount());
}

TEST_F(DelayedCallManagerTest, ACallOfADestroyedObjectIsDroppedWithItsCleanup)
{
    Orvun::GameObject* doomed = NewGameObject("Doomed");
    Probe probe{"probe"};
    Queue(probe, 0.5f, 3, 0.0f, doomed);
    // The object goes before its call is due. The callback must not run, but its user data still
    // has to be released.
    DestroyAndDeleteObject(doomed);
    m_Clock.time += 1.0;
    EXPECT_TRUE(Pass(2).empty());
    EXPECT_EQ(1, probe.cleanups);
    EXPECT_EQ(0u, m_Manager->GetQueuedCallCount());
}

TEST_F(DelayedCallManagerTest, RepeatingCalls)
{
    // Re-queued behind the next visited call while still due, it catches up in the same pass.
    Probe repeating{"repeating"}, middle{"middle"};
    Queue(repeating, 0.5f, 3, 1.0f);
    Queue(middle, 1.0f, 3);
    // At 102 the first call runs for its due time 100.5 and moves to 101.5, behind the middle call
    // at 101. It is still due, so it runs again and moves to 102.5. Repeats count from the due
    // time, not from the time of the run.
    m_Clock.time += 2.0;
    EXPECT_EQ((Labels{"repeating", "middle", "repeating"}), Pass(2));
    EXPECT_EQ(0, repeating.cleanups);
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RunProbe, nullptr, nullptr));
    EXPECT_TRUE(Pass(2).empty()) << "next due at +2.5";
    m_Clock.time += 1.0;
    EXPECT_EQ((Labels{"repeating"}), Pass(1));

    // Started at once (delay 0), it repeats from now, not from the second it sorts ahead by.
    m_Manager->ClearAll();
    Probe immediate{"immediate"};
    Queue(immediate, 0, 3, 0.25f);
    EXPECT_EQ((Labels{"immediate"}), Pass(2));
    EXPECT_TRUE(Pass(2).empty());
    m_Clock.time += 0.25;
    EXPECT_EQ((Labels{"immediate"}), Pass(2));

    // A negative rate stays due; with the next-frame bit it runs once a frame.
    m_Manager->ClearAll();
    EXPECT_EQ(1, repeating.cleanups);
    Probe poll{"poll"};
    Queue(poll, 0, 10, -1.0f);
    // The next-frame bit holds back the first run too, so the frame has to move on first. Each run
    // sets the wait anew, which is why a second pass in the same frame finds nothing.
    ++m_Clock.frame;
    EXPECT_EQ((Labels{"poll"}), Pass(2));
    EXPECT_TRUE(Pass(2).empty());
    ++m_Clock.frame;
    EXPECT_EQ((Labels{"poll"}), Pass(2));
    m_Manager->ClearAll();
}

TEST_F(DelayedCallManagerTest, CancellingAndQueries)
{
    Probe a{"a"}, b{"b"}, c{"c"};
    Queue(a, 1, 3);
    Queue(b, 1, 3);
    // Made directly because Queue always passes RunProbe.
    m_Manager->CallDelayed(&OtherCallback, m_Target, 1, &c, 0, &CleanProbe, 3);
    std::string wanted = "b";
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RunProbe, &HasLabel, &wanted));
    m_Manager->CancelCallDelayed(m_Target->GetInstanceID(), &RunProbe, &HasLabel, &wanted);
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RunProbe, &HasLabel, &wanted));
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RunProbe, nullptr, nullptr));
    // The callback alone is not enough: with another instance ID nothing is found.
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_Target->GetInstanceID() + 2, &RunProbe, nullptr, nullptr));
    EXPECT_EQ(1, b.cleanups);

    // Both callbacks are cancelled in one call whatever their user data, which releases the
    // remaining two probes.
    m_Manager->CancelCallDelayedPair(m_Target->GetInstanceID(), &RunProbe, &OtherCallback);
    EXPECT_EQ(0u, m_Manager->GetQueuedCallCount());
    EXPECT_EQ(1, a.cleanups);
    EXPECT_EQ(1, c.cleanups);
}

TEST_F(DelayedCallManagerTest, DelayedDestructionWaitsForTheDelay)
{
    // DestroyObjectDelayed is not given a manager and finds it through this table. The slot is
    // emptied at the end, before the fixture deletes the manager.
    SetGameManager(kDelayedCallManagerSlot, m_Manager);
    Orvun::GameObject* doomed = NewGameObject("Doomed");
    const int doomedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 0.5f);
    m_Manager->Update(2);
    EXPECT_NE(nullptr, Object::IDToPointer(doomedID));
    m_Clock.time += 1.0;
    m_Manager->Update(1);
    EXPECT_EQ(nullptr, Object::IDToPointer(doomedID));
    SetGameManager(kDelayedCallManagerSlot, nullptr);
}

TEST_F(DelayedCallManagerTest, WithoutATimeSourceNothingIsQueued)
{
    m_Manager->SetClock(nullptr);
    Probe probe{"probe"};
    LogCapture capture;
    Queue(probe, 0, 3);
    EXPECT_EQ(0u, m_Manager->GetQueuedCallCount());
    // The call is refused, but its clean-up still runs, so the caller's user data is not leaked.
    EXPECT_EQ(1, probe.cleanups);
    EXPECT_EQ((std::vector<std::string>{"DelayedCallManager has no time source; the call is ignored."}),
              capture.Messages());
}
}  // namespace
