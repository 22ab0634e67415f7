// OrvunEngine.Animator, AnimatorOverrideController and AnimationInfo. The value records cross as
// plain bytes in the sizes the managed records have.
// Every check that raises comes before anything with a destructor is made (a raise skips the
// frame's destructors).

#include <iterator>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Bindings/AnimationBindings.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"

namespace
{
// What scripts receive for one playing clip.
struct AnimationInfoRecord
{
    int32_t clipInstanceID;
    float weight;
};

static_assert(sizeof(AnimatorStateInfo) == 24, "six 4-byte fields");
static_assert(sizeof(AnimatorTransitionInfo) == 12, "three 4-byte fields");
static_assert(sizeof(AnimationInfoRecord) == 8, "an instance ID and a weight");
static_assert(sizeof(MatchTargetWeightMask) == 16, "a Vector3 and a float");

Animator& Self(MonoObject* self) { return *ManagedObjectToNative<Animator>(self); }

// --- Queries and properties ---

bool Animator_get_isOptimizable(MonoObject* self) { return Self(self).IsOptimizable(); }
bool Animator_get_isHuman(MonoObject* self) { return Self(self).IsHuman(); }
bool Animator_get_hasRootMotion(MonoObject* self) { return Self(self).HasRootMotion(); }
float Animator_get_humanScale(MonoObject* self) { return Self(self).GetHumanScale(); }
float Animator_get_gravityWeight(MonoObject* self) { return Self(self).GetGravityWeight(); }
bool Animator_get_isMatchingTarget(MonoObject* self) { return Self(self).IsMatchingTarget(); }
bool Animator_get_isInManagerList(MonoObject* self) { return Self(self).IsInManagerList(); }
Vector3f Animator_get_deltaPosition(MonoObject* self) { return Self(self).GetDeltaPosition(); }
Quaternionf Animator_get_deltaRotation(MonoObject* self) { return Self(self).GetDeltaRotation(); }
Vector3f Animator_get_pivotPosition(MonoObject* self) { return Self(self).GetPivotPosition(); }
Vector3f Animator_get_targetPosition(MonoObject* self) { return Self(self).GetTargetPosition(); }
Quaternionf Animator_get_targetRotation(MonoObject* self) { return Self(self).GetTargetRotation(); }
void Animator_INTERNAL_get_rootPosition(MonoObject* self, Vector3f* value) { *value = Self(self).GetRootPosition(); }
void Animator_INTERNAL_set_rootPosition(MonoObject* self, const Vector3f* value) { Self(self).SetRootPosition(*value); }
void Animator_INTERNAL_get_rootRotation(MonoObject* self, Quaternionf* value) { *value = Self(self).GetRootRotation(); }
void Animator_INTERNAL_set_rootRotation(MonoObject* self, const Quaternionf* value)
{
    Self(self).SetRootRotation(*value);
}
void Animator_INTERNAL_get_bodyPosition(MonoObject* self, Vector3f* value) { *value = Self(self).GetBodyPosition(); }
void Animator_INTERNAL_set_bodyPosition(MonoObject* self, const Vector3f* value) { Self(self).SetBodyPosition(*value); }
void Animator_INTERNAL_get_bodyRotation(MonoObject* self, Quaternionf* value)
{
    Animator& animator = Self(self);
    *value = Quaternionf();
    animator.GetBodyRotation(*value);
}
void Animator_INTERNAL_set_bodyRotation(MonoObject* self, const Quaternionf* value)
{
    Self(self).SetBodyRotation(*value);
}
bool Animator_get_applyRootMotion(MonoObject* self) { return Self(self).GetApplyRootMotion(); }
void Animator_set_applyRootMotion(MonoObject* self, bool apply) { Self(self).SetApplyRootMotion(apply); }
bool Animator_get_animatePhysics(MonoObject* self) { return Self(self).GetAnimatePhysics(); }
void Animator_set_animatePhysics(MonoObject* self, bool animate) { Self(self).SetAnimatePhysics(animate); }
bool Animator_get_hasTransformHierarchy(MonoObject* self) { return Self(self).GetHasTransformHierarchy(); }
bool Animator_get_stabilizeFeet(MonoObject* self) { return Self(self).GetStabilizeFeet(); }
void Animator_set_stabilizeFeet(MonoObject* self, bool value) { Self(self).SetStabilizeFeet(value); }
float Animator_get_feetPivotActive(MonoObject* self) { return Self(self).GetFeetPivotActive(); }
void Animator_set_feetPivotActive(MonoObject* self, float value) { Self(self).SetFeetPivotActive(value); }
bool Animator_get_layersAffectMassCenter(MonoObject* self) { return Self(self).GetLayersAffectMassCenter(); }
void Animator_set_layersAffectMassCenter(MonoObject* self, bool value) { Self(self).SetLayersAffectMassCenter(value); }
float Animator_get_speed(MonoObject* self) { return Self(self).GetSpeed(); }
void Animator_set_speed(MonoObject* self, float speed) { Self(self).SetSpeed(speed); }
float Animator_get_pivotWeight(MonoObject* self) { return Self(self).GetPivotWeight(); }
float Animator_get_leftFeetBottomHeight(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return avatar ? avatar->GetLeftFootHeight() : 0.0f;
}
float Animator_get_rightFeetBottomHeight(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return avatar ? avatar->GetRightFootHeight() : 0.0f;
}
int Animator_get_cullingMode(MonoObject* self) { return Self(self).GetCullingMode(); }
void Animator_set_cullingMode(MonoObject* self, int mode) { Self(self).SetCullingMode(mode); }
bool Animator_get_logWarnings(MonoObject* self) { return Self(self).GetLogWarnings(); }
void Animator_set_logWarnings(MonoObject* self, bool log) { Self(self).SetLogWarnings(log); }
bool Animator_get_fireEvents(MonoObject* self) { return Self(self).GetFireEvents(); }
void Animator_set_fireEvents(MonoObject* self, bool fire) { Self(self).SetFireEvents(fire); }
MonoObject* Animator_get_runtimeAnimatorController(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetRuntimeAnimatorController());
}
void Animator_set_runtimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    Animator& animator = Self(self);
    animator.SetRuntimeAnimatorController(ManagedObjectToNativeOrNull<RuntimeAnimatorController>(controller));
}
MonoObject* Animator_get_avatar(MonoObject* self) { return NativeObjectToManaged(Self(self).GetAvatar()); }
void Animator_set_avatar(MonoObject* self, MonoObject* avatar)
{
    Animator& animator = Self(self);
    animator.SetAvatar(ManagedObjectToNativeOrNull<Avatar>(avatar));
}
MonoObject* Animator_get_avatarRoot(MonoObject* self) { return NativeObjectToManaged(Self(self).GetAvatarRoot()); }
bool Animator_IsBoneTransform(MonoObject* self, MonoObject* transform)
{
    Animator& animator = Self(self);
    return animator.IsBoneTransform(ManagedObjectToNativeOrNull<Transform>(transform));
}
MonoObject* Animator_GetBoneTransform(MonoObject* self, int bone)
{
    return NativeObjectToManaged(Self(self).GetBoneTransform(bone));
}
bool Animator_IsControlled(MonoObject*, MonoObject*) { return false; }
void Animator_Update(MonoObject* self, float deltaTime)
{
    Animator* animator = &Self(self);
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->UpdateAnimators(&animator, 1, deltaTime, true, true);
}

