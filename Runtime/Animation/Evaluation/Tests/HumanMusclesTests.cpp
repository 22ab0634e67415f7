#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

HumanPose NumberedMuscles()
{
    HumanPose pose;
    for (int m = 0; m < HumanPose::kDoFCount; ++m)
        pose.m_DoFArray[m] = 0.01f * float(m + 1);
    return pose;
}

TEST(HumanMusclesTest, MissingBonesFoldIntoTheirNeighbours)
{
    HumanoidRig rig({kNeck, kLeftShoulder});
    HumanPose pose = NumberedMuscles();
    HumanPoseAdjustForMissingBones(*rig.human, pose);
    EXPECT_FLOAT_EQ(0.10f + 0.07f, pose.m_DoFArray[9]);
    EXPECT_FLOAT_EQ(0.12f + 0.09f, pose.m_DoFArray[11]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[6]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[8]);
    EXPECT_FLOAT_EQ(0.37f + 0.15f * 0.35f, pose.m_DoFArray[36]);
    EXPECT_FLOAT_EQ(0.38f + 0.28125f * 0.36f, pose.m_DoFArray[37]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[34]);
    // Present bones keep their muscles.
    EXPECT_FLOAT_EQ(0.04f, pose.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(0.44f, pose.m_DoFArray[43]);
    EXPECT_FLOAT_EQ(0.46f, pose.m_DoFArray[45]);
}

class HumanToSkeletonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Human& human = *m_Rig.human;
        m_Local = CreateSkeletonPose(*human.m_Skeleton.Get(), m_Rig.allocator);
        SkeletonPoseCopy(*human.m_SkeletonPose.Get(), *m_Local);
    }
    float4 Muscles(int32_t node) const
    {
        float4 m;
        SkeletonGetMuscles(m, *m_Rig.human->m_Skeleton.Get(), *m_Local, node);
        return m;
    }
    HumanoidRig m_Rig;
    SkeletonPose* m_Local = nullptr;
};

TEST_F(HumanToSkeletonTest, EachBoneTakesItsMusclesAndTheHipsAreLeft)
{
    HumanPose pose = NumberedMuscles();
    xform& hips = m_Local->m_X.Get()[m_Rig.Node(kHips)];
    hips.q = float4{0, 0.6f, 0, 0.8f};
    HumanPoseToSkeletonMuscles(*m_Rig.human, pose, *m_Local);
    EXPECT_EQ(0.6f, hips.q.y);
    const float4 arm = Muscles(m_Rig.Node(kLeftUpperArm));
    EXPECT_NEAR(0.39f, arm.x, 1e-4f);  // twist
    EXPECT_NEAR(0.38f, arm.y, 1e-4f);
    EXPECT_NEAR(0.37f, arm.z, 1e-4f);
    const float4 knee = Muscles(m_Rig.Node(kLeftLowerLeg));
    EXPECT_NEAR(0.23f, knee.x, 1e-4f);
    EXPECT_NEAR(0.0f, knee.y, 1e-4f);
    EXPECT_NEAR(0.22f, knee.z, 1e-4f);
}

TEST_F(HumanToSkeletonTest, AHandTheHumanLacksKeepsItsFingers)
{
    Human& human = *m_Rig.human;
    ASSERT_TRUE(human.m_HasLeftHand && human.m_HasRightHand);
    human.m_HasLeftHand = false;
    HumanPose pose;
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.3f;
        pose.m_RightHandPose.m_DoFArray[i] = 0.3f;
    }
    const int32_t left = human.m_LeftHand.Get()->m_HandBoneIndex[3], right = human.m_RightHand.Get()->m_HandBoneIndex[3];
    const xform before = m_Local->m_X.Get()[left];
    HumanPoseToSkeletonMuscles(human, pose, *m_Local);
    EXPECT_EQ(before.q.x, m_Local->m_X.Get()[left].q.x);
    EXPECT_EQ(before.q.w, m_Local->m_X.Get()[left].q.w);
    // The right index finger's first phalanx spreads and stretches.
    const float4 index = Muscles(right);
    EXPECT_NEAR(0.3f, index.y, 1e-4f);
    EXPECT_NEAR(0.3f, index.z, 1e-4f);
}
}  // namespace
