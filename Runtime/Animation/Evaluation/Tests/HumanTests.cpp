/*
 * Checks the human model's defaults and its fixed tables: mass shares, bone and muscle mapping,
 * names, the body mask layout, goals and default axes. It also covers how CreateHuman links a
 * skeleton, a pose and its arrays, and how the foot height follows from the axes. Most tests need
 * only a default-constructed object or a lookup; the last one needs a full rig, because foot axes
 * come from the setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

TEST(HumanModelTest, FreshHumanHasDefaultSharesAndSettings)
{
    const Human human;
    float sum = 0;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    EXPECT_NEAR(1.0f, sum, 1e-6f);
    EXPECT_FLOAT_EQ(12.0f / 82.5f, human.m_HumanBoneMass[kHips]);
    EXPECT_FLOAT_EQ(24.0f / 82.5f, human.m_HumanBoneMass[kChest]);
    EXPECT_EQ(0.0f, human.m_HumanBoneMass[kLeftEye]);
    EXPECT_EQ(0.0f, human.m_HumanBoneMass[kJaw]);
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        // An index of -1 marks a bone without a node or collider, so a fresh human has none
        // mapped.
        EXPECT_EQ(-1, human.m_HumanBoneIndex[bone]);
        EXPECT_EQ(-1, human.m_ColliderIndex[bone]);
    }
    EXPECT_EQ(1.0f, human.m_Scale);
    EXPECT_EQ(0.5f, human.m_ArmTwist);
    EXPECT_EQ(0.05f, human.m_LegStretch);
    EXPECT_EQ(1.0f, human.m_RootX.q.w);
    EXPECT_TRUE(human.m_Skeleton.IsNull());
    EXPECT_FALSE(human.m_HasLeftHand || human.m_HasRightHand);
}

TEST(HumanModelTest, BonesAndMusclesMapOntoEachOther)
{
    // The hips carry no muscles, and a lower leg has none on axis 1; -1 says so.
    EXPECT_EQ(-1, MuscleFromHumanBone(kHips, 0));
    EXPECT_EQ(-1, MuscleFromHumanBone(kHips, 1));
    EXPECT_EQ(-1, MuscleFromHumanBone(kHips, 2));
    EXPECT_EQ(-1, MuscleFromHumanBone(kLeftLowerLeg, 1));
    // A bone's muscles are numbered against its axes: for the spine, axis 2 has muscle 0 and axis
    // 0 has muscle 2.
    EXPECT_EQ(2, MuscleFromHumanBone(kSpine, 0));
    EXPECT_EQ(0, MuscleFromHumanBone(kSpine, 2));
    EXPECT_EQ(kLeftToes, HumanBoneFromMuscle(25));
    // Every muscle sits on exactly one axis of the bone it names.
    for (int muscle = 0; muscle < kHumanMuscleCount; ++muscle)
    {
        const int bone = HumanBoneFromMuscle(muscle);
        int axes = 0;
        // Counting over all three axes catches a muscle that is found on no axis as well as one
        // found on two.
        for (int axis = 0; axis < 3; ++axis)
            axes += MuscleFromHumanBone(bone, axis) == muscle ? 1 : 0;
        EXPECT_EQ(1, axes) << GetMuscleName(muscle);
        const std::string name = GetMuscleName(muscle);
        const std::string first = name.substr(0, name.find(' '));
        // For a limb muscle the first word is its side, so "Left Toes Up-Down" needs "Left" in the
        // bone's name and swapped sides would fail.
        EXPECT_NE(std::string::npos, std::string(GetHumanBoneName(bone)).find(first == "Forearm" ? "Arm" : first))
            << name;
    }
}

TEST(HumanModelTest, NameTablesAndRequiredBones)
{
    EXPECT_STREQ("Hips", GetHumanBoneName(kHips));
    EXPECT_STREQ("Jaw", GetHumanBoneName(kJaw));
    EXPECT_STREQ("Spine Front-Back", GetMuscleName(0));
    EXPECT_STREQ("Left Toes Up-Down", GetMuscleName(25));
    EXPECT_STREQ("Right Hand In-Out", GetMuscleName(51));
    EXPECT_STREQ("Little", GetFingerName(4));
    EXPECT_STREQ("Distal", GetPhalanxName(2));
    EXPECT_STREQ("Spread", GetFingerMuscleName(1));
    std::vector<int> required;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        if (IsRequiredHumanBone(bone))
            required.push_back(bone);
    // Bones 8, 9, 11 and 12, and those from 19 up, are optional.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18}), required);
}

TEST(HumanModelTest, FullMaskHasLegsUntilALegMuscleIsCleared)
{
    HumanPoseMask mask;
    EXPECT_FALSE(MaskHasLegs(mask));
    InitFullHumanPoseMask(mask);
    EXPECT_EQ(0xFFFFFFFFu, mask.word0);
    // The mask has 32 + 27 = 59 bits: the root, 52 muscles, 4 goals and the fingers of 2 hands.
    EXPECT_EQ(0x07FFFFFFu, mask.word1);
    EXPECT_TRUE(MaskHasLegs(mask));
    // Jaw (bit 18) and the first arm muscle (bit 35) are not legs.
    mask.Set(18, false);
    mask.Set(35, false);
    EXPECT_TRUE(MaskHasLegs(mask));
    // The first and last bits of both legs: 19 to 26 for the left, 27 to 34 for the right. One
    // cleared bit is enough for the mask to have no legs.
    for (int bit : {19, 26, 27, 34})
    {
        HumanPoseMask cleared;
        InitFullHumanPoseMask(cleared);
        cleared.Set(bit, false);
        EXPECT_FALSE(MaskHasLegs(cleared)) << bit;
        EXPECT_FALSE(cleared.Test(bit));
    }
}

TEST(HumanModelTest, GoalsAndDefaultAxesRows)
{
    const float4 foot = GetHumanGoalOrientation(kLeftFootGoal);
    EXPECT_EQ(-0.5f, foot.y);
    EXPECT_FLOAT_EQ(0.707107f, GetHumanGoalOrientation(kRightHandGoal).w);
    const int32_t* chain = GetHumanGoalChain(kRightHandGoal);
    // The chain starts with the goal's own bone and then runs from the upper arm down to that bone
    // again.
    EXPECT_EQ((std::vector<int32_t>{kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}),
              std::vector<int32_t>(chain, chain + 4));
    EXPECT_EQ(-2, GetDefaultHumanBoneAxes(kLeftFoot).m_Mode);
    EXPECT_EQ(2, GetDefaultHumanBoneAxes(kHead).m_Mode);
    EXPECT_EQ(-0.364f, GetDefaultHumanBoneAxes(kRightUpperArm).m_PreQ.z);
    EXPECT_EQ(-1.0f, GetDefaultHumanBoneAxes(kRightEye).m_Sgn.y);
}

TEST(HumanModelTest, DefaultPoseIsAtRest)
{
    const HumanPose pose;
    EXPECT_EQ(1.0f, pose.m_RootX.q.w);
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.x);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(1.0f, goal.m_X.q.w);
        EXPECT_EQ(0.0f, goal.m_WeightT + goal.m_WeightR);
    }
    EXPECT_EQ(1.0f, pose.m_LeftHandPose.m_GrabX.s.x);
    // The last of a hand's 20 values; below, the last of the body's 52.
    EXPECT_EQ(0.0f, pose.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[51]);
}

TEST(HumanModelTest, CreatedHumanLinksItsSkeletonAndArrays)
{
    memory::ChainedAllocator allocator(4096);
    Skeleton* skeleton = CreateSkeleton(3, 3, allocator);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    Human* human = CreateHuman(skeleton, pose, 2, 5, allocator);
    ASSERT_NE(nullptr, human);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(human) % 16);
    EXPECT_EQ(skeleton, human->m_Skeleton.Get());
    EXPECT_EQ(pose, human->m_SkeletonPose.Get());
    EXPECT_EQ(2u, human->m_HandlesCount);
    // Looking at the last handle, and the last collider below, shows that the arrays are
    // initialised to their end.
    EXPECT_EQ(0xFFFFFFFFu, human->m_Handles.Get()[1].m_ID);
    EXPECT_EQ(5u, human->m_ColliderCount);
    EXPECT_EQ(1u, human->m_ColliderArray.Get()[4].m_Type);
    EXPECT_EQ(-1, human->m_HumanBoneIndex[kJaw]);
    EXPECT_TRUE(human->m_LeftHand.IsNull());

    Human* bare = CreateHuman(skeleton, pose, 0, 0, allocator);
    // A count of zero gives a null pointer and not an empty array, so the count has to be looked
    // at before the array.
    EXPECT_TRUE(bare->m_Handles.IsNull());
    EXPECT_TRUE(bare->m_ColliderArray.IsNull());
}

TEST(HumanModelTest, FootHeightIsTheFootAxesLength)
{
    HumanoidRig rig;
    EXPECT_NEAR(HumanoidRig::TPosePosition(kLeftFoot).y, HumanGetFootHeight(*rig.human, true), 1e-6f);
    // Raise the right foot's node and set the rig up again.
    rig.globalPose->m_X.Get()[rig.Node(kRightFoot)].t.y = 0.12f;
    HumanSetupAxes(*rig.human, *rig.globalPose);
    EXPECT_NEAR(0.12f, HumanGetFootHeight(*rig.human, false), 1e-6f);
    EXPECT_NEAR(HumanoidRig::TPosePosition(kLeftFoot).y, HumanGetFootHeight(*rig.human, true), 1e-6f);
}
}  // namespace
