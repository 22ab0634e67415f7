// OrvunEngine.Animation and AnimationState, and GameObject.SampleAnimation. Components are reached through their wrapper, states
// through the address their one wrapper keeps (cleared when the state dies). Every check that
// raises comes before anything with a destructor is made (a raise skips the frame's destructors).

#include <iterator>
#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Bindings/AnimationBindings.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
Animation& Self(MonoObject* self) { return *ManagedObjectToNative<Animation>(self); }

MonoObject* StateToManaged(AnimationState* state)
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().animationState;
    return state && klass ? TrackedObjectToManaged(state, klass) : nullptr;
}

// --- Animation ---

MonoObject* Animation_get_clip(MonoObject* self) { return NativeObjectToManaged(Self(self).GetClip()); }
void Animation_set_clip(MonoObject* self, MonoObject* clip)
{
    Animation& animation = Self(self);
    animation.SetClip(ManagedObjectToNativeOrNull<AnimationClip>(clip));
}
bool Animation_get_playAutomatically(MonoObject* self) { return Self(self).GetPlayAutomatically(); }
void Animation_set_playAutomatically(MonoObject* self, bool play) { Self(self).SetPlayAutomatically(play != 0); }
int Animation_get_wrapMode(MonoObject* self) { return Self(self).GetWrapMode(); }
void Animation_set_wrapMode(MonoObject* self, int mode) { Self(self).SetWrapMode(mode); }
void Animation_INTERNAL_CALL_Stop(MonoObject* self) { Self(self).Stop(); }
void Animation_Internal_StopByName(MonoObject* self, MonoString* name)
{
    Animation& animation = Self(self);
    animation.Stop(ConvertManagedString(name));
}
void Animation_Internal_RewindByName(MonoObject* self, MonoString* name)
{
    Animation& animation = Self(self);
    animation.Rewind(ConvertManagedString(name));
}
void Animation_INTERNAL_CALL_Rewind(MonoObject* self) { Self(self).Rewind(); }
void Animation_INTERNAL_CALL_Sample(MonoObject* self) { Self(self).Sample(); }
bool Animation_get_isPlaying(MonoObject* self) { return Self(self).IsPlaying(); }
bool Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    Animation& animation = Self(self);
    return animation.IsPlaying(ConvertManagedString(name));
}
bool Animation_Play(MonoObject* self, MonoString* name, int mode)
{
    Animation& animation = Self(self);
    return animation.Play(ConvertManagedString(name), mode);
}
void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
{
    Animation& animation = Self(self);
    animation.CrossFade(ConvertManagedString(name), fadeLength, mode);
}
void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    Animation& animation = Self(self);
    animation.Blend(ConvertManagedString(name), targetWeight, fadeLength);
}
MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queueMode, int mode)
{
    Animation& animation = Self(self);
    return StateToManaged(animation.QueueCrossFade(ConvertManagedString(name), fadeLength, queueMode, mode));
}
MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int queueMode, int mode)
{
    Animation& animation = Self(self);
    return StateToManaged(animation.QueueCrossFade(ConvertManagedString(name), 0.0f, queueMode, mode));
}
void Animation_AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int firstFrame, int lastFrame,
                       bool addLoopFrame)
{
    Animation& animation = Self(self);
    AnimationClip& source = *ManagedObjectToNative<AnimationClip>(clip);
    animation.AddClip(source, ConvertManagedString(newName), firstFrame, lastFrame, addLoopFrame != 0);
}
void Animation_RemoveClip(MonoObject* self, MonoObject* clip)
{
    Animation& animation = Self(self);
    animation.RemoveClip(*ManagedObjectToNative<AnimationClip>(clip));
}
void Animation_RemoveClip2(MonoObject* self, MonoString* name)
{
    Animation& animation = Self(self);
    animation.RemoveClip(ConvertManagedString(name));
}
int Animation_GetClipCount(MonoObject* self) { return Self(self).GetClipCount(); }
bool Animation_PlayDefaultAnimation(MonoObject* self, int mode) { return Self(self).PlayDefaultAnimation(mode); }
void Animation_INTERNAL_CALL_SyncLayer(MonoObject* self, int layer) { Self(self).SyncLayer(layer); }
MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    Animation& animation = Self(self);
    return StateToManaged(animation.GetState(ConvertManagedString(name)));
}
MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
{
    Animation& animation = Self(self);
    animation.BuildAnimationStates();
    if (index < 0 || index >= static_cast<int>(animation.GetStates().size()))
        RaiseOrvunException("Animation State out of bounds!");
    return StateToManaged(animation.GetStates()[index]);
}
int Animation_GetStateCount(MonoObject* self)
{
    Animation& animation = Self(self);
    animation.BuildAnimationStates();
    return static_cast<int>(animation.GetStates().size());
}
bool Animation_get_animatePhysics(MonoObject* self) { return Self(self).GetAnimatePhysics(); }
void Animation_set_animatePhysics(MonoObject* self, bool value) { Self(self).SetAnimatePhysics(value != 0); }
bool Animation_get_animateOnlyIfVisible(MonoObject* self)
{
    return Self(self).GetCullingType() == kCullingBasedOnRenderers;
}
void Animation_set_animateOnlyIfVisible(MonoObject* self, bool value)
{
    Self(self).SetCullingType(value ? kCullingBasedOnRenderers : kCullingAlwaysAnimate);
}
int Animation_get_cullingType(MonoObject* self) { return Self(self).GetCullingType(); }
void Animation_set_cullingType(MonoObject* self, int type) { Self(self).SetCullingType(type); }
// The component keeps no bounds of its own.
void Animation_INTERNAL_get_localBounds(MonoObject* self, AABB* bounds)
{
    Self(self);
    *bounds = AABB();
}
void Animation_INTERNAL_set_localBounds(MonoObject* self, const AABB*) { Self(self); }

