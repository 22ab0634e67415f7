/*
 * Runs the steps that turn values and human poses into an avatar's skeleton pose, each called
 * directly on records the tests fill by hand. Foot stabilising is checked against distances and
 * angles worked out from speed and time step, and the value conversions against marked poses. The
 * retarget, end and IK tests share one fixture, in which the workspace's local body pose is what
 * retargeting writes and the later steps read. Where a lower-level function does the real work,
 * the test calls it separately and compares the results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "Runtime/Animation/Evaluation/Avatar/AvatarSkeletonPasses.h"
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

constexpr float kDegrees = 0.017453292f;

// A quaternion holds the sine and cosine of half the angle: 90 degrees gives y and w of about
// 0.707 each.
float4 TurnY(float degrees)
{
    return float4{0, std::sin(degrees * kDegrees / 2), 0, std::cos(degrees * kDegrees / 2)};
}

// The left foot evaluated 1 m ahead of where it was left, turned 90 degrees from it.
class StabilizeFootTest : public testing::Test
{
protected:
    // Tests also call this between their cases, so it sets again the speeds, body motion, time
    // step, first-evaluation flag, foot memory and goal transform that a case or the pass may have
    // changed.
    void SetUp() override
    {
        m_Output.m_HumanPoseOutput = &m_Pose;
        m_Input.m_StabilizeFeet = true;
        m_Input.m_DeltaTime = 0.1f;
        m_Memory.m_FirstEval = false;
        m_Memory.m_LeftFootX = xform();
        m_Workspace.m_AvatarX = xform();
        m_Workspace.m_FeetSpeed = float4();
        m_Pose.m_GoalArray[0].m_X.t = float4{1, 0, 0, 0};
        m_Pose.m_GoalArray[0].m_X.q = TurnY(90);
    }
    // The flag true picks the left foot, which here means goal 0 and m_LeftFootX.
    void Stabilize() { AvatarStabilizeFoot(true, m_Avatar, m_Input, m_Memory, m_Workspace, m_Output); }
    const xform& Goal() const { return m_Pose.m_GoalArray[0].m_X; }
    // Undoes TurnY: twice the angle whose sine is y and cosine is w. It is right only for turns
    // about Y.
    float GoalTurn() const { return 2 * std::atan2(Goal().q.y, Goal().q.w) / kDegrees; }

    AvatarConstant m_Avatar;
    AvatarInput m_Input;
    AvatarMemory m_Memory;
    AvatarWorkspace m_Workspace;
    AvatarOutput m_Output;
    HumanPose m_Pose;
};

TEST_F(StabilizeFootTest, TheFootCatchesUpNoFasterThanItMoves)
{
    struct Case
    {
        float speed, moved;
    };
    // The step is 0.1 s. A speed of 0.5 allows 0.5 * 0.1 = 0.05 m, while 1.2 allows 0.24 m, twice
    // its plain 0.12. At 0.1 the foot stays put, and at 5 it covers the whole 1 m to the evaluated
    // place.
    for (const Case& c : {Case{0, 0}, Case{0.1f, 0}, Case{0.5f, 0.05f}, Case{1.2f, 0.24f}, Case{5, 1}})
    {
        SetUp();
        m_Workspace.m_FeetSpeed.x = c.speed;
        Stabilize();
        EXPECT_NEAR(c.moved, Goal().t.x, 1e-6f) << c.speed;
        // The place reached, not the evaluated one, is remembered, so the next frame goes on from
        // where the foot really is.
        EXPECT_EQ(Goal().t.x, m_Memory.m_LeftFootX.t.x);
        EXPECT_EQ(1.0f, m_Pose.m_GoalArray[0].m_WeightT);
        EXPECT_EQ(1.0f, m_Pose.m_GoalArray[0].m_WeightR);
    }
}

TEST_F(StabilizeFootTest, TheBodysOwnMotionCountsAsFootMotion)
{
    // The feet's own speed is zero here. The body's 0.05 m in 0.1 s is 0.5 m/s and its 5 degrees
    // are 50 degrees per second, which give the same 0.05 m and 5 degrees as those speeds do in
    // the tables. The body moves along z and the foot along x, so only the size of the speed
    // counts.
    m_Workspace.m_AvatarX.t.z = 0.05f;
    m_Workspace.m_AvatarX.q = TurnY(5);
    Stabilize();
    EXPECT_NEAR(0.05f, Goal().t.x, 1e-6f);
    EXPECT_NEAR(5, GoalTurn(), 1e-3f);
}

TEST_F(StabilizeFootTest, TheFootTurnsNoFasterThanItTurns)
{
    struct Case
    {
        float degreesPerSecond, turned;
    };
    // The same pattern as for distance: 50 degrees per second over 0.1 s allow 5 degrees, 150
    // allow 30, twice the plain 15, 10 turn nothing, and 1000 stop at the evaluated 90.
    for (const Case& c : {Case{10, 0}, Case{50, 5}, Case{150, 30}, Case{1000, 90}})
    {
        SetUp();
        // The y component holds the turning speed in radians per second, beside the linear speed
        // in x.
        m_Workspace.m_FeetSpeed.y = c.degreesPerSecond * kDegrees;
        Stabilize();
        EXPECT_NEAR(c.turned, GoalTurn(), 1e-3f) << c.degreesPerSecond;
    }
}

TEST_F(StabilizeFootTest, TheFirstEvaluationAndAStillFrameOnlySetTheWeights)
{
    struct Case
    {
        bool firstEval;
        float deltaTime;
    };
    // Each case alone is enough to skip the movement: there is no earlier foot to start from, or
    // no time to divide by.
    for (const Case& c : {Case{true, 0.1f}, Case{false, 0}})
    {
        SetUp();
        m_Memory.m_FirstEval = c.firstEval;
        m_Input.m_DeltaTime = c.deltaTime;
        // Without the skip this body motion would pull the goal to 0.05, as in the test before, so
        // an unchanged goal proves that the skip was taken.
        m_Workspace.m_AvatarX.t.z = 0.05f;
        Stabilize();
        EXPECT_EQ(1.0f, Goal().t.x) << c.firstEval;
        EXPECT_NEAR(90, GoalTurn(), 1e-3f) << c.firstEval;
        // The remembered foot is left as it was too, not replaced by the goal.
        EXPECT_EQ(0.0f, m_Memory.m_LeftFootX.t.x);
        EXPECT_EQ(1.0f, m_Pose.m_GoalArray[0].m_WeightT);
        EXPECT_EQ(1.0f, m_Pose.m_GoalArray[0].m_WeightR);
    }
}

// Three nodes: node 1 bound in position and rotation, node 2 driven by a human skeleton.
class SkeletonValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Skeleton = CreateSkeleton(3, 0, m_Allocator);
        m_Default = CreateSkeletonPose(*m_Skeleton, m_Allocator);
        m_Pose = CreateSkeletonPose(*m_Skeleton, m_Allocator);
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Each source has its own mark: the default pose holds the node's number in t.x and a
            // scale of 2, while the pose to be filled starts at -1, so a node that was not written
            // is easy to tell.
            m_Default->m_X.Get()[i].t = float4{float(i), 0, 0, 0};
            m_Default->m_X.Get()[i].s = float4{2, 2, 2, 1};
            m_Pose->m_X.Get()[i].t = float4{-1, -1, -1, 0};
        }
        // Values are counted within their own kind, so the list gives position 0, quaternion 0 and
        // position 1. The two bound values are set just below.
        const uint32_t types[] = {PositionValue, QuaternionValue, PositionValue};
        m_Values = CreateValueArray(CreateValueArrayConstant(types, 3, m_Allocator), m_Allocator);
        m_Values->m_PositionValues.Get()[1] = float4{5, 6, 7, 0};
        m_Values->m_QuaternionValues.Get()[0] = TurnY(40);
    }
    memory::ChainedAllocator m_Allocator{8192};
    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Default = nullptr;
    SkeletonPose* m_Pose = nullptr;
    ValueArray* m_Values = nullptr;
    // Three entries per node, for position, rotation and scale, with -1 for unbound. Node 1 reads
    // position value 1 and quaternion value 0 and has no scale value.
    int32_t m_Indices[9] = {-1, -1, -1, 1, 0, -1, -1, -1, -1};
};

TEST_F(SkeletonValuesTest, BoundTransformsComeFromTheValuesTheOthersFromTheDefaultPose)
{
    // One entry per skeleton node: -1 leaves the node to this pass, and any other number marks it
    // as driven by the human skeleton, so its transform is not written. The 1 at the end of the
    // call is the first node to fill.
    const int32_t reverse[] = {0, -1, 3};
    ValuesToSkeletonPose(*m_Skeleton, *m_Default, *m_Values, m_Indices, *m_Pose, reverse, 1);
    const xform* x = m_Pose->m_X.Get();
    EXPECT_EQ(-1.0f, x[0].t.x);  // before the first node
    EXPECT_EQ(5.0f, x[1].t.x);
    EXPECT_EQ(TurnY(40).y, x[1].q.y);
    EXPECT_EQ(2.0f, x[1].s.x);  // unbound scale
    EXPECT_EQ(-1.0f, x[2].t.x);  // driven by the human skeleton

    // Without a reverse index and starting from node 0, the nodes skipped above now take their
    // default positions, 0 and 2.
    ValuesToSkeletonPose(*m_Skeleton, *m_Default, *m_Values, m_Indices, *m_Pose, nullptr, 0);
    EXPECT_EQ(0.0f, x[0].t.x);
    EXPECT_EQ(2.0f, x[2].t.x);
}

TEST_F(SkeletonValuesTest, APoseWrittenToValuesReadsBack)
{
    m_Pose->m_X.Get()[1].t = float4{0.5f, 0.25f, 0, 0};
    m_Pose->m_X.Get()[1].q = TurnY(-30);
    SkeletonPoseToValues(*m_Skeleton, *m_Pose, m_Indices, *m_Values);
    EXPECT_EQ(0.5f, m_Values->m_PositionValues.Get()[1].x);
    EXPECT_EQ(TurnY(-30).y, m_Values->m_QuaternionValues.Get()[0].y);
    // Unbound entries are left.
    EXPECT_EQ(0.0f, m_Values->m_PositionValues.Get()[0].x);
    // Reads back into a new pose, so that the numbers can only have come from the values.
    SkeletonPose* back = CreateSkeletonPose(*m_Skeleton, m_Allocator);
    ValuesToSkeletonPose(*m_Skeleton, *m_Default, *m_Values, m_Indices, *back, nullptr, 0);
    EXPECT_EQ(0.25f, back->m_X.Get()[1].t.y);
    EXPECT_EQ(TurnY(-30).w, back->m_X.Get()[1].q.w);
}
}  // namespace

namespace
{
using namespace kelvara;

// All layers' pose bends one muscle and lowers the body; the root layers' pose stands straight.
class AvatarRetargetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Avatar = m_Rig.BuildAvatarConstant();
        m_Workspace = CreateAvatarWorkspace(*m_Avatar, m_Heap);
        m_Output = CreateAvatarOutput(*m_Avatar, false, m_Heap);
        m_Memory = CreateAvatarMemory(m_Avatar, m_Heap);
        // An avatar away from the origin, so that a retarget which ignored its place would differ
        // from the expected pose.
        m_Memory->m_AvatarX.t = float4{2, 0, 0, 0};
        const Skeleton& skeleton = *m_Rig.human->m_Skeleton.Get();
        m_Expected = CreateSkeletonPose(skeleton, m_Heap);
        m_Scratch = CreateSkeletonPose(skeleton, m_Heap);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // these pointers unchecked.
        ASSERT_TRUE(m_Workspace && m_Output && m_Memory && m_Expected && m_Scratch);
        m_AllLayers.m_RootX.t = float4{0, 0.8f, 0, 0};
        m_AllLayers.m_DoFArray[10] = 0.5f;
        m_RootLayers.m_RootX.t = float4{0, 1, 0, 0};
    }
    ControllerConstant* Controller(uint32_t layers)
    {
        StateMachineDescription machine;
        machine.states.resize(1);
        // The number of motion sets is what gives the controller its number of layers.
        machine.motionSetCount = layers;
        return BuildController({BuildStateMachine(machine, m_Heap)}, nullptr, m_Heap);
    }
    // RetargetTo of the given source and second pose, as the pass should call it.
    void Expect(const HumanPose& source, const HumanPose* second)
    {
        HumanPose working;
        // Reads the avatar's place from m_Memory at the time of the call, so a test must not move
        // the avatar between the pass and this.
        RetargetTo(*m_Rig.human, source, second, m_Memory->m_AvatarX, working, *m_Expected, *m_Scratch);
    }
    // Fills both output poses again on each call, since the pass writes to them: it sets goal
    // weights in one and can replace the root of the other.
    void Retarget(const ControllerConstant* controller)
    {
        *m_Output->m_HumanPoseOutput = m_AllLayers;
        *m_Output->m_HumanPoseBaseOutput = m_RootLayers;
        AvatarEvaluateRetarget(*m_Avatar, m_Input, *m_Output, *m_Memory, *m_Workspace, controller);
    }
    // The largest difference in any position or rotation component; scale is not compared.
    // Quaternions are compared part by part, so the same rotation with opposite signs would count
    // as a difference.
    float MaxDifference() const
    {
        float most = 0;
        for (uint32_t i = 0; i < m_Expected->m_Count; ++i)
        {
            const xform &a = m_Expected->m_X.Get()[i], &b = m_Workspace->m_BodySkeletonPoseLocal->m_X.Get()[i];
            for (float d : {a.t.x - b.t.x, a.t.y - b.t.y, a.t.z - b.t.z, a.q.x - b.q.x, a.q.y - b.q.y, a.q.z - b.q.z,
                            a.q.w - b.q.w})
                most = std::max(most, std::fabs(d));
        }
        return most;
    }

    HumanoidRig m_Rig;
    memory::ChainedAllocator m_Heap{256 * 1024};
    AvatarConstant* m_Avatar = nullptr;
    AvatarInput m_Input;
    AvatarWorkspace* m_Workspace = nullptr;
    AvatarOutput* m_Output = nullptr;
    AvatarMemory* m_Memory = nullptr;
    SkeletonPose* m_Expected = nullptr;
    SkeletonPose* m_Scratch = nullptr;
    HumanPose m_AllLayers, m_RootLayers;
};

TEST_F(AvatarRetargetTest, OneLayerRetargetsTheRootLayersPoseAlone)
{
    Retarget(Controller(1));
    Expect(m_RootLayers, nullptr);
    EXPECT_LT(MaxDifference(), 1e-6f);
    // Shows that the two poses differ enough for the check above to tell them apart.
    Expect(m_RootLayers, &m_AllLayers);
    EXPECT_GT(MaxDifference(), 1e-3f) << "the second pose would have changed it";
}

TEST_F(AvatarRetargetTest, MoreLayersTakeGoalsAndMusclesFromAllLayers)
{
    Retarget(Controller(2));
    Expect(m_RootLayers, &m_AllLayers);
    EXPECT_LT(MaxDifference(), 1e-6f);
}

TEST_F(AvatarRetargetTest, LayersThatMoveTheMassCentreRetargetAllLayersPose)
{
    m_Input.m_LayersAffectMassCenter = true;
    Retarget(Controller(2));
    // The base pose itself is changed: its root height goes from the root layers' 1 to the
    // all-layers' 0.8.
    EXPECT_EQ(0.8f, m_Output->m_HumanPoseBaseOutput->m_RootX.t.y);
    Expect(m_AllLayers, nullptr);
    EXPECT_LT(MaxDifference(), 1e-6f);
}

TEST_F(AvatarRetargetTest, IKOnFeetStabilisesBothFeetAndWithoutAControllerNothingRuns)
{
    m_Workspace->m_IKOnFeet = true;
    // No time step or foot memory is set up, because the weights are set even when the feet are
    // not moved.
    Retarget(Controller(1));
    for (int goal : {kLeftFootGoal, kRightFootGoal})
    {
        EXPECT_EQ(1.0f, m_Output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightT);
        EXPECT_EQ(1.0f, m_Output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightR);
    }
    // A value no retarget would give. It is still there afterwards because, without a controller,
    // the pass leaves the body pose unwritten.
    m_Workspace->m_BodySkeletonPoseLocal->m_X.Get()[1].t.x = 42;
    Retarget(nullptr);
    EXPECT_EQ(42.0f, m_Workspace->m_BodySkeletonPoseLocal->m_X.Get()[1].t.x);
    EXPECT_EQ(0.0f, m_Output->m_HumanPoseOutput->m_GoalArray[kLeftHandGoal].m_WeightT);
}
}  // namespace

namespace
{
using namespace kelvara;

TEST_F(AvatarRetargetTest, TheEndAttachesTheHumanSkeletonAndKeepsTheHipsInPlace)
{
    const Skeleton& body = *m_Rig.human->m_Skeleton.Get();
    SkeletonPose& local = *m_Workspace->m_BodySkeletonPoseLocal;
    SkeletonPoseComputeLocal(body, *m_Rig.globalPose, local);
    SkeletonSetMuscles(body, local, float4{0.8f, 0, 0.4f, 0}, m_Rig.Node(kLeftLowerArm));
    xform& root = local.m_X.Get()[0];
    // The body's root and the avatar are given different places and turns, 0.6 and -1.2 radians
    // about Y, so the hips stay in place only if the pass makes up the difference between them.
    root.t = float4{0.5f, 0.1f, -1, 0};
    root.q = float4{0, std::sin(0.3f), 0, std::cos(0.3f)};
    m_Memory->m_AvatarX.q = float4{0, std::sin(-0.6f), 0, std::cos(-0.6f)};
    // Taken before the pass runs: the root's transform times that of node 1, which is the hips'
    // place as the body pose has it.
    const xform hips = Compose(root, local.m_X.Get()[1]);
    // What the twist pass alone makes of the forearm.
    SkeletonPoseCopy(local, *m_Expected);
    // The twist works in place, so it is given a copy and the workspace pose stays untwisted for
    // the pass under test.
    HumanTwistPass(*m_Rig.human, *m_Expected, *m_Scratch);

    AvatarEvaluateEnd(*m_Avatar, m_Input, *m_Output, *m_Memory, *m_Workspace);
    const SkeletonPose& pose = *m_Output->m_SkeletonPoseOutput;
    SkeletonPose* global = CreateSkeletonPose(*m_Avatar->m_AvatarSkeleton.Get(), m_Heap);
    SkeletonPoseComputeGlobal(*m_Avatar->m_AvatarSkeleton.Get(), pose, *global);
    const xform& placed = global->m_X.Get()[1];
    EXPECT_NEAR(hips.t.x, placed.t.x, 1e-5f);
    EXPECT_NEAR(hips.t.z, placed.t.z, 1e-5f);
    // Two equal unit rotations have a product of 1, or -1 when their signs are opposite, hence the
    // fabs. A turn about another axis in either one would bring the result below 1.
    EXPECT_NEAR(1, std::fabs(hips.q.y * placed.q.y + hips.q.w * placed.q.w), 1e-5f);
    // The output's root takes the avatar's rotation as it is, so the body root's own turn has to
    // end up in the hips.
    EXPECT_EQ(m_Memory->m_AvatarX.q.y, pose.m_X.Get()[0].q.y);
    const int32_t forearm = m_Rig.Node(kLeftLowerArm), head = m_Rig.Node(kHead);
    EXPECT_NEAR(m_Expected->m_X.Get()[forearm].q.x, pose.m_X.Get()[forearm].q.x, 1e-6f);
    // Holds only while the pass twists its output and leaves the workspace pose as it was; if both
    // were twisted, they would be equal.
    EXPECT_GT(std::fabs(local.m_X.Get()[forearm].q.x - pose.m_X.Get()[forearm].q.x), 1e-3f) << "twisted";
    EXPECT_EQ(local.m_X.Get()[head].q.z, pose.m_X.Get()[head].q.z);
}
}  // namespace

namespace
{
using namespace kelvara;

TEST_F(AvatarRetargetTest, TheIKStepClearsEveryIKWeightWhetherIKRanOrNot)
{
    for (bool withGoal : {false, true})
    {
        SCOPED_TRACE(withGoal);
        // Starts each round from the same retargeted pose, so the second does not inherit what IK
        // did in the first.
        Retarget(Controller(1));
        HumanPose& pose = *m_Output->m_HumanPoseOutput;
        // A copy and not a reference, since IK changes this transform in place.
        const xform before = m_Workspace->m_BodySkeletonPoseLocal->m_X.Get()[m_Rig.Node(kLeftLowerArm)];
        if (withGoal)
        {
            HumanGoal& hand = pose.m_GoalArray[kLeftHandGoal];
            // Moves the goal away from where the hand already is; a goal at its present place
            // would give the arm nothing to do.
            hand.m_X.t = ToFloat4(Load(hand.m_X.t) + Float4{0.1f, -0.2f, 0.1f, 0});
            hand.m_WeightT = 1;
            pose.m_LookAtWeight = float4{0, 0, 0, 0.5f};
        }
        // A mark on a goal without weight. The memory has to take it over in both rounds, so the
        // foot is stored whether or not IK uses it.
        pose.m_GoalArray[kLeftFootGoal].m_X.t.x = 0.25f;
        AvatarEvaluateIK(*m_Avatar, m_Input, *m_Output, *m_Memory, *m_Workspace, Controller(1));
        const xform& after = m_Workspace->m_BodySkeletonPoseLocal->m_X.Get()[m_Rig.Node(kLeftLowerArm)];
        // The sum of the changes in x, y and z is compared with a small limit, and the outcome has
        // to equal withGoal: the forearm turns with the hand goal and stays still without it.
        EXPECT_EQ(withGoal, std::fabs(after.q.x - before.q.x) + std::fabs(after.q.y - before.q.y) +
                                    std::fabs(after.q.z - before.q.z) > 1e-4f);
        EXPECT_EQ(0.0f, pose.m_LookAtWeight.w);
        for (const HumanGoal& goal : pose.m_GoalArray)
        {
            EXPECT_EQ(0.0f, goal.m_WeightT);
            EXPECT_EQ(0.0f, goal.m_WeightR);
        }
        EXPECT_EQ(0.25f, m_Memory->m_LeftFootX.t.x) << "the next frame's feet start from the goals";
        // The human pose's root and the skeleton's root node have to agree in height after the
        // step, with IK and without it.
        EXPECT_EQ(pose.m_RootX.t.y, m_Workspace->m_BodySkeletonPoseLocal->m_X.Get()[0].t.y);
    }
}
}  // namespace
