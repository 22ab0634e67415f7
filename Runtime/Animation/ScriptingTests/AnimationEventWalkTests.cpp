// The events a playing state walks past, as real scripts receive them: order across loop wraps
// and ping-pong turns, reverse playback, holding at an event and handlers that change or remove
// the state they are called from.

#include <gtest/gtest.h>

#include <mono/metadata/loader.h>

#include <string>

#include "AnimationTestScripts.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
// What the test's handlers act on.
Animation* s_Animation = nullptr;
// Play sets this and the handlers use it unchecked, so an event may fire only after Play has run.
AnimationState* s_State = nullptr;

void SetWalkedStateSpeed(float speed)
{
    s_State->SetSpeed(speed);
}

void SetWalkedStateTime(float time)
{
    s_State->SetTime(time);
}

// Takes the clip from the state before removing it. The state goes with its clip, so the pointer
// is cleared and must not be used again by a later handler.
void RemoveWalkedClip()
{
    s_Animation->RemoveClip(*s_State->GetClip());
    s_State = nullptr;
}

// The handlers' entries, before any script calls them.
bool RegisterHandlerEntries()
{
    // Mono finds an internal call by its "Namespace.Class::Method" name, so these strings have to
    // match the managed declarations exactly.
    mono_add_internal_call("AnimationTests.StateDriver::SetWalkedStateSpeed", reinterpret_cast<const void*>(&SetWalkedStateSpeed));
    mono_add_internal_call("AnimationTests.StateDriver::SetWalkedStateTime", reinterpret_cast<const void*>(&SetWalkedStateTime));
    mono_add_internal_call("AnimationTests.StateDriver::RemoveWalkedClip", reinterpret_cast<const void*>(&RemoveWalkedClip));
    return true;
}

class AnimationEventWalkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A function-local static registers the entries once per process, although SetUp runs for
        // each test.
        static const bool registered = RegisterHandlerEntries();
        ASSERT_TRUE(registered);
        // Drops calls an earlier test left behind, so that Run answers only this test's.
        TakeCalls();
        m_Object = Orvun::CreateGameObject("Dancer", "Transform", nullptr);
        // Kept because the object may be gone by TearDown: an ID can be looked up then, a pointer
        // could not be checked.
        m_ObjectID = m_Object->GetInstanceID();
        ASSERT_NE(nullptr, AddScriptComponent(*m_Object, TestClass("StateDriver")));
        m_Clip = static_cast<AnimationClip*>(
            CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        m_Clip->SetName("Step");
        Vector3Curve move;
        move.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(0, 0, 0)));
        // The last key at 1 makes the clip one second long, so whole numbers in the tests' update
        // times are cycle ends.
        move.curve.AddKey(AnimationCurveVec3::Keyframe(1, Vector3f(1, 0, 0)));
        m_Clip->GetPositionCurves().push_back(move);
        m_Clip->ClipWasModified(false);
        m_Animation = static_cast<Animation*>(Orvun::ProduceAndAddComponent(*m_Object, Animation::kClassID, nullptr));
        ASSERT_NE(nullptr, m_Animation);
        m_Animation->SetPlayAutomatically(false);
        s_Animation = m_Animation;
    }

    void TearDown() override
    {
        if (Object* object = GetInstanceIdMap()->Find(m_ObjectID))
            Orvun::DestroyObjectWithChecks(object);
        // Null if SetUp stopped at an earlier assertion, since gtest still runs TearDown then.
        if (m_Clip)
            DestroyObjectLocked(m_Clip);
        s_Animation = nullptr;
        s_State = nullptr;
    }

    void AddEvent(float time, const char* method, const char* data)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = method;
        event.data = data;
        event.floatParameter = time;
        m_Clip->AddEvent(event);
    }

    // Starts the clip and sets the speed before the first update. That update at time 0 gives the
    // clock its starting point, so the times passed to Run count from here.
    AnimationState& Play(int wrapMode, float speed = 1)
    {
        Animation::Clips clips{PPtr<AnimationClip>(m_Clip->GetInstanceID())};
        m_Animation->SetClips(clips);
        m_Animation->SetWrapMode(wrapMode);
        m_Animation->Play("Step", kStopSameLayer);
        s_State = m_Animation->GetState("Step");
        s_State->SetSpeed(speed);
        m_Animation->UpdateAnimation(0);
        return *s_State;
    }

    // Updates at the given times and answers the handlers' calls.
    std::string Run(std::initializer_list<double> times)
    {
        // Times are absolute clock readings, not steps, and the calls of all the updates come back
        // as one string.
        for (double time : times)
            m_Animation->UpdateAnimation(time);
        return TakeCalls();
    }

    Orvun::GameObject* m_Object = nullptr;
    int m_ObjectID = 0;
    AnimationClip* m_Clip = nullptr;
    Animation* m_Animation = nullptr;
    LogCapture m_Log;
};
}  // namespace