// --- The recorder ---

void Animator_StartPlayback(MonoObject* self) { Self(self).StartPlayback(); }
void Animator_StopPlayback(MonoObject* self) { Self(self).StopPlayback(); }
void Animator_StartRecording(MonoObject* self, int frameCount) { Self(self).StartRecording(frameCount); }
void Animator_StopRecording(MonoObject* self) { Self(self).StopRecording(); }
float Animator_get_playbackTime(MonoObject* self) { return Self(self).GetPlaybackTime(); }
void Animator_set_playbackTime(MonoObject* self, float time) { Self(self).SetPlaybackTime(time); }
float Animator_get_recorderStartTime(MonoObject* self) { return Self(self).GetRecorderStartTime(); }
float Animator_get_recorderStopTime(MonoObject* self) { return Self(self).GetRecorderStopTime(); }
// Ignores even its receiver: these setters have no effect at all.
void Animator_set_recorderTime(MonoObject*, float) {}

// --- IK and look-at ---

Vector3f Animator_GetIKPosition(MonoObject* self, int goal) { return Self(self).GetIKPosition(goal); }
Quaternionf Animator_GetIKRotation(MonoObject* self, int goal)
{
    Animator& animator = Self(self);
    Quaternionf rotation;
    animator.GetIKRotation(goal, rotation);
    return rotation;
}
float Animator_GetIKPositionWeight(MonoObject* self, int goal) { return Self(self).GetIKPositionWeight(goal); }
float Animator_GetIKRotationWeight(MonoObject* self, int goal) { return Self(self).GetIKRotationWeight(goal); }
void Animator_INTERNAL_CALL_SetIKPosition(MonoObject* self, int goal, const Vector3f* position)
{
    Self(self).SetIKPosition(goal, *position);
}
void Animator_INTERNAL_CALL_SetIKRotation(MonoObject* self, int goal, const Quaternionf* rotation)
{
    Self(self).SetIKRotation(goal, *rotation);
}
void Animator_SetIKPositionWeight(MonoObject* self, int goal, float weight) { Self(self).SetIKPositionWeight(goal, weight); }
void Animator_SetIKRotationWeight(MonoObject* self, int goal, float weight) { Self(self).SetIKRotationWeight(goal, weight); }
void Animator_INTERNAL_CALL_SetLookAtPosition(MonoObject* self, const Vector3f* position)
{
    Self(self).SetLookAtPosition(*position);
}
void Animator_SetLookAtWeight(MonoObject* self, float weight, float bodyWeight, float headWeight, float eyesWeight,
                              float clampWeight)
{
    Animator& animator = Self(self);
    animator.SetLookAtBodyWeight(weight * bodyWeight);
    animator.SetLookAtHeadWeight(weight * headWeight);
    animator.SetLookAtEyesWeight(weight * eyesWeight);
    animator.SetLookAtClampWeight(clampWeight);
}

