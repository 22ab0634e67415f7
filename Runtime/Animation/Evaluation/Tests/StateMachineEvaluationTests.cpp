/*
 * Steps whole state machines through time and checks which transition starts, how it advances,
 * what may interrupt it and when it completes. A test describes states and transitions, Run turns
 * them into a live machine with clip lengths and parameters, and each Step moves the machine on by
 * one frame. What happened is read from the run's memory (current and next state, transition ID
 * and time) and from its output (source, destination and blend factor). Parameters must be set
 * before the Step that is meant to see them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace
{
using namespace kelvara;

constexpr uint32_t kGo = 201, kHit = 202, kAny = 203, kBlend = 204;
// Name IDs of the states, used to request or find a state. Transitions name their destination by
// index instead: 0, 1 and 2 for A, B and C.
constexpr uint32_t kA = 1000, kB = 1001, kC = 1002;

// States A, B and C playing clips 1, 2 and 3 of 1, 2 and 4 seconds.
class StateMachineEvaluationTest : public testing::Test
{
protected:
    // State i plays clip i + 1. As each state has a single leaf, the slot equals the state's
    // index: a leafIndex of 1 in the output means that B is playing.
    StateMachineDescription ThreeStates()
    {
        StateMachineDescription description;
        const uint32_t names[] = {kA, kB, kC};
        for (uint32_t i = 0; i < 3; ++i)
        {
            StateDescription state;
            state.nameID = names[i];
            state.trees = {CreateSingleClipBlendTree(i + 1, m_Constants)};
            description.states.push_back(state);
        }
        return description;
    }
    StateMachineRun& Run(const StateMachineDescription& description)
    {
        // Triggers are set and read through SetBool and GetBool just like bools. Only the type
        // declared here tells them apart, and it decides whether a completed transition resets
        // them.
        m_Parameters = BuildParameters(
            {{kGo, BoolValue}, {kHit, TriggerValue}, {kAny, BoolValue}, {kBlend, FloatValue}}, m_Constants);
        m_Run = std::make_unique<StateMachineRun>(*BuildStateMachine(description, m_Constants), m_Parameters,
                                                  m_Allocator);
        // The numbers in the tests rest on these lengths: a step of 0.1 s is 0.1 of A, 0.05 of B
        // and 0.025 of C. They need an existing run, and a test may replace them afterwards.
        m_Run->SetClipLength(1, 1);
        m_Run->SetClipLength(2, 2);
        m_Run->SetClipLength(3, 4);
        return *m_Run;
    }
    // destination is a state index. duration counts in cycles of the source state, not in seconds:
    // 0.25 is 0.25 s when leaving A but 0.5 s when leaving B.
    static TransitionDescription To(uint32_t destination, std::vector<ConditionDescription> conditions,
                                    float duration = 0.25f, bool atomic = false)
    {
        TransitionDescription transition;
        transition.destination = destination;
        transition.conditions = conditions;
        transition.duration = duration;
        transition.atomic = atomic;
        return transition;
    }
    static ConditionDescription If(uint32_t id) { return {ConditionIf, id, 0, 0}; }
    // time is in cycles of the source state, so 0.5 is 0.5 s into A.
    static ConditionDescription ExitAt(float time) { return {ConditionExitTime, 0, 0, time}; }

    // Declared ahead of m_Run, so the allocators outlive the run built on them.
    memory::ChainedAllocator m_Constants{4096};
    memory::KelvaraAllocator m_Allocator{kMemAnimation};
    ValueArrayConstant* m_Parameters = nullptr;
    std::unique_ptr<StateMachineRun> m_Run;
};

TEST_F(StateMachineEvaluationTest, AnExitTimeTransitionBlendsOverItsDurationThenCompletes)
{
    StateMachineDescription description = ThreeStates();
    description.states[0].transitions = {To(1, {ExitAt(0.5f)}, 0.25f)};
    StateMachineRun& run = Run(description);
    // Stops short of the exit time at 0.5, so nothing starts and the machine keeps its full weight
    // of 1.
    run.Step(0.4f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_NEAR(0.4f, run.output->source.time, 1e-6f);
    EXPECT_EQ(1.0f, run.memory->m_MotionSetAutoWeightArray.Get()[0]);

    // 0.5 is crossed at 0.6: overshoot 0.1 of a 0.25 cycle transition.
    run.Step(0.2f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(0u, run.memory->m_TransitionId);
    EXPECT_NEAR(0.4f, run.output->blendFactor, 1e-5f);
    // The destination starts at the overshoot: 0.1 s of its 2 s.
    EXPECT_NEAR(0.05f, run.output->destination.time, 1e-5f);
    // The destination fills its own lists while it blends in; slot 1 below is B's clip.
    EXPECT_EQ(1u, run.output->destination.motionSets[0].count);
    EXPECT_EQ(1, run.output->destination.motionSets[0].leafIndex[0]);

    run.Step(0.1f);  // one step of 0.1 s over 0.25 s of the 1 s source
    EXPECT_NEAR(0.8f, run.output->blendFactor, 1e-5f);
    // 0.8 plus another 0.1 / 0.25 = 0.4 passes 1, so this call completes the transition. B moves
    // from destination to source, the destination's list empties and the blend factor falls back
    // to 0.
    run.Step(0.1f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    EXPECT_EQ(0.0f, run.output->blendFactor);
    EXPECT_EQ(1, run.output->source.motionSets[0].leafIndex[0]);
    EXPECT_EQ(0u, run.output->destination.motionSets[0].count);
    // B keeps the time it gathered as the destination: 0.05 at its start plus two steps of 0.1 s
    // over 2 s.
    EXPECT_NEAR(0.15f, run.output->source.time, 1e-5f);
}

// A duration of 0 takes two paths. With an exit time the transition time begins at 1, so the call
// that starts the transition also ends it. With other conditions alone it begins at 0 and the next
// call ends it.
TEST_F(StateMachineEvaluationTest, TransitionsOfNoDurationCompleteAtOnceOrOnTheNextCall)
{
    StateMachineDescription description = ThreeStates();
    description.states[0].transitions = {To(1, {ExitAt(0.5f), If(kHit)}, 0)};
    description.states[1].transitions = {To(2, {If(kGo)}, 0)};
    StateMachineRun& run = Run(description);
    run.SetBool(kHit, true);
    // The trigger is set already, but 0.5 has not been crossed, and a transition needs its
    // conditions to pass together. The second step goes from 0.3 to 0.6 and crosses it.
    run.Step(0.3f);
    run.Step(0.3f);
    // With an exit time it starts complete: done in the same call, its trigger untouched.
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_TRUE(run.GetBool(kHit));

    run.SetBool(kGo, true);
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(0.0f, run.output->blendFactor);
    run.Step(0.1f);
    EXPECT_EQ(2u, run.memory->m_CurrentStateIndex);
    EXPECT_FALSE(run.memory->m_InTransition);
}

// Over half of A's 1 s the transition time goes 0, then 0.3 / 0.5 = 0.6, then 1.2, which completes
// it. The trigger therefore reads true for as long as the transition runs, and other code can
// still see it then.
TEST_F(StateMachineEvaluationTest, ATriggerIsResetByTheCallThatCompletesItsTransition)
{
    StateMachineDescription description = ThreeStates();
    description.states[0].transitions = {To(2, {If(kHit)}, 0.5f)};
    StateMachineRun& run = Run(description);
    run.SetBool(kHit, true);
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_TRUE(run.GetBool(kHit));
    run.Step(0.3f);
    EXPECT_TRUE(run.GetBool(kHit));
    run.Step(0.3f);
    EXPECT_EQ(2u, run.memory->m_CurrentStateIndex);
    EXPECT_FALSE(run.GetBool(kHit));
}

TEST_F(StateMachineEvaluationTest, AnyStateTransitionsWinByIndexAndOnlyLowerOnesInterrupt)
{
    StateMachineDescription description = ThreeStates();
    // The index is the priority, lower first. Index 0 waits for kAny, while index 1 shares kGo
    // with A's own transition, so the first step shows which of the two lists is searched first.
    description.anyStateTransitions = {To(2, {If(kAny)}, 0.5f), To(1, {If(kGo)}, 0.5f)};
    description.states[0].transitions = {To(1, {If(kGo)}, 0.5f)};
    StateMachineRun& run = Run(description);
    run.SetBool(kGo, true);
    run.Step(0.1f);
    // The any-state transitions come first; the passing one of index 1 runs.
    EXPECT_EQ(kAnyStateTransitionBase + 1, run.memory->m_TransitionId);
    EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    run.Step(0.1f);
    EXPECT_EQ(kAnyStateTransitionBase + 1, run.memory->m_TransitionId) << "neither it nor the state's is tested";
    EXPECT_FALSE(run.memory->m_InInterruptedTransition);

    // This is 0.2 here: a start at 0 plus one step of 0.1 / 0.5. The interrupting transition also
    // stands at 0.2 after its first call; had it gone on from the old time, it would be at 0.4.
    // The last check makes sure there was an old time to carry over.
    const float before = run.memory->m_TransitionTime;
    run.SetBool(kAny, true);
    run.Step(0.1f);
    EXPECT_EQ(kAnyStateTransitionBase, run.memory->m_TransitionId);
    EXPECT_EQ(2u, run.memory->m_NextStateIndex);
    EXPECT_EQ(0u, run.memory->m_CurrentStateIndex) << "the source stays";
    EXPECT_TRUE(run.memory->m_InInterruptedTransition);
    // Its own initial time of 0 plus one step of 0.1 s over half the 1 s source.
    EXPECT_NEAR(0.2f, run.memory->m_TransitionTime, 1e-5f);
    EXPECT_GT(before, 0.0f);
}

TEST_F(StateMachineEvaluationTest, AStateTransitionInProgressYieldsOnlyToAnyStateTransitions)
{
    StateMachineDescription description = ThreeStates();
    // Both pass on the same frame. The first in the list wins, and the second does not interrupt
    // it although its condition goes on holding.
    description.states[0].transitions = {To(1, {If(kGo)}, 0.5f), To(2, {If(kGo)}, 0.5f)};
    description.anyStateTransitions = {To(2, {If(kAny)}, 0.5f)};
    StateMachineRun& run = Run(description);
    run.SetBool(kGo, true);
    run.Step(0.1f);
    run.Step(0.1f);
    EXPECT_EQ(0u, run.memory->m_TransitionId);
    EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    // The any-state transition has index 0 in its own list. The two lists are not ranked by
    // comparing indices, so it interrupts although the running one is also number 0.
    run.SetBool(kAny, true);
    run.Step(0.1f);
    EXPECT_EQ(kAnyStateTransitionBase, run.memory->m_TransitionId);
    EXPECT_TRUE(run.memory->m_InInterruptedTransition);
}

TEST_F(StateMachineEvaluationTest, AnAtomicTransitionRunsToItsEndUninterrupted)
{
    StateMachineDescription description = ThreeStates();
    description.states[0].transitions = {To(1, {If(kGo)}, 0.5f, true)};
    description.anyStateTransitions = {To(2, {If(kAny)}, 0.5f)};
    StateMachineRun& run = Run(description);
    run.SetBool(kGo, true);
    run.Step(0.1f);
    // Set only once the atomic transition is running; set earlier, the any-state transition would
    // have been picked first.
    run.SetBool(kAny, true);
    // From a start at 0, five steps of 0.1 / 0.5 = 0.2 fill the transition. The frame limit makes
    // one that never ended fail the check below instead of hanging the test.
    for (int frame = 0; frame < 5 && run.memory->m_InTransition; ++frame)
    {
        run.Step(0.1f);
        // Checked after the completing step too, so m_NextStateIndex keeps its value when the
        // transition is done.
        EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    }
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    // Once it is done the any-state transition may fire.
    run.Step(0.1f);
    EXPECT_EQ(kAnyStateTransitionBase, run.memory->m_TransitionId);
}

// Any-state transitions are also tested in the state they lead to, so a bool that stays true sends
// B into B. With no duration the calls alternate: the first starts, the second completes, the
// third starts again.
TEST_F(StateMachineEvaluationTest, ATrueBoolAnyStateTransitionStartsAgainIntoItsOwnDestination)
{
    StateMachineDescription description = ThreeStates();
    description.anyStateTransitions = {To(1, {If(kAny)}, 0)};
    StateMachineRun& run = Run(description);
    run.SetBool(kAny, true);
    run.Step(0.1f);
    run.Step(0.1f);
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    EXPECT_FALSE(run.memory->m_InTransition);
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(1u, run.memory->m_NextStateIndex);
    EXPECT_TRUE(run.GetBool(kAny)) << "a bool is no trigger";
}

TEST_F(StateMachineEvaluationTest, AGoToStateRequestStartsATransitionOnceItsStateIsFound)
{
    StateMachineRun& run = Run(ThreeStates());
    // A request carries a name ID, which is looked up in the machine when it steps. Here no state
    // matches, so no transition can start.
    run.RequestState(0xDEAD, 0, 0.5f);
    run.Step(0.1f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_TRUE(run.memory->m_ActiveGotoState) << "an unknown state stays pending";

    // Replaces the pending request. C starts at 0.25 and has moved by one step of 0.1 s over its 4
    // s, which gives 0.275.
    run.RequestState(kC, 0.25f, 0.5f);
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(kGotoStateTransition, run.memory->m_TransitionId);
    EXPECT_EQ(2u, run.memory->m_NextStateIndex);
    EXPECT_NEAR(0.25f + 0.1f / 4, run.output->destination.time, 1e-5f);
    // An unknown name gives -1, so the result has to be tested before it is used as an index.
    EXPECT_EQ(-1, FindStateIndex(run.machine, 0xDEAD));
    EXPECT_EQ(1, FindStateIndex(run.machine, kB));
    // A go-to-state transition comes from the request and not from the machine's constants. It has
    // no record to return, so callers must expect null for this ID.
    EXPECT_EQ(nullptr, GetTransitionConstant(run.machine, *run.machine.m_StateConstantArray.data.Get()[0].Get(),
                                             kGotoStateTransition));
}

TEST_F(StateMachineEvaluationTest, AMachineWithoutStatesListsNothing)
{
    StateMachineDescription description;
    StateMachineRun& run = Run(description);
    // Something other than 0, so that the 0 checked below must come from the step.
    run.memory->m_MotionSetAutoWeightArray.Get()[0] = 0.7f;
    run.Step(0.1f);
    EXPECT_EQ(0.0f, run.memory->m_MotionSetAutoWeightArray.Get()[0]);
    EXPECT_EQ(0u, run.output->source.motionSets[0].count);
    EXPECT_EQ(0.0f, run.output->blendFactor);
}

// Checks a run of 200 frames against a table, where the other tests look at one rule each. It
// covers the handovers between transitions, which depend on the exact frame.
TEST_F(StateMachineEvaluationTest, AThreeStateMachineFollowsItsTableFrameByFrame)
{
    // A leaves for B at three quarters with a quarter cycle's blend; a trigger sends B on to C
    // atomically over half of B; a bool sends any state back to A. Frames of 1/16 s keep every
    // time exact. A lasts 1 s, B 2 s, C 0.5 s.
    StateMachineDescription description = ThreeStates();
    description.states[0].transitions = {To(1, {ExitAt(0.75f)}, 0.25f)};
    description.states[1].transitions = {To(2, {If(kHit)}, 0.5f, true)};
    description.anyStateTransitions = {To(0, {If(kAny)}, 0.25f)};
    StateMachineRun& run = Run(description);
    // Shorter than the usual 4 s, so that the transition out of C, a quarter of its cycle, takes
    // 0.125 s or two frames.
    run.SetClipLength(3, 0.5f);

    // A stretch of consecutive frames with the same states. The transition time on frame f is time
    // + step * (f - first); outside a transition both are 0, because completion resets the time.
    struct Span
    {
        int first, last;
        uint32_t current;
        int32_t next;  // -1: no transition
        float time, step;
    };
    // A step is one frame over the transition's seconds: (1/16) / 0.25 = 0.25 out of A, (1/16) / 1
    // out of B and (1/16) / 0.125 = 0.5 out of C. The frame on which the time would reach 1
    // already belongs to the next row. Frame 0 brings A to 1/16, so it reaches 12/16 = 0.75 on
    // frame 11.
    const Span table[] = {
        {0, 10, 0, -1, 0, 0},
        {11, 14, 0, 1, 0, 0.25f},  // exit time reached exactly: no overshoot
        {15, 29, 1, -1, 0, 0},
        {30, 45, 1, 2, 0, 1.0f / 16},  // the trigger; atomic, so the bool at 40 waits
        {46, 46, 2, -1, 0, 0},
        {47, 48, 2, 0, 0, 0.5f},  // any state, over a quarter of C
        {49, 58, 0, -1, 0, 0},
        {59, 60, 0, 1, 0, 0.25f},
        {61, 63, 0, 0, 0.25f, 0.25f},  // the bool interrupts: its own start plus one step
        {64, 69, 0, -1, 0, 0},
        {70, 73, 0, 1, 0, 0.25f},
        {74, 199, 1, -1, 0, 0},
    };
    int frame = 0;
    for (const Span& span : table)
    {
        // The rows must join without a gap or an overlap; a slip made while editing the table
        // stops the test here.
        ASSERT_EQ(frame, span.first);
        for (; frame <= span.last; ++frame)
        {
            // Inputs change before the step, so the frame that sets them also reacts to them.
            if (frame == 30)
                run.SetBool(kHit, true);
            // The bool set on 40 waits for the atomic transition, which completes on 46. It fires
            // only on 47, because the call that completes a transition does not start another.
            if (frame == 40 || frame == 61)
                run.SetBool(kAny, true);
            // The running transition goes on although its condition no longer holds, since that
            // counts only at the start. If it stayed true, A would be sent into A again after the
            // completion.
            if (frame == 48 || frame == 62)
                run.SetBool(kAny, false);
            run.Step(1.0f / 16);

            const float time = span.time + span.step * float(frame - span.first);
            EXPECT_EQ(span.current, run.memory->m_CurrentStateIndex) << "frame " << frame;
            EXPECT_EQ(span.next >= 0, run.memory->m_InTransition) << "frame " << frame;
            if (span.next >= 0)
            {
                EXPECT_EQ(uint32_t(span.next), run.memory->m_NextStateIndex) << "frame " << frame;
            }
            // Compared exactly: frame length, clip lengths and durations are powers of two, so the
            // sums carry no rounding error.
            EXPECT_EQ(time, run.memory->m_TransitionTime) << "frame " << frame;
            EXPECT_EQ(std::min(time, 1.0f), run.output->blendFactor) << "frame " << frame;
            EXPECT_EQ(frame >= 61 && frame <= 63, run.memory->m_InInterruptedTransition) << "frame " << frame;
            // Set on 30 and reset by the call that completes B to C on 46, which keeps B from
            // leaving again when it returns on 74.
            EXPECT_EQ(frame >= 30 && frame < 46, run.GetBool(kHit)) << "frame " << frame;
        }
    }
    EXPECT_EQ(200, frame);
}
}  // namespace
