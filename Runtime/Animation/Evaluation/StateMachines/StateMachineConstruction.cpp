/*
 * Builds and frees the records a state machine runs on: the constants, the memory kept between
 * frames, the workspaces and the output lists. Constants come first, because memory, workspace and
 * output are all sized from the counts they hold. Each record must be freed with the allocator
 * that made it. The memory, workspace and output creators return either a complete set of linked
 * records or null. When an allocation is refused they free what was already built, mostly through
 * the matching destroy function, which trusts the counts stored in the record, so a count may only
 * cover entries that can be walked.
 */
#include <cstring>
#include <vector>

#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"

namespace kelvara
{
namespace
{
constexpr size_t kRecordAlignment = 4;

// count zeroed elements, null for none or a refused allocation.
template <class T>
T* NewZeroedArray(uint32_t count, memory::Allocator& allocator, size_t alignment = kRecordAlignment)
{
    // Null also stands for an empty array, so a caller has to look at the count as well to tell a
    // refusal from nothing to allocate.
    if (count == 0)
        return nullptr;
    // The requested alignment is only a lower bound: an array of pointers asked for at 4 gets 8
    // where pointers need 8.
    void* block = allocator.Allocate(count * sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
    // No constructor runs, so elements start as zero bytes. That suits the numbers, flags and raw
    // pointers made here; records with other defaults, such as a speed of 1, go through NewRecord
    // or NewRecordArray instead.
    if (block)
        std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

// A per-motion-set leaf array of the capacity, or nothing for capacity 0. False when refused.
template <class T>
bool NewLeafArray(T*& array, uint32_t capacity, memory::Allocator& allocator, size_t alignment)
{
    array = NewZeroedArray<T>(capacity, allocator, alignment);
    return capacity == 0 || array != nullptr;
}

// Frees the leaf arrays but not the MotionSetOutput itself, which is an element of the motionSets
// array and goes with it.
void DestroyMotionSetOutput(MotionSetOutput& output, memory::Allocator& allocator)
{
    memory::SafeDeallocate(output.leafIndex, allocator);
    memory::SafeDeallocate(output.weight, allocator);
    memory::SafeDeallocate(output.reverse, allocator);
    memory::SafeDeallocate(output.mirror, allocator);
    memory::SafeDeallocate(output.cycleOffset, allocator);
}

// Stops at the first refused array. The arrays made up to then stay in output, and
// CreateStateMachineOutput releases them through DestroyStateMachineOutput.
bool InitMotionSetOutput(MotionSetOutput& output, uint32_t capacity, memory::Allocator& allocator)
{
    return NewLeafArray(output.leafIndex, capacity, allocator, 4) && NewLeafArray(output.weight, capacity, allocator, 4) &&
           NewLeafArray(output.reverse, capacity, allocator, 1) && NewLeafArray(output.mirror, capacity, allocator, 1) &&
           NewLeafArray(output.cycleOffset, capacity, allocator, 4);
}
}  // namespace

// The count goes ahead of the linked array because the array member is a bare link without a
// length of its own.
void StateMemory::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_BlendTreeCount, "m_BlendTreeCount");
    TransferLinkedArray(writer, m_BlendTreeMemoryArray, m_BlendTreeCount);
    writer.Transfer(m_PreviousTime, "m_PreviousTime");
    writer.Transfer(m_Duration, "m_Duration");
}

// Each linked array follows the count that gives its length: motion sets for the auto weights,
// states for the state memories. A member added to the record has to be added here too, or the
// writer is never given it.
void StateMachineMemory::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    TransferLinkedArray(writer, m_MotionSetAutoWeightArray, m_MotionSetCount);
    writer.Transfer(m_StateMemoryCount, "m_StateMemoryCount");
    TransferLinkedArray(writer, m_StateMemoryArray, m_StateMemoryCount);
    writer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
    writer.Transfer(m_NextStateIndex, "m_NextStateIndex");
    writer.Transfer(m_TransitionId, "m_TransitionId");
    writer.Transfer(m_TransitionTime, "m_TransitionTime");
    writer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    writer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    writer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
    writer.Transfer(m_InTransition, "m_InTransition");
    writer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
}

