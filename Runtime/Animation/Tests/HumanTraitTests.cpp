// The human model's extended bone and muscle spaces, and the avatar's answers and edits about one
// bone's rotation frame.

#include <gtest/gtest.h>

#include <cmath>

#include "AvatarBuilderFixture.h"
#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

using kelvara::float4;

// Checks both directions of the mapping at chosen points, then a full round trip over the muscles.
// Bones run from 0 to 53 and muscles from 0 to 91; a pair without a muscle, and any bone, axis or
// muscle tried here outside its range, answers -1.
TEST(HumanTraitTest, BonesAndMusclesMapOntoEachOther)
{
    struct BoneCase
    {
        int bone, axis, muscle;
    };
    // Bone 24 shows that axis order and muscle order differ: its axis 2 is muscle 52 and its axis
    // 1 is muscle 53, while axis 0 has none. The last four rows step just outside the bone range
    // and the axis range.
    const BoneCase bones[] = {{0, 0, -1}, {0, 1, -1}, {0, 2, -1}, {7, 0, 2},    {24, 0, -1}, {24, 1, 53},
                              {24, 2, 52}, {25, 2, 54}, {26, 2, 55}, {42, 2, 76}, {53, 2, 91}, {53, 1, -1},
                              {-1, 0, -1}, {54, 0, -1}, {1, 3, -1},  {1, -1, -1}};
    for (const BoneCase& c : bones)
    {
        SCOPED_TRACE(testing::Message() << c.bone << ", " << c.axis);
        EXPECT_EQ(c.muscle, HumanTrait::MuscleFromBone(c.bone, c.axis));
    }
    const std::pair<int, int> muscles[] = {{91, 53}, {92, -1}, {-1, -1}, {25, 19}, {53, 24}, {52, 24}, {72, 39}, {0, 7}};
    for (const auto& c : muscles)
        EXPECT_EQ(c.second, HumanTrait::BoneFromMuscle(c.first)) << c.first;
    // Every muscle sits on exactly one axis of its bone.
    for (int muscle = 0; muscle < HumanTrait::kMuscleCount; ++muscle)
    {
        const int bone = HumanTrait::BoneFromMuscle(muscle);
        // Stops the test at a muscle without a bone, since -1 would otherwise go on into
        // MuscleFromBone and blur the failure.
        ASSERT_NE(-1, bone) << muscle;
        EXPECT_EQ(muscle, HumanTrait::MuscleFromBone(bone, HumanTrait::AxisOfMuscle(muscle))) << muscle;
    }
}