// --- Layers and states ---

int Animator_get_layerCount(MonoObject* self) { return Self(self).GetLayerCount(); }
MonoString* Animator_GetLayerName(MonoObject* self, int layer)
{
    Animator& animator = Self(self);
    return StdStringToManaged(animator.GetLayerName(layer));
}
float Animator_GetLayerWeight(MonoObject* self, int layer) { return Self(self).GetLayerWeight(layer); }
void Animator_SetLayerWeight(MonoObject* self, int layer, float weight) { Self(self).SetLayerWeight(layer, weight); }
AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(MonoObject* self, int layer)
{
    AnimatorStateInfo info = {};
    Self(self).GetAnimatorStateInfo(layer, true, info);
    return info;
}
AnimatorStateInfo Animator_GetNextAnimatorStateInfo(MonoObject* self, int layer)
{
    AnimatorStateInfo info = {};
    Self(self).GetAnimatorStateInfo(layer, false, info);
    return info;
}
AnimatorTransitionInfo Animator_GetAnimatorTransitionInfo(MonoObject* self, int layer)
{
    AnimatorTransitionInfo info = {};
    Self(self).GetAnimatorTransitionInfo(layer, info);
    return info;
}
bool Animator_IsInTransition(MonoObject* self, int layer) { return Self(self).IsInTransition(layer); }

MonoArray* ClipStateToManaged(MonoObject* self, int layer, bool current)
{
    Animator& animator = Self(self);
    std::vector<AnimatorClipInfo> clips;
    animator.GetAnimationClipState(layer, current, clips);
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().animationInfo, clips.size());
    AnimationInfoRecord* records = GetManagedArrayStart<AnimationInfoRecord>(array);
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const AnimationClip* clip = clips[i].clip.Get();
        records[i] = {clip ? clip->GetInstanceID() : 0, clips[i].weight};
    }
    return array;
}
MonoArray* Animator_GetCurrentAnimationClipState(MonoObject* self, int layer)
{
    return ClipStateToManaged(self, layer, true);
}
MonoArray* Animator_GetNextAnimationClipState(MonoObject* self, int layer)
{
    return ClipStateToManaged(self, layer, false);
}

// --- Targets and state requests ---

void Animator_INTERNAL_CALL_MatchTarget(MonoObject* self, const Vector3f* position, const Quaternionf* rotation,
                                        int target, const MatchTargetWeightMask* mask, float start, float stop)
{
    Self(self).MatchTarget(*position, *rotation, uint32_t(target), *mask, start, stop);
}
void Animator_InterruptMatchTarget(MonoObject* self, bool complete) { Self(self).InterruptMatchTarget(complete); }
void Animator_SetTarget(MonoObject* self, int target, float time) { Self(self).SetTarget(uint32_t(target), time); }
void Animator_Play(MonoObject* self, int stateNameHash, int layer, float normalizedTime)
{
    Self(self).GotoState(layer, uint32_t(stateNameHash), normalizedTime, 0, 0);
}
void Animator_CrossFade(MonoObject* self, int stateNameHash, float transitionDuration, int layer, float normalizedTime)
{
    Self(self).GotoState(layer, uint32_t(stateNameHash), normalizedTime, transitionDuration, 0);
}

// --- Parameters ---

// The managed bool's low bit.
bool ManagedBool(uint8_t value)
{
    return (value & 1) != 0;
}

void ReportByName(Animator& animator, int code, MonoString* name)
{
    if (code != kParameterOK)
        animator.ReportParameterError(code, ConvertManagedString(name));
}

