/*
 * Builds humanoid rigs, some with bones left out, and checks what the setup derives from their
 * T-pose: mass shares, mass centre and scale, bone lengths, muscle axes, colliders and finger
 * frames. The constructor's list names the missing bones, and expected values come from the rig's
 * T-pose positions through P. Several tests rest on fallbacks, where a missing bone hands its mass
 * or its role as a target to a neighbour. The last test goes the whole way round, from finger
 * muscles through retargeting to a skeleton pose and back.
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

void ExpectNear3(const float4& v, Float4 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected[0], v.x, tolerance);
    EXPECT_NEAR(expected[1], v.y, tolerance);
    EXPECT_NEAR(expected[2], v.z, tolerance);
}

// The position does not depend on a rig instance, so it can also be asked for a bone that the rig
// under test leaves out.
Float4 P(int bone) { return Load(HumanoidRig::TPosePosition(bone)); }

TEST(HumanSetupTest, MassOfMissingUpperBodyBonesEndsOnSpine)
{
    HumanoidRig rig({kNeck, kLeftShoulder, kRightShoulder, kChest});
    const Human& human = *rig.human;
    // The chest alone brings 24 of the 28.5; the other 4.5 are the spine's own share, the neck's
    // and those of both shoulders. The total stays 82.5.
    EXPECT_FLOAT_EQ(28.5f / 82.5f, human.m_HumanBoneMass[kSpine]);
    for (int bone : {kNeck, kLeftShoulder, kRightShoulder, kChest})
        EXPECT_EQ(0.0f, human.m_HumanBoneMass[bone]) << bone;

    // Toes fold into their foot, and only where they are missing.
    HumanoidRig toeless({kLeftToes});
    // The foot's own 0.8 plus 0.2 from the missing toes.
    EXPECT_FLOAT_EQ(1.0f / 82.5f, toeless.human->m_HumanBoneMass[kLeftFoot]);
    EXPECT_FLOAT_EQ(0.8f / 82.5f, toeless.human->m_HumanBoneMass[kRightFoot]);
    EXPECT_FLOAT_EQ(24.0f / 82.5f, toeless.human->m_HumanBoneMass[kChest]);
}

TEST(HumanSetupTest, SymmetricTPoseFacesForwardAndScalesByTheMassCentreHeight)
{
    HumanoidRig rig;
    const Human& human = *rig.human;
    // The identity rotation may come out as w = 1 or w = -1.
    EXPECT_NEAR(1.0f, std::fabs(human.m_RootX.q.w), 1e-6f);
    const xform root = HumanComputeRootX(human, *rig.globalPose);
    // The scale is the height of the mass centre in the T-pose, so computing the root again from
    // the same pose must give it back.
    EXPECT_NEAR(root.t.y, human.m_Scale, 1e-6f);
    EXPECT_GT(human.m_Scale, 0.8f);
    EXPECT_LT(human.m_Scale, 1.2f);
    // The left forearm's centre starts at the shoulder joint: the mass centre leans right.
    EXPECT_GT(root.t.x, 0.0f);
    // The two sides differ: the left centre averages upper arm and hand, the right one lower arm
    // and hand. With the left side at negative x, the left forearm's mass lies nearer the middle.
    ExpectNear3(HumanBoneCenter(human, *rig.globalPose, kLeftLowerArm), (P(kLeftUpperArm) + P(kLeftHand)) * Splat(0.5f));
    ExpectNear3(HumanBoneCenter(human, *rig.globalPose, kRightLowerArm),
                (P(kRightLowerArm) + P(kRightHand)) * Splat(0.5f));

    // The reference pose the human keeps is the T-pose in local terms.
    const xform& spine = human.m_SkeletonPose.Get()->m_X.Get()[rig.Node(kSpine)];
    ExpectNear3(spine.t, P(kSpine) - P(kHips));
}

TEST(HumanSetupTest, TurnedPoseGivesTheTurnRelativeToTheTPose)
{
    HumanoidRig rig;
    // The whole rig turned 90° about y.
    const float h = std::sqrt(0.5f);
    // The sine and cosine of half of 90° are both sqrt(0.5), so y and w are equal.
    const Float4 turn{0, h, 0, h};
    SkeletonPose* turned = CreateSkeletonPose(*rig.skeleton, rig.allocator);
    for (uint32_t i = 0; i < rig.skeleton->m_Count; ++i)
    {
        xform x = rig.globalPose->m_X.Get()[i];
        // Positions turn about the origin and rotations are multiplied from the left, which moves
        // the global pose as one rigid body.
        Store(x.t, Rotate(turn, Load(x.t)));
        Store(x.q, Multiply(turn, Load(x.q)));
        turned->m_X.Get()[i] = x;
    }
    const float4 body = HumanBodyOrientation(*rig.human, *turned);
    // Either sign of the quaternion stands for the same turn, so it is brought to positive w
    // before comparing.
    const float sign = body.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(h, sign * body.y, 1e-5f);
    EXPECT_NEAR(h, sign * body.w, 1e-5f);
    const xform root = HumanComputeRootX(*rig.human, *turned);
    ExpectNear3(root.t, Rotate(turn, Load(rig.human->m_RootX.t)));
}

TEST(HumanSetupTest, WithoutChestTheSpineCentreAndTargetFallThrough)
{
    HumanoidRig rig({kChest});
    const Human& human = *rig.human;
    // The weights add up to 1: 0.1 on the spine and 0.45 on each upper arm, which stand in for the
    // missing chest.
    ExpectNear3(HumanBoneCenter(human, *rig.globalPose, kSpine),
                P(kSpine) * Splat(0.1f) + (P(kLeftUpperArm) + P(kRightUpperArm)) * Splat(0.45f));
    // Goes from the bone to its node, from the node to its axes id, and from there to the length,
    // so the bone must be mapped and have axes.
    const auto length = [&](const HumanoidRig& r, int bone) {
        return r.skeleton->m_AxesArray.Get()[r.skeleton->m_Node.Get()[r.Node(bone)].m_AxesId].m_Length;
    };
    const auto distance = [](int a, int b) {
        const Float4 d = P(a) - P(b);
        return std::sqrt(Dot3(d, d));
    };
    // The spine measures to the chest, without it to the neck, and without both to the head, as
    // the three rigs show.
    EXPECT_NEAR(distance(kSpine, kNeck), length(rig, kSpine), 1e-5f);

    HumanoidRig neither({kChest, kNeck});
    EXPECT_NEAR(distance(kSpine, kHead), length(neither, kSpine), 1e-5f);
    // The head measures back down: to the neck, else half the chest, else a quarter of the spine.
    EXPECT_NEAR(0.25f * distance(kHead, kSpine), length(neither, kHead), 1e-5f);
    HumanoidRig full;
    EXPECT_NEAR(distance(kSpine, kChest), length(full, kSpine), 1e-5f);
    EXPECT_NEAR(distance(kHead, kNeck), length(full, kHead), 1e-5f);
    // A hand has length half that of its forearm, while the jaw gets a fixed 0.1.
    EXPECT_NEAR(0.5f * distance(kLeftHand, kLeftLowerArm), length(full, kLeftHand), 1e-5f);
    EXPECT_NEAR(0.1f, length(full, kJaw), 1e-6f);
}

TEST(HumanSetupTest, SetUpBonesReadZeroMusclesInTheirTPoseWithoutPreRotation)
{
    HumanoidRig rig;
    const SkeletonPose& local = *rig.human->m_SkeletonPose.Get();
    // Spine has no pre-rotation; the upper leg has one, which is where its zero lies.
    float4 spine, leg;
    SkeletonGetMuscles(spine, *rig.skeleton, local, rig.Node(kSpine));
    SkeletonGetMuscles(leg, *rig.skeleton, local, rig.Node(kLeftUpperLeg));
    EXPECT_NEAR(0, spine.x, 1e-5f);
    EXPECT_NEAR(0, spine.y, 1e-5f);
    EXPECT_NEAR(0, spine.z, 1e-5f);
    // The T-pose is not the leg's zero, so its muscles must read clearly off it.
    EXPECT_GT(std::fabs(leg.x) + std::fabs(leg.y) + std::fabs(leg.z), 0.1f);
    // The frame's x axis runs down the leg.
    const Axes& axes = rig.skeleton->m_AxesArray.Get()[rig.skeleton->m_Node.Get()[rig.Node(kLeftUpperLeg)].m_AxesId];
    const Float4 x = Rotate(Load(axes.m_PostQ), Float4{1, 0, 0, 0});
    EXPECT_NEAR(-1.0f, x[1], 1e-5f);
}

TEST(HumanSetupTest, CollidersAreNumberedOverMappedBonesOnly)
{
    HumanoidRig rig({kChest, kNeck}, false);
    const Human& human = *rig.human;
    EXPECT_EQ(-1, human.m_ColliderIndex[kChest]);
    // The two missing bones take no number, so the head comes directly after the spine, and later
    // bones such as the hand and the jaw also move down by two.
    EXPECT_EQ(7, human.m_ColliderIndex[kSpine]);
    EXPECT_EQ(8, human.m_ColliderIndex[kHead]);
    // LeftHand counts without any finger bones.
    const int32_t hand = human.m_ColliderIndex[kLeftHand];
    EXPECT_EQ(15, hand);
    const Collider& collider = human.m_ColliderArray.Get()[hand];
    EXPECT_EQ(1u, collider.m_Type);
    EXPECT_EQ(-30.0f, collider.m_MinLimitX);
    EXPECT_EQ(21, human.m_ColliderIndex[kJaw]);

    const Collider& leg = human.m_ColliderArray.Get()[human.m_ColliderIndex[kLeftLowerLeg]];
    EXPECT_EQ(4u, leg.m_Type);
    EXPECT_EQ(1u, leg.m_YMotionType);
    EXPECT_EQ(130.0f, leg.m_MaxLimitX);
    // The box runs along the bone: as long as its axes, centred halfway.
    EXPECT_NEAR(0.5f - 0.08f, leg.m_X.s.x, 1e-5f);
    EXPECT_NEAR(0.5f * leg.m_X.s.x, leg.m_X.t.x, 1e-6f);
    // The forearms bend in opposite directions about x: the right one up to 130, the left one down
    // to -130.
    EXPECT_EQ(130.0f, human.m_ColliderArray.Get()[human.m_ColliderIndex[kRightLowerArm]].m_MaxLimitX);
    EXPECT_EQ(-130.0f, human.m_ColliderArray.Get()[human.m_ColliderIndex[kLeftLowerArm]].m_MinLimitX);

    // Wider hips give wider hip and leg boxes.
    const float hipBox = human.m_ColliderArray.Get()[human.m_ColliderIndex[kHips]].m_X.s.y;
    // Editing the global pose changes no collider until the setup runs again, so hipBox is read by
    // value before that.
    rig.globalPose->m_X.Get()[rig.Node(kLeftUpperLeg)].t.x = -0.2f;
    HumanSetupColliders(*rig.human, *rig.globalPose);
    EXPECT_NEAR(1.5f * hipBox, human.m_ColliderArray.Get()[human.m_ColliderIndex[kHips]].m_X.s.y, 1e-5f);
}
}  // namespace

namespace
{
using namespace kelvara;

TEST(HumanSetupTest, FingerBonesTakeTheirRowsAimedAlongTheFingerAndMirroredOnTheRight)
{
    HumanoidRig rig;
    const Skeleton& skeleton = *rig.human->m_Skeleton.Get();
    // Hand bones are stored as 3 * finger + phalanx, so 3 is finger 1, phalanx 0.
    const int indexProximal = 3;
    const Axes& left = *GetNodeAxes(skeleton, rig.human->m_LeftHand->m_HandBoneIndex[indexProximal]);
    const Axes& right = *GetNodeAxes(skeleton, rig.human->m_RightHand->m_HandBoneIndex[indexProximal]);
    // Limits are stored in radians: -20° is about -0.349 and 50° about 0.873.
    EXPECT_NEAR(-20 * 0.017453292f, left.m_Limit.m_Min.y, 1e-6f);
    EXPECT_NEAR(50 * 0.017453292f, left.m_Limit.m_Max.z, 1e-6f);
    EXPECT_EQ(-1.0f, left.m_Sgn.y);
    EXPECT_EQ(1.0f, right.m_Sgn.x) << "mirrored";
    EXPECT_EQ(-1.0f, right.m_Sgn.y);
    EXPECT_EQ(1.0f, right.m_Sgn.z);
    // The proximal phalanx reaches to the intermediate one, 3 cm along the finger; the distal one
    // points back at the intermediate at three quarters of that.
    EXPECT_NEAR(0.03f, left.m_Length, 1e-6f);
    const Axes& distal = *GetNodeAxes(skeleton, rig.human->m_LeftHand->m_HandBoneIndex[indexProximal + 2]);
    EXPECT_NEAR(0.0225f, distal.m_Length, 1e-6f);
}

TEST(HumanSetupTest, SeededFingerMusclesComeBackFromTheSkeleton)
{
    HumanoidRig rig;
    const Skeleton& skeleton = *rig.human->m_Skeleton.Get();
    SkeletonPose* local = CreateSkeletonPose(skeleton, rig.allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, rig.allocator);
    std::mt19937 random(162);
    std::uniform_real_distribution<float> muscle(-1, 1);
    float worst = 0;
    for (int n = 0; n < 200; ++n)
    {
        HumanPose pose, working;
        for (HandPose* hand : {&pose.m_LeftHandPose, &pose.m_RightHandPose})
            for (float& m : hand->m_DoFArray)
                m = muscle(random);
        RetargetTo(*rig.human, pose, nullptr, xform(), working, *local, *global);
        for (bool left : {true, false})
        {
            const Hand& hand = *(left ? rig.human->m_LeftHand : rig.human->m_RightHand).Get();
            // Both branches are lvalues of one type, so the pointer refers into pose itself and
            // not into a temporary copy.
            const float* dof = (left ? pose.m_LeftHandPose : pose.m_RightHandPose).m_DoFArray;
            for (int finger = 0; finger < kFingerCount; ++finger)
            {
                float4 back;
                SkeletonGetMuscles(back, skeleton, *local, hand.m_HandBoneIndex[3 * finger]);
                // A finger has four values: 0 is the proximal bend (z), 1 the spread (y), 2 and 3
                // the bends of the other two phalanges. Phalanx 2 of finger 1 is therefore 4 + 1 +
                // 2 = 7.
                worst = std::max({worst, std::fabs(back.y - dof[4 * finger + 1]), std::fabs(back.z - dof[4 * finger])});
                for (int phalanx = 1; phalanx < kPhalanxCount; ++phalanx)
                {
                    SkeletonGetMuscles(back, skeleton, *local, hand.m_HandBoneIndex[3 * finger + phalanx]);
                    worst = std::max(worst, std::fabs(back.z - dof[4 * finger + 1 + phalanx]));
                }
            }
        }
    }
    EXPECT_LT(worst, 1e-4f);
}
}  // namespace