// Pins the tables by index. Callers address bones and muscles by number, so an entry inserted in
// the middle would shift the later ones and show up here.
TEST(HumanTraitTest, NamesRequiredBonesParentsAndDefaults)
{
    const std::vector<std::string>& bones = HumanTrait::BoneNames();
    const std::vector<std::string>& muscles = HumanTrait::MuscleNames();
    // The sizes are asserted, not just expected, because the lines below index up to 53 and 91.
    ASSERT_EQ(54u, bones.size());
    ASSERT_EQ(92u, muscles.size());
    EXPECT_EQ("Hips", bones[0]);
    EXPECT_EQ("Jaw", bones[23]);
    EXPECT_EQ("Left Thumb Proximal", bones[24]);
    // Finger bones follow the body bones, three to a finger from 24 on the left: the second
    // finger's middle bone is 24 + 3 + 1 = 28.
    EXPECT_EQ("Left Index Intermediate", bones[28]);
    EXPECT_EQ("Right Little Distal", bones[53]);
    EXPECT_EQ("Spine Front-Back", muscles[0]);
    EXPECT_EQ("Left Thumb 1 Stretched", muscles[52]);
    EXPECT_EQ("Left Thumb Spread", muscles[53]);
    EXPECT_EQ("Right Thumb 1 Stretched", muscles[72]);
    EXPECT_EQ("Right Little 3 Stretched", muscles[91]);

    EXPECT_EQ(15, HumanTrait::RequiredBoneCount());
    for (int bone : {0, 1, 7, 10, 18})
        EXPECT_TRUE(HumanTrait::RequiredBone(bone)) << bone;
    // The finger bones tried here are optional, and a number outside the table counts as not
    // required.
    for (int bone : {-1, 8, 9, 11, 19, 23, 24, 53, 54})
        EXPECT_FALSE(HumanTrait::RequiredBone(bone)) << bone;

    // The first bone of a finger hangs from its hand, 17 on the left and 18 on the right, and the
    // others from the bone before them. The root and numbers outside the table have parent -1.
    const std::pair<int, int> parents[] = {{0, -1}, {7, 0}, {9, 8}, {13, 11}, {19, 5}, {23, 10}, {24, 17},
                                           {25, 24}, {26, 25}, {27, 17}, {39, 18}, {53, 52}, {54, -1}, {-1, -1}};
    for (const auto& c : parents)
        EXPECT_EQ(c.second, HumanTrait::GetParentBone(c.first)) << c.first;

    EXPECT_EQ(-90.0f, HumanTrait::GetMuscleDefaultMin(18));
    EXPECT_EQ(50.0f, HumanTrait::GetMuscleDefaultMax(18));
    // Finger muscles take 20 numbers a hand, 52 to 71 and 72 to 91, so 53 and 73 are the same
    // muscle on the two sides and share a limit.
    EXPECT_EQ(-25.0f, HumanTrait::GetMuscleDefaultMin(53));
    EXPECT_EQ(-25.0f, HumanTrait::GetMuscleDefaultMin(73));
    EXPECT_EQ(35.0f, HumanTrait::GetMuscleDefaultMax(54));
    EXPECT_EQ(-7.5f, HumanTrait::GetMuscleDefaultMin(61));
    // One past the last muscle and one before the first both answer zero.
    EXPECT_EQ(0.0f, HumanTrait::GetMuscleDefaultMin(92));
    EXPECT_EQ(0.0f, HumanTrait::GetMuscleDefaultMax(-1));
}

namespace
{
// Unit quaternion for a turn of angle radians about one axis, 0 for x, 1 for y and anything else
// for z. A turn of 0.3 about y gives about (0, 0.1494, 0, 0.9888).
float4 AxisAngle(int axis, float angle)
{
    float4 q{0, 0, 0, std::cos(angle / 2)};
    (axis == 0 ? q.x : (axis == 1 ? q.y : q.z)) = std::sin(angle / 2);
    return q;
}

// Quaternion product a times b, which turns by b first and then by a. The order matters: a child's
// rotation under a parent is Product(parent, local).
float4 Product(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Equal as rotations (q and -q are one).
void ExpectRotation(const float4& expected, const float4& actual, float tolerance = 1e-5f)
{
    // A negative dot product means the two quaternions lie on opposite halves of the sphere, so
    // actual is negated before the lanes are compared. Identity against (0, 0, 0, -1) gives -1 and
    // then matches.
    const float sign = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w < 0
                           ? -1.0f
                           : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, tolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, tolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, tolerance);
    EXPECT_NEAR(expected.w, sign * actual.w, tolerance);
}
}  // namespace

// Gives the Spine a frame so plain that the expected rotations can be worked out by hand, and so
// tests the solver's formulas apart from the avatar builder's own choice of axes.
class AvatarAxesQueryTest : public AvatarBuilderTest
{
protected:
    // A humanoid without fingers whose Spine axes are the identity frame with the given type and limits.
    Avatar* SpineFrameAvatar(uint32_t type, float4 min = {-1, -1, -1, 0}, float4 max = {1, 1, 1, 0},
                             float4 sign = {1, 1, 1, 1})
    {
        kelvara::HumanoidRig rig({}, false);
        kelvara::Skeleton& skeleton = *rig.skeleton;
        // The bone leads to its skeleton node, and the node's axes id to the entry in the axes
        // array. The entry is taken by reference, so the writes below change the rig itself and
        // must come before BuildAvatarConstant.
        kelvara::Axes& axes = skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[rig.Node(kelvara::kSpine)].m_AxesId];
        // Clears what the rig had set up, its pre and post rotations included, so it has to
        // precede the writes of type, limits and sign.
        axes = kelvara::Axes();
        axes.m_Type = type;
        axes.m_Limit.m_Min = min;
        axes.m_Limit.m_Max = max;
        axes.m_Sgn = sign;
        Avatar* avatar = NewAvatar();
        avatar->SetAvatarConstant(*rig.BuildAvatarConstant(), {});
        return avatar;
    }
};

