/*
 * Drives EvaluateState directly, without stepping a whole machine. The fixture builds a machine of
 * one state, keeps the resulting run and passes its memory, workspace and output in by hand; the
 * tests then read the returned time, the duration and the list of leaves. The order matters: Run
 * comes first, then clip lengths, timing weights, parameters or edits to the constants, and
 * Evaluate last. A new Run replaces the run before it, so a reference taken from the earlier one
 * must not be used after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace
{
using namespace kelvara;

// The one parameter that Run declares, so a tree that asks for a different ID asks for something
// the run does not know.
constexpr uint32_t kBlend = 301;

// One state's evaluation on the records a machine of that one state makes.
class StateEvaluationTest : public testing::Test
{
protected:
    // A test that plays two trees passes 2 here, one motion set for each tree. The new run is
    // built before the old one is destroyed, and references returned earlier dangle from then on.
    StateMachineRun& Run(StateDescription state, uint32_t motionSetCount = 1)
    {
        StateMachineDescription description;
        description.motionSetCount = motionSetCount;
        description.states = {state};
        m_Run = std::make_unique<StateMachineRun>(*BuildStateMachine(description, m_Constants),
                                                  BuildParameters({{kBlend, FloatValue}}, m_Constants), m_Allocator);
        return *m_Run;
    }
    // Index 0 exists because Run adds exactly one state. This and the helpers below dereference
    // m_Run, so Run has to come first.
    const StateConstant& State() const { return *m_Run->machine.m_StateConstantArray.data.Get()[0].Get(); }
    StateMemory& Memory() const { return *m_Run->memory->m_StateMemoryArray.Get()[0].Get(); }
    // Returns the state's time, in cycles or, without motions, in seconds; duration receives the
    // state's length in seconds. The run's memory is reused, so what one call stores there reaches
    // the next.
    float Evaluate(float deltaTime, float& duration)
    {
        StateMachineInput input;
        input.deltaTime = deltaTime;
        input.values = m_Run->values;
        // Fetched anew on each call, so a test may assign a new vector to timingWeights between
        // two calls.
        input.motionSetTimingWeights = m_Run->timingWeights.data();
        // Points at the run's own request and not at a copy, because EvaluateState writes to it:
        // the overshoot is back at 0 once a destination has started.
        input.gotoStateInfo = &m_Run->gotoState;
        return EvaluateState(m_Run->parameters, State(), input, *m_Run->memory, duration, m_Run->output->source,
                             Memory(), *m_Run->workspace->m_StateWorkspaceArray[0]);
    }
    // A tree that weights every leaf while its parameters read 0.
    BlendTreeConstant* EvenTree(std::vector<uint32_t> clips)
    {
        BlendNodeDescription root;
        root.blendType = SimpleDirectional2d;
        std::vector<BlendNodeDescription> nodes = {root};
        // Three points, so at most three clips; a fourth would read past the array. None lies at
        // the origin, where parameters that read 0 put the blend, so no child is hit exactly.
        const float2 points[] = {{1, 0}, {0, 1}, {-1, 0}};
        for (size_t i = 0; i < clips.size(); ++i)
        {
            // The size before the push below is the index the leaf is about to get. The root is
            // node 0, so the first leaf becomes 1.
            nodes[0].children.push_back(uint32_t(nodes.size()));
            nodes[0].positions.push_back(points[i]);
            nodes.push_back(LeafNode(clips[i]));
        }
        return BuildBlendTree(nodes, {}, m_Constants);
    }
    // A null entry in trees stands for a motion set that plays nothing.
    static StateDescription Playing(std::vector<BlendTreeConstant*> trees, float speed = 1)
    {
        StateDescription state;
        state.trees = trees;
        state.speed = speed;
        return state;
    }

    // Declared before m_Run and so destroyed after it, since members go in reverse order. The run
    // was built on both allocators and must not outlive them.
    memory::ChainedAllocator m_Constants{4096};
    memory::KelvaraAllocator m_Allocator{kMemAnimation};
    std::unique_ptr<StateMachineRun> m_Run;
};

// A clip of 2 s at speed s lasts 2 / |s| seconds, and the step of 0.5 s moves the time by 0.5 over
// that: at speed 2 the duration is 1 and the time 0.5 / 1 = 0.5. A negative speed gives the same
// numbers as a positive one and shows only in the reverse flag. The values are exact in binary,
// which permits EXPECT_EQ.
TEST_F(StateEvaluationTest, TheSpeedScalesTheDurationAndItsSignTheDirection)
{
    const struct
    {
        float speed;
        float duration;
        float time;
        bool reverse;
    } cases[] = {
        {1, 2, 0.25f, false},
        {2, 1, 0.5f, false},
        {-1, 2, 0.25f, true},
        {0, INFINITY, 0, false},  // time stands still
    };
    for (const auto& c : cases)
    {
        // A new run for each case starts the time at 0, so the expected time is the advance of a
        // single step.
        Run(Playing({CreateSingleClipBlendTree(1, m_Constants)}, c.speed)).SetClipLength(1, 2);
        float duration = 0;
        EXPECT_EQ(c.time, Evaluate(0.5f, duration)) << c.speed;
        EXPECT_EQ(c.duration, duration) << c.speed;
        EXPECT_EQ(c.duration, Memory().m_Duration) << c.speed;
        EXPECT_EQ(c.time, Memory().m_PreviousTime) << c.speed;
        EXPECT_EQ(c.reverse, m_Run->output->source.motionSets[0].reverse[0]) << c.speed;
    }

    // Without motions a stopped state still lasts 0 and runs in seconds.
    Run(Playing({nullptr}, 0));
    // Starts at -1 so that the 0 checked below must have been written by the call.
    float duration = -1;
    EXPECT_EQ(0.5f, Evaluate(0.5f, duration));
    EXPECT_EQ(0.0f, duration);
}

// The weights mix in order: set 1 takes its timing weight as a share and leaves the rest to set 0.
// With lengths of 2 s and 4 s and weights 1 and 0.5 that is 4 * 0.5 + 2 * 0.5 = 3 s.
TEST_F(StateEvaluationTest, MotionSetsCountTowardTheDurationByTheirTimingWeights)
{
    StateMachineRun& run =
        Run(Playing({CreateSingleClipBlendTree(1, m_Constants), CreateSingleClipBlendTree(2, m_Constants)}), 2);
    run.SetClipLength(1, 2);
    run.SetClipLength(2, 4);
    run.timingWeights = {1, 0.5f};
    float duration = 0;
    Evaluate(0.1f, duration);
    EXPECT_FLOAT_EQ(4 * 0.5f + 2 * 1 * (1 - 0.5f), duration);
    run.timingWeights = {1, 0};
    Evaluate(0.1f, duration);
    EXPECT_FLOAT_EQ(2, duration);
    // A timing weight of 0 takes set 1 out of the duration only; its leaf is still listed.
    EXPECT_EQ(1u, run.output->source.motionSets[1].count);
}

// A slot is the leaf's place in the state's list plus the offset: 9 stands at place 2, so it gets
// 2 + 10 = 12. The search for the next leaf goes on from the last match and does not turn back, so
// in {9, 7} the 7 is not found after 9 and the list ends with one entry.
TEST_F(StateEvaluationTest, LeavesMergeForwardWithTheStatesClipSlots)
{
    const struct
    {
        std::vector<uint32_t> leaves;
        std::vector<int32_t> slots;
    } cases[] = {
        {{7, 9}, {10, 12}},
        {{7, 5, 9}, {10}},  // the miss on 5 ends the list
        {{9, 7}, {12}},
        {{8}, {11}},
    };
    for (const auto& c : cases)
    {
        StateMachineRun& run = Run(Playing({EvenTree(c.leaves)}));
        // The state's clip list as the controller numbered it.
        LeafInfoConstant& info = State().m_LeafInfoArray.Get()[0];
        // Replaces the list that came with the built state, which has to happen before Evaluate
        // reads it. The array belongs to m_Constants, so the test does not free it.
        uint32_t* ids = memory::NewRecordArray<uint32_t>(3, m_Constants);
        ids[0] = 7, ids[1] = 8, ids[2] = 9;
        info.m_IDArray.count = 3;
        info.m_IDArray.data.Set(ids);
        info.m_IndexOffset = 10;
        float duration = 0;
        Evaluate(0.1f, duration);
        const MotionSetOutput& list = run.output->source.motionSets[0];
        // An assert, because the loop below indexes the output by the expected size.
        ASSERT_EQ(c.slots.size(), list.count) << c.leaves.size();
        for (size_t i = 0; i < c.slots.size(); ++i)
            EXPECT_EQ(c.slots[i], list.leafIndex[i]);
    }
}

// Leaf 1 sits at threshold 0 and leaf 2 at threshold 1, while kBlend is 1 in both rounds. A tree
// that asks for kBlend lands on leaf 2 in slot 1. One that asks for 0xABCD gets 0 and lands on
// leaf 1 in slot 0, so an unknown ID does not pick up the value of another parameter.
TEST_F(StateEvaluationTest, BlendParametersAreReadByIDAndAMissingOneReadsZero)
{
    for (uint32_t id : {kBlend, 0xABCDu})
    {
        BlendNodeDescription root;
        root.eventID = id;
        root.children = {1, 2};
        root.thresholds = {0, 1};
        BlendNodeDescription mirrored = LeafNode(2);
        mirrored.mirror = true;
        mirrored.cycleOffset = 0.25f;
        StateDescription state = Playing({BuildBlendTree({root, LeafNode(1), mirrored}, {id}, m_Constants)});
        state.mirror = true;
        state.cycleOffset = 0.5f;
        StateMachineRun& run = Run(state);
        run.SetFloat(kBlend, 1);
        float duration = 0;
        Evaluate(0.1f, duration);
        const MotionSetOutput& list = run.output->source.motionSets[0];
        // Exactly on a threshold the other leaf has no weight and is left out, which leaves one
        // entry of weight 1.
        ASSERT_EQ(1u, list.count);
        EXPECT_EQ(id == kBlend ? 1 : 0, list.leafIndex[0]) << id;
        // The state's mirror flips the leaf's; the offsets add.
        EXPECT_EQ(id != kBlend, list.mirror[0]);
        // Leaf 2 brings its own 0.25 to the state's 0.5, giving 0.75; leaf 1 has no offset of its
        // own, so the state's 0.5 remains.
        EXPECT_EQ(id == kBlend ? 0.75f : 0.5f, list.cycleOffset[0]);
        EXPECT_EQ(1.0f, list.weight[0]);
    }
}

TEST_F(StateEvaluationTest, ADestinationStartsAtTheTransitionsOffsetPlusTheOvershoot)
{
    const struct
    {
        float clipLength;
        float time;
    } cases[] = {
        {2, 0.25f + 0.1f / 2},
        // No motions: the overshoot counts in seconds, as the state's time does.
        {0, 0.25f + 0.1f},
    };
    for (const auto& c : cases)
    {
        StateMachineRun& run = Run(Playing({c.clipLength > 0 ? CreateSingleClipBlendTree(1, m_Constants) : nullptr}));
        run.SetClipLength(1, c.clipLength);
        // Marks a start as pending. EvaluateState consumes it: the flag is down and the overshoot
        // is 0 afterwards, so the next call does not start the state a second time.
        run.memory->m_ActiveGotoState = true;
        run.gotoState.stateID = 0;
        run.gotoState.normalizedTime = 0.25f;
        run.gotoState.denormalizedTimeOffset = 0.1f;
        float duration = 0;
        // The step and the overshoot are both 0.1 s, yet only one of them enters the result: with
        // the 2 s clip the time is 0.25 + 0.05 = 0.3, not 0.35.
        EXPECT_FLOAT_EQ(c.time, Evaluate(0.1f, duration)) << c.clipLength;
        EXPECT_FALSE(run.memory->m_ActiveGotoState);
        EXPECT_EQ(0.0f, run.gotoState.denormalizedTimeOffset);
        // Without motions the duration is 0, and a division by it would show up here as infinity
        // or NaN.
        EXPECT_TRUE(std::isfinite(run.output->source.previousTime));
    }
    // Rests on the last case above, whose only tree is null: a motion set without a tree has no
    // blend tree memory.
    EXPECT_EQ(nullptr, GetBlendTreeMemory(State(), Memory(), 0));
}
}  // namespace
