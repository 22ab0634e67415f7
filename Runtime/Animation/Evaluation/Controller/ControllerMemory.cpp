/*
 * Creates, releases and serializes the controller state that an animator keeps between frames, and
 * fills in the clip lengths its blend trees need. CreateControllerMemory sizes everything from the
 * controller's counts of layers and state machines, and DestroyControllerMemory undoes it, also
 * for a record left half made. InitNodeDurations runs on a finished memory and needs the same
 * controller constant it was created from, since it uses that constant's indices to walk the
 * memory.
 */
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"

#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"
#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"

namespace kelvara
{
namespace
{
// A layer's blending state: values and mask always, motion with root motion or a human, the pose
// with a human.
bool InitBlendingState(BlendingState& state, const AvatarConstant& avatar, const ValueArrayConstant* values,
                       memory::Allocator& allocator)
{
    // A human avatar implies motion, so it gets a motion record even without root motion of its
    // own.
    const bool human = IsHumanAvatarConstant(avatar), motion = human || HasRootMotion(avatar);
    state.m_DynamicValuesBlending.Set(CreateValueArray(values, allocator));
    state.m_DynamicValuesBlendingMask.Set(CreateValueArrayMask(values, allocator));
    if (motion)
        state.m_MotionBlending.Set(CreateMotionOutput(allocator));
    if (human)
        state.m_HumanPoseBlending.Set(memory::NewRecord<HumanPose>(allocator));
    // A null link is a failure only for a part this avatar needs. Parts already made stay linked
    // in the state, where the caller's cleanup finds them.
    return !state.m_DynamicValuesBlending.IsNull() && !state.m_DynamicValuesBlendingMask.IsNull() &&
           (!motion || !state.m_MotionBlending.IsNull()) && (!human || !state.m_HumanPoseBlending.IsNull());
}

// Also runs on states that were filled partly or not at all, whose remaining links are still null.
void ReleaseBlendingState(BlendingState& state, memory::Allocator& allocator)
{
    DestroyValueArray(state.m_DynamicValuesBlending.Get(), allocator);
    DestroyValueArrayMask(state.m_DynamicValuesBlendingMask.Get(), allocator);
    DestroyMotionOutput(state.m_MotionBlending.Get(), allocator);
    memory::SafeDeallocate(state.m_HumanPoseBlending.Get(), allocator);
}
}  // namespace

// Blending states sit by value in the layer array, and the writer follows their links from here.
void BlendingState::Transfer(BlobWriter& writer)
{
    TransferOffsetPtr(writer, m_DynamicValuesBlending);
    TransferOffsetPtr(writer, m_DynamicValuesBlendingMask);
    TransferOffsetPtr(writer, m_MotionBlending);
    TransferOffsetPtr(writer, m_HumanPoseBlending);
    writer.Transfer(m_BlendFactor, "m_BlendFactor");
}

// Each count is written ahead of the arrays it sizes; the layer count serves both the blending
// states and the weights.
void ControllerMemory::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_StateMachineCount, "m_StateMachineCount");
    TransferLinkedArray(writer, m_StateMachineMemory, m_StateMachineCount);
    writer.Transfer(m_LayerCount, "m_LayerCount");
    TransferLinkedArray(writer, m_InteruptedTransitionsBlendingStateArray, m_LayerCount);
    TransferLinkedArray(writer, m_LayerWeights, m_LayerCount);
    TransferOffsetPtr(writer, m_Values);
}