// Runs the same rotations through the four axes types. A turn about x is twist and vanishes, while
// turns about y and z are swing and come back unchanged as long as they stay inside the limits.
TEST_F(AvatarAxesQueryTest, PostQTakesTheTwistOffAndKeepsTheSwing)
{
    const float4 identity{0, 0, 0, 1};
    for (uint32_t type : {0u, 1u, 2u, 3u})
    {
        SCOPED_TRACE(type);
        Avatar* avatar = SpineFrameAvatar(type);
        ExpectRotation(identity, avatar->GetZYPostQ(kelvara::kSpine, identity, AxisAngle(0, 0.3f)));
        ExpectRotation(AxisAngle(1, 0.3f), avatar->GetZYPostQ(kelvara::kSpine, identity, AxisAngle(1, 0.3f)));
        ExpectRotation(AxisAngle(2, -0.4f), avatar->GetZYPostQ(kelvara::kSpine, identity, AxisAngle(2, -0.4f)));
        // Under a parent rotation the result is the swing put back under it.
        const float4 parent = AxisAngle(2, 0.5f);
        ExpectRotation(Product(parent, AxisAngle(1, 0.3f)),
                       avatar->GetZYPostQ(kelvara::kSpine, parent, Product(parent, AxisAngle(1, 0.3f))));
        ExpectRotation(parent, avatar->GetZYPostQ(kelvara::kSpine, parent, Product(parent, AxisAngle(0, 0.7f))));

        // With the lower y limit at 0, a turn of -0.3 about y has no room and is clamped to none
        // at all.
        Avatar* closed = SpineFrameAvatar(type, {-1, 0, -1, 0});
        const float4 result = closed->GetZYPostQ(kelvara::kSpine, identity, AxisAngle(1, -0.3f));
        EXPECT_NEAR(0.0f, result.y, 1e-6f);
        ExpectRotation(identity, result);

        // Type 3 takes the limit-normalised values as angles; 1 and 2 cancel the limits.
        Avatar* narrow = SpineFrameAvatar(type, {-1, -0.5f, -1, 0}, {1, 0.5f, 1, 0});
        // The y limit is 0.5, so a turn of 0.2 normalises to 0.2 / 0.5 = 0.4. Type 3 uses that 0.4
        // as the angle, while types 1 and 2 multiply by 0.5 again and return to 0.2.
        if (type == 3)
            ExpectRotation(AxisAngle(1, 0.4f), narrow->GetZYPostQ(kelvara::kSpine, identity, AxisAngle(1, 0.2f)));
        else if (type != 0)
            ExpectRotation(AxisAngle(1, 0.2f), narrow->GetZYPostQ(kelvara::kSpine, identity, AxisAngle(1, 0.2f)));
    }
}

// A half turn has w = 0, where a half-angle tangent such as y / w has no finite value. The result
// must still be a usable rotation.
TEST_F(AvatarAxesQueryTest, PostQOfAHalfTurnStaysFinite)
{
    // Limits of 4 radians leave room for the half turn of about 3.14, so clamping plays no part in
    // the result.
    Avatar* avatar = SpineFrameAvatar(0, {-4, -4, -4, 0}, {4, 4, 4, 0});
    const float4 result = avatar->GetZYPostQ(kelvara::kSpine, {0, 0, 0, 1}, {0, 1, 0, 0});
    for (float lane : {result.x, result.y, result.z, result.w})
        EXPECT_TRUE(std::isfinite(lane));
    // The sign is dropped because (0, 1, 0, 0) and its negative are the same half turn.
    EXPECT_NEAR(1.0f, std::fabs(result.y), 1e-5f);
}

