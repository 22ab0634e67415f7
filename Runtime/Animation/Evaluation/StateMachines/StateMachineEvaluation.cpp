/*
 * Advances a state machine by one frame and writes the clips to play, with their weights and
 * times, for the current state and, during a transition, for the destination. The current state is
 * evaluated first, because exit times are tested against its new time. Then a goto request or a
 * passing transition may start or replace a transition, whose destination is evaluated last.
 * StateMachineMemory carries the state indices, transition progress and each state's time from
 * frame to frame. GotoStateInfo brings in outside requests and also hands a new destination its
 * start time.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"

namespace kelvara
{
namespace
{
const StateConstant& StateAt(const StateMachineConstant& constant, uint32_t index)
{
    return *constant.m_StateConstantArray.data.Get()[index].Get();
}

StateMemory& StateMemoryAt(StateMachineMemory& memory, uint32_t index)
{
    return *memory.m_StateMemoryArray.Get()[index].Get();
}

// Returns the parameter's description, not its value. Null covers both a missing constant and an
// unknown ID.
const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    const int32_t index = constant ? FindValueIndex(constant, id) : -1;
    return index < 0 ? nullptr : &constant->m_ValueArray.data.Get()[index];
}

// Triggers are stored among the bools, so both types read the same array.
bool IsBoolKind(const ValueConstant& parameter)
{
    return parameter.m_Type == BoolValue || parameter.m_Type == TriggerValue;
}

// A condition on a parameter of a type its mode does not read fails rather than reading another
// part's slot.
bool PassesParameterCondition(const ConditionConstant& condition, const ValueArray& values,
                              const ValueArrayConstant* valuesConstant)
{
    const ValueConstant* parameter = FindParameter(valuesConstant, condition.m_EventID);
    if (!parameter)
        return false;
    // The slot counts within the array of the parameter's own type, so it means nothing until the
    // type has been checked.
    const uint32_t slot = parameter->m_Index;
    switch (condition.m_ConditionMode)
    {
    case ConditionIf:
        // The type test has to come first: it keeps the slot of an int or float from being used on
        // the bool array.
        return IsBoolKind(*parameter) && values.m_BoolValues.Get()[slot];
    case ConditionIfNot:
        return IsBoolKind(*parameter) && !values.m_BoolValues.Get()[slot];
    case ConditionGreater:
    case ConditionLess:
    {
        // Ints are compared as floats, since the threshold is one. Both comparisons are strict, so
        // a value equal to the threshold passes neither mode.
        float value;
        if (parameter->m_Type == IntValue)
            value = float(values.m_IntValues.Get()[slot]);
        else if (parameter->m_Type == FloatValue)
            value = values.m_FloatValues.Get()[slot];
        else
            return false;
        return condition.m_ConditionMode == ConditionGreater ? value > condition.m_EventThreshold
                                                             : value < condition.m_EventThreshold;
    }
    case ConditionEquals:
    case ConditionNotEqual:
    {
        // Floats fail both modes, so NotEqual on a float parameter is false, not the opposite of
        // Equals.
        if (parameter->m_Type != IntValue)
            return false;
        const bool equal = float(values.m_IntValues.Get()[slot]) == condition.m_EventThreshold;
        return condition.m_ConditionMode == ConditionEquals ? equal : !equal;
    }
    default:
        return false;
    }
}

// True when the source's normalized time crossed the exit time this frame; overshoot is how far
// past it the source now is.
bool PassesExitTime(float exitTime, float previousTime, float time, float& overshoot)
{
    // An exit time above 1 is compared with the unwrapped time and so is crossed once as time runs
    // on. With exit time 2.5, going from 2.4 to 2.6 passes with an overshoot of 0.1.
    if (exitTime > 1)
    {
        overshoot = time - exitTime;
        return previousTime < exitTime && exitTime <= time;
    }
    // Up to 1 the exit time comes round in each cycle, so only the fractions count. The interval
    // leaves out the previous time and includes the new one, so a time landing exactly on the exit
    // time is not counted again next frame.
    const float fp = std::fmod(previousTime, 1.0f);
    const float fc = std::fmod(time, 1.0f);
    const bool wrapped = fc < fp;
    const float lo = wrapped ? fp - 1 : fp;
    const float hi = wrapped ? fc + 1 : fc;
    // Handles an exit time in the cycle now playing. From 0.9 to 1.1 the fractions are 0.9 and
    // 0.1, lo is -0.1, and exit time 0.05 passes with an overshoot of 0.05.
    if (lo < exitTime && exitTime <= fc)
    {
        overshoot = fc - exitTime;
        return true;
    }
    // Handles an exit time before the wrap. In the same step hi is 1.1, so exit time 0.95 passes
    // with an overshoot of 0.15.
    overshoot = hi - exitTime;
    return fp < exitTime && exitTime <= hi;
}

// Only the counts are cleared; the leaf arrays stay allocated and are overwritten from the start.
void EmptyLists(StateOutput& output, uint32_t motionSetCount)
{
    for (uint32_t i = 0; i < motionSetCount; ++i)
        output.motionSets[i].count = 0;
}

// Clears only triggers that the transition tests with ConditionIf. Plain bools keep their value,
// as does a trigger that is tested for being unset.
void ResetConsumedTriggers(const TransitionConstant& transition, const ValueArrayConstant* valuesConstant,
                           ValueArray& values)
{
    for (uint32_t i = 0; i < transition.m_ConditionConstantArray.count; ++i)
    {
        const ConditionConstant& condition = *transition.m_ConditionConstantArray.data.Get()[i].Get();
        if (condition.m_ConditionMode != ConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(valuesConstant, condition.m_EventID);
        if (parameter && parameter->m_Type == TriggerValue)
            values.m_BoolValues.Get()[parameter->m_Index] = false;
    }
}
}  // namespace

// The first state that matches by path or by name wins, so an earlier state's name is taken before
// a later state's path. Returns -1 when none matches.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantArray.count; ++i)
    {
        const StateConstant& state = StateAt(constant, i);
        if (state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

// The ID's range tells which list it indexes: below kAnyStateTransitionBase the state's own, from
// there on the any-state list, so the base plus 2 is any-state transition 2. An index past the end
// gives null.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateConstant& state,
                                                uint32_t transitionId)
{
    const BlobArray<OffsetPtr<TransitionConstant>>* list = &state.m_TransitionConstantArray;
    uint32_t index = transitionId;
    // A goto transition has no constant record; its values live in the memory alone.
    if (transitionId >= kGotoStateTransition)
        return nullptr;
    if (transitionId >= kAnyStateTransitionBase)
    {
        list = &constant.m_AnyStateTransitionConstantArray;
        index -= kAnyStateTransitionBase;
    }
    return index < list->count ? list->data.Get()[index].Get() : nullptr;
}

// All conditions must pass, and testing stops at the first that fails. A transition without
// conditions never passes.
void EvaluateTransition(const TransitionConstant& transition, const TransitionTestInput& input,
                        TransitionTestResult& result, const ValueArrayConstant* valuesConstant)
{
    const uint32_t count = transition.m_ConditionConstantArray.count;
    result.pass = count > 0;
    result.duration = transition.m_TransitionDuration;
    result.offset = transition.m_TransitionOffset;
    result.transitionTime = 0;
    result.exitOvershoot = 0;
    float overshoot = 0;
    bool exitPassed = false;
    for (uint32_t i = 0; i < count && result.pass; ++i)
    {
        const ConditionConstant& condition = *transition.m_ConditionConstantArray.data.Get()[i].Get();
        if (condition.m_ConditionMode == ConditionExitTime)
        {
            result.pass = PassesExitTime(condition.m_ExitTime, input.previousTime, input.time, overshoot);
            exitPassed = result.pass;
        }
        else
            result.pass = input.values && PassesParameterCondition(condition, *input.values, valuesConstant);
    }
    if (result.pass && exitPassed)
    {
        // The overshoot becomes progress already made: 0.05 cycles past the exit time of a
        // transition lasting 0.25 cycles starts it at 0.2. With duration 0 it starts at 1, which
        // is complete. Without an exit time it starts at 0.
        result.transitionTime = result.duration == 0 ? 1 : overshoot / result.duration;
        result.exitOvershoot = overshoot;
    }
}

BlendTreeMemory* GetBlendTreeMemory(const StateConstant& state, StateMemory& memory, uint32_t motionSet)
{
    const int32_t index = state.m_BlendTreeConstantIndexArray.data.Get()[motionSet];
    return index < 0 ? nullptr : memory.m_BlendTreeMemoryArray.Get()[index].Get();
}

// Evaluates the tree of each motion set, appends its leaves to that set's list and returns the
// blended length of the motions in seconds. The lists are appended to, so the caller has to empty
// them first.
float EvaluateStateMotions(const StateConstant& state, StateOutput& output, StateMemory& memory,
                           StateWorkspace& workspace, const ValueArrayConstant* valuesConstant,
                           const StateMachineInput& input, float weightScale)
{
    const uint32_t sets = state.m_BlendTreeConstantIndexArray.count;
    const int32_t* treeIndices = state.m_BlendTreeConstantIndexArray.data.Get();
    float sum = 0;
    for (uint32_t i = 0; i < sets; ++i)
    {
        if (treeIndices[i] < 0)
            continue;
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray.data.Get()[treeIndices[i]].Get();
        BlendTreeInput* treeInput = workspace.m_BlendTreeInputArray[i];
        if (const ValueArrayConstant* blendConstant = tree.m_BlendEventArrayConstant.Get())
        {
            for (uint32_t e = 0; e < blendConstant->m_ValueArray.count; ++e)
            {
                const ValueConstant& entry = blendConstant->m_ValueArray.data.Get()[e];
                if (entry.m_Type != FloatValue)
                    continue;
                // The tree's blend parameters are matched to the machine's by ID, as the two
                // number their slots separately. One that is missing or not a float reads as 0, so
                // no value from an earlier frame remains.
                const ValueConstant* parameter = FindParameter(valuesConstant, entry.m_ID);
                const bool readable = parameter && parameter->m_Type == FloatValue && input.values;
                treeInput->m_BlendValueArray->m_FloatValues.Get()[entry.m_Index] =
                    readable ? input.values->m_FloatValues.Get()[parameter->m_Index] : 0.0f;
            }
        }
        static const BlendTreeInput noInput;
        BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputArray[i];
        EvaluateBlendTree(tree, treeInput ? *treeInput : noInput, *GetBlendTreeMemory(state, memory, i), treeOutput,
                          *workspace.m_BlendTreeWorkspaceArray[i]);

        // One forward pass matches the leaves against the state's clip list; a leaf that is not
        // found ends the list.
        MotionSetOutput& list = output.motionSets[i];
        const LeafInfoConstant& info = state.m_LeafInfoArray.Get()[i];
        const uint32_t* ids = info.m_IDArray.data.Get();
        // Carried over from leaf to leaf, so a clip used twice gets two slots: with IDs {7, 9, 7},
        // two leaves of clip 7 take slots 0 and 2. This needs the leaves to come in the order of
        // the ID list.
        uint32_t search = 0;
        for (uint32_t l = 0; l < treeOutput.m_Capacity && treeOutput.m_LeafArray[l].m_ID != kNoClip; ++l)
        {
            const BlendTreeLeafOutput& leaf = treeOutput.m_LeafArray[l];
            const uint32_t at = list.count;
            // Nothing checks at against the list's size, so the output must be created with a leaf
            // capacity no smaller than that of the tree outputs.
            list.weight[at] = leaf.m_BlendValue * weightScale;
            // A reversed leaf in a state with negative speed plays forward again. Mirroring
            // cancels out in the same way.
            list.reverse[at] = (state.m_Speed < 0) != leaf.m_Reverse;
            list.mirror[at] = state.m_Mirror != leaf.m_Mirror;
            list.cycleOffset[at] = leaf.m_CycleOffset + state.m_CycleOffset;
            while (search < info.m_IDArray.count && ids[search] != leaf.m_ID)
                ++search;
            // The values just written are left uncounted, so they are not part of the list.
            if (search == info.m_IDArray.count)
                continue;
            list.leafIndex[at] = int32_t(info.m_IndexOffset + search);
            list.count = at + 1;
            ++search;
        }

        // Later motion sets take their share of the timing first, and sets without a tree take
        // none. With timing weights 1 and 0.25, set 1 counts 0.25 and set 0 counts 1 * 0.75, so
        // lengths of 2 and 4 seconds give 2.5.
        float w = 1;
        for (uint32_t k = sets - 1; k > i; --k)
        {
            if (treeIndices[k] >= 0)
                w -= w * input.motionSetTimingWeights[k];
        }
        sum += treeOutput.m_Duration * input.motionSetTimingWeights[i] * w;
    }
    return sum;
}

// Moves one state on by deltaTime and returns its new normalized time. The time is stored
// unwrapped, which exit times above 1 depend on.
float EvaluateState(const ValueArrayConstant* valuesConstant, const StateConstant& state,
                    const StateMachineInput& input, StateMachineMemory& machineMemory, float& duration,
                    StateOutput& output, StateMemory& memory, StateWorkspace& workspace)
{
    EmptyLists(output, state.m_BlendTreeConstantIndexArray.count);
    output.ikOnFeet = state.m_IKOnFeet;
    const float motions = EvaluateStateMotions(state, output, memory, workspace, valuesConstant, input, 1);
    // A state without motions lasts 0 whatever its speed; its time runs in seconds.
    duration = motions == 0 ? 0 : motions / std::fabs(state.m_Speed);
    // Time runs in cycles: 0.1 seconds in a state lasting 2 seconds is a step of 0.05.
    const float step = duration != 0 ? input.deltaTime / duration : input.deltaTime;
    GotoStateInfo* start = input.gotoStateInfo;
    // stateID 0 marks start values left by a transition that fired, as opposed to an outside
    // request. A request with another ID leaves the flag set here, for EvaluateStateMachine to
    // serve.
    if (machineMemory.m_ActiveGotoState && start && start->stateID == 0)
    {
        // The overshoot past the source's exit time, in seconds, carried into this state's time.
        const float offset = duration != 0 ? start->denormalizedTimeOffset / duration : start->denormalizedTimeOffset;
        output.time = start->normalizedTime + offset;
        output.previousTime = start->normalizedTime - step;
        // Cleared so that the start values apply once; from the next frame the state continues
        // from its stored time.
        machineMemory.m_ActiveGotoState = false;
        start->denormalizedTimeOffset = 0;
    }
    else
    {
        output.time = memory.m_PreviousTime + step;
        output.previousTime = memory.m_PreviousTime;
    }
    memory.m_PreviousTime = output.time;
    memory.m_Duration = duration;
    return output.time;
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const uint32_t sets = output.motionSetCount;
    output.blendFactor = 0;
    EmptyLists(output.source, sets);
    EmptyLists(output.destination, sets);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    if (constant.m_StateConstantArray.count == 0)
    {
        std::fill(autoWeights, autoWeights + memory.m_MotionSetCount, 0.0f);
        return;
    }
    const ValueArrayConstant* valuesConstant = workspace.m_ValuesConstant;

    const uint32_t current = memory.m_CurrentStateIndex;
    const StateConstant& currentState = StateAt(constant, current);
    float sourceDuration = 0;
    EvaluateState(valuesConstant, currentState, input, memory, sourceDuration, output.source,
                  StateMemoryAt(memory, current), *workspace.m_StateWorkspaceArray[current]);

    // Taken before anything below can start a transition, so the rest of the frame can tell one
    // already running from one that starts now.
    const bool wasInTransition = memory.m_InTransition;
    const TransitionConstant* running =
        wasInTransition ? GetTransitionConstant(constant, currentState, memory.m_TransitionId) : nullptr;

    // Outside a transition a motion set counts fully if the current state plays something in it
    // and not at all otherwise.
    for (uint32_t i = 0; i < sets; ++i)
        autoWeights[i] = output.source.motionSets[i].count > 0 ? 1.0f : 0.0f;

    bool requestServed = false;
    if (memory.m_ActiveGotoState && input.gotoStateInfo)
    {
        const GotoStateInfo& request = *input.gotoStateInfo;
        const int32_t found = FindStateIndex(constant, request.stateID);
        if (found >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = uint32_t(found);
            memory.m_TransitionId = kGotoStateTransition;
            memory.m_TransitionDuration = request.transitionDuration;
            memory.m_TransitionOffset = request.normalizedTime;
            memory.m_TransitionTime = request.transitionTime;
            // The start time goes straight into the state's memory. As the goto flag has been
            // cleared, EvaluateState takes its ordinary path and steps on from this value.
            StateMemoryAt(memory, uint32_t(found)).m_PreviousTime = request.normalizedTime + request.transitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            requestServed = true;
        }
    }

    // A running goto transition cannot be interrupted by conditions, only by another request.
    if (!requestServed && memory.m_TransitionId != kGotoStateTransition)
    {
        const uint32_t anyStateCount = constant.m_AnyStateTransitionConstantArray.count;
        const uint32_t stateCount = currentState.m_TransitionConstantArray.count;
        uint32_t anyStateTried = anyStateCount, stateTried = stateCount;
        // An atomic transition lets nothing interrupt it. Otherwise only transitions of higher
        // priority are tried, which are those earlier in the order: any-state ones first, then the
        // state's own. While state transition 2 runs, all any-state transitions and state
        // transitions 0 and 1 are tried.
        if (wasInTransition && running && running->m_Atomic)
            anyStateTried = stateTried = 0;
        else if (wasInTransition && memory.m_TransitionId >= kAnyStateTransitionBase)
        {
            anyStateTried = std::min(anyStateCount, memory.m_TransitionId - kAnyStateTransitionBase);
            stateTried = 0;
        }
        else if (wasInTransition)
            stateTried = std::min(stateCount, memory.m_TransitionId);

        TransitionTestInput test;
        test.values = input.values;
        test.time = output.source.time;
        test.previousTime = output.source.previousTime;
        TransitionTestResult result;
        const TransitionConstant* fired = nullptr;
        uint32_t firedId = 0;
        for (uint32_t j = 0; j < anyStateTried && !fired; ++j)
        {
            const TransitionConstant* transition = constant.m_AnyStateTransitionConstantArray.data.Get()[j].Get();
            EvaluateTransition(*transition, test, result, valuesConstant);
            if (result.pass)
            {
                fired = transition;
                firedId = kAnyStateTransitionBase + j;
            }
        }
        for (uint32_t j = 0; j < stateTried && !fired; ++j)
        {
            const TransitionConstant* transition = currentState.m_TransitionConstantArray.data.Get()[j].Get();
            EvaluateTransition(*transition, test, result, valuesConstant);
            if (result.pass)
            {
                fired = transition;
                firedId = j;
            }
        }
        if (fired)
        {
            memory.m_InTransition = true;
            memory.m_NextStateIndex = fired->m_DestinationState;
            memory.m_TransitionId = firedId;
            memory.m_TransitionDuration = result.duration;
            memory.m_TransitionOffset = result.offset;
            memory.m_TransitionTime = result.transitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            // The destination's start values travel through gotoStateInfo to the EvaluateState
            // call further down, which takes them when it sees the flag with stateID 0.
            memory.m_ActiveGotoState = true;
            if (GotoStateInfo* start = input.gotoStateInfo)
            {
                start->stateID = 0;
                start->normalizedTime = result.offset;
                // The overshoot is in cycles of the source, so it is turned into seconds for a
                // destination of another length: 0.05 cycles of 2 seconds is 0.1 seconds. The
                // source's m_Duration was updated earlier this frame.
                start->denormalizedTimeOffset = result.exitOvershoot * StateMemoryAt(memory, current).m_Duration;
            }
        }
    }

    if (!memory.m_InTransition)
        return;
    // A transition that starts from rest this frame is not advanced, as its starting progress is
    // already set.
    if (wasInTransition)
    {
        const float cycle = sourceDuration != 0 ? sourceDuration : 1.0f;
        // The duration is in source cycles: 0.25 cycles of a 2 second state last 0.5 seconds, so a
        // frame of 0.1 adds 0.2. A duration of 0 finishes in this step, and a source without
        // length has its cycle taken as one second.
        memory.m_TransitionTime +=
            memory.m_TransitionDuration == 0 ? 1.0f : input.deltaTime / (memory.m_TransitionDuration * cycle);
    }
    output.blendFactor = std::min(1.0f, std::max(0.0f, memory.m_TransitionTime));
    const uint32_t next = memory.m_NextStateIndex;
    float destinationDuration = 0;
    EvaluateState(valuesConstant, StateAt(constant, next), input, memory, destinationDuration, output.destination,
                  StateMemoryAt(memory, next), *workspace.m_StateWorkspaceArray[next]);

    for (uint32_t i = 0; i < sets; ++i)
    {
        const bool sourceEmpty = output.source.motionSets[i].count == 0;
        const bool destinationEmpty = output.destination.motionSets[i].count == 0;
        // A set that plays on one side only fades in or out with the transition. One that plays on
        // both sides keeps weight 1, and one that plays on neither keeps 0.
        if (sourceEmpty && !destinationEmpty)
            autoWeights[i] = output.blendFactor;
        else if (!sourceEmpty && destinationEmpty)
            autoWeights[i] = 1 - output.blendFactor;
    }

    if (memory.m_TransitionTime < 1)
        return;
    // running is null for a goto transition, which has no conditions and so uses up no triggers.
    if (wasInTransition && running && input.values)
        ResetConsumedTriggers(*running, valuesConstant, *input.values);
    memory.m_InTransition = false;
    // Resetting the ID also ends the goto case, so conditions are tested again from the next
    // frame.
    memory.m_TransitionId = 0;
    memory.m_TransitionTime = memory.m_TransitionDuration = memory.m_TransitionOffset = 0;
    memory.m_CurrentStateIndex = next;
    memory.m_InInterruptedTransition = false;
    // The destination was evaluated this frame and is now the current state, so its lists move to
    // the source side, where a blend factor of 0 plays them alone.
    std::swap(output.source, output.destination);
    output.blendFactor = 0;
    if (sets > 0)
        output.destination.motionSets[0].count = 0;
}
}  // namespace kelvara