// Allocates the top-level arrays first and checks them together, then fills the layers and then
// the machines. The first failure stops the loops and leads to a single cleanup at the end.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, const AvatarConstant& avatar,
                                         const AnimationSet&, const ValueArrayConstant* values,
                                         memory::Allocator& allocator)
{
    ControllerMemory* memory = memory::NewRecord<ControllerMemory>(allocator);
    if (!memory)
        return nullptr;
    const uint32_t machines = constant.m_StateMachineArray.count, layers = constant.m_LayerArray.count;
    OffsetPtr<StateMachineMemory>* machineMemories =
        memory::NewRecordArray<OffsetPtr<StateMachineMemory>>(machines, allocator);
    BlendingState* states = memory::NewRecordArray<BlendingState>(layers, allocator);
    float* weights = memory::NewRecordArray<float>(layers, allocator);
    ValueArray* parameters = CreateValueArray(constant.m_Values.Get(), allocator);
    // Counts are set with their arrays, so that a partial record is released by the destroy.
    memory->m_StateMachineMemory.Set(machineMemories);
    memory->m_InteruptedTransitionsBlendingStateArray.Set(states);
    memory->m_LayerWeights.Set(weights);
    memory->m_Values.Set(parameters);
    // With no machines or no layers, a null array is not taken as a failure. The parameter array
    // is required in either case.
    bool made = (machines == 0 || machineMemories) && (layers == 0 || (states && weights)) && parameters;
    if (made)
    {
        // Until this point the counts are 0, so a destroy after a failed array allocation does not
        // step through a null array. Once set, they cover all elements: if layer 1 of 4 fails, the
        // destroy still visits layers 2 and 3 and finds null links.
        memory->m_StateMachineCount = machines;
        memory->m_LayerCount = layers;
        CopyValueArray(constant.m_DefaultValues.Get(), parameters);
    }
    for (uint32_t i = 0; i < layers && made; ++i)
    {
        weights[i] = constant.m_LayerArray.data.Get()[i]->m_DefaultWeight;
        made = InitBlendingState(states[i], avatar, values, allocator);
    }
    for (uint32_t i = 0; i < machines && made; ++i)
    {
        machineMemories[i].Set(CreateStateMachineMemory(*constant.m_StateMachineArray.data.Get()[i].Get(), allocator));
        made = !machineMemories[i].IsNull();
    }
    if (made)
        return memory;
    DestroyControllerMemory(memory, allocator);
    return nullptr;
}

// Contents go before the arrays that hold them, and the record itself goes last, because the links
// and counts needed to reach the rest are stored in it.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    BlendingState* states = memory->m_InteruptedTransitionsBlendingStateArray.Get();
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
        ReleaseBlendingState(states[i], allocator);
    OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get();
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(machines[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    memory::SafeDeallocate(memory->m_LayerWeights.Get(), allocator);
    memory::SafeDeallocate(states, allocator);
    memory::SafeDeallocate(machines, allocator);
    allocator.Deallocate(memory);
}

// Goes by layer rather than by machine, because clips are listed per layer while durations are
// stored per state and motion set. Layers that share a machine write to the trees of their own
// motion sets.
void InitNodeDurations(const ControllerConstant& constant, const AnimationSet& set, ControllerMemory& memory)
{
    for (uint32_t i = 0; i < constant.m_LayerArray.count; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray.data.Get()[i].Get();
        // Such a layer plays no machine, and its index must not be used on the machine array.
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
        const StateMachineConstant& machine = *constant.m_StateMachineArray.data.Get()[layer.m_StateMachineIndex].Get();
        StateMachineMemory& machineMemory = *memory.m_StateMachineMemory.Get()[layer.m_StateMachineIndex].Get();
        for (uint32_t j = 0; j < machine.m_StateConstantArray.count; ++j)
        {
            const StateConstant& state = *machine.m_StateConstantArray.data.Get()[j].Get();
            const LeafInfoConstant& leaves = state.m_LeafInfoArray.Get()[motionSet];
            // A state without leaves in this motion set has no durations to fill, so its tree
            // memory is not looked up.
            if (leaves.m_IDArray.count == 0)
                continue;
            BlendTreeMemory* tree = GetBlendTreeMemory(state, *machineMemory.m_StateMemoryArray.Get()[j].Get(), motionSet);
            for (uint32_t n = 0; n < leaves.m_IDArray.count; ++n)
            {
                // A state's leaves occupy a run of the layer's clip slots starting at
                // m_IndexOffset: with offset 5, leaf 2 reads slot 7 of layer i.
                const ClipMuscleConstant* clip = set.m_ClipConstant[i][n + leaves.m_IndexOffset].m_Clip;
                // A clip that runs from 0.5 to 2.5 gives a duration of 2. The entry is indexed by
                // the leaf's place in its tree, without the offset.
                tree->m_NodeDurationArray.Get()[n] = clip ? clip->m_StopTime - clip->m_StartTime : 0.0f;
            }
        }
    }
}
}  // namespace kelvara
