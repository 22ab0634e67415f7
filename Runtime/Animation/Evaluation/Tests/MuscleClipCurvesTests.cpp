/*
 * Checks how state time becomes clip time and how sampled curve values of a muscle clip land in
 * motion, root, goal and muscle outputs. The clips have linear curves given as slot, start value
 * and slope, so an expected value is start + slope * time. A transform takes seven consecutive
 * slots: three for translation, then the quaternion in x, y, z, w order. Clips come from one
 * allocator of the fixture and the sampling memory from another, and TearDown releases that
 * memory.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"

namespace
{
using namespace kelvara;

TEST(ClipTimeTest, NormalizedStateTimeBecomesClipTime)
{
    struct Case
    {
        const char* name;
        float t, start, stop, offset;
        bool loop, reverse;
        float normalized, clipTime;
    };
    // First row: 1.25 has the fraction 0.25 and one whole cycle, so clip time is 0 + 0.25 * 2 =
    // 0.5. The reversed row turns 0.25 into 1 - 0.25 = 0.75 before scaling: 1 + 0.75 * 2 = 2.5.
    const Case cases[] = {
        {"looping past one cycle", 1.25f, 0, 2, 0, true, false, 0.25f, 0.5f},
        {"looping with an offset", 0.75f, 0, 1, 0.5f, true, false, 0.25f, 0.25f},
        {"not looping clamps and ignores the offset", 1.25f, 0, 1, 0.5f, false, false, 1, 1},
        {"not looping before the start", -0.5f, 0, 1, 0, false, false, 0, 0},
        {"reversed", 0.25f, 1, 3, 0, true, true, 0.75f, 2.5f},
        {"looping before the start keeps its sign", -0.25f, 0, 1, 0, true, false, -0.25f, -0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float normalized = 0, cycles = 0;
        EXPECT_FLOAT_EQ(c.clipTime,
                        ComputeClipTime(c.t, c.start, c.stop, c.offset, c.loop, c.reverse, normalized, cycles));
        EXPECT_FLOAT_EQ(c.normalized, normalized);
        // The cycle count includes the offset even without looping, where the clip time ignores
        // it: 1.25 + 0.5 gives 1. Truncation goes toward zero, so -0.25 counts as zero cycles.
        EXPECT_EQ(std::trunc(c.t + c.offset), cycles);
    }
}

class MuscleClipSamplingTest : public testing::Test
{
protected:
    // Call this once per test: the member keeps one memory, and a second call would overwrite the
    // pointer TearDown releases.
    ClipMemory& MemoryFor(const ClipMuscleConstant& constant)
    {
        m_ClipMemory = CreateClipMemory(*constant.m_Clip.Get(), int32_t(GetMuscleClipCurveCount(constant)), m_Heap);
        return *m_ClipMemory;
    }
    void TearDown() override { DestroyClipMemory(m_ClipMemory, m_Heap); }

    memory::ChainedAllocator m_Clips{4096};
    memory::KelvaraAllocator m_Heap{kMemAnimation};
    ClipMemory* m_ClipMemory = nullptr;
};

TEST_F(MuscleClipSamplingTest, AClipWithoutMotionCurvesSamplesAnIdentityMotion)
{
    ClipMuscleConstant* constant = BuildLinearMuscleClip({{kRootCurveSlot, 1, 1}}, m_Clips);
    xform motion;
    // A nonzero start proves that the sampler writes the rest value instead of leaving the output
    // alone.
    motion.t.x = 7;
    SampleClipMotionX(motion, *constant, MemoryFor(*constant), 0.5f);
    EXPECT_EQ(0.0f, motion.t.x);
    EXPECT_EQ(1.0f, motion.q.w);
    EXPECT_EQ(1.0f, motion.s.y);
}

TEST_F(MuscleClipSamplingTest, AClipWithOnlyATurnNormalizesItAgainstTheIdentityRest)
{
    ClipMuscleConstant* constant = BuildLinearMuscleClip({{kMotionCurveSlot + 4, 0.5f, 1}}, m_Clips);
    xform motion;
    SampleClipMotionX(motion, *constant, MemoryFor(*constant), 0.5f);
    // At 0.5 the curve gives q.y = 0.5 + 1 * 0.5 = 1. The missing w comes from the identity as 1,
    // so (0, 1, 0, 1) has length sqrt(2).
    const float length = std::sqrt(1.0f + 1.0f);
    EXPECT_FLOAT_EQ(1 / length, motion.q.y);
    EXPECT_FLOAT_EQ(1 / length, motion.q.w);
    EXPECT_EQ(0.0f, motion.q.x);
}

TEST_F(MuscleClipSamplingTest, RootAndGoalsReadTheirOwnSevenSlots)
{
    const int rightFoot = kGoalCurveSlot + 7;
    // The curve with value 9 sits in the first goal's slots; foot.t.x would show it if the goal
    // offset were wrong.
    ClipMuscleConstant* constant = BuildLinearMuscleClip(
        {{kRootCurveSlot + 1, 1, 2}, {rightFoot, 3, -2}, {rightFoot + 6, 2, 0}, {kGoalCurveSlot, 9, 0}}, m_Clips);
    ClipMemory& clipMemory = MemoryFor(*constant);
    xform root, foot;
    SampleClipRootX(root, *constant, clipMemory, 0.25f);
    SampleClipGoalX(foot, *constant, clipMemory, 0.25f, kRightFootGoal);
    EXPECT_FLOAT_EQ(1.5f, root.t.y);
    EXPECT_FLOAT_EQ(2.5f, foot.t.x);
    EXPECT_FLOAT_EQ(1.0f, foot.q.w);  // (0, 0, 0, 2) normalized
    EXPECT_EQ(0.0f, root.t.x);
}

TEST_F(MuscleClipSamplingTest, PosesReadRootGoalsAndMusclesButNotTheMotion)
{
    ClipMuscleConstant* constant = BuildLinearMuscleClip({{kMotionCurveSlot, 5, 0},
                                                          {kRootCurveSlot + 2, 0.5f, 0},
                                                          {kGoalCurveSlot + 7 * kLeftHandGoal + 1, -1, 0},
                                                          {kBodyMuscleCurveSlot + 51, 0.25f, 0},
                                                          {kLeftFingerCurveSlot + 19, 0.5f, 0},
                                                          {kRightFingerCurveSlot, -0.5f, 0}},
                                                         m_Clips);
    // One value per curve, in the order listed above. The leading 5 belongs to the motion and must
    // not show up in the pose.
    const float values[] = {5, 0.5f, -1, 0.25f, 0.5f, -0.5f};
    for (int source = 0; source < 2; ++source)
    {
        SCOPED_TRACE(source == 0 ? "sampled values" : "value delta starts");
        HumanPose pose;
        // Goal scale and weight have no slot among the seven, so these settings must survive both
        // ways of filling the pose.
        pose.m_GoalArray[kLeftHandGoal].m_X.s = {2, 2, 2, 2};
        pose.m_GoalArray[kLeftHandGoal].m_WeightT = 0.5f;
        if (source == 0)
            HumanPoseFromCurveValues(*constant, values, pose);
        else
            HumanPoseFromValueDeltaStarts(*constant, pose);
        EXPECT_EQ(0.0f, pose.m_RootX.t.x);
        EXPECT_EQ(0.5f, pose.m_RootX.t.z);
        EXPECT_EQ(-1.0f, pose.m_GoalArray[kLeftHandGoal].m_X.t.y);
        EXPECT_EQ(2.0f, pose.m_GoalArray[kLeftHandGoal].m_X.s.x);
        EXPECT_EQ(0.5f, pose.m_GoalArray[kLeftHandGoal].m_WeightT);
        EXPECT_EQ(0.25f, pose.m_DoFArray[51]);
        EXPECT_EQ(0.5f, pose.m_LeftHandPose.m_DoFArray[19]);
        EXPECT_EQ(-0.5f, pose.m_RightHandPose.m_DoFArray[0]);
        EXPECT_EQ(0.0f, pose.m_DoFArray[0]);
    }
}
}  // namespace
