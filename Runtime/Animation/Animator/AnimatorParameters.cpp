// The animator's parameters, layers and state queries for scripts. Everything reads the controller
// memory through the avatar memory's link, which stays right when the memory is made one block.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Evaluation/Values/NamedValues.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Does no range check: the layer must have passed ValidateLayerIndex or lie below one that has.
const kelvara::LayerConstant& LayerAt(const kelvara::ControllerConstant& constant, int layer)
{
    return *constant.m_LayerArray.data.Get()[layer].Get();
}

// The entry is a position in the controller's value list, and a curve index of -1 means no curve.
// The unsigned cast makes a negative entry fail the range test too, since -1 becomes 4294967295.
// Without generic bindings no parameter counts as driven.
bool DrivenByCurve(const AnimatorEvaluationSet& set, int32_t entry)
{
    const kelvara::AnimationSet* animationSet =
        set.genericBindings ? set.genericBindings->m_SetBindings.m_AnimationSet : nullptr;
    return animationSet && uint32_t(entry) < animationSet->m_ParameterCount &&
           animationSet->m_ParameterCurveIndex[entry] != -1;
}

// Triggers are kept among the bools, so GetBool and SetBool work on them. There is no conversion
// between other types: a float asked for as an integer is a mismatch.
bool AcceptsType(uint32_t type, uint32_t wanted)
{
    return type == wanted || (wanted == kelvara::BoolValue && type == kelvara::TriggerValue);
}
}  // namespace

// Null while there is no avatar memory, so callers test it besides IsInitialized.
kelvara::ControllerMemory* Animator::GetControllerMemory() const
{
    const kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory;
    return memory ? memory->m_ControllerMemory.Get() : nullptr;
}

// Parameter warnings can be switched off by m_LogWarnings; the layer index error below does not
// pass through here.
void Animator::WarningLog(const std::string& message) const
{
    if (m_LogWarnings)
        WarningStringObject(message, GetInstanceID());
}

// --- Parameters ---

int Animator::ParameterEntry(uint32_t id, bool setter, int32_t& entry)
{
    // Must come first, since the later steps read the controller constant without a test.
    if (!IsInitialized() || !GetControllerMemory())
        return kAnimatorNotInitialized;
    // Writes are refused during playback before the ID is looked up, so even an unknown ID gives
    // kParameterWriteRefused then. Reads go on.
    if (setter && IsRecorderDriven())
        return kParameterWriteRefused;
    entry = kelvara::FindValueIndex(m_EvaluationSet.controllerConstant->m_Values.Get(), id);
    if (entry == -1)
        return kParameterDoesNotExist;
    // Only a write is refused for a parameter with a curve; a reader gets the entry as usual.
    if (setter && DrivenByCurve(m_EvaluationSet, entry))
        return kParameterControlledByCurve;
    return kParameterOK;
}

// Turns an ID into the address of the value. The entry finds the description, whose m_Index then
// counts within the array of one type: a second float may be entry 2 yet float index 1. The slot
// is set only with kParameterOK, and it points into the controller memory, so use it at once and
// do not keep it.
int Animator::ParameterSlot(uint32_t id, uint32_t kind, bool setter, void*& slot)
{
    int32_t entry = -1;
    const int code = ParameterEntry(id, setter, entry);
    if (code != kParameterOK)
        return code;
    const kelvara::ValueConstant& value =
        m_EvaluationSet.controllerConstant->m_Values.Get()->m_ValueArray.data.Get()[entry];
    if (!AcceptsType(value.m_Type, kind))
        return kParameterTypeMismatch;
    kelvara::ValueArray& values = *GetControllerMemory()->m_Values.Get();
    // The array is chosen by the kind asked for, not by the stored type, which sends a trigger to
    // the bools.
    if (kind == kelvara::FloatValue)
        slot = values.m_FloatValues.Get() + value.m_Index;
    else if (kind == kelvara::IntValue)
        slot = values.m_IntValues.Get() + value.m_Index;
    else
        slot = values.m_BoolValues.Get() + value.m_Index;
    return kParameterOK;
}

