// The state's time: wrapping by mode, fades, the automatic fade-out, enabling, stopping.

#include <gtest/gtest.h>

#include <cmath>

#include "AnimationFixture.h"

TEST(AnimationWrapTime, WrapsClampsOrLeavesTheTimeByMode)
{
    struct Case
    {
        int mode;
        double time;
        double expected;
    };
    // The range runs from 0 to 2. Looping folds 5 to 5 - 2 * 2 = 1 and sends the stop itself back
    // to 0, while ping-pong touches 2 and turns round, so 3 gives 1 and 4 gives 0. Once and
    // clamp-forever hold at the nearer end, and the default mode passes a time through even when
    // it lies outside the range.
    const Case cases[] = {
        {kAnimationWrapLoop, 5, 1},          {kAnimationWrapLoop, 2, 0},          {kAnimationWrapLoop, -0.5, 1.5},
        {kAnimationWrapPingPong, 1, 1},      {kAnimationWrapPingPong, 2, 2},      {kAnimationWrapPingPong, 3, 1},
        {kAnimationWrapPingPong, 4, 0},      {kAnimationWrapOnce, 5, 2},          {kAnimationWrapOnce, -1, 0},
        {kAnimationWrapClampForever, 7, 2},  {kAnimationWrapClampForever, -3, 0}, {kAnimationWrapDefault, 5, 5},
        {kAnimationWrapDefault, -1, -1},     {kAnimationWrapOnce, 1.5, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WrapAnimationTime(c.time, 0, 2, c.mode), c.expected) << "mode " << c.mode << " at " << c.time;
}

TEST(AnimationWrapTime, AZeroLengthRangeStaysFinite)
{
    // The two repeating modes are the ones tried, because a remainder by a length of 0 would be
    // NaN. Each time has to come out as 1, the single point of the range.
    for (int mode : {kAnimationWrapLoop, kAnimationWrapPingPong})
    {
        for (double time : {0.0, 0.5, 3.0, -2.0})
        {
            const double wrapped = WrapAnimationTime(time, 1, 1, mode);
            EXPECT_TRUE(std::isfinite(wrapped)) << mode << " " << time;
            EXPECT_EQ(wrapped, 1.0);
        }
    }
}

// Gives each test a clip two seconds long and an Animation component to hand to UpdateTime. The
// AnimationState under test is a local of the test, set up through Init.
class AnimationStateTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        m_GameObject = NewGameObject("Dancer");
        m_Clip = MovingClip("Walk", 2.0f);
        m_Animation = AddAnimation(*m_GameObject, {m_Clip});
    }

    void Init(AnimationState& state, int mode) { state.Init("Walk", m_Clip, 0.0, mode, false); }

    Orvun::GameObject* m_GameObject = nullptr;
    AnimationClip* m_Clip = nullptr;
    Animation* m_Animation = nullptr;
};

TEST_F(AnimationStateTest, InitTakesTheClipsRangeAndStartsStill)
{
    AnimationState state;
    Init(state, kAnimationWrapLoop);
    EXPECT_EQ(state.GetRangeStart(), 0.0f);
    EXPECT_EQ(state.GetRangeStop(), 2.0f);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetSpeed(), 1.0f);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetDirtyMask(), kAnimationRebind | kAnimationResort);
    EXPECT_EQ(state.GetEventCursor(), -1);
    EXPECT_EQ(state.GetEventCursorState(), kEventCursorSeek);
    EXPECT_TRUE(std::isinf(state.GetStopTime()));
    // The stop time follows both mode and direction: infinite while looping, the range's end at 2
    // for a once state playing forward, and its start at 0 once the speed is negative.
    state.SetWrapMode(kAnimationWrapOnce);
    EXPECT_EQ(state.GetStopTime(), 2.0f);
    state.SetSpeed(-1);
    EXPECT_EQ(state.GetStopTime(), 0.0f);
}

TEST_F(AnimationStateTest, UpdateTimeWrapsTheSampledTimeByMode)
{
    struct Case
    {
        int mode;
        double step;
        int steps;
        float expected;
    };
    const Case cases[] = {
        {kAnimationWrapLoop, 0.5, 10, 1.0f},       {kAnimationWrapPingPong, 1.0, 3, 1.0f},
        {kAnimationWrapClampForever, 1.0, 5, 2.0f}, {kAnimationWrapDefault, 0.25, 3, 0.75f},
    };
    for (const Case& c : cases)
    {
        AnimationState state;
        Init(state, c.mode);
        state.SetEnabled(true);
        // UpdateTime takes an absolute time and not a step, hence the product. Ten half seconds of
        // looping reach 5, which samples the clip at 1, while GetTime keeps the unwrapped 5.
        for (int i = 1; i <= c.steps; ++i)
            state.UpdateTime(c.step * i, *m_Animation);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.expected) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(state.GetTime(), c.step * c.steps) << "mode " << c.mode;
    }
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedAndAdvancesAsTheDefault)
{
    AnimationState state;
    Init(state, 3);
    // The state was not enabled, yet UpdateTime still moves it, so the enabled flag does not gate
    // this call.
    state.UpdateTime(0.5, *m_Animation);
    EXPECT_TRUE(m_Log.Contains("Unknown wrapMode"));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
}

TEST_F(AnimationStateTest, ShortFadesMoveAtAHundredThousandPerSecond)
{
    AnimationState state;
    Init(state, kAnimationWrapLoop);
    // A change of 1 spread over 0.0005 s would be 2000 per second, but a fade this short takes the
    // fixed speed instead.
    state.SetWeightTarget(1.0f, 0.0005f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);
    state.SetWeightImmediate(0.4f, false);
    // The weight is already at its target, so distance over length would give a speed of 0. The
    // fixed speed lets the next update close the fade.
    state.SetWeightTarget(0.4f, 0.5f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);
    state.UpdateTime(0.016, *m_Animation);
    EXPECT_FALSE(state.IsFading());
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.4f);
}

