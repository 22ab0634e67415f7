/*
 * Builds and frees the scratch records of a controller evaluation. CreateControllerWorkspace makes
 * the record, then the per state machine arrays, then the leaf and layer records, and a failure at
 * any stage sends the half-built workspace to DestroyControllerWorkspace. That works because
 * records are stored in their owner before they are tested, and because the counts that drive the
 * destroy loops are set only once the arrays they index exist. Create and destroy must be given
 * the same allocator.
 */
#include "Runtime/Animation/Evaluation/Controller/ControllerWorkspace.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"

namespace kelvara
{
namespace
{
// Leaf entry i: its values, and its motion and pose where the arrays hold them.
bool FillLeafOutput(LeafOutputs& outputs, uint32_t i, const ValueArrayConstant* values, memory::Allocator& allocator)
{
    // Everything is tried before anything is tested, so a failure can leave a mix of made and null
    // entries for DestroyLeafOutputs to release.
    outputs.m_Values[i] = CreateValueArray(values, allocator);
    if (outputs.m_MotionOutputs)
        outputs.m_MotionOutputs[i] = CreateMotionOutput(allocator);
    if (outputs.m_HumanPoses)
        outputs.m_HumanPoses[i] = memory::NewRecord<HumanPose>(allocator);
    return outputs.m_Values[i] && (!outputs.m_MotionOutputs || outputs.m_MotionOutputs[i]) &&
           (!outputs.m_HumanPoses || outputs.m_HumanPoses[i]);
}

bool MakeStateMachineRecords(ControllerWorkspace& workspace, const ControllerConstant& constant,
                             uint32_t leafCapacity, memory::Allocator& allocator)
{
    const uint32_t machines = constant.m_StateMachineArray.count;
    workspace.m_StateMachineOutput = memory::NewRecordArray<StateMachineOutput*>(machines, allocator);
    workspace.m_StateMachineWorkspace = memory::NewRecordArray<StateMachineWorkspace*>(machines, allocator);
    if (machines && (!workspace.m_StateMachineOutput || !workspace.m_StateMachineWorkspace))
        return false;
    // Set only now that both arrays exist, because DestroyControllerWorkspace indexes both of them
    // up to this count.
    workspace.m_StateMachineCount = machines;
    uint32_t motionSets = 0;
    // One timing array is shared by the machines, so it takes the largest need: machines with 1, 3
    // and 2 motion sets give room for 3 floats, not 6.
    for (uint32_t i = 0; i < machines; ++i)
        motionSets = std::max(motionSets, constant.m_StateMachineArray.data.Get()[i]->m_MotionSetCount);
    workspace.m_MotionSetTimingWeightArray = memory::NewRecordArray<float>(motionSets, allocator);
    if (motionSets && !workspace.m_MotionSetTimingWeightArray)
        return false;
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray.data.Get()[i].Get();
        workspace.m_StateMachineOutput[i] = CreateStateMachineOutput(machine, leafCapacity, allocator);
        workspace.m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(machine, leafCapacity, allocator);
        // Stopping here leaves later entries unmade while the count already covers them, so the
        // cleanup relies on fresh arrays holding null pointers.
        if (!workspace.m_StateMachineOutput[i] || !workspace.m_StateMachineWorkspace[i])
            return false;
    }
    return true;
}

bool MakeLayerRecords(ControllerWorkspace& workspace, const ControllerConstant& constant, const AvatarConstant& avatar,
                      uint32_t leafCapacity, const ValueArrayConstant* values, memory::Allocator& allocator)
{
    // A human avatar gets motion records even without root motion, because its clip evaluation
    // writes the root and feet into them.
    const bool human = IsHumanAvatarConstant(avatar), motion = human || HasRootMotion(avatar);
    LeafOutputs* leaves = CreateLeafOutputs(leafCapacity, motion, human, allocator);
    // Handed to the workspace before the entries are filled, so that a failure part way is still
    // released with it.
    workspace.m_LeafOutputs = leaves;
    if (!leaves)
        return false;
    for (uint32_t i = 0; i < leaves->m_Count; ++i)
        if (!FillLeafOutput(*leaves, i, values, allocator))
            return false;
    workspace.m_LayerValues.Set(CreateValueArray(values, allocator));
    if (motion)
        workspace.m_LayerMotionOutput.Set(CreateMotionOutput(allocator));
    if (human)
        workspace.m_LayerHumanPose.Set(memory::NewRecord<HumanPose>(allocator));
    workspace.m_LoopStartValues = CreateValueArray(values, allocator);
    workspace.m_LoopStopValues = CreateValueArray(values, allocator);
    // Each layer may play a full set of leaves: 3 layers with a leaf capacity of 4 give 12
    // records.
    const uint32_t played = constant.m_LayerArray.count * leafCapacity;
    workspace.m_PlayedClips = memory::NewRecordArray<PlayedClip>(played, allocator);
    workspace.m_LeafMask = CreateValueArrayMask(values, allocator);
    workspace.m_LayerMask = CreateValueArrayMask(values, allocator);
    workspace.m_FirstWriteMask = CreateValueArrayMask(values, allocator);
    // The layer records are tested together here. Motion and pose count only where the avatar
    // called for them, and a null clip array is a failure only when it should have had room.
    return !workspace.m_LayerValues.IsNull() && (!motion || !workspace.m_LayerMotionOutput.IsNull()) &&
           (!human || !workspace.m_LayerHumanPose.IsNull()) && workspace.m_LoopStartValues &&
           workspace.m_LoopStopValues && (played == 0 || workspace.m_PlayedClips) && workspace.m_LeafMask &&
           workspace.m_LayerMask && workspace.m_FirstWriteMask;
}
}  // namespace