void ReportById(Animator& animator, int code, int id)
{
    if (code != kParameterOK)
        animator.ReportParameterErrorById(code, uint32_t(id));
}

uint32_t HashName(MonoString* name);

void Animator_SetFloatString(MonoObject* self, MonoString* name, float value)
{
    Animator& animator = Self(self);
    ReportByName(animator, animator.SetFloat(HashName(name), value), name);
}
void Animator_SetFloatID(MonoObject* self, int id, float value)
{
    Animator& animator = Self(self);
    ReportById(animator, animator.SetFloat(uint32_t(id), value), id);
}
float Animator_GetFloatString(MonoObject* self, MonoString* name)
{
    Animator& animator = Self(self);
    float value = 0;
    ReportByName(animator, animator.GetFloat(HashName(name), value), name);
    return value;
}
float Animator_GetFloatID(MonoObject* self, int id)
{
    Animator& animator = Self(self);
    float value = 0;
    ReportById(animator, animator.GetFloat(uint32_t(id), value), id);
    return value;
}
void Animator_SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
{
    Animator& animator = Self(self);
    ReportByName(animator, animator.SetFloatDamp(HashName(name), value, dampTime, deltaTime), name);
}
void Animator_SetFloatIDDamp(MonoObject* self, int id, float value, float dampTime, float deltaTime)
{
    Animator& animator = Self(self);
    ReportById(animator, animator.SetFloatDamp(uint32_t(id), value, dampTime, deltaTime), id);
}
void Animator_SetBoolString(MonoObject* self, MonoString* name, uint8_t value)
{
    Animator& animator = Self(self);
    ReportByName(animator, animator.SetBool(HashName(name), ManagedBool(value)), name);
}
void Animator_SetBoolID(MonoObject* self, int id, uint8_t value)
{
    Animator& animator = Self(self);
    ReportById(animator, animator.SetBool(uint32_t(id), ManagedBool(value)), id);
}
bool Animator_GetBoolString(MonoObject* self, MonoString* name)
{
    Animator& animator = Self(self);
    bool value = false;
    ReportByName(animator, animator.GetBool(HashName(name), value), name);
    return value;
}
bool Animator_GetBoolID(MonoObject* self, int id)
{
    Animator& animator = Self(self);
    bool value = false;
    ReportById(animator, animator.GetBool(uint32_t(id), value), id);
    return value;
}
void Animator_SetIntegerString(MonoObject* self, MonoString* name, int value)
{
    Animator& animator = Self(self);
    ReportByName(animator, animator.SetInteger(HashName(name), value), name);
}
void Animator_SetIntegerID(MonoObject* self, int id, int value)
{
    Animator& animator = Self(self);
    ReportById(animator, animator.SetInteger(uint32_t(id), value), id);
}
int Animator_GetIntegerString(MonoObject* self, MonoString* name)
{
    Animator& animator = Self(self);
    int32_t value = 0;
    ReportByName(animator, animator.GetInteger(HashName(name), value), name);
    return value;
}
int Animator_GetIntegerID(MonoObject* self, int id)
{
    Animator& animator = Self(self);
    int32_t value = 0;
    ReportById(animator, animator.GetInteger(uint32_t(id), value), id);
    return value;
}
void Animator_SetTriggerString(MonoObject* self, MonoString* name)
{
    Animator& animator = Self(self);
    ReportByName(animator, animator.SetTrigger(HashName(name)), name);
}
void Animator_SetTriggerID(MonoObject* self, int id)
{
    Animator& animator = Self(self);
    ReportById(animator, animator.SetTrigger(uint32_t(id)), id);
}
void Animator_ResetTriggerString(MonoObject* self, MonoString* name)
{
    Animator& animator = Self(self);
    ReportByName(animator, animator.ResetTrigger(HashName(name)), name);
}
void Animator_ResetTriggerID(MonoObject* self, int id)
{
    Animator& animator = Self(self);
    ReportById(animator, animator.ResetTrigger(uint32_t(id)), id);
}
bool Animator_IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
{
    Animator& animator = Self(self);
    bool controlled = false;
    ReportByName(animator, animator.IsParameterControlledByCurve(HashName(name), controlled), name);
    return controlled;
}
bool Animator_IsParameterControlledByCurveID(MonoObject* self, int id)
{
    Animator& animator = Self(self);
    bool controlled = false;
    ReportById(animator, animator.IsParameterControlledByCurve(uint32_t(id), controlled), id);
    return controlled;
}

