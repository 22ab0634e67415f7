/*
 * Checks the pass that shares out a limb's twist, on the left forearm and hand of a rig in its
 * T-pose. The fixture sets known muscles, Twist runs the pass in place on m_Local, and the helpers
 * read back the forearm's twist and the hand's pose under the upper arm. The hand must not move,
 * whatever the setting, because it makes up for what the forearm loses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

// The left forearm twisted and bent, the hand bent, on the rig's T-pose.
class HumanTwistTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const Skeleton& skeleton = *m_Rig.human->m_Skeleton.Get();
        m_Local = CreateSkeletonPose(skeleton, m_Rig.allocator);
        m_Scratch = CreateSkeletonPose(skeleton, m_Rig.allocator);
        SkeletonPoseComputeLocal(skeleton, *m_Rig.globalPose, *m_Local);
        // Has to follow the computation of the local pose, which would overwrite the muscles.
        SkeletonSetMuscles(skeleton, *m_Local, float4{0.8f, 0, 0.4f, 0}, m_Rig.Node(kLeftLowerArm));
        SkeletonSetMuscles(skeleton, *m_Local, float4{0, 0.3f, 0.2f, 0}, m_Rig.Node(kLeftHand));
    }
    // The hand's rotation and place relative to the upper arm.
    xform HandFromUpperArm() const
    {
        const xform* l = m_Local->m_X.Get();
        return Compose(l[m_Rig.Node(kLeftLowerArm)], l[m_Rig.Node(kLeftHand)]);
    }
    float ForearmTwist() const
    {
        float4 muscles;
        SkeletonGetMuscles(muscles, *m_Rig.human->m_Skeleton.Get(), *m_Local, m_Rig.Node(kLeftLowerArm));
        return muscles.x;
    }
    void Twist(float setting)
    {
        // The same setting goes into all four components, so it reaches the forearm whichever one
        // its limb uses.
        HumanTwistLimb(*m_Rig.human, *m_Local, *m_Scratch, kLeftLowerArm, kLeftHand,
                       float4{setting, setting, setting, setting});
    }

    HumanoidRig m_Rig;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Scratch = nullptr;
};

TEST_F(HumanTwistTest, TheForearmTakesItsShareOfTheTwistAndTheHandKeepsItsRotation)
{
    const xform before = HandFromUpperArm();
    float twists[3];
    const float settings[3] = {0, 0.5f, 1};
    for (int i = 0; i < 3; ++i)
    {
        // The pass changes m_Local in place, so the pose is built afresh for each setting.
        SetUp();
        Twist(settings[i]);
        twists[i] = ForearmTwist();
        const xform after = HandFromUpperArm();
        // The dot product of two unit quaternions is 1 or -1 when they are the same rotation.
        const float turn = std::fabs(Dot(Load(before.q), Load(after.q)));
        EXPECT_NEAR(1, turn, 1e-5f) << settings[i];
        // The forearm's bone still points where it did, so the hand stays in place.
        for (float d : {after.t.x - before.t.x, after.t.y - before.t.y, after.t.z - before.t.z})
            EXPECT_NEAR(0, d, 1e-5f) << settings[i];
    }
    EXPECT_NEAR(0, twists[0], 1e-4f);
    EXPECT_NEAR(0.5f * twists[2], twists[1], 1e-3f);
    // Without this, a pass that removed the twist at all settings would meet the two checks above.
    EXPECT_GT(std::fabs(twists[2]), 0.5f);
}

TEST_F(HumanTwistTest, ThePassLeavesALimbWithAnUnmappedBone)
{
    HumanoidRig rig({kLeftToes});
    const Skeleton& skeleton = *rig.human->m_Skeleton.Get();
    SkeletonPose* local = CreateSkeletonPose(skeleton, rig.allocator);
    SkeletonPose* scratch = CreateSkeletonPose(skeleton, rig.allocator);
    SkeletonPoseComputeLocal(skeleton, *rig.globalPose, *local);
    SkeletonSetMuscles(skeleton, *local, float4{0.8f, 0, 0, 0}, rig.Node(kLeftLowerArm));
    // Unmapped after the setup, so the node and the forearm's axes still exist and only the
    // mapping is gone.
    rig.human->m_HumanBoneIndex[kLeftHand] = -1;
    const float4 forearm = local->m_X.Get()[rig.Node(kLeftLowerArm)].q;
    // A setting of 0 would take all the twist out of the forearm, so an unchanged quaternion shows
    // that the pass did nothing.
    HumanTwistLimb(*rig.human, *local, *scratch, kLeftLowerArm, kLeftHand, float4{0, 0, 0, 0});
    EXPECT_EQ(forearm.x, local->m_X.Get()[rig.Node(kLeftLowerArm)].q.x);
    EXPECT_EQ(forearm.w, local->m_X.Get()[rig.Node(kLeftLowerArm)].q.w);
}
}  // namespace