LeafOutputs* CreateLeafOutputs(uint32_t capacity, bool motionWanted, bool human, memory::Allocator& allocator)
{
    LeafOutputs* outputs = memory::NewRecord<LeafOutputs>(allocator);
    // A capacity of 0 is a valid result: the record comes back with null arrays and a count of 0,
    // so loops over it do nothing.
    if (!outputs || capacity == 0)
        return outputs;
    outputs->m_Values = memory::NewRecordArray<ValueArray*>(capacity, allocator);
    outputs->m_Weights = memory::NewRecordArray<float>(capacity, allocator);
    if (motionWanted || human)
        outputs->m_MotionOutputs = memory::NewRecordArray<MotionOutput*>(capacity, allocator);
    if (human)
        outputs->m_HumanPoses = memory::NewRecordArray<HumanPose*>(capacity, allocator);
    if (outputs->m_Values && outputs->m_Weights && (outputs->m_MotionOutputs || !(motionWanted || human)) &&
        (outputs->m_HumanPoses || !human))
    {
        // Until this line the count is 0, so the failure path below releases the arrays without
        // touching entries that were not made.
        outputs->m_Count = capacity;
        return outputs;
    }
    DestroyLeafOutputs(outputs, allocator);
    return nullptr;
}

void DestroyLeafOutputs(LeafOutputs* outputs, memory::Allocator& allocator)
{
    if (!outputs)
        return;
    // Entries go before the arrays that hold their pointers. The motion and pose arrays may be
    // null, and single entries may be too when filling stopped early.
    for (uint32_t i = 0; i < outputs->m_Count; ++i)
    {
        DestroyValueArray(outputs->m_Values[i], allocator);
        if (outputs->m_MotionOutputs)
            DestroyMotionOutput(outputs->m_MotionOutputs[i], allocator);
        if (outputs->m_HumanPoses)
            memory::SafeDeallocate(outputs->m_HumanPoses[i], allocator);
    }
    memory::SafeDeallocate(outputs->m_Values, allocator);
    memory::SafeDeallocate(outputs->m_MotionOutputs, allocator);
    memory::SafeDeallocate(outputs->m_HumanPoses, allocator);
    memory::SafeDeallocate(outputs->m_Weights, allocator);
    allocator.Deallocate(outputs);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, const AvatarConstant& avatar,
                                               const AnimationSet& set, const ValueArrayConstant* values,
                                               memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = memory::NewRecord<ControllerWorkspace>(allocator);
    if (!workspace)
        return nullptr;
    if (MakeStateMachineRecords(*workspace, constant, set.m_LeafCapacity, allocator) &&
        MakeLayerRecords(*workspace, constant, avatar, set.m_LeafCapacity, values, allocator))
        return workspace;
    DestroyControllerWorkspace(workspace, allocator);
    return nullptr;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    // The count is still 0 if the two arrays could not both be made, so a lone array is passed
    // over here and released below.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    DestroyLeafOutputs(workspace->m_LeafOutputs, allocator);
    DestroyValueArray(workspace->m_LayerValues.Get(), allocator);
    DestroyMotionOutput(workspace->m_LayerMotionOutput.Get(), allocator);
    memory::SafeDeallocate(workspace->m_LayerHumanPose.Get(), allocator);
    memory::SafeDeallocate(workspace->m_PlayedClips, allocator);
    memory::SafeDeallocate(workspace->m_MotionSetTimingWeightArray, allocator);
    memory::SafeDeallocate(workspace->m_StateMachineWorkspace, allocator);
    memory::SafeDeallocate(workspace->m_StateMachineOutput, allocator);
    DestroyValueArray(workspace->m_LoopStartValues, allocator);
    DestroyValueArray(workspace->m_LoopStopValues, allocator);
    DestroyValueArrayMask(workspace->m_LeafMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_FirstWriteMask, allocator);
    allocator.Deallocate(workspace);
}
}  // namespace kelvara