TEST_F(AvatarAxesQueryTest, RollBuildsTheSwingFromHalfAngleTangents)
{
    const float x = 0.5f;
    // A rational approximation of the tangent. The muscle value 1 with a limit of 1 means an angle
    // of 1 radian, so x is half of that and h comes to about 0.5463.
    const float h = (x - 0.0957823f * x * x * x) / (1 - 0.4291162f * x * x + 0.0097099f * x * x * x * x);
    EXPECT_NEAR(std::tan(0.5f), h, 1e-4f);
    // Scales (0, h, 0, 1) to unit length, giving about (0, 0.4794, 0, 0.8776), the sine and cosine
    // of 0.5.
    const float n = std::sqrt(1 + h * h);
    for (uint32_t type : {1u, 3u})
    {
        SCOPED_TRACE(type);
        Avatar* avatar = SpineFrameAvatar(type);
        ExpectRotation({0, 0, 0, 1}, avatar->GetZYRoll(kelvara::kSpine, {0, 0, 0, 0}));
        ExpectRotation({0, h / n, 0, 1 / n}, avatar->GetZYRoll(kelvara::kSpine, {0, 1, 0, 0}), 1e-6f);
        // A sign of -1 on y turns the same muscle value the other way, and the angle keeps its
        // size.
        Avatar* flipped = SpineFrameAvatar(type, {-1, -1, -1, 0}, {1, 1, 1, 0}, {1, -1, 1, 1});
        ExpectRotation({0, -h / n, 0, 1 / n}, flipped->GetZYRoll(kelvara::kSpine, {0, 1, 0, 0}), 1e-6f);
    }
    // Twist and swing together: (hx, hy + hx hz, hz - hx hy, 1).
    Avatar* avatar = SpineFrameAvatar(1);
    // The expected value is the swing (0, h, h, 1) times the twist (h, 0, 0, 1), in the order of
    // Product. With h near 0.5463 that is about (0.546, 0.845, 0.248, 1) before m, about 1.44,
    // scales it to unit length.
    const float4 q = avatar->GetZYRoll(kelvara::kSpine, {1, 1, 1, 0});
    const float m = std::sqrt(h * h + (h + h * h) * (h + h * h) + (h - h * h) * (h - h * h) + 1);
    ExpectRotation({h / m, (h + h * h) / m, (h - h * h) / m, 1 / m}, q, 1e-6f);
}

// Asks about bones outside the range and about finger bones, on an avatar that was given no
// constant and on a rig built without fingers. Both must answer with zero length, no rotation and
// signs of one.
TEST_F(AvatarAxesQueryTest, BonesWithoutAxesAnswerNeutrally)
{
    Avatar* empty = NewAvatar();
    Avatar* rig = SpineFrameAvatar(1);
    for (Avatar* avatar : {empty, rig})
        for (int bone : {-1, 24, 53, 54})
        {
            SCOPED_TRACE(bone);
            EXPECT_EQ(0.0f, avatar->GetAxisLength(bone));
            ExpectRotation({0, 0, 0, 1}, avatar->GetPreRotation(bone));
            ExpectRotation({0, 0, 0, 1}, avatar->GetPostRotation(bone));
            ExpectRotation({0, 0, 0, 1}, avatar->GetZYPostQ(bone, {0, 0, 0, 1}, AxisAngle(1, 0.3f)));
            ExpectRotation({0, 0, 0, 1}, avatar->GetZYRoll(bone, {0, 1, 0, 0}));
            const float4 sign = avatar->GetLimitSign(bone);
            EXPECT_EQ(1.0f, sign.x * sign.y * sign.z);
            // With lanes of 1 or -1, a sum of 3 is reached only when all three are 1.
            EXPECT_EQ(3.0f, sign.x + sign.y + sign.z);
            // Has no check of its own: the call just has to return. Bones -1 and 54 pass muscle
            // -1, while 24 and 53 pass the real muscles 52 and 91, which have no axes here.
            avatar->SetMuscleMinMax(HumanTrait::MuscleFromBone(bone, 2), -5, 5);
            EXPECT_FALSE(HumanTrait::HasCollider(*avatar, bone));
        }
    EXPECT_FALSE(HumanTrait::HasCollider(*empty, 0));
    EXPECT_TRUE(HumanTrait::HasCollider(*rig, 0));
    EXPECT_FALSE(HumanTrait::HasCollider(*rig, 30));
    // Setting a parameter must not bring a constant into being on an avatar that has none.
    empty->SetParameter(0, 1);
    EXPECT_FALSE(empty->IsValid());
}