TEST_F(AnimationStateTest, ReissuingAFadeKeepsTheFasterOne)
{
    AnimationState state;
    Init(state, kAnimationWrapLoop);
    state.SetWeightTarget(1.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    // Stretching the same fade to 2 s would slow it to 0.5 per second, so the earlier 2 per second
    // stays.
    state.SetWeightTarget(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    // No update has run, so the weight is still 0 and the new target leaves no distance to cover.
    state.SetWeightTarget(0.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 0.0f + 100000.0f);
}

TEST_F(AnimationStateTest, AOnceStateFadesOutBeforeItsStopAndKeepsTheClipTimeItStoppedAt)
{
    AnimationState state;
    Init(state, kAnimationWrapOnce);
    state.SetEnabled(true);
    state.SetWeightImmediate(1.0f, false);
    state.SetFadeOutLength(0.3f);
    double time = 0;
    bool stopped = false;
    // The limit of 3 ends the loop if the state fails to stop, and the assertion after it then
    // reports that.
    while (!stopped && time < 3)
    {
        time += 0.05;
        stopped = state.UpdateTime(time, *m_Animation);
        // The fade starts 0.3 s before the stop, at 1.7. With steps of 0.05 the limit falls
        // between 1.65 and 1.7, so rounding in the summed time cannot move a step to the wrong
        // side.
        if (time < 1.69)
        {
            EXPECT_FLOAT_EQ(state.GetWeight(), 1.0f) << time;
        }
        else if (!stopped)
        {
            EXPECT_LT(state.GetWeight(), 1.0f) << time;
        }
    }
    ASSERT_TRUE(stopped);
    // Rounding decides whether the update near 2.0 or the one after it stops the state, so the
    // tolerance is one step and a little more.
    EXPECT_NEAR(time, 2.0, 0.051);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
    // Stopping resets the state's time to 0, which leaves the saved wrapped time as the record of
    // where the clip ended.
    EXPECT_NEAR(state.GetSavedWrappedTime(), 2.0f, 0.051f);
    EXPECT_EQ(state.GetTime(), 0.0);
}

TEST_F(AnimationStateTest, StopKeepsTheWeightAndReenablingDoesNotJump)
{
    AnimationState state;
    Init(state, kAnimationWrapLoop);
    state.SetEnabled(true);
    state.SetWeightImmediate(0.7f, false);
    state.UpdateTime(0.5, *m_Animation);
    state.Stop();
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.7f);

    // Enabling takes the current time (0 without a time manager) as the last update time, not
    // the 0.5 of its last update, so time spent disabled never counts.
    state.SetEnabled(true);
    state.UpdateTime(0.25, *m_Animation);
    // Counted from 0 the step is 0.25; counted from the earlier update at 0.5 it would be -0.25.
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.25);
}

TEST_F(AnimationStateTest, StoppingAnAutoCleanupStateMarksItForTheOwner)
{
    AnimationState state;
    Init(state, kAnimationWrapLoop);
    state.SetAutoCleanup(true);
    // This stop meets a state that is not enabled and leaves no mark. The mark appears when an
    // enabled state is stopped.
    state.Stop();
    EXPECT_FALSE(state.ShouldCleanup());
    state.SetEnabled(true);
    state.Stop();
    EXPECT_TRUE(state.ShouldCleanup());
}

TEST_F(AnimationStateTest, AZeroLengthClipKeepsTimesFiniteInEveryMode)
{
    AnimationClip* still = EmptyClip("Still");
    Vector3Curve record;
    // A single key makes the clip's first and last times the same, so its length is 0.
    record.curve.AddKey(AnimationCurveVec3::Keyframe(0.5f, Vector3f(1, 2, 3)));
    still->GetPositionCurves().push_back(record);
    still->ClipWasModified(false);
    for (int mode : {kAnimationWrapLoop, kAnimationWrapPingPong, kAnimationWrapOnce, kAnimationWrapDefault})
    {
        AnimationState state;
        state.Init("Still", still, 0.0, mode, false);
        state.SetEnabled(true);
        state.UpdateTime(0.3, *m_Animation);
        state.UpdateTime(0.9, *m_Animation);
        EXPECT_TRUE(std::isfinite(state.GetWrappedTime())) << mode;
        EXPECT_TRUE(std::isfinite(state.GetNormalizedTime())) << mode;
    }
}

TEST_F(AnimationStateTest, MixingTransformsRestrictToTheirSubtree)
{
    Orvun::GameObject* child = NewGameObject("Arm");
    Parent(*child, *m_GameObject);
    Orvun::GameObject* other = NewGameObject("Leg");
    Parent(*other, *m_GameObject);
    AnimationState state;
    Init(state, kAnimationWrapLoop);
    EXPECT_TRUE(state.ShouldMixTransform(*other->GetTransform()));
    // Clears the flags Init left set, so the next check sees just what adding a transform raises.
    state.TakeDirtyMask();
    state.AddMixingTransform(child->GetTransform(), true);
    EXPECT_EQ(state.GetDirtyMask(), kAnimationRebind);
    EXPECT_TRUE(state.ShouldMixTransform(*child->GetTransform()));
    EXPECT_FALSE(state.ShouldMixTransform(*other->GetTransform()));
    state.RemoveMixingTransform(*other->GetTransform());
    EXPECT_TRUE(m_Log.Contains("RemoveMixingTransform couldn't find transform 'Leg'"));
}
