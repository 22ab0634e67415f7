/*
 * Evaluates muscle clips made of linear curves, so that each expected number can be worked out by
 * hand from a start value and a slope. The fixture's Clip builds the constant and a clip memory to
 * match, and Evaluate then runs the previous root and feet, the curve sampling and the human clip
 * in that order. The tests read the motion output and the human pose, which together divide the
 * root between them. They cover the height flags, targets, mirroring and looping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Evaluation/Clips/HumanClip.h"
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

// The axis must have unit length, and its fourth lane is ignored. A quaternion holds the half
// angle: 40 degrees about y gives (0, sin 20, 0, cos 20), about (0, 0.342, 0, 0.940).
Float4 Turn(Float4 axis, float degrees)
{
    const float h = degrees * kDegrees / 2;
    return Float4{axis[0] * std::sin(h), axis[1] * std::sin(h), axis[2] * std::sin(h), std::cos(h)};
}

// Three lanes suit a position, whose w is not compared. Rotations must pass 4, which also turns on
// the sign handling.
void ExpectNear(Float4 expected, const float4& actual, int lanes = 3)
{
    // q and -q are one rotation.
    const float sign = lanes == 4 && Dot(expected, Load(actual)) < 0 ? -1.0f : 1.0f;
    const Float4 a = Load(actual);
    for (int i = 0; i < lanes; ++i)
        EXPECT_NEAR(expected[i], sign * a[i], kTolerance) << "lane " << i;
}

// Constant curves for the seven slots of a transform from base.
void AddTransform(std::vector<LinearSlotCurve>& curves, int base, Float4 t, Float4 q, Float4 slope = Float4{0, 0, 0, 0})
{
    // Translation takes slots base to base + 2 and the quaternion base + 3 to base + 6, so the
    // next transform begins 7 slots further on. A slope moves the translation only.
    for (int i = 0; i < 3; ++i)
        curves.push_back({base + i, t[i], slope[i]});
    for (int i = 0; i < 4; ++i)
        curves.push_back({base + 3 + i, q[i], 0});
}

class HumanClipTest : public testing::Test
{
protected:
    // One clip memory serves the whole fixture, so a constant returned earlier must not be
    // evaluated after another call to this method. The keep flag for y is cleared here, and tests
    // that want it set it afterwards.
    ClipMuscleConstant& Clip(const std::vector<LinearSlotCurve>& curves)
    {
        ClipMuscleConstant* constant = BuildLinearMuscleClip(curves, m_Clips);
        constant->m_KeepOriginalPositionY = false;
        DestroyClipMemory(m_ClipMemory, m_Heap);
        m_Count = GetMuscleClipCurveCount(*constant);
        m_ClipMemory = CreateClipMemory(*constant->m_Clip.Get(), int32_t(m_Count), m_Heap);
        return *constant;
    }

    // As the layer evaluation runs it: previous root and feet, the curves at the time, the clip.
    void Evaluate(const ClipMuscleConstant& constant, ClipMotionInput input)
    {
        // Goes first because it samples at the previous time, through the same clip memory that
        // the current time then uses.
        EvaluatePreviousRootAndFeet(constant, input, m_Output, *m_ClipMemory);
        float normalized;
        // Holds as many values as the clip memory was created for, since SampleClip writes one per
        // curve.
        std::vector<float> values(m_Count);
        ClipOutput output{values.data()};
        SampleClip(*constant.m_Clip.Get(), ClipInput{ComputeClipMotionTime(constant, input, input.m_Time, normalized)},
                   *m_ClipMemory, output);
        EvaluateHumanClip(constant, input, values.data(), m_Output, m_Pose, *m_ClipMemory);
    }
    // Target times count in cycles, so the default of 1 is the end of the clip.
    void Evaluate(const ClipMuscleConstant& constant, float previousTime, float time, int targetIndex = 0,
                  float targetTime = 1, bool mirror = false)
    {
        ClipMotionInput input;
        input.m_PreviousTime = previousTime;
        input.m_Time = time;
        input.m_TargetIndex = targetIndex;
        input.m_TargetTime = targetTime;
        input.m_Mirror = mirror;
        Evaluate(constant, input);
    }
    void TearDown() override { DestroyClipMemory(m_ClipMemory, m_Heap); }

    memory::ChainedAllocator m_Clips{16384};
    memory::KelvaraAllocator m_Heap{kMemAnimation};
    ClipMemory* m_ClipMemory = nullptr;
    uint32_t m_Count = 0;
    MotionOutput m_Output;
    HumanPose m_Pose;
};

TEST_F(HumanClipTest, AnUntiltedRootSplitLeavesOnlyTheTiltInThePose)
{
    const Float4 turn = Turn(Float4{0, 1, 0, 0}, 40), tilt = Turn(Float4{1, 0, 0, 0}, 30);
    std::vector<LinearSlotCurve> curves;
    // The root is the turn about y applied after the tilt about x. The motion should take the turn
    // and the whole translation, leaving the tilt to the pose.
    AddTransform(curves, kRootCurveSlot, Float4{0.3f, 0.95f, 0.5f, 0}, Multiply(turn, tilt));
    AddTransform(curves, kGoalCurveSlot, Float4{0.18f, 0, 0.24f, 0}, Float4{0, 0, 0, 1});
    const ClipMuscleConstant& constant = Clip(curves);
    Evaluate(constant, 0.2f, 0.4f);

    ExpectNear(Float4{0.3f, 0.95f, 0.5f, 0}, m_Output.m_MotionX.t);
    ExpectNear(turn, m_Output.m_MotionX.q, 4);
    ExpectNear(Float4{0, 0, 0, 0}, m_Pose.m_RootX.t);
    ExpectNear(tilt, m_Pose.m_RootX.q, 4);
    // Foot curves are relative to the root, so the pose's foot carries the tilt: 0.24 along z
    // becomes about -0.12 in y and 0.208 in z.
    ExpectNear(Rotate(tilt, Float4{0.18f, 0, 0.24f, 0}), m_Pose.m_GoalArray[kLeftFootGoal].m_X.t);
    // A still root between two evaluations carries no motion.
    ExpectNear(Float4{0, 0, 0, 0}, m_Output.m_DX.t);
    ExpectNear(Float4{0, 0, 0, 1}, m_Output.m_DX.q, 4);
}

TEST_F(HumanClipTest, KeepAndLoopBlendFlagsSplitTheRootHeight)
{
    struct Case
    {
        bool keepY, loopBlendY;
        float motionHeight, poseHeight;
    };
    // The two heights add up to the curve's 0.95 in every case. Keeping the original y takes the
    // start height off the motion, 0.95 - 0.91 = 0.04; loop blending alone leaves the motion at
    // 0.91; both together leave it at 0.
    for (const Case& c : {Case{true, false, 0.04f, 0.91f}, Case{false, true, 0.91f, 0.04f}, Case{true, true, 0, 0.95f}})
    {
        std::vector<LinearSlotCurve> curves;
        AddTransform(curves, kRootCurveSlot, Float4{0, 0.95f, 0, 0}, Float4{0, 0, 0, 1});
        ClipMuscleConstant& constant = Clip(curves);
        constant.m_StartX.t.y = 0.91f;
        constant.m_KeepOriginalPositionY = c.keepY;
        constant.m_LoopBlendPositionY = c.loopBlendY;
        Evaluate(constant, 0.1f, 0.5f);
        EXPECT_NEAR(c.motionHeight, m_Output.m_MotionX.t.y, kTolerance) << c.keepY << c.loopBlendY;
        EXPECT_NEAR(c.poseHeight, m_Pose.m_RootX.t.y, kTolerance) << c.keepY << c.loopBlendY;
    }
}

TEST_F(HumanClipTest, HeightFromFeetPutsTheLowerFootAtTheLevel)
{
    struct Case
    {
        float level;
        bool loopBlendY;
        float motionHeight, footHeight;
    };
    // The lower foot is the left one, at 0.97 - 0.9 = 0.07. The level is added to the motion, 0.07
    // + 0.2 = 0.27, which puts the foot at 0.07 - 0.27 = -0.2. With loop blending the motion stays
    // at the start height 0.91 and the foot ends at 0.97 - 0.91 - 0.9 = -0.84.
    for (const Case& c : {Case{0, false, 0.07f, 0}, Case{0.2f, false, 0.27f, -0.2f}, Case{0, true, 0.91f, 0.06f - 0.9f}})
    {
        std::vector<LinearSlotCurve> curves;
        AddTransform(curves, kRootCurveSlot, Float4{0, 0.97f, 0, 0}, Float4{0, 0, 0, 1});
        AddTransform(curves, kGoalCurveSlot, Float4{0.1f, -0.9f, 0, 0}, Float4{0, 0, 0, 1});
        AddTransform(curves, kGoalCurveSlot + 7, Float4{-0.1f, -0.85f, 0, 0}, Float4{0, 0, 0, 1});
        ClipMuscleConstant& constant = Clip(curves);
        constant.m_StartX.t.y = 0.91f;
        constant.m_HeightFromFeet = true;
        constant.m_Level = c.level;
        constant.m_LoopBlendPositionY = c.loopBlendY;
        Evaluate(constant, 0.1f, 0.5f);
        EXPECT_NEAR(c.motionHeight, m_Output.m_MotionX.t.y, kTolerance) << c.level << c.loopBlendY;
        EXPECT_NEAR(c.footHeight, m_Pose.m_GoalArray[kLeftFootGoal].m_X.t.y, kTolerance) << c.level << c.loopBlendY;
    }
}

TEST_F(HumanClipTest, ATargetTimeOfOneTakesTheStopRootWithoutSamplingIt)
{
    struct Case
    {
        int index;
        Float4 target;
    };
    for (const Case& c : {Case{0, Float4{2, 0, 0, 0}}, Case{1, Float4{2, 0.9f, 0, 0}}})
    {
        std::vector<LinearSlotCurve> curves;
        AddTransform(curves, kRootCurveSlot, Float4{0, 0.9f, 0, 0}, Float4{0, 0, 0, 1}, Float4{2, 0, 0, 0});
        ClipMuscleConstant& constant = Clip(curves);
        // The stop root S ∘ inv(D) is at x = 3, where the curve reaches only 2.
        constant.m_DeltaPose.m_RootX.t = float4{-3, -0.9f, 0, 0};
        constant.m_LoopBlendPositionY = true;
        // At time 0.5 the root is at x = 1, so the target lies 3 - 1 = 2 ahead; sampling the
        // curve's end would give 2 - 1 = 1. Index 0 follows the motion, whose height is 0 here,
        // while index 1 keeps the body's 0.9.
        Evaluate(constant, 0.25f, 0.5f, c.index, 1);
        ExpectNear(c.target, m_Output.m_TargetX.t);
    }
}

class HumanClipFeetTest : public HumanClipTest
{
protected:
    // The left foot walks forward along x, the right foot back.
    ClipMuscleConstant& Feet()
    {
        std::vector<LinearSlotCurve> curves;
        AddTransform(curves, kGoalCurveSlot, Float4{0.1f, 0.05f, 0.2f, 0}, Float4{0, 0, 0, 1}, Float4{0.5f, 0, 0, 0});
        AddTransform(curves, kGoalCurveSlot + 7, Float4{-0.1f, 0.07f, 0.3f, 0}, Float4{0, 0, 0, 1},
                     Float4{-0.3f, 0, 0, 0});
        return Clip(curves);
    }
};

TEST_F(HumanClipFeetTest, TargetIndexTwoIsTheLeftFootAndItsMirrorTheMirroredRightFoot)
{
    const ClipMuscleConstant& constant = Feet();
    // At target time 0.6 the left foot is at 0.1 + 0.5 * 0.6 = 0.4.
    Evaluate(constant, 0.1f, 0.2f, 2, 0.6f);
    ExpectNear(Float4{0.4f, 0.05f, 0.2f, 0}, m_Output.m_TargetX.t);
    ExpectNear(Float4{0, 0, 0, 1}, m_Output.m_TargetX.q, 4);

    // The right foot reaches -0.1 - 0.3 * 0.6 = -0.28 at the target and is mirrored to 0.28. The
    // pose at 0.2 and the previous feet at 0.1 follow the same way, -0.16 to 0.16 and -0.13 to
    // 0.13.
    Evaluate(constant, 0.1f, 0.2f, 2, 0.6f, true);
    ExpectNear(Float4{0.28f, 0.07f, 0.3f, 0}, m_Output.m_TargetX.t);
    ExpectNear(Float4{0, 1, 0, 0}, m_Output.m_TargetX.q, 4);
    // The mirrored pose's left foot is the right foot across the x = 0 plane.
    ExpectNear(Float4{0.16f, 0.07f, 0.3f, 0}, m_Pose.m_GoalArray[kLeftFootGoal].m_X.t);
    // The previous feet exchange sides too.
    ExpectNear(Float4{0.13f, 0.07f, 0.3f, 0}, m_Output.m_PrevLeftFootX.t);
    ExpectNear(Float4{-0.15f, 0.05f, 0.2f, 0}, m_Output.m_PrevRightFootX.t);
}

TEST_F(HumanClipFeetTest, BothMirrorFlagsCancel)
{
    ClipMuscleConstant& constant = Feet();
    // The clip's own flag and the one in the input undo each other, so the numbers are those of
    // the plain left foot: 0.4 at the target, 0.2 in the pose and 0.15 before.
    constant.m_Mirror = true;
    Evaluate(constant, 0.1f, 0.2f, 2, 0.6f, true);
    ExpectNear(Float4{0.4f, 0.05f, 0.2f, 0}, m_Output.m_TargetX.t);
    ExpectNear(Float4{0.2f, 0.05f, 0.2f, 0}, m_Pose.m_GoalArray[kLeftFootGoal].m_X.t);
    ExpectNear(Float4{0.15f, 0.05f, 0.2f, 0}, m_Output.m_PrevLeftFootX.t);
}

class HumanClipLoopTest : public HumanClipTest
{
protected:
    // A root walking 2 m along x per cycle, closed by its delta pose.
    ClipMuscleConstant& Walk(bool loopBlend)
    {
        std::vector<LinearSlotCurve> curves;
        AddTransform(curves, kRootCurveSlot, Float4{0, 0, 0, 0}, Float4{0, 0, 0, 1}, Float4{2, 0, 0, 0});
        curves.push_back({kBodyMuscleCurveSlot, 0.2f, 0});
        AddTransform(curves, kGoalCurveSlot, Float4{0.1f, 0, 0, 0}, Float4{0, 0, 0, 1});
        ClipMuscleConstant& constant = Clip(curves);
        constant.m_LoopTime = true;
        constant.m_LoopBlend = loopBlend;
        // The delta is start minus stop, 0 - 2 = -2 for the root. The muscle and foot deltas are
        // given although their curves are flat, so that anything loop blending adds is easy to
        // see.
        constant.m_DeltaPose.m_RootX.t.x = -2;
        constant.m_DeltaPose.m_DoFArray[0] = 0.4f;
        constant.m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X.t.z = 0.1f;
        return constant;
    }
};

TEST_F(HumanClipLoopTest, TheTargetCrossesOneLoopDisplacementPerWholeCycle)
{
    struct Case
    {
        bool loopBlend;
        float time, targetTime, target;
    };
    // With loop blending, target time 2.5 lies at 2 * 2 + 1 = 5 and the root at 0.6, giving 4.4.
    // Without it the whole cycles drop out: 1 - 0.6 = 0.4. Time -1.3 has phase 0.7, so the root is
    // at 1.4 with two cycles to cross: 2 - 1.4 + 4 = 4.6.
    for (const Case& c : {Case{true, 0.3f, 2.5f, 4.4f}, Case{false, 0.3f, 2.5f, 0.4f}, Case{true, -1.3f, 1, 4.6f}})
    {
        const ClipMuscleConstant& constant = Walk(c.loopBlend);
        Evaluate(constant, c.time, c.time, 0, c.targetTime);
        EXPECT_NEAR(c.target, m_Output.m_TargetX.t.x, kTolerance) << c.loopBlend << " " << c.time << " " << c.targetTime;
    }
}

TEST_F(HumanClipLoopTest, TheLoopPoseGrowsWithTheCycleTime)
{
    struct Case
    {
        float time, muscle, footZ;
    };
    // Halfway through the cycle half of each delta is added: 0.2 + 0.5 * 0.4 = 0.4 for the muscle
    // and 0.5 * 0.1 = 0.05 for the foot.
    for (const Case& c : {Case{0, 0.2f, 0}, Case{0.5f, 0.4f, 0.05f}})
    {
        const ClipMuscleConstant& constant = Walk(true);
        Evaluate(constant, c.time, c.time);
        EXPECT_NEAR(c.muscle, m_Pose.m_DoFArray[0], kTolerance) << c.time;
        ExpectNear(Float4{0.1f, 0, c.footZ, 0}, m_Pose.m_GoalArray[kLeftFootGoal].m_X.t);
    }
}

TEST_F(HumanClipLoopTest, EqualTimesCarryNoMotionButKeepTheFrame)
{
    for (bool loop : {false, true})
    {
        ClipMuscleConstant& constant = Walk(false);
        constant.m_LoopTime = loop;
        Evaluate(constant, 0.4f, 0.4f);
        ExpectNear(Float4{0, 0, 0, 0}, m_Output.m_DX.t);
        EXPECT_NEAR(0.8f, m_Output.m_MotionX.t.x, kTolerance) << loop;
        // From 0.4 to 0.5 the root walks 2 * 0.1 = 0.2, whether or not time loops, because no
        // cycle boundary lies between.
        Evaluate(constant, 0.4f, 0.5f);
        EXPECT_NEAR(0.2f, m_Output.m_DX.t.x, kTolerance) << loop;
    }
}
}  // namespace