// Compares the avatar's answers with the axes stored in its constant, then edits limits and
// parameters and checks that the neighbouring values stay put.
TEST_F(AvatarAxesQueryTest, QueriesReadTheBuiltAxesAndEditsChangeOnlyTheirPart)
{
    Avatar* avatar = BuildHuman(*Figure(), Describe());
    const kelvara::Skeleton& skeleton = *avatar->GetAvatarConstant()->m_Human.Get()->m_Skeleton.Get();
    const kelvara::Axes& arm =
        skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[avatar->GetHumanSkeletonIndex(kelvara::kLeftLowerArm)].m_AxesId];
    EXPECT_NEAR(0.25f, avatar->GetAxisLength(kelvara::kLeftLowerArm), 1e-5f);
    EXPECT_EQ(arm.m_Length, avatar->GetAxisLength(kelvara::kLeftLowerArm));
    ExpectRotation(arm.m_PreQ, avatar->GetPreRotation(kelvara::kLeftLowerArm));
    ExpectRotation(arm.m_PostQ, avatar->GetPostRotation(kelvara::kLeftLowerArm));
    const float4 sign = avatar->GetLimitSign(kelvara::kLeftLowerArm);
    EXPECT_EQ(arm.m_Sgn.x, sign.x);
    EXPECT_EQ(arm.m_Sgn.z, sign.z);

    const kelvara::Axes& spine =
        skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[avatar->GetHumanSkeletonIndex(kelvara::kSpine)].m_AxesId];
    // A copy by value, whereas spine refers into the avatar's constant and shows the edit made
    // next.
    const kelvara::Limit before = spine.m_Limit;
    // Muscle 0 sits on the Spine's z axis. Limits are given in degrees and stored in radians, so
    // -10 and 20 become about -0.1745 and 0.3491, and x and y keep their limits.
    avatar->SetMuscleMinMax(0, -10, 20);
    EXPECT_NEAR(-10 * 0.0174532924f, spine.m_Limit.m_Min.z, 1e-7f);
    EXPECT_NEAR(20 * 0.0174532924f, spine.m_Limit.m_Max.z, 1e-7f);
    EXPECT_EQ(before.m_Min.x, spine.m_Limit.m_Min.x);
    EXPECT_EQ(before.m_Min.y, spine.m_Limit.m_Min.y);
    EXPECT_EQ(before.m_Max.x, spine.m_Limit.m_Max.x);
    EXPECT_EQ(before.m_Max.y, spine.m_Limit.m_Max.y);

    const kelvara::Human& human = *avatar->GetAvatarConstant()->m_Human.Get();
    // Listed in the order of the parameter numbers, so the index here is the number given to
    // SetParameter.
    const float* fields[] = {&human.m_ArmTwist,   &human.m_ForeArmTwist, &human.m_UpperLegTwist, &human.m_LegTwist,
                             &human.m_ArmStretch, &human.m_LegStretch,   &human.m_FeetSpacing};
    for (int parameter = 0; parameter < 7; ++parameter)
    {
        // Each parameter gets its own value, from 0.125 to 0.875, so a write to the wrong field
        // shows. Eighths are exact in a float, which allows an exact comparison.
        avatar->SetParameter(parameter, 0.125f * float(parameter + 1));
        EXPECT_EQ(0.125f * float(parameter + 1), *fields[parameter]) << parameter;
    }
    // Numbers on either side of the range are ignored, and the loop after them confirms that none
    // of the seven fields moved.
    avatar->SetParameter(7, 9);
    avatar->SetParameter(-1, 9);
    for (int parameter = 0; parameter < 7; ++parameter)
        EXPECT_EQ(0.125f * float(parameter + 1), *fields[parameter]) << parameter;
}