// ASCII names are hashed from their code units in place; others from their UTF-8 bytes up to the
// first NUL. Null and the empty string give 0.
uint32_t HashName(MonoString* name)
{
    if (!name)
        return 0;
    const mono_unichar2* units = mono_string_chars(name);
    const int length = mono_string_length(name);
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = units[i] <= 0x7F;
    if (!ascii)
        return kelvara::CRC32(ConvertManagedString(name).c_str());
    uint32_t crc = kelvara::kCRC32EmptyRegister;
    unsigned char chunk[64];
    for (int at = 0; at < length;)
    {
        int n = 0;
        for (; n < int(sizeof(chunk)) && at < length; ++n, ++at)
            chunk[n] = static_cast<unsigned char>(units[at]);
        crc = kelvara::CRC32Extend(crc, chunk, size_t(n));
    }
    return kelvara::CRC32Finish(crc);
}

int Animator_StringToHash(MonoString* name) { return int32_t(HashName(name)); }

// --- AnimatorOverrideController ---

AnimatorOverrideController& Override(MonoObject* self)
{
    return *ManagedObjectToNative<AnimatorOverrideController>(self);
}

PPtr<AnimationClip> ClipReference(MonoObject* clip)
{
    return PPtr<AnimationClip>(ManagedObjectToNativeOrNull<AnimationClip>(clip));
}

void AnimatorOverrideController_Internal_CreateAnimationSet(MonoObject* self)
{
    NewObjectForWrapper<AnimatorOverrideController>(self)->OnLoaded(kLoadModeCreatedByCode);
}
MonoObject* AnimatorOverrideController_get_runtimeAnimatorController(MonoObject* self)
{
    return NativeObjectToManaged(Override(self).GetControllerReference().Get());
}
void AnimatorOverrideController_set_runtimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    AnimatorOverrideController& overrides = Override(self);
    overrides.SetController(
        PPtr<RuntimeAnimatorController>(ManagedObjectToNativeOrNull<RuntimeAnimatorController>(controller)));
}
MonoObject* AnimatorOverrideController_Internal_GetClipByName(MonoObject* self, MonoString* name, bool effective)
{
    AnimatorOverrideController& overrides = Override(self);
    return NativeObjectToManaged(overrides.GetClipByName(ConvertManagedString(name), effective).Get());
}
void AnimatorOverrideController_Internal_SetClipByName(MonoObject* self, MonoString* name, MonoObject* clip)
{
    AnimatorOverrideController& overrides = Override(self);
    overrides.SetClipByName(ConvertManagedString(name), ClipReference(clip));
}
MonoObject* AnimatorOverrideController_Internal_GetClip(MonoObject* self, MonoObject* original, bool effective)
{
    AnimatorOverrideController& overrides = Override(self);
    return NativeObjectToManaged(overrides.GetClip(ClipReference(original), effective).Get());
}
void AnimatorOverrideController_Internal_SetClip(MonoObject* self, MonoObject* original, MonoObject* clip)
{
    AnimatorOverrideController& overrides = Override(self);
    overrides.SetClip(ClipReference(original), ClipReference(clip));
}

MonoArray* ClipsToManaged(const AnimationClipVector& clips)
{
    MonoArray* array = NewManagedArray(ClassIDToScriptingClass(AnimationClip::kClassID), clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(clips[i].Get()));
    return array;
}
MonoArray* AnimatorOverrideController_GetOriginalClips(MonoObject* self)
{
    return ClipsToManaged(Override(self).GetOriginalClips());
}
MonoArray* AnimatorOverrideController_GetOverrideClips(MonoObject* self)
{
    return ClipsToManaged(Override(self).GetDependentClips());
}

// --- AnimationInfo ---

MonoObject* AnimationInfo_ClipInstanceToScriptingObject(int instanceID)
{
    return NativeObjectToManaged(PPtr<AnimationClip>(instanceID).Get());
}