// trees holds one entry per motion set, null where the state plays nothing in that set. The trees
// are stored packed and reached through the index array: trees of {A, null, B} give indices {0,
// -1, 1} and a tree array of {A, B}.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
                                   bool ikOnFeet, bool mirror, float cycleOffset, BlendTreeConstant* const* trees,
                                   uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t tagID,
                                   bool loop, memory::Allocator& allocator)
{
    StateConstant* state = memory::NewRecord<StateConstant>(allocator);
    if (!state)
        return nullptr;
    state->m_Speed = speed;
    state->m_IKOnFeet = ikOnFeet;
    state->m_Mirror = mirror;
    state->m_CycleOffset = cycleOffset;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_TagID = tagID;
    state->m_Loop = loop;
    LinkAll(state->m_TransitionConstantArray, transitions, transitionCount, allocator);

    // This count serves the leaf info array as well, which carries none itself, so both arrays
    // must be made with motionSetCount elements.
    state->m_BlendTreeConstantIndexArray.count = motionSetCount;
    int32_t* indices = NewZeroedArray<int32_t>(motionSetCount, allocator);
    LeafInfoConstant* leafInfos = memory::NewRecordArray<LeafInfoConstant>(motionSetCount, allocator);
    state->m_BlendTreeConstantIndexArray.data.Set(indices);
    state->m_LeafInfoArray.Set(leafInfos);
    std::vector<BlendTreeConstant*> present;
    for (uint32_t i = 0; i < motionSetCount && indices && leafInfos; ++i)
    {
        if (!trees[i])
        {
            // The leaf info of a set without a tree keeps its default, an empty ID list, and so
            // takes up no clip slots in CreateStateMachineConstant.
            indices[i] = -1;
            continue;
        }
        // The index is read before the push, so it is the position the tree is about to take in
        // the packed list.
        indices[i] = int32_t(present.size());
        present.push_back(trees[i]);
        LeafInfoConstant& info = leafInfos[i];
        info.m_IDArray.count = GetBlendTreeLeafCount(*trees[i]);
        uint32_t* ids = NewZeroedArray<uint32_t>(info.m_IDArray.count, allocator);
        // A tree without leaves has a null ID array and a count of 0, so there is nothing to fill
        // in.
        if (ids)
            GetBlendTreeLeafClipIDs(*trees[i], ids);
        info.m_IDArray.data.Set(ids);
    }
    // Linked after the loop, when the number of trees is known. The order has to stay that of
    // present, since the indices above point into it.
    LinkAll(state->m_BlendTreeConstantArray, present.data(), uint32_t(present.size()), allocator);
    return state;
}

// Links the finished states and any-state transitions, then hands out clip slots by writing
// m_IndexOffset into the given states. The offsets depend on the states that come before, so a
// state fits only the machine it was last built into.
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount,
                                                 uint32_t defaultState, TransitionConstant* const* anyStateTransitions,
                                                 uint32_t anyStateTransitionCount, uint32_t motionSetCount,
                                                 memory::Allocator& allocator)
{
    StateMachineConstant* machine = memory::NewRecord<StateMachineConstant>(allocator);
    if (!machine)
        return nullptr;
    LinkAll(machine->m_StateConstantArray, states, stateCount, allocator);
    LinkAll(machine->m_AnyStateTransitionConstantArray, anyStateTransitions, anyStateTransitionCount, allocator);
    machine->m_DefaultState = defaultState;
    machine->m_MotionSetCount = motionSetCount;
    // The clip slots of one motion set run state after state.
    for (uint32_t set = 0; set < motionSetCount; ++set)
    {
        // Each motion set numbers its slots from 0. States with 3, 2 and 4 leaves in a set get
        // offsets 0, 3 and 5.
        uint32_t total = 0;
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            // The leaf info array is indexed without a check, so every state must have been
            // created with at least this motionSetCount.
            LeafInfoConstant& info = states[s]->m_LeafInfoArray.Get()[set];
            info.m_IndexOffset = total;
            total += info.m_IDArray.count;
        }
    }
    return machine;
}

