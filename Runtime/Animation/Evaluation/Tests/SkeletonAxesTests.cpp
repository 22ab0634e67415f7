/*
 * Checks the conversion between a bone's local rotation and its three muscle values, the swing
 * alignment of two rotations, and the setup of a bone's axes from a T-pose. The first fixture
 * gives node 1 an axes entry with limits of one radian, so a muscle value equals an angle until a
 * test changes the limits. Its helpers write a rotation or muscle values into the shared pose and
 * read muscles back. The second fixture extends it with three nodes and global transforms, and
 * lets SkeletonSetupAxes fill the axes from a row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

namespace
{
using namespace kelvara;

// Unit quaternion for a turn of angle radians about x, y or z (axis 0 to 2). An axis of 3 would
// overwrite w.
Float4 AxisAngle(int axis, float angle)
{
    Float4 q{0, 0, 0, std::cos(0.5f * angle)};
    q[axis] = std::sin(0.5f * angle);
    return q;
}

bool Finite(const float4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// A root and one child bone whose axes the cases set; the root has none.
class SkeletonAxesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(2, 1, allocator);
        skeleton->m_Node.Get()[1].m_ParentId = 0;
        // Node 0 keeps the axes ID -1 from CreateSkeleton, which gives the tests a node without
        // axes.
        skeleton->m_Node.Get()[1].m_AxesId = 0;
        pose = CreateSkeletonPose(*skeleton, allocator);
        pose->m_X.Get()[0] = xform();
        pose->m_X.Get()[1] = xform();
        SetLimits(-1, 1);
    }
    // Looks the entry up through skeleton at each call, so it follows the derived fixture when
    // that replaces the skeleton.
    Axes& axes() { return skeleton->m_AxesArray.Get()[0]; }
    void SetLimits(float min, float max)
    {
        axes().m_Limit.m_Min = {min, min, min, 0};
        axes().m_Limit.m_Max = {max, max, max, 0};
    }
    float4 Muscles(Float4 rotation)
    {
        Store(pose->m_X.Get()[1].q, rotation);
        float4 result;
        SkeletonGetMuscles(result, *skeleton, *pose, 1);
        return result;
    }
    float4 RoundTrip(const float4& values)
    {
        SkeletonSetMuscles(*skeleton, *pose, values, 1);
        float4 result;
        SkeletonGetMuscles(result, *skeleton, *pose, 1);
        return result;
    }

    memory::ChainedAllocator allocator{4096};
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;
};

TEST_F(SkeletonAxesTest, SingleAxisRotationGivesItsAngleInEveryForm)
{
    for (uint32_t type : {1u, 2u, 3u, 0u})
        for (int axis = 0; axis < 3; ++axis)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " axis " << axis);
            axes().m_Type = type;
            // A turn about one axis has no order of rotations to disagree on, so the forms must
            // give the same angle; w stays 0.
            const float4 m = Muscles(AxisAngle(axis, 0.5f));
            const float* lanes = &m.x;
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_NEAR(lane == axis ? 0.5f : 0.0f, lanes[lane], 1e-5f);
        }
}

TEST_F(SkeletonAxesTest, LimitsScaleEachSideAndSignsSwapThem)
{
    axes().m_Type = 1;
    SetLimits(-2, 4);
    // A positive angle is divided by the maximum, 0.6 / 4 = 0.15, and a negative one by the size
    // of the minimum, -0.6 / 2 = -0.3.
    EXPECT_NEAR(0.15f, Muscles(AxisAngle(0, 0.6f)).x, 1e-5f);
    EXPECT_NEAR(-0.3f, Muscles(AxisAngle(0, -0.6f)).x, 1e-5f);
    axes().m_Sgn = {-1, 1, 1, 1};
    // The sign applies before the limit is chosen: 0.6 becomes -0.6 and uses the minimum.
    EXPECT_NEAR(-0.3f, Muscles(AxisAngle(0, 0.6f)).x, 1e-5f);
    EXPECT_NEAR(0.15f, Muscles(AxisAngle(0, -0.6f)).x, 1e-5f);

    // Limits of the wrong sign pass the angle through; zero limits pin it.
    SetLimits(1, -1);
    axes().m_Sgn = {1, 1, 1, 1};
    EXPECT_NEAR(0.6f, Muscles(AxisAngle(2, 0.6f)).z, 1e-5f);
    EXPECT_NEAR(-0.6f, Muscles(AxisAngle(2, -0.6f)).z, 1e-5f);
    SetLimits(0, 0);
    EXPECT_EQ(0.0f, Muscles(AxisAngle(1, 0.6f)).y);
    EXPECT_EQ(0.0f, Muscles(AxisAngle(1, -0.6f)).y);
    // Zero limits turn the values into zero angles, so the rotation is the identity; fabs accepts
    // it as q or -q.
    SkeletonSetMuscles(*skeleton, *pose, float4{0.7f, -0.4f, 0.9f, 0}, 1);
    const float4& q = pose->m_X.Get()[1].q;
    EXPECT_NEAR(1.0f, std::fabs(q.w), 1e-6f);
}

TEST_F(SkeletonAxesTest, TypeThreeAtTheYPoleFoldsZIntoX)
{
    axes().m_Type = 3;
    const float a0 = 0.3f, a2 = 0.2f;
    for (float a1 : {float(M_PI / 2), float(-M_PI / 2)})
    {
        SCOPED_TRACE(a1);
        // With y at a quarter turn, x and z turn about the same line and just their combination
        // can be read: 0.3 - 0.2 = 0.1 at the positive pole and 0.3 + 0.2 = 0.5 at the negative
        // one. The result goes into x, and z is set to 0.
        const Float4 q = Multiply(Multiply(AxisAngle(2, a2), AxisAngle(1, a1)), AxisAngle(0, a0));
        const float4 m = Muscles(q);
        EXPECT_NEAR(a1, m.y, 1e-5f);
        EXPECT_EQ(0.0f, m.z);
        EXPECT_NEAR(a1 > 0 ? a0 - a2 : a0 + a2, m.x, 1e-4f);
    }
}

TEST_F(SkeletonAxesTest, HalfTurnInThePlainFormIsPi)
{
    axes().m_Type = 0;
    // A half turn has w = 0, where a ratio by w would break down. Both +pi and -pi describe it,
    // hence fabs.
    EXPECT_NEAR(M_PI, std::fabs(Muscles(Float4{1, 0, 0, 0}).x), 1e-5f);
    EXPECT_NEAR(M_PI, std::fabs(Muscles(Float4{0, 0, 1, 0}).z), 1e-5f);
}

TEST_F(SkeletonAxesTest, SetThenGetReturnsTheValues)
{
    // A bone frame that is not the identity, asymmetric limits and mixed signs.
    axes().m_PreQ = ToFloat4(Normalize(Float4{0.2f, -0.1f, 0.3f, 1}));
    axes().m_PostQ = ToFloat4(Normalize(Float4{-0.3f, 0.2f, 0.1f, 1}));
    axes().m_Sgn = {-1, 1, -1, 1};
    axes().m_Limit.m_Min = {-0.7f, -0.5f, -1.2f, 0};
    axes().m_Limit.m_Max = {0.9f, 0.6f, 0.8f, 0};
    const float4 values{0.4f, -0.7f, 0.55f, 0};
    for (uint32_t type : {1u, 2u, 0u})
    {
        SCOPED_TRACE(type);
        axes().m_Type = type;
        const float4 back = RoundTrip(values);
        EXPECT_NEAR(values.x, back.x, 1e-5f);
        EXPECT_NEAR(values.y, back.y, 1e-5f);
        EXPECT_NEAR(values.z, back.z, 1e-5f);
        EXPECT_EQ(0.0f, back.w);
    }
    // Type 3 sets radians directly but reads through the limits.
    axes().m_Type = 3;
    SetLimits(-2, 2);
    // 0.8 goes in as radians and comes out divided by the limit: 0.8 / 2 = 0.4. With the limits of
    // one radian below, both units agree and the same numbers come back.
    EXPECT_NEAR(0.4f, RoundTrip(float4{0.8f, 0, 0, 0}).x, 1e-5f);
    SetLimits(-1, 1);
    const float4 back = RoundTrip(float4{0.3f, -0.5f, 0.2f, 0});
    EXPECT_NEAR(0.3f, back.x, 1e-5f);
    EXPECT_NEAR(-0.5f, back.y, 1e-5f);
    EXPECT_NEAR(0.2f, back.z, 1e-5f);
}

TEST_F(SkeletonAxesTest, NodeWithoutAxesUsesTheTangentForm)
{
    pose->m_X.Get()[0].q = ToFloat4(AxisAngle(1, 0.8f));
    float4 result;
    SkeletonGetMuscles(result, *skeleton, *pose, 0);
    // Without axes a value is the tangent of half the angle, with no limits applied: a turn of 0.8
    // reads as tan(0.4). Setting tan(0.25) below gives a half angle of 0.25.
    EXPECT_NEAR(std::tan(0.4f), result.y, 1e-5f);
    SkeletonSetMuscles(*skeleton, *pose, float4{0, 0, std::tan(0.25f), 0}, 0);
    const float4& q = pose->m_X.Get()[0].q;
    EXPECT_NEAR(std::sin(0.25f), q.z, 1e-5f);
    EXPECT_NEAR(std::cos(0.25f), q.w, 1e-5f);
}

TEST_F(SkeletonAxesTest, AlignSwingAimsTheBoneAxisAndKeepsTwist)
{
    axes().m_PostQ = ToFloat4(Normalize(Float4{0.1f, 0.3f, -0.2f, 1}));
    const Float4 post = Load(axes().m_PostQ);
    const Float4 x{1, 0, 0, 0};
    const float4 a = ToFloat4(Normalize(Float4{0.3f, -0.4f, 0.5f, 0.7f}));
    // b: a different aim with a twist of 0.6 rad about the bone axis.
    const Float4 bFrame = Multiply(AxisAngle(2, 0.9f), AxisAngle(0, 0.6f));
    // The conjugate of post cancels the post that the check multiplies in, so b * post is bFrame.
    float4 b = ToFloat4(Multiply(bFrame, Conjugate(post)));
    SkeletonAlignSwing(*skeleton, a, b, 1);
    const Float4 aimA = Rotate(Multiply(Load(a), post), x);
    const Float4 aimB = Rotate(Multiply(Load(b), post), x);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(aimA[i], aimB[i], 1e-5f);
    // A b that already aims like a keeps its twist of 0.6 about the bone axis unchanged.
    const Float4 aimed = Multiply(Multiply(Load(a), post), AxisAngle(0, 0.6f));
    float4 same = ToFloat4(Multiply(aimed, Conjugate(post)));
    const float4 before = same;
    SkeletonAlignSwing(*skeleton, a, same, 1);
    const float sign = Dot(Load(same), Load(before)) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(before.x, sign * same.x, 1e-5f);
    EXPECT_NEAR(before.y, sign * same.y, 1e-5f);
    EXPECT_NEAR(before.z, sign * same.z, 1e-5f);
    EXPECT_NEAR(before.w, sign * same.w, 1e-5f);

    // A root without axes is left alone.
    float4 untouched{0, 0, 0, 1};
    SkeletonAlignSwing(*skeleton, a, untouched, 0);
    EXPECT_EQ(1.0f, untouched.w);
}

TEST_F(SkeletonAxesTest, AlignSwingTowardTheOppositeAxisTurnsHalfAboutY)
{
    // a's bone axis points along -x: no single shortest arc exists.
    const float4 a{0, 0, 1, 0};
    // b twisted and aimed aside, then b aimed straight along +x (its swing left a half turn too).
    for (const Float4 rotation : {Multiply(AxisAngle(2, 0.5f), AxisAngle(0, 0.4f)), AxisAngle(0, 0.4f)})
    {
        float4 b = ToFloat4(rotation);
        SkeletonAlignSwing(*skeleton, a, b, 1);
        // Opposite axes have a zero cross product, and normalizing that would give NaN, so this
        // stops the case before the aim is compared.
        ASSERT_TRUE(Finite(b));
        const Float4 aim = Rotate(Load(b), Float4{1, 0, 0, 0});
        EXPECT_NEAR(-1.0f, aim[0], 1e-5f);
        EXPECT_NEAR(1.0f, Dot(Load(b), Load(b)), 1e-5f);
    }
}

// Node at (0.3, 1, 0.2) turned about y, target at (0.5, 2.5, -0.4), parent turned about x.
class SkeletonSetupAxesTest : public SkeletonAxesTest
{
protected:
    void SetUp() override
    {
        SkeletonAxesTest::SetUp();
        // Replaces the base skeleton but not the base pose, which still has two nodes. Tests here
        // work on global and their own local poses instead of Muscles and RoundTrip.
        skeleton = CreateSkeleton(3, 1, allocator);
        skeleton->m_Node.Get()[1].m_ParentId = 0;
        skeleton->m_Node.Get()[1].m_AxesId = 0;
        skeleton->m_Node.Get()[2].m_ParentId = 1;
        global = CreateSkeletonPose(*skeleton, allocator);
        for (uint32_t i = 0; i < 3; ++i)
            global->m_X.Get()[i] = xform();
        global->m_X.Get()[0].q = ToFloat4(AxisAngle(0, 0.3f));
        global->m_X.Get()[1].t = {0.3f, 1, 0.2f, 0};
        global->m_X.Get()[1].q = ToFloat4(AxisAngle(1, 0.7f));
        global->m_X.Get()[2].t = {0.5f, 2.5f, -0.4f, 0};
        // Pre-rotation, reference axis, limits in degrees, signs, type and mode. Mode 0 takes the
        // direction from the target node.
        row = {{0, 0, 0, 1}, {0, 0, 1, 0}, {-10, -20, -30, 0}, {40, 50, 60, 0}, {1, -1, 1, 1}, 1, 0};
    }
    // The global x axis of the node's axes frame.
    Float4 FrameX()
    {
        return Rotate(Multiply(Load(global->m_X.Get()[1].q), Load(axes().m_PostQ)), Float4{1, 0, 0, 0});
    }

    SkeletonPose* global = nullptr;
    DefaultAxesRow row;
};

TEST_F(SkeletonSetupAxesTest, NegativeFactorPointsFromTheTargetAndHalvesTheLength)
{
    SkeletonSetupAxes(*skeleton, *global, row, 1, 2, true, -0.5f);
    // Node minus target: (-0.2, -1.5, 0.6), about 1.63 long. The factor's sign picks the direction
    // and its size scales the length, so -0.5 gives about 0.81.
    const Float4 away = Float4{0.3f - 0.5f, 1 - 2.5f, 0.2f + 0.4f, 0};
    const float distance = std::sqrt(Dot3(away, away));
    const Float4 x = FrameX();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(away[i] / distance, x[i], 1e-5f);
    EXPECT_NEAR(0.5f * distance, axes().m_Length, 1e-5f);
    EXPECT_EQ(1u, axes().m_Type);
    EXPECT_NEAR(-20 * 0.0174532924f, axes().m_Limit.m_Min.y, 1e-6f);
    EXPECT_NEAR(60 * 0.0174532924f, axes().m_Limit.m_Max.z, 1e-6f);
    EXPECT_EQ(0.0f, axes().m_Limit.m_Max.w);
    EXPECT_EQ(-1.0f, axes().m_Sgn.y);
    // The T-pose itself reads as zero muscles when the row has no pre-rotation.
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    // The setup folds the parent-relative T-pose frame into m_PreQ, so the local T-pose leaves no
    // rotation to read. Muscles come from local rotations, hence the conversion from global first.
    SkeletonPoseComputeLocal(*skeleton, *global, *local);
    float4 muscles;
    SkeletonGetMuscles(muscles, *skeleton, *local, 1);
    EXPECT_NEAR(0, muscles.x, 1e-5f);
    EXPECT_NEAR(0, muscles.y, 1e-5f);
    EXPECT_NEAR(0, muscles.z, 1e-5f);

    // A positive factor points the other way.
    SkeletonSetupAxes(*skeleton, *global, row, 1, 2, true, 1);
    EXPECT_NEAR(-away[1] / distance, FrameX()[1], 1e-5f);
    EXPECT_NEAR(distance, axes().m_Length, 1e-5f);
}

TEST_F(SkeletonSetupAxesTest, MirroredRowConjugatesThePreRotationAndFlipsSigns)
{
    row.m_PreQ = {0, 0.268f, 0.364f, 1};
    SkeletonSetupAxes(*skeleton, *global, row, 1, 2, true, 1);
    const float4 pre = axes().m_PreQ;
    SkeletonSetupAxes(*skeleton, *global, row, 1, 2, false, 1);
    // The mirrored signs are -1 in all four lanes although the row has -1 in y too, so they are
    // not the row's signs negated.
    EXPECT_EQ((std::vector<float>{-1, -1, -1, -1}),
              (std::vector<float>{axes().m_Sgn.x, axes().m_Sgn.y, axes().m_Sgn.z, axes().m_Sgn.w}));
    const Float4 parent = Load(global->m_X.Get()[0].q);
    const Float4 frame = Multiply(Load(global->m_X.Get()[1].q), Load(axes().m_PostQ));
    // Mirroring conjugates the row's pre-rotation, normalized first because (0, 0.268, 0.364, 1)
    // is longer than one. The parent's conjugate makes the result relative to the parent.
    const Float4 expected = Multiply(Multiply(Conjugate(parent), Conjugate(Normalize(Load(row.m_PreQ)))), frame);
    EXPECT_NEAR(expected[1], axes().m_PreQ.y, 1e-5f);
    EXPECT_NEAR(expected[3], axes().m_PreQ.w, 1e-5f);
    EXPECT_GT(std::fabs(pre.y - axes().m_PreQ.y), 1e-3f);
}

TEST_F(SkeletonSetupAxesTest, FixedDirectionModesIgnoreTheTarget)
{
    const struct
    {
        int mode;
        float x, y, z;
    } cases[] = {{-2, 0, -1, 0}, {-1, -1, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        row.m_Mode = c.mode;
        // An axis between y and z is parallel to none of the tested directions, so the degenerate
        // case stays out of this test.
        row.m_Axis = {0, 1, 1, 0};
        SkeletonSetupAxes(*skeleton, *global, row, 1, 2, true, 1);
        const Float4 x = FrameX();
        EXPECT_NEAR(c.x, x[0], 1e-5f);
        EXPECT_NEAR(c.y, x[1], 1e-5f);
        EXPECT_NEAR(c.z, x[2], 1e-5f);
    }
}

TEST_F(SkeletonSetupAxesTest, DegenerateDirectionsGiveFiniteFrames)
{
    // The bone runs along the reference axis: the least parallel world axis stands in for it.
    row.m_Axis = {0, 0, 1, 0};
    row.m_Mode = 3;
    SkeletonSetupAxes(*skeleton, *global, row, 1, -1, true, 1);
    ASSERT_TRUE(Finite(axes().m_PostQ) && Finite(axes().m_PreQ));
    EXPECT_NEAR(1.0f, FrameX()[2], 1e-5f);

    // A target on the node, and no target at all: the world frame.
    for (int32_t target : {2, -1})
    {
        SCOPED_TRACE(target);
        row.m_Mode = 0;
        // Node and target in one place leave no direction, and the length is 0. Without a target
        // the expected length is 1.
        global->m_X.Get()[2].t = global->m_X.Get()[1].t;
        SkeletonSetupAxes(*skeleton, *global, row, 1, target, true, 1);
        ASSERT_TRUE(Finite(axes().m_PostQ) && Finite(axes().m_PreQ));
        const Float4 x = FrameX();
        EXPECT_NEAR(1.0f, x[0], 1e-5f);
        EXPECT_NEAR(target < 0 ? 1.0f : 0.0f, axes().m_Length, 1e-6f);
    }

    // A node without axes is left alone.
    const float4 before = axes().m_PostQ;
    // Node 2 was given no axes ID, so the entry that node 1 filled must stay as it is.
    SkeletonSetupAxes(*skeleton, *global, row, 2, 1, true, 1);
    EXPECT_EQ(before.x, axes().m_PostQ.x);
}
}  // namespace