// Gives 0 with an error code, so the value is defined on failure too; SetFloatDamp starts from it.
int Animator::GetFloat(uint32_t id, float& value)
{
    void* slot = nullptr;
    const int code = ParameterSlot(id, kelvara::FloatValue, false, slot);
    value = code == kParameterOK ? *static_cast<float*>(slot) : 0.0f;
    return code;
}

int Animator::SetFloat(uint32_t id, float value)
{
    void* slot = nullptr;
    const int code = ParameterSlot(id, kelvara::FloatValue, true, slot);
    if (code == kParameterOK)
        *static_cast<float*>(slot) = value;
    return code;
}

int Animator::GetBool(uint32_t id, bool& value)
{
    void* slot = nullptr;
    const int code = ParameterSlot(id, kelvara::BoolValue, false, slot);
    // The code is tested first because the slot is still null after a failure.
    value = code == kParameterOK && *static_cast<bool*>(slot);
    return code;
}

// On a trigger, true sets it and false clears it.
int Animator::SetBool(uint32_t id, bool value)
{
    void* slot = nullptr;
    const int code = ParameterSlot(id, kelvara::BoolValue, true, slot);
    if (code == kParameterOK)
        *static_cast<bool*>(slot) = value;
    return code;
}

int Animator::GetInteger(uint32_t id, int32_t& value)
{
    void* slot = nullptr;
    const int code = ParameterSlot(id, kelvara::IntValue, false, slot);
    value = code == kParameterOK ? *static_cast<int32_t*>(slot) : 0;
    return code;
}

int Animator::SetInteger(uint32_t id, int32_t value)
{
    void* slot = nullptr;
    const int code = ParameterSlot(id, kelvara::IntValue, true, slot);
    if (code == kParameterOK)
        *static_cast<int32_t*>(slot) = value;
    return code;
}

// Makes one damping step from the parameter's present value towards the target and stores the
// result. Nothing else is kept between calls, so the caller repeats it with each step's deltaTime
// to get closer. With a dampTime of 0 or less the target is written at once.
int Animator::SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime)
{
    if (dampTime > 0)
    {
        kelvara::Damper damper;
        damper.m_DampTime = dampTime;
        // The code can be dropped here, because SetFloat repeats the same checks and returns the
        // failure.
        GetFloat(id, damper.m_Value);
        damper.Evaluate(value, deltaTime);
        value = damper.m_Value;
    }
    return SetFloat(id, value);
}

int Animator::IsParameterControlledByCurve(uint32_t id, bool& controlled)
{
    int32_t entry = -1;
    // Asked as a reader: playback refuses writes, yet the curve still drives the parameter.
    const int code = ParameterEntry(id, false, entry);
    // False on failure as well; the returned code tells the two apart.
    controlled = code == kParameterOK && DrivenByCurve(m_EvaluationSet, entry);
    return code;
}

void Animator::ReportParameterError(int code, const std::string& name) const
{
    switch (code)
    {
    case kParameterTypeMismatch: WarningLog(FormatString("Parameter type '%s' does not match.", name.c_str())); break;
    case kParameterDoesNotExist: WarningLog(FormatString("Parameter '%s' does not exist.", name.c_str())); break;
    case kAnimatorNotInitialized: WarningLog("Animator has not been initialized."); break;
    case kParameterControlledByCurve:
        WarningLog(FormatString("Parameter '%s' is controlled by a curve.", name.c_str()));
        break;
    // kParameterWriteRefused ends here with kParameterOK, so writes during playback are dropped
    // without a warning.
    default: break;
    }
}

void Animator::ReportParameterErrorById(int code, uint32_t id) const
{
    // The ID is printed signed, in the form the state queries give their hashes: 4294967295 reads
    // "Hash -1".
    ReportParameterError(code, FormatString("Hash %d", int32_t(id)));
}

// --- Layers ---

bool Animator::ValidateLayerIndex(int layer)
{
    // An animator that is not initialized fails quietly; only a bad index logs an error. With two
    // layers, 0 and 1 pass, -1 and 2 do not.
    if (!IsInitialized())
        return false;
    if (layer < 0 || layer >= int(m_EvaluationSet.controllerConstant->m_LayerArray.count))
    {
        ErrorStringObject("Invalid Layer Index", GetInstanceID());
        return false;
    }
    return true;
}

