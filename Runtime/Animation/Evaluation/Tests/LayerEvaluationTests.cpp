/*
 * Runs small controllers through whole evaluations and checks what the layers write: values,
 * masks, weights, transitions, clip times and root motion. The first fixture plays straight-line
 * float curves on a generic avatar, so expected values can be worked out by hand; the second plays
 * foot goals on a humanoid for the feet pivot. In both, Run builds the constants from one
 * allocator and the AnimatorRun from another, which TearDown checks for blocks still live. The
 * last test builds its own three-node avatar to follow the motion from the root-motion node to the
 * root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/AnimatorRun.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"

namespace
{
using namespace kelvara;

constexpr uint32_t kGo = 201, kAny = 202, kDriven = 203;
// The bound values: two floats and a position.
constexpr uint32_t kF0 = 0, kF1 = 1, kP0 = 2;

// Generic avatars without root motion, clips of one second whose float curves run straight.
class LayerEvaluationTest : public testing::Test
{
protected:
    // A clip animating f0 from start by slope per second; a loop-blend clip loops too.
    const ClipMuscleConstant* FloatClip(float start, float slope, bool loop = false, bool loopBlend = false)
    {
        // The curve is the clip's only one, so its index in the clip is 0, the number the tests
        // use when they bind it.
        ClipMuscleConstant* clip = BuildLinearMuscleClip({{kRightFingerCurveSlot, start, slope}}, m_Constants);
        clip->m_LoopTime = loop || loopBlend;
        clip->m_LoopBlend = loopBlend;
        return clip;
    }
    // The vector has an entry for each bound value, f0, f1 and the position, holding the index of
    // the clip curve that drives it or -1 for none. The default drives f0 alone.
    static BoundClip Bound(uint32_t id, const ClipMuscleConstant* clip, std::vector<int16_t> curves = {0, -1, -1})
    {
        BoundClip bound;
        bound.clipID = id;
        bound.clip = clip;
        bound.curves = curves;
        return bound;
    }
    StateDescription State(uint32_t name, std::vector<uint32_t> clips)
    {
        StateDescription state;
        state.nameID = name;
        // Each clip becomes a tree of its own. With two motion sets, {1, 2} makes the first layer
        // play clip 1 and the second clip 2.
        for (uint32_t clip : clips)
            state.trees.push_back(BuildBlendTree({LeafNode(clip)}, {}, m_Constants));
        return state;
    }
    AnimatorRun& Run(const std::vector<StateMachineDescription>& machines, const std::vector<BoundClip>& clips)
    {
        std::vector<StateMachineConstant*> built;
        for (const StateMachineDescription& machine : machines)
            built.push_back(BuildStateMachine(machine, m_Constants));
        m_Controller = BuildController(
            built, BuildParameters({{kGo, BoolValue}, {kAny, BoolValue}, {kDriven, FloatValue}}, m_Constants),
            m_Constants);
        // When a test calls Run again, the new run is built before the assignment destroys the old
        // one, so for a moment both hold memory from m_Heap.
        m_Run = std::make_unique<AnimatorRun>(*CreateAvatarConstant(m_Constants), *m_Controller,
                                              std::vector<uint32_t>{FloatValue, FloatValue, PositionValue}, clips,
                                              m_Heap);
        EXPECT_TRUE(m_Run->Bound());
        return *m_Run;
    }
    LayerConstant& Layer(uint32_t i) { return *m_Controller->m_LayerArray.data.Get()[i].Get(); }
    ValueArray& Parameters() { return *m_Run->records.controllerMemory->m_Values.Get(); }
    void SetBool(uint32_t id, bool on)
    {
        const ValueConstant& entry =
            m_Controller->m_Values->m_ValueArray.data.Get()[FindValueIndex(m_Controller->m_Values.Get(), id)];
        // The position among all parameters is not the slot in the array of bools; the entry's
        // m_Index is.
        Parameters().m_BoolValues.Get()[entry.m_Index] = on;
    }
    float Float(uint32_t i) { return m_Run->Output().m_FloatValues.Get()[i]; }
    void TearDown() override
    {
        // The run has to go first, since it gives its memory back only on destruction and the
        // count is taken right after.
        m_Run.reset();
        EXPECT_EQ(0u, m_Heap.Live());
    }

    memory::ChainedAllocator m_Constants{16 * 1024};
    // Declared before m_Run and so destroyed after it, as are the constants the run refers to.
    LimitedAllocator m_Heap;
    ControllerConstant* m_Controller = nullptr;
    std::unique_ptr<AnimatorRun> m_Run;
};

TEST_F(LayerEvaluationTest, OneFullWeightClipIsSampledStraightIntoTheOutput)
{
    StateMachineDescription machine;
    machine.states = {State(1, {1})};
    AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(2, 1))});
    run.Defaults().m_FloatValues.Get()[kF1] = 9;
    run.Defaults().m_PositionValues.Get()[0] = float4{1, 2, 3, 0};
    // A first evaluation goes before the allocation count is taken, so the check below concerns
    // the steady state.
    run.Evaluate(0);
    ValueArray& layer = *run.Workspace().m_LayerValues.Get();
    // A marker value: if the clip were sampled into the layer's values and then copied, the -7
    // would be gone.
    layer.m_FloatValues.Get()[kF0] = -7;
    const int served = m_Heap.Served();
    run.Evaluate(0.25f);

    EXPECT_FLOAT_EQ(2.25f, Float(kF0));
    EXPECT_EQ(9.0f, Float(kF1)) << "not animated: the default";
    EXPECT_EQ(3.0f, run.Output().m_PositionValues.Get()[0].z);
    const ValueArrayMask& firstWrite = *run.Workspace().m_FirstWriteMask;
    // False means that a layer has written the value; a value still true is one that no layer
    // wrote.
    EXPECT_FALSE(firstWrite.m_FloatValues.Get()[kF0]);
    EXPECT_TRUE(firstWrite.m_FloatValues.Get()[kF1]);
    EXPECT_TRUE(firstWrite.m_PositionValues.Get()[0]);
    // Neither copied into the layer's values nor allocated.
    EXPECT_EQ(-7.0f, layer.m_FloatValues.Get()[kF0]);
    EXPECT_EQ(served, m_Heap.Served());
    ASSERT_EQ(1u, run.Workspace().m_PlayedClipCount);
    EXPECT_EQ(0, run.Workspace().m_PlayedClips[0].m_ClipIndex);
    EXPECT_FLOAT_EQ(1.0f, run.Workspace().m_PlayedClips[0].m_Weight);
}

TEST_F(LayerEvaluationTest, ASecondLayerBlendsByItsWeightTimesItsAutoWeight)
{
    StateMachineDescription machine;
    machine.states = {State(1, {1, 2})};
    machine.motionSetCount = 2;
    AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(0, 0)), Bound(2, FloatClip(4, 0))});
    run.records.controllerMemory->m_LayerWeights.Get()[1] = 0.5f;
    run.Evaluate(0.1f);
    // From 0 towards 4 by 0.5 * 1 gives 2; with an auto weight of 0.5 below, 0.5 * 0.5 gives 1.
    EXPECT_FLOAT_EQ(2.0f, Float(kF0)) << "auto weight 1";
    StateMachineMemory& memory = *run.records.controllerMemory->m_StateMachineMemory.Get()[0].Get();
    memory.m_MotionSetAutoWeightArray.Get()[1] = 0.5f;
    run.Evaluate(0);
    // The state machine sets its auto weights again, so the layer walk alone runs with 0.5.
    memory.m_MotionSetAutoWeightArray.Get()[1] = 0.5f;
    EvaluateLayers(run.bindings, *run.records.input, *run.records.output, *run.records.avatarMemory,
                   *run.records.workspace, *run.records.setMemory);
    EXPECT_FLOAT_EQ(1.0f, Float(kF0));
}

TEST_F(LayerEvaluationTest, ALayerWritesOnlyTheValuesOfItsMask)
{
    StateMachineDescription machine;
    machine.states = {State(1, {1, 2})};
    machine.motionSetCount = 2;
    // The second clip drives both floats with its one curve, so f0 would become 4 if the layer's
    // mask did not hold it back.
    AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(1, 0), {0, -1, -1}), Bound(2, FloatClip(4, 0), {0, 0, -1})});
    run.records.controllerMemory->m_LayerWeights.Get()[1] = 1;
    run.RestrictLayer(1, {kF1});
    run.Evaluate(0.1f);
    EXPECT_FLOAT_EQ(1.0f, Float(kF0));
    EXPECT_FLOAT_EQ(4.0f, Float(kF1));
}

TEST_F(LayerEvaluationTest, AnInterruptedTransitionReplaysItsSnapshotAndSkipsTheSource)
{
    StateMachineDescription machine;
    machine.states = {State(1, {1}), State(2, {2}), State(3, {3})};
    auto to = [](uint32_t destination, uint32_t parameter) {
        TransitionDescription transition;
        transition.destination = destination;
        transition.conditions = {{ConditionIf, parameter, 0, 0}};
        transition.duration = 0.5f;
        return transition;
    };
    // Any-state transitions of a lower index interrupt those of a higher one.
    machine.anyStateTransitions = {to(2, kAny), to(1, kGo)};
    AnimatorRun& run =
        Run({machine}, {Bound(1, FloatClip(1, 0)), Bound(2, FloatClip(2, 0)), Bound(3, FloatClip(3, 0))});
    SetBool(kGo, true);
    run.Evaluate(0.1f);
    // Two steps of 0.1 in a transition of 0.5 seconds leave it unfinished, so the output lies
    // between the states' 1 and 2.
    run.Evaluate(0.1f);
    const float snapshot = Float(kF0);
    EXPECT_GT(snapshot, 1.0f);
    EXPECT_LT(snapshot, 2.0f);
    // The layer keeps its blended values while the transition runs, before any interruption, so
    // they are at hand when one comes.
    const float kept = run.records.controllerMemory->m_InteruptedTransitionsBlendingStateArray.Get()[0]
                           .m_DynamicValuesBlending->m_FloatValues.Get()[kF0];
    EXPECT_EQ(snapshot, kept);

    SetBool(kAny, true);
    run.Evaluate(0.1f);
    ASSERT_TRUE(run.records.controllerMemory->m_StateMachineMemory.Get()[0]->m_InInterruptedTransition);
    const float blend = run.Workspace().m_StateMachineOutput[0]->blendFactor;
    EXPECT_GT(blend, 0.0f);
    // The frozen snapshot takes the source's place, so the destination's 3 is blended with it and
    // not with a newly sampled source.
    EXPECT_NEAR((1 - blend) * snapshot + blend * 3, Float(kF0), 1e-5f);
    ASSERT_EQ(1u, run.Workspace().m_PlayedClipCount) << "only the destination is sampled";
    EXPECT_EQ(2, run.Workspace().m_PlayedClips[0].m_ClipIndex);
    EXPECT_FLOAT_EQ(blend, run.Workspace().m_PlayedClips[0].m_Weight);
}

TEST_F(LayerEvaluationTest, AParameterDrivenByACurveEndsAtTheCurvesValue)
{
    StateMachineDescription machine;
    machine.states = {State(1, {1})};
    // The clip drives f1 here and leaves f0 alone; the parameter then takes its value from f1.
    AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(0.5f, 1), {-1, 0, -1})});
    const int32_t parameter = FindValueIndex(m_Controller->m_Values.Get(), kDriven);
    // Set after Run, which creates the set. The index is the parameter's position among all
    // values, while slot below is its place in the array of floats.
    run.set->m_ParameterCurveIndex[parameter] = kF1;
    const uint32_t slot = m_Controller->m_Values->m_ValueArray.data.Get()[parameter].m_Index;
    // The curve is 0.5 + t, so two steps of 0.25 give 0.75 and then 1.
    for (float expected : {0.75f, 1.0f})
    {
        run.Evaluate(0.25f);
        EXPECT_FLOAT_EQ(expected, Parameters().m_FloatValues.Get()[slot]);
    }
}

TEST_F(LayerEvaluationTest, LoopBlendClosesTheLoop)
{
    for (bool loopBlend : {false, true})
    {
        SCOPED_TRACE(loopBlend);
        StateMachineDescription machine;
        machine.states = {State(1, {1})};
        AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(2, 1, true, loopBlend))});
        run.Evaluate(0);
        const float start = Float(kF0);
        run.Evaluate(0.999f);
        EXPECT_FLOAT_EQ(2.0f, start);
        if (loopBlend)
        {
            // The curve rises from 2 to 3 over the second. With loop blend the end is brought back
            // to the start, so at 0.999 the value is near 2 and not 2.999.
            EXPECT_NEAR(start, Float(kF0), 1e-3f);
        }
        else
        {
            EXPECT_NEAR(2.999f, Float(kF0), 1e-5f);
        }
    }
}

TEST_F(LayerEvaluationTest, ACycleOffsetShiftsBothPlayedClipTimes)
{
    StateMachineDescription machine;
    machine.states = {State(1, {1})};
    machine.states[0].cycleOffset = 0.25f;
    AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(0, 1, true))});
    run.Evaluate(0.5f);
    // The offset of 0.25 moves the times 0.5 and 1 to 0.75 and 1.25, and the second wraps to 0.25.
    // The previous time is shifted too, or the step between them would be wrong.
    run.Evaluate(0.5f);
    const PlayedClip& played = run.Workspace().m_PlayedClips[0];
    EXPECT_FLOAT_EQ(0.75f, played.m_PreviousTime);
    EXPECT_FLOAT_EQ(0.25f, played.m_Time) << "past the loop";
    EXPECT_FLOAT_EQ(0.25f, Float(kF0));
}

// The scratch of loop-start values is shared by every clip of the animator: an additive clip that
// does not loop-blend must still be relative to its own start, not to what ran before it.
TEST_F(LayerEvaluationTest, AnAdditiveClipIsRelativeToItsOwnStartWhateverRanBeforeIt)
{
    for (bool baseLoopBlends : {false, true})
    {
        SCOPED_TRACE(baseLoopBlends);
        StateMachineDescription machine;
        machine.states = {State(1, {1, 2})};
        machine.motionSetCount = 2;
        AnimatorRun& run = Run({machine}, {Bound(1, FloatClip(5, 0, true, baseLoopBlends)), Bound(2, FloatClip(1, 1))});
        // Blending mode 1 adds the layer's difference from its clip's start to the values below
        // it.
        Layer(1).m_LayerBlendingMode = 1;
        run.records.controllerMemory->m_LayerWeights.Get()[1] = 1;
        run.Evaluate(0.5f);
        // The additive clip is at 1.5 and started at 1, so it adds 0.5 to the base's 5. Measured
        // from the base clip's start of 5, the result would be 1.5.
        EXPECT_FLOAT_EQ(5.5f, Float(kF0));
    }
}

TEST_F(LayerEvaluationTest, WithoutStateMachinesTheOutputKeepsItsValues)
{
    // With no layers to run, not even the defaults are written over the output.
    AnimatorRun& run = Run({}, {});
    run.Output().m_FloatValues.Get()[kF0] = 4;
    run.Evaluate(0.1f);
    EXPECT_EQ(4.0f, Float(kF0));
    EXPECT_EQ(0u, run.Workspace().m_PlayedClipCount);
}
// A humanoid playing one clip whose feet stand 0.4 apart across x; the left foot may walk along z.
class HumanLayerEvaluationTest : public testing::Test
{
protected:
    AnimatorRun& Run(float leftFootSpeed)
    {
        // A goal takes seven curves, three for position and four for rotation, so the right foot
        // starts seven after the left, and + 2 is z.
        const int left = kGoalCurveSlot, right = kGoalCurveSlot + 7;
        ClipMuscleConstant* clip = BuildLinearMuscleClip(
            {{left, 0.2f, 0}, {left + 2, 0, leftFootSpeed}, {right, -0.2f, 0}, {right + 2, 0, 0}}, m_Constants);
        clip->m_LoopTime = true;
        StateDescription state;
        state.nameID = 1;
        state.trees = {BuildBlendTree({LeafNode(1)}, {}, m_Constants)};
        StateMachineDescription machine;
        machine.states = {state};
        m_Controller = BuildController({BuildStateMachine(machine, m_Constants)}, BuildParameters({}, m_Constants),
                                       m_Constants);
        // Opens the layer to the whole body, legs and foot goals included.
        InitFullHumanPoseMask(m_Controller->m_LayerArray.data.Get()[0]->m_BodyMask);
        BoundClip bound;
        bound.clipID = 1;
        bound.clip = clip;
        m_Run = std::make_unique<AnimatorRun>(*m_Rig.BuildAvatarConstant(), *m_Controller,
                                              std::vector<uint32_t>{FloatValue}, std::vector<BoundClip>{bound}, m_Heap);
        EXPECT_TRUE(m_Run->Bound());
        return *m_Run;
    }
    void TearDown() override
    {
        m_Run.reset();
        EXPECT_EQ(0u, m_Heap.Live());
    }

    HumanoidRig m_Rig;
    memory::ChainedAllocator m_Constants{16 * 1024};
    LimitedAllocator m_Heap;
    ControllerConstant* m_Controller = nullptr;
    std::unique_ptr<AnimatorRun> m_Run;
};

TEST_F(HumanLayerEvaluationTest, TheFasterFootShiftsThePivotToTheOther)
{
    struct Case
    {
        float speed, pivotWeight;
    };
    // The weight runs from the left foot at 0 to the right at 1. Equal speeds give the middle,
    // 0.5; a left foot at speed 1 moves it to about 0.833.
    for (const Case& c : {Case{0, 0.5f}, Case{1, 1.25f / 1.5f}})
    {
        SCOPED_TRACE(c.speed);
        AnimatorRun& run = Run(c.speed);
        run.Evaluate(0.1f);
        run.Evaluate(0.1f);
        EXPECT_NEAR(c.speed, run.records.workspace->m_FeetSpeed.x, 1e-4f);
        EXPECT_NEAR(0, run.records.workspace->m_FeetSpeed.z, 1e-4f);
        const AvatarMemory& memory = *run.records.avatarMemory;
        EXPECT_NEAR(c.pivotWeight, memory.m_PivotWeight, 1e-4f);
        // Between the feet goals as the layers left them, x 0.2 and -0.2.
        EXPECT_NEAR(0.2f - c.pivotWeight * 0.4f, memory.m_Pivot.x, 1e-5f);
    }
}

TEST_F(HumanLayerEvaluationTest, ThePivotCorrectsTheRootDeltaExceptOnTheFirstEvaluation)
{
    struct Case
    {
        const char* name;
        bool firstEval;
        float pivotActive, x, z;
    };
    // The correction needs both an active pivot and an earlier evaluation; without either, the
    // delta stays zero.
    for (const Case& c : {Case{"first", true, 1, 0, 0}, Case{"later", false, 1, 1, 2}, Case{"inactive", false, 0, 0, 0}})
    {
        SCOPED_TRACE(c.name);
        AnimatorRun& run = Run(0);
        run.Evaluate(0.1f);
        AvatarMemory& memory = *run.records.avatarMemory;
        memory.m_FirstEval = c.firstEval;
        // Takes the place of the pivot left by the previous evaluation. The standing feet put the
        // new one at x = 0 and z = 0, so the delta is (1, 0, 2); the height of 5 must not get into
        // it.
        memory.m_Pivot = float4{1, 5, 2, 0};
        run.records.input->m_FeetPivotActive = c.pivotActive;
        run.Evaluate(0.1f);
        const xform& delta = run.records.output->m_MotionOutput->m_DX;
        EXPECT_NEAR(c.x, delta.t.x, 1e-5f);
        EXPECT_NEAR(0, delta.t.y, 1e-5f);
        EXPECT_NEAR(c.z, delta.t.z, 1e-5f);
    }
}
// A generic avatar whose root-motion node is node 2 under node 1 under the root; the clip moves
// the motion forward and animates node 1's position and node 2's position and rotation.
TEST(RootMotionRebaseTest, TheRootTakesTheMotionWhileTheRootMotionNodeKeepsItsPlace)
{
    memory::ChainedAllocator constants{16 * 1024};
    LimitedAllocator heap;
    Skeleton* skeleton = CreateSkeleton(3, 0, constants);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, constants);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Gives the parents -1, 0 and 1, a chain in which node 0 is the root.
        skeleton->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID.Get()[i] = 700 + i;
        pose->m_X.Get()[i] = xform();
    }
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, pose, pose, nullptr, skeleton, 2, xform(), constants);
    // The sine and cosine of 0.2, which make (0, half, 0, whole) a turn of 0.4 radians about y.
    const float half = std::sin(0.2f), whole = std::cos(0.2f);
    // Slots 0 to 6 are the motion's position and rotation, moving along z at 2 per second. Slots
    // 100 to 102 are node 1's position, 103 to 105 node 2's position, and 106 to 109 its rotation.
    std::vector<LinearSlotCurve> curves = {{0, 0, 0},   {1, 0, 0},   {2, 0, 2},   {3, 0, 0},    {4, 0, 0},
                                           {5, 0, 0},   {6, 1, 0},   {100, 0.1f, 0}, {101, 0.9f, 0}, {102, 0, 0},
                                           {103, 0, 0}, {104, 0.2f, 0}, {105, 0.3f, 0}, {106, 0, 0}, {107, half, 0},
                                           {108, 0, 0}, {109, whole, 0}};
    ClipMuscleConstant* clip = BuildLinearMuscleClip(curves, constants);
    BoundClip bound;
    bound.clipID = 1;
    bound.clip = clip;
    // The first curve of each bound value, counted in the clip: the motion takes curves 0 to 6,
    // the two positions start at 7 and 10, and the rotation at 13.
    bound.curves = {7, 10, 13};
    StateDescription state;
    state.nameID = 1;
    state.trees = {BuildBlendTree({LeafNode(1)}, {}, constants)};
    StateMachineDescription machine;
    machine.states = {state};
    ControllerConstant* controller =
        BuildController({BuildStateMachine(machine, constants)}, BuildParameters({}, constants), constants);
    // Node 1 binds its position to value 0; node 2 its position to value 1 and rotation to value 0.
    AnimatorRun run(*avatar, *controller, {PositionValue, PositionValue, QuaternionValue}, {bound}, heap,
                    {-1, -1, -1, 0, -1, -1, 1, 0, -1});
    ASSERT_TRUE(run.Bound());
    run.Evaluate(0.5f);

    const xform& motion = run.records.output->m_MotionOutput->m_MotionX;
    // Half a second at 2 per second.
    EXPECT_NEAR(1.0f, motion.t.z, 1e-5f);
    // Node 1 has no rotation bound, so its q stays at the identity set here by default.
    xform node1, node2, original2;
    node1.t = run.Output().m_PositionValues.Get()[0];
    node2.t = run.Output().m_PositionValues.Get()[1];
    node2.q = run.Output().m_QuaternionValues.Get()[0];
    original2.t = float4{0, 0.2f, 0.3f, 0};
    original2.q = float4{0, half, 0, whole};
    EXPECT_NEAR(0.9f, node1.t.y, 1e-6f) << "only the root-motion node is rebased";
    // Node 2 must end up in the same place although the root now carries the motion, so the
    // motion's inverse has to be folded into its own values.
    const xform before = Compose(node1, original2), after = Compose(motion, Compose(node1, node2));
    for (float d : {before.t.x - after.t.x, before.t.y - after.t.y, before.t.z - after.t.z, before.q.y - after.q.y,
                    before.q.w - after.q.w})
        EXPECT_NEAR(0, d, 1e-5f);
    // Node 1 is not rotated, so the root's advance of 1 comes straight off the z of 0.3 and leaves
    // -0.7.
    EXPECT_NEAR(0.3f - 1.0f, node2.t.z, 1e-5f);
}
}  // namespace
