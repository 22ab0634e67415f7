/*
 * Runs the full-body IK solver on a T-posed test rig and checks how weights, hand and foot goals,
 * and look-at targets change the pose. A test fills in the goals and look-at lanes of m_Pose, then
 * Solve() rewrites the local and global poses in place. Expected rotations therefore have to be
 * worked out with Aimed() before solving, while the global pose still holds the starting stance.
 * Where a test recomputes global transforms from local ones afterwards, it measures the local
 * result instead of the global pose the solver left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "Runtime/Animation/Evaluation/Human/HumanIK.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

// The rig in T-pose, facing +z; look targets ahead of and beside the head.
class HumanFullBodyIKTest : public testing::Test
{
protected:
    void SetUp() override { Build({}); }
    // Bones listed in missing are left out of the rig. The poses come from the rig's allocator, so
    // replacing the rig means creating them again, and pointers or references into the earlier
    // poses must not be used after this call.
    void Build(std::initializer_list<int> missing)
    {
        m_Rig = std::make_unique<HumanoidRig>(missing);
        const Skeleton& skeleton = *m_Rig->human->m_Skeleton.Get();
        m_Local = CreateSkeletonPose(skeleton, m_Rig->allocator);
        m_Global = CreateSkeletonPose(skeleton, m_Rig->allocator);
        m_Scratch = CreateSkeletonPose(skeleton, m_Rig->allocator);
        SkeletonPoseCopy(*m_Rig->human->m_SkeletonPose.Get(), *m_Local);
        SkeletonPoseComputeGlobal(skeleton, *m_Local, *m_Global);
        // Clears goals and weights, so a test that builds more than once doesn't carry targets
        // over from its previous case.
        m_Pose = HumanPose();
    }
    void Solve() { HumanFullBodyIK(*m_Rig->human, m_Pose, *m_Local, *m_Global, *m_Scratch); }
    int32_t Node(int bone) const { return m_Rig->Node(bone); }
    const xform& Global(int bone) const { return m_Global->m_X.Get()[Node(bone)]; }
    // What aiming the joint alone by weight does to its global rotation, on the current pose.
    float4 Aimed(int bone, float weight, const float4& origin, int frameBone, const float4& axis) const
    {
        float4 turn;
        const float4 frame = HumanGetAxesRotation(*m_Rig->human, Node(frameBone), Global(frameBone).q);
        // The same weight goes into all the lanes, so the turn is weighted equally about each axis
        // of the frame.
        HumanAimVector(turn, Global(bone), origin, frame, axis, m_Pose.m_LookAtPosition,
                       float4{weight, weight, weight, weight});
        // The turn is a global rotation, so it multiplies from the left, and the product is
        // normalized to stay a unit quaternion.
        return ToFloat4(Normalize(Multiply(Load(turn), Load(Global(bone).q))));
    }
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means equal
    // rotations, and smaller values mean they are further apart.
    static float Alignment(const float4& a, const float4& b) { return std::fabs(Dot(Load(a), Load(b))); }
    static float Distance(const float4& a, const float4& b)
    {
        const Float4 d = Load(a) - Load(b);
        return std::sqrt(Dot3(d, d));
    }
    // Compares the local pose with the reference bit for bit, so even a rounding difference counts
    // as a change. The global pose is not compared.
    bool PosesUnchanged() const
    {
        const SkeletonPose& reference = *m_Rig->human->m_SkeletonPose.Get();
        return std::memcmp(reference.m_X.Get(), m_Local->m_X.Get(), reference.m_Count * sizeof(xform)) == 0;
    }

    std::unique_ptr<HumanoidRig> m_Rig;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
    SkeletonPose* m_Scratch = nullptr;
    HumanPose m_Pose;
};

TEST_F(HumanFullBodyIKTest, NoWeightsLeaveThePoses)
{
    // Only targets are set here. The weights stay as a new HumanPose has them, so a solver that
    // acted on a target without checking its weight would move the rig.
    m_Pose.m_LookAtPosition = float4{1, 1, 1, 0};
    for (HumanGoal& goal : m_Pose.m_GoalArray)
        goal.m_X.t = float4{0.3f, 0.4f, 0.5f, 0};
    Solve();
    EXPECT_TRUE(PosesUnchanged());
}

TEST_F(HumanFullBodyIKTest, AReachableHandGoalIsReachedWithWeightsClampedAndNegativeIgnored)
{
    const float4 goal{-0.55f, 1.3f, 0.2f, 0};
    struct Case
    {
        float weight;
        bool reached;
    };
    for (const Case& c : {Case{1, true}, Case{1.5f, true}, Case{-0.5f, false}})
    {
        SCOPED_TRACE(c.weight);
        // Rebuilds the rig, because the previous case left its arm bent in the poses.
        SetUp();
        m_Pose.m_GoalArray[kLeftHandGoal].m_X.t = goal;
        m_Pose.m_GoalArray[kLeftHandGoal].m_WeightT = c.weight;
        Solve();
        // Rebuilds the global pose from the local one, so the distance below shows where the local
        // rotations really put the hand.
        SkeletonPoseComputeGlobal(*m_Rig->human->m_Skeleton.Get(), *m_Local, *m_Global);
        if (c.reached)
        {
            EXPECT_LT(Distance(goal, Global(kLeftHand).t), 1e-4f);
        }
        else
        {
            EXPECT_TRUE(PosesUnchanged());
        }
    }
}

TEST_F(HumanFullBodyIKTest, AnUnreachableGoalPointsTheLimbStraightAtIt)
{
    const float4 goal{-3, 1.0f, 1.5f, 0};
    m_Pose.m_GoalArray[kLeftHandGoal].m_X.t = goal;
    m_Pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1;
    Solve();
    const Float4 shoulder = Load(Global(kLeftUpperArm).t);
    const Float4 toHand = Load(Global(kLeftHand).t) - shoulder, toElbow = Load(Global(kLeftLowerArm).t) - shoulder,
                 toGoal = Load(goal) - shoulder;
    // Dot product over the product of lengths is the cosine of the angle to the goal. Having both
    // the hand and the elbow at cosine 1 shows the arm is straight as well as aimed; the hand
    // alone could lie on the line with a bent elbow.
    for (Float4 limb : {toHand, toElbow})
        EXPECT_NEAR(1, Dot3(limb, toGoal) / std::sqrt(Dot3(limb, limb) * Dot3(toGoal, toGoal)), 1e-5f);
}

TEST_F(HumanFullBodyIKTest, ARotationGoalTurnsTheEndBoneToItInTheAxesFrame)
{
    const float4 goal = ToFloat4(Normalize(Float4{0.2f, -0.4f, 0.1f, 0.9f}));
    m_Pose.m_GoalArray[kRightFootGoal].m_X.q = goal;
    m_Pose.m_GoalArray[kRightFootGoal].m_WeightR = 1;
    Solve();
    // The recomputed transforms go into the scratch pose, which keeps m_Global as the solver left
    // it for the comparison at the end.
    SkeletonPoseComputeGlobal(*m_Rig->human->m_Skeleton.Get(), *m_Local, *m_Scratch);
    const float4 reached = HumanGetAxesRotation(*m_Rig->human, Node(kRightFoot), m_Scratch->m_X.Get()[Node(kRightFoot)].q);
    EXPECT_NEAR(1, Alignment(goal, reached), 1e-5f);
    EXPECT_NEAR(1, Alignment(Global(kRightFoot).q, m_Scratch->m_X.Get()[Node(kRightFoot)].q), 1e-5f)
        << "the global pose is kept current";
}

TEST_F(HumanFullBodyIKTest, TheBodyAimsTheSpineByHalfItsWeightAndThenTheChestWhenTheChestIsMapped)
{
    for (bool chest : {true, false})
    {
        SCOPED_TRACE(chest);
        if (chest)
            Build({});
        else
            Build({kChest});
        m_Pose.m_LookAtPosition = float4{1.5f, 2.5f, 2, 0};
        // The lanes as these tests use them are x for the clamp, y for the body, z for the head
        // and w for the eyes.
        m_Pose.m_LookAtWeight = float4{0, 0.5f, 0, 0};
        // With a chest the spine takes half the body weight, 0.5 × 0.5 = 0.25. Without one it
        // takes the whole 0.5.
        const float4 expected = Aimed(kSpine, chest ? 0.25f : 0.5f, Global(kHead).t, kHead, float4{0, 1, 0, 0});
        float4 chestExpected{};
        if (chest)
        {
            // The chest then aims by the whole weight from the head as the spine's turn moved it.
            const Skeleton& skeleton = *m_Rig->human->m_Skeleton.Get();
            // Replays the spine's turn by hand: set its global rotation, derive its local rotation
            // from that, then carry the change up the chain to the head. The chest's aim starts
            // from the moved head, so it can't be computed before this.
            m_Global->m_X.Get()[Node(kSpine)].q = expected;
            SkeletonPoseComputeLocalChainQ(skeleton, *m_Global, *m_Local, Node(kSpine), Node(kSpine));
            SkeletonPoseComputeGlobalChain(skeleton, *m_Local, *m_Global, Node(kHead), Node(kSpine));
            chestExpected = Aimed(kChest, 0.5f, Global(kHead).t, kHead, float4{0, 1, 0, 0});
            // Puts both poses back to the T-pose, since the solver has to start from the same
            // stance as the expected values.
            SkeletonPoseCopy(*m_Rig->human->m_SkeletonPose.Get(), *m_Local);
            SkeletonPoseComputeGlobal(skeleton, *m_Local, *m_Global);
        }
        Solve();
        EXPECT_NEAR(1, Alignment(expected, Global(kSpine).q), 1e-6f);
        // Alignment is the cosine of half the angle between the rotations, so below 0.9999 means a
        // turn of more than about 1.6 degrees. Without this, a target that needed no turn would
        // pass unnoticed.
        EXPECT_LT(Alignment(float4{0, 0, 0, 1}, Global(kSpine).q), 0.9999f) << "it turned";
        if (chest)
        {
            EXPECT_NEAR(1, Alignment(chestExpected, Global(kChest).q), 1e-6f);
        }
    }
}

TEST_F(HumanFullBodyIKTest, TheEyesAimByTheirWeightAndTheNeckByHalfTheHeads)
{
    m_Pose.m_LookAtPosition = float4{1.5f, 2.5f, 2, 0};
    const xform& head = Global(kHead);
    const xform* reference = m_Rig->human->m_SkeletonPose->m_X.Get();
    const Float4 eyes = (Load(reference[Node(kLeftEye)].t) + Load(reference[Node(kRightEye)].t)) * Splat(0.5f);
    // The midpoint between the eyes, taken from their local offsets and carried into global space
    // by the head's scale, rotation and position. The neck's aim starts from here, not from the
    // head bone.
    const float4 origin = ToFloat4(Load(head.t) + Rotate(Load(head.q), Load(head.s) * eyes));
    const float4 leftEye = Aimed(kLeftEye, 0.7f, Global(kLeftEye).t, kLeftEye, float4{-1, 0, 0, 0});
    // The neck gets half of the head weight set further down, 0.6 × 0.5 = 0.3.
    const float4 neck = Aimed(kNeck, 0.3f, origin, kHead, float4{0, 1, 0, 0});
    m_Pose.m_LookAtWeight = float4{0, 0, 0, 0.7f};
    Solve();
    EXPECT_NEAR(1, Alignment(leftEye, Global(kLeftEye).q), 1e-6f);

    // Starts again from the T-pose. The neck rotation computed above still applies because the
    // rebuilt rig has the same stance, but head and reference pointed into the old rig and must
    // not be read any more.
    SetUp();
    m_Pose.m_LookAtPosition = float4{1.5f, 2.5f, 2, 0};
    // Copies, not references, because Solve() writes to the global pose they are taken from.
    const xform spine = Global(kSpine), chest = Global(kChest), before = Global(kHead);
    m_Pose.m_LookAtWeight = float4{0, 0, 0.6f, 0};
    Solve();
    EXPECT_NEAR(1, Alignment(neck, Global(kNeck).q), 1e-6f);
    EXPECT_EQ(0, std::memcmp(&spine, &Global(kSpine), sizeof(xform))) << "head only";
    EXPECT_EQ(0, std::memcmp(&chest, &Global(kChest), sizeof(xform)));
    // The head follows the turned neck in place and turns further toward the target itself.
    const Float4 neckToHead = Load(Global(kHead).t) - Load(Global(kNeck).t);
    // The head's local offset turned by the neck's global rotation has to match the actual gap
    // between the two bones, or the head would have come off the neck.
    const Float4 turnedOffset = Rotate(Load(Global(kNeck).q), Load(m_Local->m_X.Get()[Node(kHead)].t));
    EXPECT_NEAR(0, std::sqrt(Dot3(neckToHead - turnedOffset, neckToHead - turnedOffset)), 1e-5f);
    // Both alignments are taken against the head's starting rotation, where a lower value means a
    // larger turn. The head has to turn at least as far as the neck, give or take 0.001.
    EXPECT_LT(Alignment(before.q, Global(kHead).q), Alignment(before.q, Global(kNeck).q) + 1e-3f);
}

TEST_F(HumanFullBodyIKTest, TheClampPullsASideTargetTowardTheFaceOnlyWhenSet)
{
    float4 eye[3];
    const float clamps[3] = {0, 1, 0.8f};
    for (int i = 0; i < 3; ++i)
    {
        SetUp();
        // Far to the side and only slightly ahead, so that the clamp has something to act on.
        m_Pose.m_LookAtPosition = float4{3, 1.7f, 0.5f, 0};
        m_Pose.m_LookAtWeight = float4{clamps[i], 0, 0, 1};
        Solve();
        eye[i] = Global(kLeftEye).q;
    }
    EXPECT_LT(Alignment(eye[0], eye[1]), 0.9999f);
    EXPECT_LT(Alignment(eye[0], eye[2]), 0.9999f);
    EXPECT_LT(Alignment(eye[1], eye[2]), 0.9999f);
}

TEST_F(HumanFullBodyIKTest, DegenerateTargetsStayFinite)
{
    // The look target sits on the head bone, and the loop below puts each limb goal on the top
    // joint of its own chain. Directions and distances taken from those joints then have zero
    // length, where normalizing or dividing could give NaN.
    m_Pose.m_LookAtPosition = Global(kHead).t;
    m_Pose.m_LookAtWeight = float4{1, 1, 1, 1};
    for (int goal = 0; goal < HumanPose::kGoalCount; ++goal)
    {
        const int top = GetHumanGoalChain(goal)[1];
        m_Pose.m_GoalArray[goal].m_X.t = Global(top).t;
        m_Pose.m_GoalArray[goal].m_WeightT = m_Pose.m_GoalArray[goal].m_WeightR = 1;
    }
    Solve();
    for (uint32_t i = 0; i < m_Local->m_Count; ++i)
    {
        const xform& x = m_Local->m_X.Get()[i];
        for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w})
            ASSERT_TRUE(std::isfinite(v)) << "node " << i;
    }
}

// Three passes of weight 0.6 × 0.6, each from the head's current transform: the first still the one
// from before the neck turned, the later ones placed under the turned neck with their own rotation.
TEST_F(HumanFullBodyIKTest, TheHeadPassesStartFromTheHeadBeforeTheNeckTurned)
{
    m_Pose.m_LookAtPosition = float4{1.5f, 2.5f, 2, 0};
    const xform* reference = m_Rig->human->m_SkeletonPose->m_X.Get();
    const Float4 eyes = (Load(reference[Node(kLeftEye)].t) + Load(reference[Node(kRightEye)].t)) * Splat(0.5f);
    auto origin = [&](const xform& head) { return ToFloat4(Load(head.t) + Rotate(Load(head.q), Load(head.s) * eyes)); };
    const float4 neckQ = Aimed(kNeck, 0.3f, origin(Global(kHead)), kHead, float4{0, 1, 0, 0});
    xform neck = Global(kNeck);
    // Turning the neck about its own joint leaves its position alone, so only the rotation is
    // replaced.
    neck.q = neckQ;
    const xform headLocal = m_Local->m_X.Get()[Node(kHead)];
    xform head = Global(kHead);
    for (int pass = 0; pass < 3; ++pass)
    {
        float4 turn;
        const float4 frame = HumanGetAxesRotation(*m_Rig->human, Node(kHead), head.q);
        HumanAimVector(turn, head, origin(head), frame, float4{0, 1, 0, 0}, m_Pose.m_LookAtPosition,
                       float4{0.36f, 0.36f, 0.36f, 0.36f});
        // The rotation has to be taken before head is overwritten. Compose() then gives the
        // position under the turned neck, and its rotation is replaced by the one accumulated over
        // the passes.
        const float4 q = ToFloat4(Normalize(Multiply(Load(turn), Load(head.q))));
        head = Compose(neck, headLocal);
        head.q = q;
    }
    m_Pose.m_LookAtWeight = float4{0, 0, 0.6f, 0};
    Solve();
    EXPECT_NEAR(1, Alignment(head.q, Global(kHead).q), 1e-5f);
    EXPECT_LT(Distance(head.t, Global(kHead).t), 1e-5f);
}
}  // namespace
