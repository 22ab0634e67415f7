/*
 * Checks the building blocks of human IK one at a time: the two-bone limb solver, limb stretching,
 * aiming a joint at a target, and converting rotations between a node and its axes frame. The limb
 * tests share a fixture whose Solve() changes the local pose and then rebuilds the global one, so
 * positions read afterwards follow from the local rotations. The remaining tests build small
 * inputs by hand, which lets the expected angles and positions be worked out on paper.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Human/HumanIK.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

// The rig's left arm, straight out in its T-pose.
class LimbIKTest : public testing::Test
{
protected:
    // Tests also call this directly to get the T-pose back. That creates new poses from the same
    // rig, so the joint indices keep their meaning while m_Local and m_Global point to new
    // storage.
    void SetUp() override
    {
        const Skeleton& skeleton = *m_Rig.human->m_Skeleton.Get();
        m_Local = CreateSkeletonPose(skeleton, m_Rig.allocator);
        m_Global = CreateSkeletonPose(skeleton, m_Rig.allocator);
        SkeletonPoseCopy(*m_Rig.human->m_SkeletonPose.Get(), *m_Local);
        SkeletonPoseComputeGlobal(skeleton, *m_Local, *m_Global);
        m_Top = m_Rig.Node(kLeftUpperArm);
        m_Middle = m_Rig.Node(kLeftLowerArm);
        m_End = m_Rig.Node(kLeftHand);
    }
    Float4 Global(int32_t node) const { return Load(m_Global->m_X.Get()[node].t); }
    // Full reach of the limb, as the sum of its two segment lengths. It is measured in the global
    // pose, so that pose has to be current.
    float Length() const
    {
        const Float4 a = Global(m_Middle) - Global(m_Top), b = Global(m_End) - Global(m_Middle);
        return std::sqrt(Dot3(a, a)) + std::sqrt(Dot3(b, b));
    }
    void Solve(Float4 goal, float weight)
    {
        TwoBoneIK(*m_Rig.human->m_Skeleton.Get(), m_Top, m_Middle, m_End, ToFloat4(goal), weight, *m_Local, *m_Global);
        // Refreshes the global pose from the solved local one, so Global() reports where the
        // joints really end up.
        SkeletonPoseComputeGlobal(*m_Rig.human->m_Skeleton.Get(), *m_Local, *m_Global);
    }
    static float Distance(Float4 a, Float4 b)
    {
        const Float4 d = a - b;
        return std::sqrt(Dot3(d, d));
    }

    HumanoidRig m_Rig;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
    int32_t m_Top = -1, m_Middle = -1, m_End = -1;
};

TEST_F(LimbIKTest, AReachableGoalIsReachedAndWeightsOutsideZeroToOneClamp)
{
    // The straight T-pose arm must bend: about the forearm's own z axis.
    const Float4 top = Global(m_Top);
    // The offset is 0.6 of the reach plus 0.1 and 0.25 on the other axes, which stays within full
    // reach for an arm longer than about 0.34.
    const Float4 goal = top + Float4{0.6f * Length(), 0.1f, 0.25f, 0};
    for (float weight : {1.0f, 1.5f})
    {
        SetUp();
        Solve(goal, weight);
        EXPECT_LT(Distance(goal, Global(m_End)), 1e-4f) << weight;
    }
    SetUp();
    const Float4 before = Global(m_End);
    // A negative weight counts as 0, so the hand must stay where it was even though the goal is
    // reachable.
    Solve(goal, -0.5f);
    EXPECT_LT(Distance(before, Global(m_End)), 1e-6f);
}

TEST_F(LimbIKTest, AnUnreachableGoalPointsTheLimbStraightAtIt)
{
    const Float4 top = Global(m_Top);
    // At least one and a half times the arm's reach away, so the limb can only point at it.
    const Float4 goal = top + Float4{0, -1.5f * Length(), 0.3f, 0};
    Solve(goal, 1);
    const Float4 toEnd = Global(m_End) - top, toGoal = goal - top;
    const float cosine = Dot3(toEnd, toGoal) / std::sqrt(Dot3(toEnd, toEnd) * Dot3(toGoal, toGoal));
    EXPECT_NEAR(1.0f, cosine, 1e-5f);
    // The hand ends at full reach: the arm is straight and its segments have not been lengthened
    // to get closer.
    EXPECT_NEAR(Length(), std::sqrt(Dot3(toEnd, toEnd)), 1e-4f);
}

TEST_F(LimbIKTest, AZeroLengthSegmentLeavesTheLimb)
{
    // Puts the hand on the elbow, which gives the lower segment zero length. The elbow angle is
    // then undefined, and the solver is expected to leave the limb instead of dividing by that
    // length.
    m_Local->m_X.Get()[m_End].t = float4{0, 0, 0, 0};
    SkeletonPoseComputeGlobal(*m_Rig.human->m_Skeleton.Get(), *m_Local, *m_Global);
    const float4 before = m_Local->m_X.Get()[m_Middle].q;
    Solve(Global(m_Top) + Float4{0.1f, 0.1f, 0.1f, 0}, 1);
    const float4 after = m_Local->m_X.Get()[m_Middle].q;
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.w, after.w);
    EXPECT_TRUE(std::isfinite(Global(m_End)[0]));
}

TEST_F(LimbIKTest, StretchGrowsTheLimbNearFullReach)
{
    struct Case
    {
        float distance, factor;
    };
    const float length = Length();
    const float4 middle = m_Local->m_X.Get()[m_Middle].t, end = m_Local->m_X.Get()[m_End].t;
    // With a stretch of 0.1 the factors follow 1 + 0.1 × t², where t = (distance - 0.9) / 0.2,
    // held between 0 and 1. At 0.95, t is 0.25 and the factor 1.00625; at 1.0, t is 0.5 and the
    // factor 1.025; at 1.25, t is capped and the factor is 1.1.
    for (const Case& c : {Case{0.9f, 1}, Case{0.95f, 1.00625f}, Case{1.0f, 1.025f}, Case{1.25f, 1.1f}})
    {
        // The stretch is written into the local translations, so they are put back before each
        // case or the factors would multiply up.
        m_Local->m_X.Get()[m_Middle].t = middle;
        m_Local->m_X.Get()[m_End].t = end;
        const Float4 target = Global(m_Top) + Float4{0, 0, c.distance * length, 0};
        LimbStretch(m_Top, m_Middle, m_End, ToFloat4(target), 0.1f, *m_Local, *m_Global);
        EXPECT_NEAR(c.factor * middle.x, m_Local->m_X.Get()[m_Middle].t.x, 1e-5f) << c.distance;
        EXPECT_NEAR(c.factor * end.x, m_Local->m_X.Get()[m_End].t.x, 1e-5f) << c.distance;
    }
}
}  // namespace

namespace
{
TEST(StraightLimbTest, AStraightLimbBendsAboutItsMiddleBonesZAxis)
{
    memory::ChainedAllocator allocator{4096};
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    // A chain of three nodes one unit apart along x. Node 0 is the root, so parents are set from
    // node 1 on.
    for (int32_t i = 1; i < 3; ++i)
    {
        skeleton->m_Node.Get()[i].m_ParentId = i - 1;
        local->m_X.Get()[i].t = float4{1, 0, 0, 0};
    }
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    // The goal is sqrt(1.44 + 0.25) = 1.3 from the root, within the reach of 2. A straight limb
    // has no bend plane of its own; bending about z keeps it in the xy plane, where the goal lies.
    TwoBoneIK(*skeleton, 0, 1, 2, float4{1.2f, 0.5f, 0, 0}, 1, *local, *global);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    const float4 end = global->m_X.Get()[2].t;
    EXPECT_NEAR(1.2f, end.x, 1e-4f);
    EXPECT_NEAR(0.5f, end.y, 1e-4f);
    EXPECT_NEAR(0.0f, end.z, 1e-4f);
}
}  // namespace

namespace
{
// A joint below a head that looks along +y, aimed at a point off to the side.
TEST(AimVectorTest, TheLookPointTurnsOntoTheTargetByTheWeight)
{
    xform joint;
    joint.t = float4{0, -1, 0, 0};
    const float4 origin{0, 1, 0, 0}, frame{0, 0, 0, 1}, axis{0, 1, 0, 0}, target{1, 1, 0, 0};
    // Look point: the origin moved back by its distance to the target, 1.
    const Float4 look = Float4{0, 0, 0, 0} - Load(joint.t), toTarget = Load(target) - Load(joint.t);
    // The joint is at (0, -1, 0), so the look point is (0, 1, 0) from it and the target (1, 2, 0).
    // The angle between those two has a tangent of 1/2, about 0.464 radians.
    const float angle = std::atan2(1.0f, 2.0f);
    struct Case
    {
        float weight, turned;
    };
    // The weight scales the tangent of the half angle, not the angle itself. For 0.5 that gives
    // about 0.235 radians, slightly more than half of 0.464.
    for (const Case& c : {Case{1, angle}, Case{0.5f, 2 * std::atan(0.5f * std::tan(angle / 2))}, Case{0, 0}})
    {
        float4 q;
        // Both directions lie in the xy plane, so the turn is purely about z and only the z lane
        // of the weight matters.
        HumanAimVector(q, joint, origin, frame, axis, target, float4{0, 0, c.weight, 0});
        const Float4 turned = Rotate(Load(q), look);
        EXPECT_NEAR(c.turned, std::acos(Dot3(turned, look) / Dot3(look, look)), 1e-5f) << c.weight;
        // About the axis that carries the look point toward the target.
        if (c.weight > 0)
        {
            EXPECT_GT(Dot3(Cross(look, toTarget), Float4{q.x, q.y, q.z, 0}), 0.0f);
        }
    }
}

TEST(AimVectorTest, ALookPointOrTargetOnTheJointTurnsNothing)
{
    xform joint;
    const float4 frame{0, 0, 0, 1}, axis{0, 1, 0, 0};
    float4 q;
    // The look point (0, 1, 0) - 1 × (0, 1, 0) falls on the joint.
    HumanAimVector(q, joint, float4{0, 1, 0, 0}, frame, axis, float4{1, 1, 0, 0}, float4{1, 1, 1, 1});
    // Exactly 1, because the function has to write the identity itself when there is no direction
    // to turn from.
    EXPECT_EQ(1.0f, q.w);
    // The target on the joint, the look point (0, 2, 0) - 2 × (1, 0, 0) away from it.
    HumanAimVector(q, joint, float4{0, 2, 0, 0}, frame, float4{1, 0, 0, 0}, float4{0, 0, 0, 0}, float4{1, 1, 1, 1});
    EXPECT_EQ(1.0f, q.w);
    EXPECT_EQ(0.0f, q.x);
}
}  // namespace

namespace
{
TEST(AxesRotationTest, NodeAndAxesFrameRotationsAreInverse)
{
    HumanoidRig rig;
    const int32_t node = rig.Node(kLeftLowerArm);
    const Axes& axes = *GetNodeAxes(*rig.human->m_Skeleton.Get(), node);
    // If the axes rotation were the identity, both conversions would return their input and the
    // test would prove nothing.
    ASSERT_LT(std::fabs(axes.m_PostQ.w), 0.9999f);  // a frame of its own
    const float4 q = ToFloat4(Normalize(Float4{0.2f, -0.4f, 0.1f, 0.9f}));
    const float4 inAxes = HumanGetAxesRotation(*rig.human, node, q);
    // Going into the axes frame multiplies the node's rotation by the axes' post-rotation on the
    // right; the way back has to undo exactly that.
    const Float4 expected = Normalize(Multiply(Load(q), Load(axes.m_PostQ)));
    EXPECT_NEAR(expected[0], inAxes.x, 1e-6f);
    EXPECT_NEAR(expected[3], inAxes.w, 1e-6f);
    const float4 back = HumanGetNodeRotation(*rig.human, node, inAxes);
    EXPECT_NEAR(1.0f, std::fabs(Dot(Load(back), Load(q))), 1e-6f);
}
}  // namespace