TEST_F(AnimationEventWalkTest, ALoopFiresTheEndOfTheOldCycleThenTheStartOfTheNew)
{
    AddEvent(0, "Mark", "start");
    AddEvent(1, "Mark", "end");
    Play(kAnimationWrapLoop);
    EXPECT_EQ(Run({0.5}), "start;");
    // From 0.5 to 1.25 the walk passes the end at 1 and goes on to 0.25 of the next cycle, so both
    // events fire in one update.
    EXPECT_EQ(Run({1.25}), "end;start;");
    EXPECT_EQ(Run({1.5, 1.9}), "");
    EXPECT_EQ(Run({2.1}), "end;start;");
}

TEST_F(AnimationEventWalkTest, ReversePlaybackFiresInReverseListOrder)
{
    AddEvent(0.2f, "Mark", "a");
    AddEvent(0.5f, "Mark", "b");
    AddEvent(0.5f, "Mark", "c");
    AnimationState& state = Play(kAnimationWrapClampForever, -1);
    state.SetTime(0.9f);
    // 0.9 - 0.7 brings the time down to 0.2, the time of "a", which still fires. "b" and "c" share
    // 0.5 and come in the order they were added.
    EXPECT_EQ(Run({0.7}), "b;c;a;");
}

TEST_F(AnimationEventWalkTest, PingPongFiresTheTurningEventsOncePerTurn)
{
    AddEvent(0, "Mark", "start");
    AddEvent(1, "Mark", "stop");
    Play(kAnimationWrapPingPong);
    EXPECT_EQ(Run({0.5}), "start;");
    // At 1.2 the state has turned at 1 and is back at 0.8. At 2.3 it has turned at 0 and is at 0.3
    // again, and 3.4 lies past the third turn.
    EXPECT_EQ(Run({1.2}), "stop;");
    EXPECT_EQ(Run({1.7}), "");
    EXPECT_EQ(Run({2.3}), "start;");
    EXPECT_EQ(Run({2.8, 3.4}), "stop;");
}

TEST_F(AnimationEventWalkTest, AOnceStateFiresItsStopEventWhenTimeReachesIt)
{
    AddEvent(1, "Mark", "stop");
    Play(kAnimationWrapOnce);
    EXPECT_EQ(Run({0.6}), "");
    // The update overshoots the end by 0.05, and the event at 1 must not be lost when the state
    // finishes.
    EXPECT_EQ(Run({1.05}), "stop;");
}

TEST_F(AnimationEventWalkTest, AHandlerThatSetsSpeedZeroHoldsTheStateAndResumingDoesNotRefire)
{
    AddEvent(0.3f, "Hold", "here");
    AddEvent(0.6f, "Mark", "next");
    AnimationState& state = Play(kAnimationWrapLoop);
    EXPECT_EQ(Run({0.4}), "hold here;");
    EXPECT_EQ(state.GetEventCursorState(), kEventCursorHeldAtEvent);
    // The update aimed at 0.4, but the time stays at the event that stopped it.
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.3f);
    EXPECT_EQ(Run({0.5, 0.6}), "");
    state.SetSpeed(1);
    // Resumed at clock 0.6 from 0.3, the state reaches 0.3 + 0.4 = 0.7: past "next" at 0.6, with
    // "here" not called a second time.
    EXPECT_EQ(Run({1.0}), "next;");
}

TEST_F(AnimationEventWalkTest, AHandlerThatSetsTheTimeBackFiresItsEventAgain)
{
    AddEvent(0.3f, "Again", "");
    Play(kAnimationWrapLoop);
    EXPECT_EQ(Run({0.4}), "again;");
    // Only 0.05 has passed, so a second call needs the handler to have moved the time back. Each
    // update still calls it just once.
    EXPECT_EQ(Run({0.45}), "again;");
}

TEST_F(AnimationEventWalkTest, SpeedZeroOrAStillClockFiresNothing)
{
    AddEvent(0, "Mark", "start");
    AddEvent(0.5f, "Mark", "middle");
    Play(kAnimationWrapLoop, 0);
    // The repeated 0.9 is the still clock: an update with no time elapsed.
    EXPECT_EQ(Run({0.5, 0.9, 0.9}), "");
}

TEST_F(AnimationEventWalkTest, AHandlerThatRemovesTheClipEndsTheWalkWithoutTouchingTheState)
{
    AddEvent(0.2f, "Remove", "clip");
    AddEvent(0.4f, "Mark", "after");
    Play(kAnimationWrapLoop);
    // "after" at 0.4 lies within the same step to 0.5, yet is not called once the clip is gone.
    EXPECT_EQ(Run({0.5}), "remove clip;");
    EXPECT_TRUE(m_Animation->GetStates().empty());
    EXPECT_EQ(Run({0.9}), "");
}