std::string Animator::GetLayerName(int layer)
{
    RuntimeAnimatorController* controller = m_Controller.Get();
    if (!ValidateLayerIndex(layer) || !controller)
        return std::string();
    // The layer holds only the ID of its name; the text comes from the controller, and an override
    // controller passes the question on to its base.
    return controller->StringFromID(LayerAt(*m_EvaluationSet.controllerConstant, layer).m_Binding);
}

// Without a usable layer or memory the answer is 1 for layer 0 and 0 for the others.
float Animator::GetLayerWeight(int layer)
{
    if (!ValidateLayerIndex(layer) || !GetControllerMemory())
        return layer == 0 ? 1.0f : 0.0f;
    return GetControllerMemory()->m_LayerWeights.Get()[layer];
}

// The weight is stored as given, so any limit on its range is up to the caller.
void Animator::SetLayerWeight(int layer, float weight)
{
    if (ValidateLayerIndex(layer) && GetControllerMemory())
        GetControllerMemory()->m_LayerWeights.Get()[layer] = weight;
}

// --- State queries ---

namespace
{
// The layer's state machine and its memory, or false for a layer without one.
bool LayerMachine(const kelvara::ControllerConstant& constant, kelvara::ControllerMemory& memory, int layer,
                  const kelvara::StateMachineConstant*& machine, kelvara::StateMachineMemory*& machineMemory)
{
    // The index is checked against both the constant and the memory, as both are read with it.
    // Layers with the same index get the same machine and memory. The two outputs are set only
    // when the result is true.
    const uint32_t index = LayerAt(constant, layer).m_StateMachineIndex;
    if (index == kelvara::kNoStateMachine || index >= constant.m_StateMachineArray.count || index >= memory.m_StateMachineCount)
        return false;
    machine = constant.m_StateMachineArray.data.Get()[index].Get();
    machineMemory = memory.m_StateMachineMemory.Get()[index].Get();
    return true;
}
}  // namespace

// On false the info is left as it was.
bool Animator::GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info)
{
    const kelvara::StateMachineConstant* machine = nullptr;
    kelvara::StateMachineMemory* memory = nullptr;
    if (!ValidateLayerIndex(layer) || !GetControllerMemory() ||
        !LayerMachine(*m_EvaluationSet.controllerConstant, *GetControllerMemory(), layer, machine, memory))
        return false;
    // The next state has a meaning only during a transition.
    if (!current && !memory->m_InTransition)
        return false;
    const uint32_t index = current ? memory->m_CurrentStateIndex : memory->m_NextStateIndex;
    if (index >= memory->m_StateMemoryCount || index >= machine->m_StateConstantArray.count)
        return false;
    const kelvara::StateConstant& state = *machine->m_StateConstantArray.data.Get()[index].Get();
    const kelvara::StateMemory& stateMemory = *memory->m_StateMemoryArray.Get()[index].Get();
    // The hashes and the loop flag come from the constant, the time and length from the state's
    // memory.
    info.nameHash = int32_t(state.m_NameID);
    info.pathHash = int32_t(state.m_PathID);
    info.normalizedTime = stateMemory.m_PreviousTime;
    info.length = stateMemory.m_Duration;
    info.tagHash = int32_t(state.m_TagID);
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    const kelvara::StateMachineConstant* machine = nullptr;
    kelvara::StateMachineMemory* memory = nullptr;
    if (!ValidateLayerIndex(layer) || !GetControllerMemory() ||
        !LayerMachine(*m_EvaluationSet.controllerConstant, *GetControllerMemory(), layer, machine, memory) ||
        !memory->m_InTransition)
        return false;
    const kelvara::TransitionConstant* transition = nullptr;
    // The transition is looked up from the state being left. If that index is out of range the
    // hashes are 0, while the time is still reported.
    if (memory->m_CurrentStateIndex < machine->m_StateConstantArray.count)
        transition = kelvara::GetTransitionConstant(
            *machine, *machine->m_StateConstantArray.data.Get()[memory->m_CurrentStateIndex].Get(),
            memory->m_TransitionId);
    // A go-to-state transition has no constant, so no hashes.
    info.nameHash = transition ? int32_t(transition->m_ID) : 0;
    info.userNameHash = transition ? int32_t(transition->m_UserID) : 0;
    info.normalizedTime = memory->m_TransitionTime;
    return true;
}