// --- AnimationState ---

AnimationState& State(MonoObject* self)
{
    static WrapperFieldCache s_Field;
    void** slot = GetWrapperNativePointerSlot(self, s_Field);
    TrackedObjectHolder* holder = slot ? static_cast<TrackedObjectHolder*>(*slot) : nullptr;
    if (!holder)
        RaiseNullExceptionNoMessage(self);
    return *static_cast<AnimationState*>(holder);
}

bool AnimationState_get_enabled(MonoObject* self) { return State(self).IsEnabled(); }
void AnimationState_set_enabled(MonoObject* self, bool enabled) { State(self).SetEnabled(enabled != 0); }
float AnimationState_get_weight(MonoObject* self) { return State(self).GetWeight(); }
void AnimationState_set_weight(MonoObject* self, float weight) { State(self).SetWeight(weight); }
int AnimationState_get_wrapMode(MonoObject* self) { return State(self).GetWrapMode(); }
void AnimationState_set_wrapMode(MonoObject* self, int mode) { State(self).SetWrapMode(mode); }
float AnimationState_get_time(MonoObject* self) { return static_cast<float>(State(self).GetTime()); }
void AnimationState_set_time(MonoObject* self, float time) { State(self).SetTime(time); }
float AnimationState_get_normalizedTime(MonoObject* self) { return State(self).GetNormalizedTime(); }
void AnimationState_set_normalizedTime(MonoObject* self, float time)
{
    AnimationState& state = State(self);
    state.SetTime(time * state.GetRangeStop());
}
float AnimationState_get_speed(MonoObject* self) { return State(self).GetSpeed(); }
void AnimationState_set_speed(MonoObject* self, float speed) { State(self).SetSpeed(speed); }
float AnimationState_get_normalizedSpeed(MonoObject* self)
{
    // A clip that stops at 0 has no length to measure the speed in.
    const AnimationState& state = State(self);
    return state.GetRangeStop() != 0.0f ? state.GetSpeed() / state.GetRangeStop() : 0.0f;
}
void AnimationState_set_normalizedSpeed(MonoObject* self, float speed)
{
    AnimationState& state = State(self);
    state.StoreSpeed(speed * state.GetRangeStop());
}
float AnimationState_get_length(MonoObject* self) { return State(self).GetRangeStop(); }
int AnimationState_get_layer(MonoObject* self) { return State(self).GetLayer(); }
void AnimationState_set_layer(MonoObject* self, int layer) { State(self).SetLayer(layer); }
MonoObject* AnimationState_get_clip(MonoObject* self) { return NativeObjectToManaged(State(self).GetClip()); }
void AnimationState_AddMixingTransform(MonoObject* self, MonoObject* transform, bool recursive)
{
    AnimationState& state = State(self);
    state.AddMixingTransform(ManagedObjectToNative<Transform>(transform), recursive != 0);
}
void AnimationState_RemoveMixingTransform(MonoObject* self, MonoObject* transform)
{
    AnimationState& state = State(self);
    state.RemoveMixingTransform(*ManagedObjectToNative<Transform>(transform));
}
MonoString* AnimationState_get_name(MonoObject* self) { return StdStringToManaged(State(self).GetName()); }
void AnimationState_set_name(MonoObject* self, MonoString* name)
{
    AnimationState& state = State(self);
    state.SetName(ConvertManagedString(name));
}
int AnimationState_get_blendMode(MonoObject* self) { return State(self).GetBlendMode(); }
void AnimationState_set_blendMode(MonoObject* self, int mode) { State(self).SetBlendMode(mode); }

