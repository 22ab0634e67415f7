/*
 * Checks how muscle values travel between a human pose and a skeleton: folding the muscles of
 * missing bones into neighbours, writing muscles to bone rotations, and full retargeting with an
 * optional second pose. The fixtures keep a local pose that starts as the rig's reference, and
 * Muscles() reads values back out of it, so most checks are round trips. Retargeting also fills a
 * working pose, which shows what was scaled or taken from which source before it reached the
 * skeleton.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Human/HumanSetup.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

// Muscle m holds 0.01 × (m + 1), so index 9 holds 0.10 and index 36 holds 0.37. With a different
// value at each index, a sum shows which muscles went into it.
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
    // The missing neck's muscles 6 and 8 are added in full to 9 and 11, giving 0.17 and 0.21, and
    // are then cleared so they don't count twice.
    EXPECT_FLOAT_EQ(0.10f + 0.07f, pose.m_DoFArray[9]);
    EXPECT_FLOAT_EQ(0.12f + 0.09f, pose.m_DoFArray[11]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[6]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[8]);
    // The missing shoulder's muscles are added only in part: 0.15 of muscle 34 gives 0.37 + 0.0525
    // = 0.4225, and 0.28125 of muscle 35 gives 0.38 + 0.10125 = 0.48125.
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
    // Works out a node's muscles from its rotation in the current local pose, with twist in x and
    // the other two axes in y and z.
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
    // A unit quaternion, 0.36 + 0.64 = 1, that differs from the rotation written for other bones,
    // so any write to the hips would show.
    hips.q = float4{0, 0.6f, 0, 0.8f};
    HumanPoseToSkeletonMuscles(*m_Rig.human, pose, *m_Local);
    EXPECT_EQ(0.6f, hips.q.y);
    const float4 arm = Muscles(m_Rig.Node(kLeftUpperArm));
    // Muscles 36, 37 and 38 land in lanes z, y and x, so the lane order runs opposite to the
    // muscle order.
    EXPECT_NEAR(0.39f, arm.x, 1e-4f);  // twist
    EXPECT_NEAR(0.38f, arm.y, 1e-4f);
    EXPECT_NEAR(0.37f, arm.z, 1e-4f);
    const float4 knee = Muscles(m_Rig.Node(kLeftLowerLeg));
    EXPECT_NEAR(0.23f, knee.x, 1e-4f);
    // The knee has no muscle for this axis, so it has to read back as zero instead of picking up a
    // neighbouring value.
    EXPECT_NEAR(0.0f, knee.y, 1e-4f);
    EXPECT_NEAR(0.22f, knee.z, 1e-4f);
}

TEST_F(HumanToSkeletonTest, AHandTheHumanLacksKeepsItsFingers)
{
    Human& human = *m_Rig.human;
    ASSERT_TRUE(human.m_HasLeftHand && human.m_HasRightHand);
    // Only the flag is cleared; the hand's bone indices stay in place, so the test can still look
    // up a left finger and see that it was skipped.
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
    // Compared exactly, since a skipped finger must not be written at all, not even with a nearly
    // equal rotation.
    EXPECT_EQ(before.q.x, m_Local->m_X.Get()[left].q.x);
    EXPECT_EQ(before.q.w, m_Local->m_X.Get()[left].q.w);
    // The right index finger's first phalanx spreads and stretches.
    const float4 index = Muscles(right);
    EXPECT_NEAR(0.3f, index.y, 1e-4f);
    EXPECT_NEAR(0.3f, index.z, 1e-4f);
}
}  // namespace

namespace
{
class RetargetTest : public HumanToSkeletonTest
{
protected:
    // The base fixture has to run first, as it creates the local pose that Retarget() writes to.
    void SetUp() override
    {
        HumanToSkeletonTest::SetUp();
        m_Global = CreateSkeletonPose(*m_Rig.human->m_Skeleton.Get(), m_Rig.allocator);
    }
    // Leaves the merged and scaled pose in m_Working and the result in m_Local, then rebuilds
    // m_Global so that positions can be compared.
    void Retarget(const HumanPose& source, const HumanPose* second = nullptr)
    {
        RetargetTo(*m_Rig.human, source, second, xform(), m_Working, *m_Local, *m_Global);
        SkeletonPoseComputeGlobal(*m_Rig.human->m_Skeleton.Get(), *m_Local, *m_Global);
    }
    SkeletonPose* m_Global = nullptr;
    HumanPose m_Working;
};

TEST_F(RetargetTest, TheRigsOwnMusclesReproduceItsTPose)
{
    // The muscles the rig's reference pose holds.
    HumanPose pose;
    // Reads the muscles while the local pose is still the untouched reference. Bones the rig lacks
    // are skipped, and so are axes without a muscle, for which the lookup gives -1.
    for (int bone = kHips + 1; bone <= 23; ++bone)
    {
        if (m_Rig.Node(bone) == -1)
            continue;
        const float4 m = Muscles(m_Rig.Node(bone));
        const float lanes[3] = {m.x, m.y, m.z};
        for (int axis = 0; axis < 3; ++axis)
            if (MuscleFromHumanBone(bone, axis) != -1)
                pose.m_DoFArray[MuscleFromHumanBone(bone, axis)] = lanes[axis];
    }
    Retarget(pose);
    const Float4 hips = Load(m_Global->m_X.Get()[m_Rig.Node(kHips)].t);
    for (int bone = kHips + 1; bone < kHumanBoneCount; ++bone)
    {
        if (m_Rig.Node(bone) == -1)
            continue;
        // Positions are compared relative to the hips, so where the retargeted body stands as a
        // whole doesn't affect the result.
        const Float4 expected = Load(HumanoidRig::TPosePosition(bone)) - Load(HumanoidRig::TPosePosition(kHips));
        const Float4 actual = Load(m_Global->m_X.Get()[m_Rig.Node(bone)].t) - hips;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-5f) << bone << " lane " << i;
    }
}

TEST_F(RetargetTest, SeededMusclePosesComeBackFromTheSkeleton)
{
    // The fixed seed gives the same sequence of poses on each run with a given standard library,
    // so a failure can be repeated.
    std::mt19937 random(131);
    std::uniform_real_distribution<float> muscle(-1, 1);
    float worst = 0;
    for (int n = 0; n < 1000; ++n)
    {
        HumanPose pose;
        for (float& m : pose.m_DoFArray)
            m = muscle(random);
        // The local pose is reused across iterations, so each retarget has to overwrite the
        // muscles left by the one before.
        Retarget(pose);
        for (int bone = kHips + 1; bone <= 23; ++bone)
        {
            const int32_t node = m_Rig.Node(bone);
            if (node == -1)
                continue;
            const float4 back = Muscles(node);
            const float lanes[3] = {back.x, back.y, back.z};
            for (int axis = 0; axis < 3; ++axis)
            {
                const int32_t m = MuscleFromHumanBone(bone, axis);
                // Keeps the largest error over all the poses, so a single check after the loops
                // covers them together.
                if (m != -1)
                    worst = std::max(worst, std::fabs(lanes[axis] - pose.m_DoFArray[m]));
            }
        }
    }
    EXPECT_LT(worst, 1e-4f);
}

TEST_F(RetargetTest, ASecondPoseGivesTheGoalsAndBodyMuscles)
{
    // Both poses set the same fields to different values, so each result below shows where it came
    // from: body muscles and goals from the second pose, fingers and root from the source.
    HumanPose source, second;
    source.m_DoFArray[36] = 0.2f;
    source.m_LeftHandPose.m_DoFArray[0] = 0.3f;
    source.m_RootX.t.y = 1;
    second.m_DoFArray[36] = -0.4f;
    second.m_LeftHandPose.m_DoFArray[0] = 0.9f;
    second.m_GoalArray[kLeftHandGoal].m_X.t.x = 0.5f;
    second.m_RootX.t.y = 3;
    Retarget(source, &second);
    EXPECT_EQ(-0.4f, m_Working.m_DoFArray[36]);
    EXPECT_EQ(0.3f, m_Working.m_LeftHandPose.m_DoFArray[0]);
    // Goal and root positions are multiplied by the human's scale. The root shows the source's 1,
    // not the second pose's 3.
    EXPECT_NEAR(0.5f * m_Rig.human->m_Scale, m_Working.m_GoalArray[kLeftHandGoal].m_X.t.x, 1e-6f);
    EXPECT_NEAR(1 * m_Rig.human->m_Scale, m_Working.m_RootX.t.y, 1e-6f);
    EXPECT_NEAR(-0.4f, Muscles(m_Rig.Node(kLeftUpperArm)).z, 1e-4f);
    // A foot goal is the sole, the foot's height below the foot bone along its x axis.
    const float height = HumanGetFootHeight(*m_Rig.human, true);
    ASSERT_GT(height, 0.0f);
    // Neither pose moved this goal, so the offset from sole to foot bone is all that is left in x.
    EXPECT_NEAR(-height, m_Working.m_GoalArray[kLeftFootGoal].m_X.t.x, 1e-6f);
}
}  // namespace
