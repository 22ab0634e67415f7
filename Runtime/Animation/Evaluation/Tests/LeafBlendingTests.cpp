/*
 * Checks how one controller layer is put together: leaf motions and poses are combined by weight,
 * the layer's pose is laid onto the accumulated ones, and foot speeds are gathered as a running
 * maximum. The leaf tests carry the same output and snapshot through their cases in order, so a
 * later case sees what an earlier one left. The layer tests start from a fixture pose of ones over
 * untouched zero poses, which makes the blend weight itself appear as the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Controller/LeafBlending.h"

namespace
{
using namespace kelvara;

constexpr float kPi = 3.14159265f;

HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    InitFullHumanPoseMask(mask);
    return mask;
}

TEST(LeafBlendingTest, LeafMotionsAreCopiedMixedOrLeft)
{
    MotionOutput a, b, layer, snapshot;
    a.m_DX.t.x = 2;
    b.m_DX.t.x = 6;
    a.m_GravityWeight = 1;
    const MotionOutput* leaves[] = {&a, &b};
    struct Case
    {
        uint32_t count;
        float weights[2];
        float x;
    };
    // Two leaves give 0.25 * 2 + 0.75 * 6 = 5. With no leaf nothing is written, so the last case
    // finds that 5 again; it must stay behind the two-leaf case.
    for (const Case& c : {Case{1, {1, 0}, 2}, Case{2, {0.25f, 0.75f}, 5}, Case{0, {0, 0}, 5}})
    {
        BlendLeafMotions(layer, leaves, c.weights, c.count, true, false, HumanPoseMask(), &snapshot);
        EXPECT_FLOAT_EQ(c.x, layer.m_DX.t.x) << c.count;
        EXPECT_FLOAT_EQ(c.x, snapshot.m_DX.t.x) << c.count;
    }
}

TEST(LeafBlendingTest, LeafPosesAreCopiedMixedOrLeft)
{
    HumanPose a, b, layer, snapshot;
    a.m_DoFArray[3] = 0.2f;
    b.m_DoFArray[3] = 0.6f;
    const HumanPose* leaves[] = {&a, &b};
    struct Case
    {
        uint32_t count;
        float weights[2];
        float muscle;
    };
    for (const Case& c : {Case{1, {1, 0}, 0.2f}, Case{2, {0.5f, 0.5f}, 0.4f}, Case{0, {0, 0}, 0.4f}})
    {
        BlendLeafHumanPoses(layer, leaves, c.weights, c.count, &snapshot);
        EXPECT_FLOAT_EQ(c.muscle, layer.m_DoFArray[3]) << c.count;
        EXPECT_FLOAT_EQ(c.muscle, snapshot.m_DoFArray[3]) << c.count;
    }
}

class LayerHumanPoseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Layer.m_DoFArray[0] = 1;
        m_Layer.m_LeftHandPose.m_DoFArray[0] = 1;
        m_Layer.m_RightHandPose.m_DoFArray[0] = 1;
    }
    Human m_Human;
    HumanPose m_Layer, m_All, m_Root;
};

TEST_F(LayerHumanPoseTest, LayerZeroSetsBothPosesUnderItsMask)
{
    HumanPoseMask mask = FullMask();
    mask.Set(kMuscleBit, false);
    // A stale value that layer 0 must reset to 0 because its muscles are masked out, not keep. The
    // weight 0.3 has no effect on layer 0 either: the hands receive the full 1.
    m_All.m_DoFArray[0] = 5;
    BlendLayerHumanPose(m_Human, m_Layer, mask, 0, 0.3f, false, m_All, m_Root);
    EXPECT_EQ(0.0f, m_All.m_DoFArray[0]);
    EXPECT_EQ(1.0f, m_All.m_LeftHandPose.m_DoFArray[0]);
    EXPECT_EQ(1.0f, m_Root.m_LeftHandPose.m_DoFArray[0]);
}

TEST_F(LayerHumanPoseTest, ALaterLayerMovesOnlyTheHandsTheHumanHas)
{
    m_Human.m_HasRightHand = true;
    BlendLayerHumanPose(m_Human, m_Layer, FullMask(), 1, 0.5f, false, m_All, m_Root);
    EXPECT_FLOAT_EQ(0.5f, m_All.m_DoFArray[0]);
    EXPECT_EQ(0.0f, m_All.m_LeftHandPose.m_DoFArray[0]);
    EXPECT_FLOAT_EQ(0.5f, m_All.m_RightHandPose.m_DoFArray[0]);
    EXPECT_FLOAT_EQ(0.5f, m_Root.m_DoFArray[0]);

    // Additive this time: 0.5 + 0.5 * 1 = 1, where an override would stop at 0.75.
    BlendLayerHumanPose(m_Human, m_Layer, FullMask(), 1, 0.5f, true, m_All, m_Root);
    EXPECT_FLOAT_EQ(1.0f, m_All.m_DoFArray[0]);
}

TEST_F(LayerHumanPoseTest, ALayerWithoutTheRootLeavesTheRootLayersPose)
{
    HumanPoseMask mask = FullMask();
    mask.Set(kRootBit, false);
    BlendLayerHumanPose(m_Human, m_Layer, mask, 1, 1, false, m_All, m_Root);
    EXPECT_FLOAT_EQ(1.0f, m_All.m_DoFArray[0]);
    EXPECT_EQ(0.0f, m_Root.m_DoFArray[0]);
    BlendLayerHumanPose(m_Human, m_Layer, FullMask(), 2, 0, false, m_All, m_Root);
    EXPECT_EQ(0.0f, m_Root.m_DoFArray[0]);
}

TEST(FootSpeedTest, FeetSpeedsAreTheLargestOverLeaves)
{
    MotionOutput motion;
    HumanPose pose;
    motion.m_DX.t.x = 0.1f;
    pose.m_GoalArray[kLeftFootGoal].m_X.t.x = 0.2f;
    // A half turn of the right foot, whose w is 0.
    pose.m_GoalArray[kRightFootGoal].m_X.q = float4{0, 1, 0, 0};
    // x and y are the left foot's linear and angular speed, z and w the right foot's. The body's
    // movement counts for both feet: left (0.1 + 0.2) / 0.5 = 0.6, right 0.1 / 0.5 = 0.2, which
    // beats the 0.05 already stored. The half turn gives pi / 0.5.
    float4 speeds{0, 0, 0.05f, 0};
    AccumulateFootSpeeds(motion, pose, 0.5f, speeds);
    EXPECT_FLOAT_EQ(0.6f, speeds.x);
    EXPECT_EQ(0.0f, speeds.y);
    EXPECT_FLOAT_EQ(0.2f, speeds.z);
    EXPECT_FLOAT_EQ(2 * kPi, speeds.w);

    // The left foot alone now makes 0.2 / 0.5 = 0.4, so the larger 0.6 from before has to stay.
    motion.m_DX.t.x = 0;
    AccumulateFootSpeeds(motion, pose, 0.5f, speeds);
    EXPECT_FLOAT_EQ(0.6f, speeds.x);
}
}  // namespace