// --- GameObject ---

void GameObject_SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    Orvun::GameObject& gameObject = *ManagedObjectToNative<Orvun::GameObject>(self);
    AnimationClip& sampled = *ManagedObjectToNative<AnimationClip>(clip);
    SampleAnimation(gameObject, sampled, time, sampled.GetWrapMode());
}

const InternalCallEntry kAnimationComponentBindings[] = {
    {"OrvunEngine.Animation::get_clip", BindingFunction(Animation_get_clip)},
    {"OrvunEngine.Animation::set_clip", BindingFunction(Animation_set_clip)},
    {"OrvunEngine.Animation::get_playAutomatically", BindingFunction(Animation_get_playAutomatically)},
    {"OrvunEngine.Animation::set_playAutomatically", BindingFunction(Animation_set_playAutomatically)},
    {"OrvunEngine.Animation::get_wrapMode", BindingFunction(Animation_get_wrapMode)},
    {"OrvunEngine.Animation::set_wrapMode", BindingFunction(Animation_set_wrapMode)},
    {"OrvunEngine.Animation::INTERNAL_CALL_Stop", BindingFunction(Animation_INTERNAL_CALL_Stop)},
    {"OrvunEngine.Animation::Internal_StopByName", BindingFunction(Animation_Internal_StopByName)},
    {"OrvunEngine.Animation::Internal_RewindByName", BindingFunction(Animation_Internal_RewindByName)},
    {"OrvunEngine.Animation::INTERNAL_CALL_Rewind", BindingFunction(Animation_INTERNAL_CALL_Rewind)},
    {"OrvunEngine.Animation::INTERNAL_CALL_Sample", BindingFunction(Animation_INTERNAL_CALL_Sample)},
    {"OrvunEngine.Animation::get_isPlaying", BindingFunction(Animation_get_isPlaying)},
    {"OrvunEngine.Animation::IsPlaying", BindingFunction(Animation_IsPlaying)},
    {"OrvunEngine.Animation::Play", BindingFunction(Animation_Play)},
    {"OrvunEngine.Animation::CrossFade", BindingFunction(Animation_CrossFade)},
    {"OrvunEngine.Animation::Blend", BindingFunction(Animation_Blend)},
    {"OrvunEngine.Animation::CrossFadeQueued", BindingFunction(Animation_CrossFadeQueued)},
    {"OrvunEngine.Animation::PlayQueued", BindingFunction(Animation_PlayQueued)},
    {"OrvunEngine.Animation::AddClip", BindingFunction(Animation_AddClip)},
    {"OrvunEngine.Animation::RemoveClip", BindingFunction(Animation_RemoveClip)},
    {"OrvunEngine.Animation::RemoveClip2", BindingFunction(Animation_RemoveClip2)},
    {"OrvunEngine.Animation::GetClipCount", BindingFunction(Animation_GetClipCount)},
    {"OrvunEngine.Animation::PlayDefaultAnimation", BindingFunction(Animation_PlayDefaultAnimation)},
    {"OrvunEngine.Animation::INTERNAL_CALL_SyncLayer", BindingFunction(Animation_INTERNAL_CALL_SyncLayer)},
    {"OrvunEngine.Animation::GetState", BindingFunction(Animation_GetState)},
    {"OrvunEngine.Animation::GetStateAtIndex", BindingFunction(Animation_GetStateAtIndex)},
    {"OrvunEngine.Animation::GetStateCount", BindingFunction(Animation_GetStateCount)},
    {"OrvunEngine.Animation::get_animatePhysics", BindingFunction(Animation_get_animatePhysics)},
    {"OrvunEngine.Animation::set_animatePhysics", BindingFunction(Animation_set_animatePhysics)},
    {"OrvunEngine.Animation::get_animateOnlyIfVisible", BindingFunction(Animation_get_animateOnlyIfVisible)},
    {"OrvunEngine.Animation::set_animateOnlyIfVisible", BindingFunction(Animation_set_animateOnlyIfVisible)},
    {"OrvunEngine.Animation::get_cullingType", BindingFunction(Animation_get_cullingType)},
    {"OrvunEngine.Animation::set_cullingType", BindingFunction(Animation_set_cullingType)},
    {"OrvunEngine.Animation::INTERNAL_get_localBounds", BindingFunction(Animation_INTERNAL_get_localBounds)},
    {"OrvunEngine.Animation::INTERNAL_set_localBounds", BindingFunction(Animation_INTERNAL_set_localBounds)},
    {"OrvunEngine.AnimationState::get_enabled", BindingFunction(AnimationState_get_enabled)},
    {"OrvunEngine.AnimationState::set_enabled", BindingFunction(AnimationState_set_enabled)},
    {"OrvunEngine.AnimationState::get_weight", BindingFunction(AnimationState_get_weight)},
    {"OrvunEngine.AnimationState::set_weight", BindingFunction(AnimationState_set_weight)},
    {"OrvunEngine.AnimationState::get_wrapMode", BindingFunction(AnimationState_get_wrapMode)},
    {"OrvunEngine.AnimationState::set_wrapMode", BindingFunction(AnimationState_set_wrapMode)},
    {"OrvunEngine.AnimationState::get_time", BindingFunction(AnimationState_get_time)},
    {"OrvunEngine.AnimationState::set_time", BindingFunction(AnimationState_set_time)},
    {"OrvunEngine.AnimationState::get_normalizedTime", BindingFunction(AnimationState_get_normalizedTime)},
    {"OrvunEngine.AnimationState::set_normalizedTime", BindingFunction(AnimationState_set_normalizedTime)},
    {"OrvunEngine.AnimationState::get_speed", BindingFunction(AnimationState_get_speed)},
    {"OrvunEngine.AnimationState::set_speed", BindingFunction(AnimationState_set_speed)},
    {"OrvunEngine.AnimationState::get_normalizedSpeed", BindingFunction(AnimationState_get_normalizedSpeed)},
    {"OrvunEngine.AnimationState::set_normalizedSpeed", BindingFunction(AnimationState_set_normalizedSpeed)},
    {"OrvunEngine.AnimationState::get_length", BindingFunction(AnimationState_get_length)},
    {"OrvunEngine.AnimationState::get_layer", BindingFunction(AnimationState_get_layer)},
    {"OrvunEngine.AnimationState::set_layer", BindingFunction(AnimationState_set_layer)},
    {"OrvunEngine.AnimationState::get_clip", BindingFunction(AnimationState_get_clip)},
    {"OrvunEngine.AnimationState::AddMixingTransform", BindingFunction(AnimationState_AddMixingTransform)},
    {"OrvunEngine.AnimationState::RemoveMixingTransform", BindingFunction(AnimationState_RemoveMixingTransform)},
    {"OrvunEngine.AnimationState::get_name", BindingFunction(AnimationState_get_name)},
    {"OrvunEngine.AnimationState::set_name", BindingFunction(AnimationState_set_name)},
    {"OrvunEngine.AnimationState::get_blendMode", BindingFunction(AnimationState_get_blendMode)},
    {"OrvunEngine.AnimationState::set_blendMode", BindingFunction(AnimationState_set_blendMode)},
    {"OrvunEngine.GameObject::SampleAnimation", BindingFunction(GameObject_SampleAnimation)},
};
}  // namespace

BindingTable GetAnimationComponentBindings()
{
    return {kAnimationComponentBindings, std::size(kAnimationComponentBindings)};
}

void RegisterAnimationBindings()
{
    for (const BindingTable& table :
         {GetAnimationClipBindings(), GetAnimationComponentBindings(), GetAvatarBindings(), GetAnimatorBindings()})
        AddInternalCalls(table.entries, table.count);
}
