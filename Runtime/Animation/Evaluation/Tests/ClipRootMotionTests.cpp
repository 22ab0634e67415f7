/*
 * Checks how root motion is taken from a clip: the step between two times, the current frame, and
 * the start and stop frames, under looping, reversal and the height and orientation flags. Clip
 * builds a constant from straight-line curves, makes matching clip memory and samples the start
 * and stop frames; a test then sets flags on the constant and calls Evaluate. Each curve is a
 * slot, a value at time 0 and a change per clip length, so expected results can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Clips/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"

namespace
{
using namespace kelvara;

constexpr float kTolerance = 1e-5f;
constexpr float kDegrees = 0.017453292f;

// A quaternion holds the sine and cosine of half the angle: 40 degrees gives y = sin 20 and w =
// cos 20.
float4 TurnY(float degrees)
{
    return float4{0, std::sin(degrees * kDegrees / 2), 0, std::cos(degrees * kDegrees / 2)};
}

void ExpectQuaternionNear(const float4& expected, const float4& actual)
{
    // q and -q are one rotation.
    const float sign = Dot(Load(expected), Load(actual)) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, kTolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, kTolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, kTolerance);
    EXPECT_NEAR(expected.w, sign * actual.w, kTolerance);
}

class ClipRootMotionTest : public testing::Test
{
protected:
    // The clip's start and stop frames are its motion at 0 and 1.
    ClipMuscleConstant& Clip(const std::vector<LinearSlotCurve>& curves)
    {
        ClipMuscleConstant* constant = BuildLinearMuscleClip(curves, m_Clips);
        // Switched off so that heights come out as the curve gives them unless a test asks for the
        // flag.
        constant->m_KeepOriginalPositionY = false;
        // Tests with a table call Clip once per case, so the memory of the case before is released
        // before its pointer is overwritten.
        DestroyClipMemory(m_ClipMemory, m_Heap);
        m_ClipMemory = CreateClipMemory(*constant->m_Clip.Get(), int32_t(GetMuscleClipCurveCount(*constant)), m_Heap);
        // Sampling goes through the clip memory, so both frames can only be filled in after it has
        // been created for this clip.
        SampleClipMotionX(constant->m_MotionStartX, *constant, *m_ClipMemory, 0);
        SampleClipMotionX(constant->m_MotionStopX, *constant, *m_ClipMemory, 1);
        return *constant;
    }
    // A walk along x at 2 m per clip length.
    ClipMuscleConstant& Walk() { return Clip({{kMotionCurveSlot, 0, 2}}); }

    // Reads the memory left by the last call to Clip, so the constant passed in must be the one
    // that call returned.
    MotionOutput Evaluate(const ClipMuscleConstant& constant, float previousTime, float time, bool reverse = false)
    {
        ClipMotionInput input;
        input.m_PreviousTime = previousTime;
        input.m_Time = time;
        input.m_Reverse = reverse;
        MotionOutput output;
        EvaluateGenericRootMotion(constant, input, output, *m_ClipMemory);
        return output;
    }
    void TearDown() override { DestroyClipMemory(m_ClipMemory, m_Heap); }

    memory::ChainedAllocator m_Clips{4096};
    memory::KelvaraAllocator m_Heap{kMemAnimation};
    ClipMemory* m_ClipMemory = nullptr;
};

TEST_F(ClipRootMotionTest, AClipWithoutAMotionXCurveGivesIdentityAndLeavesItsFrames)
{
    // Only the slot after the motion x curve is filled. The 3s below tell a field that was reset
    // to 0 from one that was never touched.
    ClipMuscleConstant& constant = Clip({{kMotionCurveSlot + 1, 0, 1}});
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_Time = 0.6f;
    MotionOutput output;
    output.m_DX.t.x = 3;
    output.m_MotionX.t.x = 3;
    output.m_MotionStartX.t.x = 3;
    output.m_MotionStopX.t.x = 3;
    EvaluateGenericRootMotion(constant, input, output, *m_ClipMemory);
    EXPECT_EQ(0.0f, output.m_DX.t.x);
    EXPECT_EQ(0.0f, output.m_MotionX.t.x);
    EXPECT_EQ(3.0f, output.m_MotionStartX.t.x);
    EXPECT_EQ(3.0f, output.m_MotionStopX.t.x);
}

TEST_F(ClipRootMotionTest, TheDeltaFollowsTheTimeAcrossAtMostOneLoopWrap)
{
    struct Case
    {
        const char* name;
        float previousTime, time;
        bool loop, reverse;
        float deltaX, motionX;
    };
    // x is 2 * time, so the numbers can be followed by hand. From 0.95 to 1.05 the loop adds 2 -
    // 1.9 to the end and 0.1 from the start, 0.2 in all. Reversed, 0.9 and 1.1 become 0.1 and 0.9:
    // the step runs back 0.2 to the start and 0.2 from the end, giving -0.4. Times before 0 are
    // not wrapped: -0.25 gives -0.5.
    const Case cases[] = {
        {"not looping, standing still", 0.5f, 0.5f, false, false, 0, 1},
        {"not looping, past the end", 0.9f, 1.1f, false, false, 0.2f, 2},
        {"looping forward past the end", 0.95f, 1.05f, true, false, 0.2f, 0.1f},
        {"looping backward", 0.95f, 0.9f, true, false, -0.1f, 1.8f},
        {"looping over a whole cycle counts one wrap", 0.9f, 2.1f, true, false, 0.4f, 0.2f},
        {"reversed across the end wraps backward", 0.9f, 1.1f, true, true, -0.4f, 1.8f},
        {"looping before the start", -0.3f, -0.25f, true, false, 0.1f, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipMuscleConstant& constant = Walk();
        constant.m_LoopTime = c.loop;
        const MotionOutput output = Evaluate(constant, c.previousTime, c.time, c.reverse);
        EXPECT_NEAR(c.deltaX, output.m_DX.t.x, kTolerance);
        EXPECT_NEAR(c.motionX, output.m_MotionX.t.x, kTolerance);
        EXPECT_NEAR(2.0f, output.m_MotionStopX.t.x, kTolerance);
        ExpectQuaternionNear(float4{0, 0, 0, 1}, output.m_DX.q);
    }
}

TEST_F(ClipRootMotionTest, AWrapJoinsTheStepToTheEndWithTheStepFromTheStart)
{
    // Walking while turning: the order of the wrap's composition shows in the result.
    ClipMuscleConstant& constant =
        Clip({{kMotionCurveSlot, 0, 0}, {kMotionCurveSlot + 2, 0, 2}, {kMotionCurveSlot + 4, 0, 0.8f}});
    // Both halves are taken before looping is switched on, so the step to time 1 ends at the stop
    // frame and not at a wrapped 0.
    const xform toEnd = Evaluate(constant, 0.95f, 1).m_DX;
    const xform fromStart = Evaluate(constant, 0, 0.05f).m_DX;
    constant.m_LoopTime = true;
    const xform wrapped = Evaluate(constant, 0.95f, 1.05f).m_DX;
    const xform expected = Compose(toEnd, fromStart);
    EXPECT_NEAR(expected.t.x, wrapped.t.x, kTolerance);
    EXPECT_NEAR(expected.t.z, wrapped.t.z, kTolerance);
    ExpectQuaternionNear(expected.q, wrapped.q);
    // The x curve never moves, so any x in the step comes from the turning. Without it either
    // order of composition could pass.
    EXPECT_GT(std::fabs(wrapped.t.x), 0.01f);
}

TEST_F(ClipRootMotionTest, HeightKeepAndBakeFlagsWithALevel)
{
    // With no flags the start is 0.06 + 0.25 = 0.31 and the frame at 0.6 is 0.06 + 0.06 + 0.25 =
    // 0.37. Keeping takes the clip's own 0.06 off every frame but not the level. Baking holds all
    // frames at the start height, so the step has no rise.
    struct Case
    {
        const char* name;
        bool keepY, bakeY;
        float start, current, deltaY;
    };
    // Start at 0.06 rising 0.1 per clip length; the level lifts every frame by 0.25.
    const Case cases[] = {
        {"no flags", false, false, 0.31f, 0.37f, 0.04f},
        {"kept from the start", true, false, 0.25f, 0.31f, 0.04f},
        {"baked into the pose", false, true, 0.31f, 0.31f, 0},
        {"kept and baked", true, true, 0.25f, 0.25f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipMuscleConstant& constant = Clip({{kMotionCurveSlot, 0, 1}, {kMotionCurveSlot + 1, 0.06f, 0.1f}});
        constant.m_Level = 0.25f;
        constant.m_KeepOriginalPositionY = c.keepY;
        constant.m_LoopBlendPositionY = c.bakeY;
        const MotionOutput output = Evaluate(constant, 0.2f, 0.6f);
        EXPECT_NEAR(c.start, output.m_MotionStartX.t.y, kTolerance);
        EXPECT_NEAR(c.start + (c.bakeY ? 0 : 0.1f), output.m_MotionStopX.t.y, kTolerance);
        EXPECT_NEAR(c.current, output.m_MotionX.t.y, kTolerance);
        EXPECT_NEAR(c.deltaY, output.m_DX.t.y, kTolerance);
        // The height flags must leave the walk along x alone: 0.6 - 0.2 = 0.4.
        EXPECT_NEAR(0.4f, output.m_DX.t.x, kTolerance);
    }
}

TEST_F(ClipRootMotionTest, OrientationBakeKeepAndOffset)
{
    // Baking gives every frame the start's turn of 40 degrees, keeping takes that turn out again,
    // and the offset is added on top. An offset of 200 stops at 180; it does not come round to
    // -160.
    struct Case
    {
        const char* name;
        bool keep, bake;
        float offset;
        float frameTurn;
    };
    // The clip turns from 40 degrees at its start; the current frame stands at about 50.
    const Case cases[] = {
        {"baked: every frame turns like the start", false, true, 0, 40},
        {"kept and baked: no turn at all", true, true, 0, 0},
        {"an offset of 30 turns every frame", true, true, 30, 30},
        {"an offset of 200 acts as 180", true, true, 200, 180},
    };
    const float4 start = TurnY(40);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipMuscleConstant& constant =
            Clip({{kMotionCurveSlot, 0, 1}, {kMotionCurveSlot + 4, start.y, 0.2f}, {kMotionCurveSlot + 6, start.w, 0}});
        constant.m_KeepOriginalOrientation = c.keep;
        constant.m_LoopBlendOrientation = c.bake;
        constant.m_OrientationOffsetY = c.offset;
        const MotionOutput output = Evaluate(constant, 0.2f, 0.6f);
        ExpectQuaternionNear(TurnY(c.frameTurn), output.m_MotionX.q);
        ExpectQuaternionNear(TurnY(c.frameTurn), output.m_MotionStartX.q);
        ExpectQuaternionNear(TurnY(c.frameTurn), output.m_MotionStopX.q);
        // All frames share one turn, so nothing of the clip's rotation is left in the step.
        ExpectQuaternionNear(float4{0, 0, 0, 1}, output.m_DX.q);
    }
}

TEST_F(ClipRootMotionTest, KeepingTheOrientationMeasuresTheTurnFromTheStart)
{
    const float4 start = TurnY(40), later = TurnY(70);
    // y and w run straight from the 40 degree quaternion to the 70 degree one. Only times 0 and 1
    // are evaluated, where the curves meet those two rotations, so the kept turn is 70 - 40 = 30.
    ClipMuscleConstant& constant = Clip({{kMotionCurveSlot, 0, 1},
                                         {kMotionCurveSlot + 4, start.y, later.y - start.y},
                                         {kMotionCurveSlot + 6, start.w, later.w - start.w}});
    constant.m_KeepOriginalOrientation = true;
    const MotionOutput output = Evaluate(constant, 0, 1);
    ExpectQuaternionNear(float4{0, 0, 0, 1}, output.m_MotionStartX.q);
    ExpectQuaternionNear(TurnY(30), output.m_MotionX.q);
    ExpectQuaternionNear(TurnY(30), output.m_DX.q);
    // Without the flag the frames keep the clip's own heading.
    constant.m_KeepOriginalOrientation = false;
    ExpectQuaternionNear(later, Evaluate(constant, 0, 1).m_MotionX.q);
}

TEST_F(ClipRootMotionTest, ATiltedRootContributesOnlyItsVerticalTurn)
{
    // turn about y by 60 degrees, then a tilt about x by 30: q = turn ⊗ tilt.
    const Float4 turn = Load(TurnY(60));
    // The angle is halved as in TurnY, so 15 stands for a tilt of 30 degrees.
    const Float4 tilt = Float4{std::sin(15 * kDegrees), 0, 0, std::cos(15 * kDegrees)};
    const float4 q = ToFloat4(Multiply(turn, tilt));
    ClipMuscleConstant& constant = Clip({{kMotionCurveSlot, 0, 1},
                                         {kMotionCurveSlot + 3, q.x, 0},
                                         {kMotionCurveSlot + 4, q.y, 0.3f},
                                         {kMotionCurveSlot + 5, q.z, 0},
                                         {kMotionCurveSlot + 6, q.w, 0}});
    const MotionOutput output = Evaluate(constant, 0, 0.5f);
    // The tilt scales y and w by the same cos 15, so y / w is still tan 30 and the turn about y
    // comes out as 60 degrees once x and z are dropped.
    ExpectQuaternionNear(TurnY(60), output.m_MotionStartX.q);
    EXPECT_EQ(0.0f, output.m_MotionX.q.x);
    EXPECT_EQ(0.0f, output.m_MotionX.q.z);
    EXPECT_EQ(0.0f, output.m_DX.q.x);
    EXPECT_EQ(0.0f, output.m_DX.q.z);
    // The step does turn, so the zeros above are not just those of an identity rotation.
    EXPECT_GT(std::fabs(output.m_DX.q.y), 0.01f);
}

TEST_F(ClipRootMotionTest, ThePreviousRootAndFeetAreReadAtThePreviousTime)
{
    // At 0.5 the curves give 1 + 0.5, 2 * 0.5 and -0.5, while at 0.9 they would give 1.9, 1.8 and
    // -0.9, so reading the wrong time fails. Each foot goal takes seven slots, hence the factor of
    // 7.
    ClipMuscleConstant& constant = Clip(
        {{kRootCurveSlot, 1, 1}, {kGoalCurveSlot, 0, 2}, {kGoalCurveSlot + 7 * kRightFootGoal, 0, -1}});
    ClipMotionInput input;
    input.m_PreviousTime = 0.5f;
    input.m_Time = 0.9f;
    MotionOutput output;
    EvaluatePreviousRootAndFeet(constant, input, output, *m_ClipMemory);
    EXPECT_NEAR(1.5f, output.m_PrevRootX.t.x, kTolerance);
    EXPECT_NEAR(1.0f, output.m_PrevLeftFootX.t.x, kTolerance);
    EXPECT_NEAR(-0.5f, output.m_PrevRightFootX.t.x, kTolerance);
}

TEST(XformAlgebraTest, MultiplyingByTheInverseUndoesATransform)
{
    xform a, b;
    a.t = {1, 2, 3, 0};
    a.q = TurnY(30);
    b.t = {-1, 0.5f, 2, 0};
    // The four numbers are not of unit length, so they are normalised to make a rotation.
    b.q = ToFloat4(Normalize(Float4{0.2f, 0.1f, -0.3f, 0.9f}));
    b.s = {2, 2, 2, 1};
    // Multiplying a by the inverse of b and then by b must give a back. The scale of 2 in b has to
    // cancel as well, or the translation would come back wrong.
    const xform back = Compose(XformMulInverse(a, b), b);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((&a.t.x)[i], (&back.t.x)[i], kTolerance);
    ExpectQuaternionNear(a.q, back.q);
}
}  // namespace