// Makes one tree memory per linked tree, not per motion set, in the order of the constant's tree
// array. GetBlendTreeMemory relies on that order to use one index for both.
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator)
{
    StateMemory* memory = memory::NewRecord<StateMemory>(allocator);
    if (!memory)
        return nullptr;
    const uint32_t count = state.m_BlendTreeConstantArray.count;
    // A state without trees is valid: its memory has no link array and a tree count of 0.
    if (count == 0)
        return memory;
    OffsetPtr<BlendTreeMemory>* links = memory::NewRecordArray<OffsetPtr<BlendTreeMemory>>(count, allocator);
    if (!links)
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    memory->m_BlendTreeMemoryArray.Set(links);
    for (uint32_t i = 0; i < count; ++i)
    {
        BlendTreeMemory* tree = CreateBlendTreeMemory(*state.m_BlendTreeConstantArray.data.Get()[i].Get(), allocator);
        if (!tree)
        {
            DestroyStateMemory(memory, allocator);
            return nullptr;
        }
        links[i].Set(tree);
        // Raised only once the link is set, so that DestroyStateMemory frees exactly the trees
        // made so far. If the third tree fails, the count is 2 and the first two are released.
        memory->m_BlendTreeCount = i + 1;
    }
    return memory;
}

// Works on finished and half-built memory alike, as it goes by m_BlendTreeCount. The trees go
// before the link array, because they are found through it.
void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    OffsetPtr<BlendTreeMemory>* links = memory->m_BlendTreeMemoryArray.Get();
    for (uint32_t i = 0; i < memory->m_BlendTreeCount; ++i)
        DestroyBlendTreeMemory(links[i].Get(), allocator);
    memory::SafeDeallocate(links, allocator);
    allocator.Deallocate(memory);
}

// The machine starts in the default state, with auto weights of 0 until the first evaluation sets
// them. State memories are made in the order of the state constants, so one state index serves
// both arrays.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    StateMachineMemory* memory = memory::NewRecord<StateMachineMemory>(allocator);
    if (!memory)
        return nullptr;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    float* weights = NewZeroedArray<float>(constant.m_MotionSetCount, allocator);
    memory->m_MotionSetAutoWeightArray.Set(weights);
    const uint32_t stateCount = constant.m_StateConstantArray.count;
    OffsetPtr<StateMemory>* links = memory::NewRecordArray<OffsetPtr<StateMemory>>(stateCount, allocator);
    memory->m_StateMemoryArray.Set(links);
    // Null is a failure only where elements were asked for. Both links are already stored in the
    // record, so the destroy call releases whichever array was granted.
    if ((constant.m_MotionSetCount > 0 && !weights) || (stateCount > 0 && !links))
    {
        DestroyStateMachineMemory(memory, allocator);
        return nullptr;
    }
    for (uint32_t i = 0; i < stateCount; ++i)
    {
        StateMemory* state = CreateStateMemory(*constant.m_StateConstantArray.data.Get()[i].Get(), allocator);
        if (!state)
        {
            DestroyStateMachineMemory(memory, allocator);
            return nullptr;
        }
        links[i].Set(state);
        // Counts only finished states, which keeps the destroy loop off links that were never set.
        memory->m_StateMemoryCount = i + 1;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    OffsetPtr<StateMemory>* links = memory->m_StateMemoryArray.Get();
    for (uint32_t i = 0; i < memory->m_StateMemoryCount; ++i)
        DestroyStateMemory(links[i].Get(), allocator);
    memory::SafeDeallocate(memory->m_MotionSetAutoWeightArray.Get(), allocator);
    memory::SafeDeallocate(links, allocator);
    allocator.Deallocate(memory);
}

// Holds no allocation of its own beyond the record, which is why the destroy functions release it
// with a plain SafeDeallocate.
TransitionWorkspace* CreateTransitionWorkspace(const TransitionConstant& transition, memory::Allocator& allocator)
{
    TransitionWorkspace* workspace = memory::NewRecord<TransitionWorkspace>(allocator);
    if (workspace)
        workspace->m_ConditionCount = transition.m_ConditionConstantArray.count;
    return workspace;
}