bool Animator::IsInTransition(int layer)
{
    const kelvara::StateMachineConstant* machine = nullptr;
    kelvara::StateMachineMemory* memory = nullptr;
    return ValidateLayerIndex(layer) && GetControllerMemory() &&
           LayerMachine(*m_EvaluationSet.controllerConstant, *GetControllerMemory(), layer, machine, memory) &&
           memory->m_InTransition;
}

// Lists the clips with their weights from the workspace's state machine output. False means the
// layer cannot be asked, and the list is untouched; true with an empty list means that there is
// nothing to show, such as the next state outside a transition.
bool Animator::GetAnimationClipState(int layer, bool current, std::vector<AnimatorClipInfo>& clips)
{
    const kelvara::StateMachineConstant* machine = nullptr;
    kelvara::StateMachineMemory* memory = nullptr;
    const kelvara::ControllerWorkspace* workspace =
        m_EvaluationSet.records.workspace ? m_EvaluationSet.records.workspace->m_ControllerWorkspace : nullptr;
    RuntimeAnimatorController* controller = m_Controller.Get();
    if (!ValidateLayerIndex(layer) || !GetControllerMemory() || !workspace || !controller)
        return false;
    const kelvara::ControllerConstant& constant = *m_EvaluationSet.controllerConstant;
    if (!LayerMachine(constant, *GetControllerMemory(), layer, machine, memory))
        return false;
    const kelvara::LayerConstant& layerConstant = LayerAt(constant, layer);
    // LayerMachine has already refused a layer without a machine, so the index can be used here.
    const kelvara::StateMachineOutput& output = *workspace->m_StateMachineOutput[layerConstant.m_StateMachineIndex];
    clips.clear();
    if (!current && !memory->m_InTransition)
        return true;
    const kelvara::StateOutput& state = current ? output.source : output.destination;
    // At a blend factor of 0.25 the current state's weights are scaled by 0.75 and the next
    // state's by 0.25, so a clip of weight 0.5 in the current state is listed with 0.375.
    const float scale = current ? 1 - output.blendFactor : output.blendFactor;
    if (!state.motionSets)
        return true;
    const kelvara::MotionSetOutput& list = state.motionSets[layerConstant.m_StateMachineMotionSetIndex];

    // The controller's clip list holds every layer's slots one after the other.
    uint32_t base = 0;
    // Adds up the slots of the layers before this one. If layer 0 has two states with 2 and 3 clip
    // IDs, layer 1 starts at 5, and its leaf index 1 is slot 6.
    for (int l = 0; l < layer; ++l)
    {
        const kelvara::LayerConstant& earlier = LayerAt(constant, l);
        // A layer without a machine adds no slots.
        if (earlier.m_StateMachineIndex == kelvara::kNoStateMachine || earlier.m_StateMachineIndex >= constant.m_StateMachineArray.count)
            continue;
        const kelvara::StateMachineConstant& earlierMachine =
            *constant.m_StateMachineArray.data.Get()[earlier.m_StateMachineIndex].Get();
        for (uint32_t s = 0; s < earlierMachine.m_StateConstantArray.count; ++s)
        {
            const kelvara::StateConstant& state = *earlierMachine.m_StateConstantArray.data.Get()[s].Get();
            // Counted by the earlier layer's own motion set, so layers that share a machine still
            // add their own slots.
            base += state.m_LeafInfoArray.Get()[earlier.m_StateMachineMotionSetIndex].m_IDArray.count;
        }
    }
    // Clips after overrides. An override controller keeps the base's order and length, so the
    // slots fit its list too.
    const AnimationClipVector all = controller->GetAnimationClips();
    for (uint32_t i = 0; i < list.count; ++i)
    {
        const size_t slot = base + size_t(list.leafIndex[i]);
        // A slot past the end of the list gives a null clip but keeps its weight, so the result
        // has one entry for each output.
        clips.push_back({slot < all.size() ? all[slot] : PPtr<AnimationClip>(), list.weight[i] * scale});
    }
    return true;
}