const InternalCallEntry kAnimatorBindings[] = {
    {"OrvunEngine.Animator::get_isOptimizable", BindingFunction(Animator_get_isOptimizable)},
    {"OrvunEngine.Animator::get_isHuman", BindingFunction(Animator_get_isHuman)},
    {"OrvunEngine.Animator::get_hasRootMotion", BindingFunction(Animator_get_hasRootMotion)},
    {"OrvunEngine.Animator::get_humanScale", BindingFunction(Animator_get_humanScale)},
    {"OrvunEngine.Animator::get_gravityWeight", BindingFunction(Animator_get_gravityWeight)},
    {"OrvunEngine.Animator::get_isMatchingTarget", BindingFunction(Animator_get_isMatchingTarget)},
    {"OrvunEngine.Animator::get_isInManagerList", BindingFunction(Animator_get_isInManagerList)},
    {"OrvunEngine.Animator::get_deltaPosition", BindingFunction(Animator_get_deltaPosition)},
    {"OrvunEngine.Animator::get_deltaRotation", BindingFunction(Animator_get_deltaRotation)},
    {"OrvunEngine.Animator::get_pivotPosition", BindingFunction(Animator_get_pivotPosition)},
    {"OrvunEngine.Animator::get_targetPosition", BindingFunction(Animator_get_targetPosition)},
    {"OrvunEngine.Animator::get_targetRotation", BindingFunction(Animator_get_targetRotation)},
    {"OrvunEngine.Animator::INTERNAL_get_rootPosition", BindingFunction(Animator_INTERNAL_get_rootPosition)},
    {"OrvunEngine.Animator::INTERNAL_set_rootPosition", BindingFunction(Animator_INTERNAL_set_rootPosition)},
    {"OrvunEngine.Animator::INTERNAL_get_rootRotation", BindingFunction(Animator_INTERNAL_get_rootRotation)},
    {"OrvunEngine.Animator::INTERNAL_set_rootRotation", BindingFunction(Animator_INTERNAL_set_rootRotation)},
    {"OrvunEngine.Animator::INTERNAL_get_bodyPosition", BindingFunction(Animator_INTERNAL_get_bodyPosition)},
    {"OrvunEngine.Animator::INTERNAL_set_bodyPosition", BindingFunction(Animator_INTERNAL_set_bodyPosition)},
    {"OrvunEngine.Animator::INTERNAL_get_bodyRotation", BindingFunction(Animator_INTERNAL_get_bodyRotation)},
    {"OrvunEngine.Animator::INTERNAL_set_bodyRotation", BindingFunction(Animator_INTERNAL_set_bodyRotation)},
    {"OrvunEngine.Animator::get_applyRootMotion", BindingFunction(Animator_get_applyRootMotion)},
    {"OrvunEngine.Animator::set_applyRootMotion", BindingFunction(Animator_set_applyRootMotion)},
    {"OrvunEngine.Animator::get_animatePhysics", BindingFunction(Animator_get_animatePhysics)},
    {"OrvunEngine.Animator::set_animatePhysics", BindingFunction(Animator_set_animatePhysics)},
    {"OrvunEngine.Animator::get_hasTransformHierarchy", BindingFunction(Animator_get_hasTransformHierarchy)},
    {"OrvunEngine.Animator::GetIKPosition", BindingFunction(Animator_GetIKPosition)},
    {"OrvunEngine.Animator::GetIKRotation", BindingFunction(Animator_GetIKRotation)},
    {"OrvunEngine.Animator::GetIKPositionWeight", BindingFunction(Animator_GetIKPositionWeight)},
    {"OrvunEngine.Animator::GetIKRotationWeight", BindingFunction(Animator_GetIKRotationWeight)},
    {"OrvunEngine.Animator::INTERNAL_CALL_SetIKPosition", BindingFunction(Animator_INTERNAL_CALL_SetIKPosition)},
    {"OrvunEngine.Animator::INTERNAL_CALL_SetIKRotation", BindingFunction(Animator_INTERNAL_CALL_SetIKRotation)},
    {"OrvunEngine.Animator::SetIKPositionWeight", BindingFunction(Animator_SetIKPositionWeight)},
    {"OrvunEngine.Animator::SetIKRotationWeight", BindingFunction(Animator_SetIKRotationWeight)},
    {"OrvunEngine.Animator::INTERNAL_CALL_SetLookAtPosition", BindingFunction(Animator_INTERNAL_CALL_SetLookAtPosition)},
    {"OrvunEngine.Animator::SetLookAtWeight", BindingFunction(Animator_SetLookAtWeight)},
    {"OrvunEngine.Animator::get_stabilizeFeet", BindingFunction(Animator_get_stabilizeFeet)},
    {"OrvunEngine.Animator::set_stabilizeFeet", BindingFunction(Animator_set_stabilizeFeet)},
    {"OrvunEngine.Animator::get_feetPivotActive", BindingFunction(Animator_get_feetPivotActive)},
    {"OrvunEngine.Animator::set_feetPivotActive", BindingFunction(Animator_set_feetPivotActive)},
    {"OrvunEngine.Animator::get_layersAffectMassCenter", BindingFunction(Animator_get_layersAffectMassCenter)},
    {"OrvunEngine.Animator::set_layersAffectMassCenter", BindingFunction(Animator_set_layersAffectMassCenter)},
    {"OrvunEngine.Animator::get_speed", BindingFunction(Animator_get_speed)},
    {"OrvunEngine.Animator::set_speed", BindingFunction(Animator_set_speed)},
    {"OrvunEngine.Animator::get_pivotWeight", BindingFunction(Animator_get_pivotWeight)},
    {"OrvunEngine.Animator::get_leftFeetBottomHeight", BindingFunction(Animator_get_leftFeetBottomHeight)},
    {"OrvunEngine.Animator::get_rightFeetBottomHeight", BindingFunction(Animator_get_rightFeetBottomHeight)},
    {"OrvunEngine.Animator::StartPlayback", BindingFunction(Animator_StartPlayback)},
    {"OrvunEngine.Animator::StopPlayback", BindingFunction(Animator_StopPlayback)},
    {"OrvunEngine.Animator::StartRecording", BindingFunction(Animator_StartRecording)},
    {"OrvunEngine.Animator::StopRecording", BindingFunction(Animator_StopRecording)},
    {"OrvunEngine.Animator::get_playbackTime", BindingFunction(Animator_get_playbackTime)},
    {"OrvunEngine.Animator::set_playbackTime", BindingFunction(Animator_set_playbackTime)},
    {"OrvunEngine.Animator::get_recorderStartTime", BindingFunction(Animator_get_recorderStartTime)},
    {"OrvunEngine.Animator::set_recorderStartTime", BindingFunction(Animator_set_recorderTime)},
    {"OrvunEngine.Animator::get_recorderStopTime", BindingFunction(Animator_get_recorderStopTime)},
    {"OrvunEngine.Animator::set_recorderStopTime", BindingFunction(Animator_set_recorderTime)},
    {"OrvunEngine.Animator::get_layerCount", BindingFunction(Animator_get_layerCount)},
    {"OrvunEngine.Animator::GetLayerName", BindingFunction(Animator_GetLayerName)},
    {"OrvunEngine.Animator::GetLayerWeight", BindingFunction(Animator_GetLayerWeight)},
    {"OrvunEngine.Animator::SetLayerWeight", BindingFunction(Animator_SetLayerWeight)},
    {"OrvunEngine.Animator::GetCurrentAnimatorStateInfo", BindingFunction(Animator_GetCurrentAnimatorStateInfo)},
    {"OrvunEngine.Animator::GetNextAnimatorStateInfo", BindingFunction(Animator_GetNextAnimatorStateInfo)},
    {"OrvunEngine.Animator::GetAnimatorTransitionInfo", BindingFunction(Animator_GetAnimatorTransitionInfo)},
    {"OrvunEngine.Animator::GetCurrentAnimationClipState", BindingFunction(Animator_GetCurrentAnimationClipState)},
    {"OrvunEngine.Animator::GetNextAnimationClipState", BindingFunction(Animator_GetNextAnimationClipState)},
    {"OrvunEngine.Animator::IsInTransition", BindingFunction(Animator_IsInTransition)},
    {"OrvunEngine.Animator::INTERNAL_CALL_MatchTarget", BindingFunction(Animator_INTERNAL_CALL_MatchTarget)},
    {"OrvunEngine.Animator::InterruptMatchTarget", BindingFunction(Animator_InterruptMatchTarget)},
    {"OrvunEngine.Animator::Play", BindingFunction(Animator_Play)},
    {"OrvunEngine.Animator::CrossFade", BindingFunction(Animator_CrossFade)},
    {"OrvunEngine.Animator::SetTarget", BindingFunction(Animator_SetTarget)},
    {"OrvunEngine.Animator::IsControlled", BindingFunction(Animator_IsControlled)},
    {"OrvunEngine.Animator::IsBoneTransform", BindingFunction(Animator_IsBoneTransform)},
    {"OrvunEngine.Animator::get_avatarRoot", BindingFunction(Animator_get_avatarRoot)},
    {"OrvunEngine.Animator::GetBoneTransform", BindingFunction(Animator_GetBoneTransform)},
    {"OrvunEngine.Animator::get_cullingMode", BindingFunction(Animator_get_cullingMode)},
    {"OrvunEngine.Animator::set_cullingMode", BindingFunction(Animator_set_cullingMode)},
    {"OrvunEngine.Animator::Update", BindingFunction(Animator_Update)},
    {"OrvunEngine.Animator::get_runtimeAnimatorController", BindingFunction(Animator_get_runtimeAnimatorController)},
    {"OrvunEngine.Animator::set_runtimeAnimatorController", BindingFunction(Animator_set_runtimeAnimatorController)},
    {"OrvunEngine.Animator::get_avatar", BindingFunction(Animator_get_avatar)},
    {"OrvunEngine.Animator::set_avatar", BindingFunction(Animator_set_avatar)},
    {"OrvunEngine.Animator::StringToHash", BindingFunction(Animator_StringToHash)},
    {"OrvunEngine.Animator::get_logWarnings", BindingFunction(Animator_get_logWarnings)},
    {"OrvunEngine.Animator::set_logWarnings", BindingFunction(Animator_set_logWarnings)},
    {"OrvunEngine.Animator::get_fireEvents", BindingFunction(Animator_get_fireEvents)},
    {"OrvunEngine.Animator::set_fireEvents", BindingFunction(Animator_set_fireEvents)},
    {"OrvunEngine.Animator::SetFloatString", BindingFunction(Animator_SetFloatString)},
    {"OrvunEngine.Animator::SetFloatID", BindingFunction(Animator_SetFloatID)},
    {"OrvunEngine.Animator::GetFloatString", BindingFunction(Animator_GetFloatString)},
    {"OrvunEngine.Animator::GetFloatID", BindingFunction(Animator_GetFloatID)},
    {"OrvunEngine.Animator::SetFloatStringDamp", BindingFunction(Animator_SetFloatStringDamp)},
    {"OrvunEngine.Animator::SetFloatIDDamp", BindingFunction(Animator_SetFloatIDDamp)},
    {"OrvunEngine.Animator::SetBoolString", BindingFunction(Animator_SetBoolString)},
    {"OrvunEngine.Animator::SetBoolID", BindingFunction(Animator_SetBoolID)},
    {"OrvunEngine.Animator::GetBoolString", BindingFunction(Animator_GetBoolString)},
    {"OrvunEngine.Animator::GetBoolID", BindingFunction(Animator_GetBoolID)},
    {"OrvunEngine.Animator::SetIntegerString", BindingFunction(Animator_SetIntegerString)},
    {"OrvunEngine.Animator::SetIntegerID", BindingFunction(Animator_SetIntegerID)},
    {"OrvunEngine.Animator::GetIntegerString", BindingFunction(Animator_GetIntegerString)},
    {"OrvunEngine.Animator::GetIntegerID", BindingFunction(Animator_GetIntegerID)},
    {"OrvunEngine.Animator::SetTriggerString", BindingFunction(Animator_SetTriggerString)},
    {"OrvunEngine.Animator::SetTriggerID", BindingFunction(Animator_SetTriggerID)},
    {"OrvunEngine.Animator::ResetTriggerString", BindingFunction(Animator_ResetTriggerString)},
    {"OrvunEngine.Animator::ResetTriggerID", BindingFunction(Animator_ResetTriggerID)},
    {"OrvunEngine.Animator::IsParameterControlledByCurveString",
     BindingFunction(Animator_IsParameterControlledByCurveString)},
    {"OrvunEngine.Animator::IsParameterControlledByCurveID", BindingFunction(Animator_IsParameterControlledByCurveID)},
    {"OrvunEngine.AnimatorOverrideController::Internal_CreateAnimationSet",
     BindingFunction(AnimatorOverrideController_Internal_CreateAnimationSet)},
    {"OrvunEngine.AnimatorOverrideController::get_runtimeAnimatorController",
     BindingFunction(AnimatorOverrideController_get_runtimeAnimatorController)},
    {"OrvunEngine.AnimatorOverrideController::set_runtimeAnimatorController",
     BindingFunction(AnimatorOverrideController_set_runtimeAnimatorController)},
    {"OrvunEngine.AnimatorOverrideController::Internal_GetClipByName",
     BindingFunction(AnimatorOverrideController_Internal_GetClipByName)},
    {"OrvunEngine.AnimatorOverrideController::Internal_SetClipByName",
     BindingFunction(AnimatorOverrideController_Internal_SetClipByName)},
    {"OrvunEngine.AnimatorOverrideController::Internal_GetClip",
     BindingFunction(AnimatorOverrideController_Internal_GetClip)},
    {"OrvunEngine.AnimatorOverrideController::Internal_SetClip",
     BindingFunction(AnimatorOverrideController_Internal_SetClip)},
    {"OrvunEngine.AnimatorOverrideController::GetOriginalClips",
     BindingFunction(AnimatorOverrideController_GetOriginalClips)},
    {"OrvunEngine.AnimatorOverrideController::GetOverrideClips",
     BindingFunction(AnimatorOverrideController_GetOverrideClips)},
    {"OrvunEngine.AnimationInfo::ClipInstanceToScriptingObject",
     BindingFunction(AnimationInfo_ClipInstanceToScriptingObject)},
};
}  // namespace

BindingTable GetAnimatorBindings()
{
    return {kAnimatorBindings, std::size(kAnimatorBindings)};
}