// The tree arrays have one entry per motion set, unlike StateMemory, which has one per tree.
// EvaluateStateMotions can therefore index them by set directly.
StateWorkspace* CreateStateWorkspace(const StateConstant& state, uint32_t leafCapacity, memory::Allocator& allocator)
{
    StateWorkspace* workspace = memory::NewRecord<StateWorkspace>(allocator);
    if (!workspace)
        return nullptr;
    const uint32_t transitions = state.m_TransitionConstantArray.count;
    const uint32_t sets = state.m_BlendTreeConstantIndexArray.count;
    workspace->m_TransitionWorkspaceArray = NewZeroedArray<TransitionWorkspace*>(transitions, allocator);
    workspace->m_BlendTreeInputArray = NewZeroedArray<BlendTreeInput*>(sets, allocator);
    workspace->m_BlendTreeOutputArray = NewZeroedArray<BlendTreeOutput*>(sets, allocator);
    workspace->m_BlendTreeWorkspaceArray = NewZeroedArray<BlendTreeWorkspace*>(sets, allocator);
    bool complete = (transitions == 0 || workspace->m_TransitionWorkspaceArray) &&
                    (sets == 0 || (workspace->m_BlendTreeInputArray && workspace->m_BlendTreeOutputArray &&
                                   workspace->m_BlendTreeWorkspaceArray));
    // The counts stay unset if one of the arrays was refused, so DestroyStateWorkspace does not
    // index a null array. Once they are set, entries not yet filled are null from the zeroing.
    if (complete)
    {
        workspace->m_TransitionCount = transitions;
        workspace->m_MotionSetCount = sets;
    }
    for (uint32_t i = 0; i < transitions && complete; ++i)
    {
        workspace->m_TransitionWorkspaceArray[i] =
            CreateTransitionWorkspace(*state.m_TransitionConstantArray.data.Get()[i].Get(), allocator);
        complete = workspace->m_TransitionWorkspaceArray[i] != nullptr;
    }
    for (uint32_t i = 0; i < sets && complete; ++i)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray.data.Get()[i];
        const BlendTreeConstant* tree = index >= 0 ? state.m_BlendTreeConstantArray.data.Get()[index].Get() : nullptr;
        // A set without a tree keeps null in all three tree arrays.
        if (!tree)
            continue;
        workspace->m_BlendTreeInputArray[i] = CreateBlendTreeInput(*tree, allocator);
        workspace->m_BlendTreeOutputArray[i] = CreateBlendTreeOutput(*tree, leafCapacity, allocator);
        workspace->m_BlendTreeWorkspaceArray[i] = CreateBlendTreeWorkspace(*tree, allocator);
        // A null input is accepted for a tree without blend parameters; EvaluateStateMotions then
        // passes an empty input in its place. Output and workspace are required for each tree.
        complete = (workspace->m_BlendTreeInputArray[i] || tree->m_BlendEventArrayConstant.IsNull()) &&
                   workspace->m_BlendTreeOutputArray[i] && workspace->m_BlendTreeWorkspaceArray[i];
    }
    if (!complete)
    {
        DestroyStateWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// Walks the full counts, so null entries, from sets without a tree or from a build that stopped
// early, are passed on to the tree destroy functions.
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t i = 0; i < workspace->m_TransitionCount; ++i)
        memory::SafeDeallocate(workspace->m_TransitionWorkspaceArray[i], allocator);
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[i], allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[i], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[i], allocator);
    }
    memory::SafeDeallocate(workspace->m_TransitionWorkspaceArray, allocator);
    memory::SafeDeallocate(workspace->m_BlendTreeInputArray, allocator);
    memory::SafeDeallocate(workspace->m_BlendTreeOutputArray, allocator);
    memory::SafeDeallocate(workspace->m_BlendTreeWorkspaceArray, allocator);
    allocator.Deallocate(workspace);
}

// Follows the scheme of CreateStateWorkspace: zeroed arrays, then the counts, then the elements
// until one fails. The same leafCapacity goes to each state.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = memory::NewRecord<StateMachineWorkspace>(allocator);
    if (!workspace)
        return nullptr;
    const uint32_t states = constant.m_StateConstantArray.count;
    const uint32_t anyStates = constant.m_AnyStateTransitionConstantArray.count;
    workspace->m_StateWorkspaceArray = NewZeroedArray<StateWorkspace*>(states, allocator);
    workspace->m_AnyStateTransitionWorkspaceArray = NewZeroedArray<TransitionWorkspace*>(anyStates, allocator);
    bool complete = (states == 0 || workspace->m_StateWorkspaceArray) &&
                    (anyStates == 0 || workspace->m_AnyStateTransitionWorkspaceArray);
    // Both counts are set together, and only when both arrays exist, because
    // DestroyStateMachineWorkspace loops over each of them.
    if (complete)
    {
        workspace->m_StateCount = states;
        workspace->m_AnyStateTransitionCount = anyStates;
    }
    for (uint32_t i = 0; i < states && complete; ++i)
    {
        workspace->m_StateWorkspaceArray[i] =
            CreateStateWorkspace(*constant.m_StateConstantArray.data.Get()[i].Get(), leafCapacity, allocator);
        complete = workspace->m_StateWorkspaceArray[i] != nullptr;
    }
    for (uint32_t i = 0; i < anyStates && complete; ++i)
    {
        workspace->m_AnyStateTransitionWorkspaceArray[i] =
            CreateTransitionWorkspace(*constant.m_AnyStateTransitionConstantArray.data.Get()[i].Get(), allocator);
        complete = workspace->m_AnyStateTransitionWorkspaceArray[i] != nullptr;
    }
    if (!complete)
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t i = 0; i < workspace->m_StateCount; ++i)
        DestroyStateWorkspace(workspace->m_StateWorkspaceArray[i], allocator);
    for (uint32_t i = 0; i < workspace->m_AnyStateTransitionCount; ++i)
        memory::SafeDeallocate(workspace->m_AnyStateTransitionWorkspaceArray[i], allocator);
    memory::SafeDeallocate(workspace->m_StateWorkspaceArray, allocator);
    memory::SafeDeallocate(workspace->m_AnyStateTransitionWorkspaceArray, allocator);
    allocator.Deallocate(workspace);
}

// Source and destination get lists of the same size, because EvaluateStateMachine swaps the two
// when a transition ends and either side may then hold either state.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t leafCapacity,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = memory::NewRecord<StateMachineOutput>(allocator);
    if (!output)
        return nullptr;
    const uint32_t sets = constant.m_MotionSetCount;
    output->source.motionSets = memory::NewRecordArray<MotionSetOutput>(sets, allocator);
    output->destination.motionSets = memory::NewRecordArray<MotionSetOutput>(sets, allocator);
    bool complete = sets == 0 || (output->source.motionSets && output->destination.motionSets);
    // Left unset when either array was refused, so the destroy loop, which indexes both arrays by
    // this one count, is skipped.
    if (complete)
        output->motionSetCount = sets;
    for (uint32_t i = 0; i < sets && complete; ++i)
        complete = InitMotionSetOutput(output->source.motionSets[i], leafCapacity, allocator) &&
                   InitMotionSetOutput(output->destination.motionSets[i], leafCapacity, allocator);
    if (!complete)
    {
        DestroyStateMachineOutput(output, allocator);
        return nullptr;
    }
    return output;
}

// The leaf arrays have to go before the motionSets arrays that hold the pointers to them.
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    for (uint32_t i = 0; i < output->motionSetCount; ++i)
    {
        DestroyMotionSetOutput(output->destination.motionSets[i], allocator);
        DestroyMotionSetOutput(output->source.motionSets[i], allocator);
    }
    memory::SafeDeallocate(output->destination.motionSets, allocator);
    memory::SafeDeallocate(output->source.motionSets, allocator);
    allocator.Deallocate(output);
}
}  // namespace kelvara
