// OrvunEngine.AnimationEvent, AnimationClip and AnimationCurve. Events and curves are reached
// through their native pointer field; clips through their wrapper. Every check that raises comes
// before anything with a destructor is made (a raise skips the frame's destructors).

#include <cstring>
#include <iterator>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Bindings/AnimationBindings.h"
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Animation/ManagedAnimationEvent.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"

namespace
{
// The managed Keyframe is the float key as it is: copied in and out byte for byte.
static_assert(sizeof(Keyframe) == 16, "Keyframe is four floats");

// --- AnimationEvent ---

AnimationEvent& Event(MonoObject* self)
{
    // Getters come through here, so they also work on events lent by the dispatch. An object
    // without the native field and one whose record is gone raise the same exception.
    AnimationEvent** slot = ManagedEventRecordSlot(self);
    if (!slot || !*slot)
        RaiseNullException("Animation Event is out of scope");
    return **slot;
}

// Views lent by the dispatch are read-only: the flag is checked before the pointer.
AnimationEvent& WritableEvent(MonoObject* self)
{
    // A source of 1 marks an object that owns its record. A missing source field counts as
    // read-only too, and only after this test is the record itself looked up.
    const int32_t* source = ManagedEventSourceSlot(self);
    if (!source || *source != 1)
        RaiseOrvunException("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
    return Event(self);
}

// Fills in the record only and leaves the source field alone, yet setters and Destroy both demand
// a source of 1 there. Without a record field nothing is allocated.
void AnimationEvent_Create(MonoObject* self)
{
    // The record is native memory to the collector, so no write barrier is needed.
    if (AnimationEvent** slot = ManagedEventRecordSlot(self))
        *slot = ORVUN_NEW(kMemAnimation, AnimationEvent);
}

// Only an object that made its record frees it; the slot is cleared first, so a second call
// finds nothing.
void AnimationEvent_Destroy(MonoObject* self)
{
    // Returns quietly instead of raising when there is nothing to free. A lent view stops at the
    // source test, since its record belongs to the dispatch.
    AnimationEvent** slot = ManagedEventRecordSlot(self);
    const int32_t* source = ManagedEventSourceSlot(self);
    if (!slot || !*slot || !source || *source != 1)
        return;
    AnimationEvent* record = *slot;
    *slot = nullptr;
    // The call may come from another thread, such as the collector's finalizer thread, so the
    // deletion is handed to the main thread. The memory label must stay the one Create used.
    ReleaseOnMainThread([](void* released) { ORVUN_DELETE(kMemAnimation, static_cast<AnimationEvent*>(released)); },
                        record);
}

// Registered under two names, data and stringParameter, so both managed properties read the same
// string; the setter is shared in the same way.
MonoString* AnimationEvent_get_data(MonoObject* self) { return StdStringToManaged(Event(self).data); }
void AnimationEvent_set_data(MonoObject* self, MonoString* value)
{
    // The record is fetched before the string is converted: a raise while the converted
    // std::string was alive would skip its destructor and leak it.
    AnimationEvent& event = WritableEvent(self);
    event.data = ConvertManagedString(value);
}
float AnimationEvent_get_floatParameter(MonoObject* self) { return Event(self).floatParameter; }
void AnimationEvent_set_floatParameter(MonoObject* self, float value) { WritableEvent(self).floatParameter = value; }
int AnimationEvent_get_intParameter(MonoObject* self) { return Event(self).intParameter; }
void AnimationEvent_set_intParameter(MonoObject* self, int value) { WritableEvent(self).intParameter = value; }
MonoObject* AnimationEvent_get_objectReferenceParameter(MonoObject* self)
{
    // The event holds a reference by instance ID, so the object is resolved at each read.
    return NativeObjectToManaged(Event(self).objectReferenceParameter.Get());
}
void AnimationEvent_set_objectReferenceParameter(MonoObject* self, MonoObject* value)
{
    // Checked before the value is looked at, so a lent event raises whatever is assigned. A value
    // with no native object is stored as ID 0, the empty reference.
    AnimationEvent& event = WritableEvent(self);
    Object* object = ManagedObjectToNativeOrNull<Object>(value);
    event.objectReferenceParameter = PPtr<Object>(object ? object->GetInstanceID() : 0);
}
MonoString* AnimationEvent_get_functionName(MonoObject* self) { return StdStringToManaged(Event(self).functionName); }
void AnimationEvent_set_functionName(MonoObject* self, MonoString* value)
{
    // Same order as in set_data: the check that can raise first, the string conversion after it.
    AnimationEvent& event = WritableEvent(self);
    event.functionName = ConvertManagedString(value);
}
float AnimationEvent_get_time(MonoObject* self) { return Event(self).time; }
void AnimationEvent_set_time(MonoObject* self, float value) { WritableEvent(self).time = value; }
int AnimationEvent_get_messageOptions(MonoObject* self) { return Event(self).messageOptions; }
void AnimationEvent_set_messageOptions(MonoObject* self, int value) { WritableEvent(self).messageOptions = value; }
MonoObject* AnimationEvent_get_animationState(MonoObject* self)
{
    // The state is wrapped as a tracked object, which needs its managed class. An event with no
    // firing state, or a missing class, answers null.
    MonoClass* klass = GetScriptingManager().GetCommonClasses().animationState;
    AnimationState* state = Event(self).firingState;
    return state && klass ? TrackedObjectToManaged(state, klass) : nullptr;
}

// --- AnimationClip ---

AnimationClip& Clip(MonoObject* self) { return *ManagedObjectToNative<AnimationClip>(self); }

void AnimationClip_Internal_CreateAnimationClip(MonoObject* self)
{
    // The native clip is made for the managed object that is being constructed, then told it was
    // created by code, not read from a file.
    NewObjectForWrapper<AnimationClip>(self)->OnLoaded(kLoadModeCreatedByCode);
}

// Length is the end of the clip's range, the same value as the stop time, so it counts from time
// 0: a range of 0.5 to 2 gives 2.
float AnimationClip_get_length(MonoObject* self) { return Clip(self).GetRange().second; }
float AnimationClip_get_startTime(MonoObject* self) { return Clip(self).GetRange().first; }
float AnimationClip_get_stopTime(MonoObject* self) { return Clip(self).GetRange().second; }
float AnimationClip_get_frameRate(MonoObject* self) { return Clip(self).GetSampleRate(); }
void AnimationClip_set_frameRate(MonoObject* self, float rate) { Clip(self).SetSampleRate(rate); }

// Does not raise on a missing record, which lets SetCurve and Curve each choose their own answer.
// The static cache keeps the field lookup between calls.
AnimationCurve* CurveOrNull(MonoObject* curve)
{
    static WrapperFieldCache s_Field;
    void** slot = GetWrapperNativePointerSlot(curve, s_Field);
    return slot ? static_cast<AnimationCurve*>(*slot) : nullptr;
}

// The class ID the type names, -1 for a type that is no component.
int ComponentClassIDOf(MonoReflectionType* type)
{
    // The type goes from reflection type to managed class to class ID, and any step that fails
    // gives -1. The ancestry is asked only for a real ID.
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    const int classID = klass ? ClassIDFromScriptingClass(klass) : -1;
    return classID != -1 && ClassRegistry::IsDerivedFrom(classID, ClassID::Component) ? classID : -1;
}

// A null curve is accepted and reaches the clip as a null pointer, whereas a curve object without
// a record raises. The clip, type and curve checks run in that order, so the first bad one decides
// the exception.
void AnimationClip_SetCurve(MonoObject* self, MonoString* path, MonoReflectionType* type, MonoString* property,
                            MonoObject* curve)
{
    AnimationClip& clip = Clip(self);
    if (!type)
        RaiseNullException("(null)");
    AnimationCurve* native = CurveOrNull(curve);
    // A curve whose record went is no curve to copy.
    if (curve && !native)
        RaiseNullExceptionNoMessage(curve);
    // A type that is no component is not refused here; its -1 goes on to the clip.
    const int classID = ComponentClassIDOf(type);
    PPtr<MonoScript> script;
    // Script components share this one class ID, so the clip also needs the script asset to tell
    // which class the curve belongs to. For other types the reference stays empty.
    if (classID == ClassID::MonoBehaviour)
    {
        MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
        MonoScript* found = GetMonoManager().FindMonoScriptForClass(klass);
        if (!found)
        {
            // Logged instead of raised, and the clip is left unchanged.
            ErrorString("The script class couldn't be found");
            return;
        }
        script = PPtr<MonoScript>(found->GetInstanceID());
    }
    // The strings are converted only here, as temporaries, because the checks above may raise.
    clip.SetCurve(ConvertManagedString(path), classID, script, ConvertManagedString(property), native);
}

void AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(MonoObject* self) { Clip(self).EnsureQuaternionContinuity(); }
void AnimationClip_INTERNAL_CALL_ClearCurves(MonoObject* self) { Clip(self).ClearCurves(); }
int AnimationClip_get_wrapMode(MonoObject* self) { return Clip(self).GetWrapMode(); }
void AnimationClip_set_wrapMode(MonoObject* self, int mode) { Clip(self).SetWrapMode(mode); }

void AnimationClip_AddEvent(MonoObject* self, MonoObject* event)
{
    // The event is only read, so one lent by the dispatch may be added too; that is why the record
    // is fetched directly and the source field is not tested.
    AnimationClip& clip = Clip(self);
    AnimationEvent** slot = ManagedEventRecordSlot(event);
    if (!slot || !*slot)
        RaiseNullException("(null)");
    clip.AddEvent(**slot);
}

// Bounds pass by pointer to the caller's struct in both directions, with no null test on it.
void AnimationClip_INTERNAL_get_localBounds(MonoObject* self, AABB* bounds) { *bounds = Clip(self).GetBounds(); }
void AnimationClip_INTERNAL_set_localBounds(MonoObject* self, const AABB* bounds) { Clip(self).SetBounds(*bounds); }

// --- AnimationCurve ---

AnimationCurve& Curve(MonoObject* self)
{
    // For calls that need a curve: raises where CurveOrNull would answer null, so the reference
    // returned is usable.
    AnimationCurve* curve = CurveOrNull(self);
    if (!curve)
        RaiseNullExceptionNoMessage(self);
    return *curve;
}

// A negative index is refused before the receiver is looked at, a too large one after.
AnimationCurve& CurveWithKey(MonoObject* self, int index)
{
    // With 3 keys, indices 0 to 2 pass while -1 and 3 raise; an empty curve refuses any index.
    // Calls that take a key index go through here, so the curve code can rely on a valid one.
    if (index < 0)
        RaiseOutOfRangeException("%s", "");
    AnimationCurve& curve = Curve(self);
    if (index >= curve.GetKeyCount())
        RaiseOutOfRangeException("%s", "");
    return curve;
}

float AnimationCurve_Evaluate(MonoObject* self, float time) { return Curve(self).Evaluate(time); }
// Adding by time and value goes through the smoothing helper, while the Keyframe form below hands
// the key to the curve as given, tangents included.
int AnimationCurve_AddKey(MonoObject* self, float time, float value) { return AddKeySmoothed(Curve(self), time, value); }
int AnimationCurve_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const Keyframe* key) { return Curve(self).AddKey(*key); }
int AnimationCurve_INTERNAL_CALL_MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    // The index is checked first, then the helper's own answer is returned to the script.
    return MoveKey(CurveWithKey(self, index), index, *key);
}
// The end of the range is exclusive: index 2 passes 2 and 3 and removes one key.
void AnimationCurve_RemoveKey(MonoObject* self, int index) { CurveWithKey(self, index).RemoveKeys(index, index + 1); }
int AnimationCurve_get_length(MonoObject* self) { return Curve(self).GetKeyCount(); }
void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys) { SetCurveKeysFromManaged(Curve(self), keys); }
// Returned by value, so a script that changes the key must store it back with MoveKey.
Keyframe AnimationCurve_GetKey_Internal(MonoObject* self, int index) { return CurveWithKey(self, index).GetKey(index); }

MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    AnimationCurve& curve = Curve(self);
    const int count = curve.GetKeyCount();
    // Allocated at its final size, so an empty curve gives an empty array, not null.
    MonoArray* keys = NewManagedArray(GetScriptingManager().GetCommonClasses().keyframe, count);
    // The test matters because an empty curve has no key 0 to take the address of. The copy relies
    // on the keys lying next to each other and on the asserted 16-byte layout: 3 keys copy 48
    // bytes.
    if (count > 0)
        std::memcpy(GetManagedArrayStart<Keyframe>(keys), &curve.GetKey(0), count * sizeof(Keyframe));
    return keys;
}

void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
{
    // Changes the curve in place, after the index has been checked.
    SmoothTangents(CurveWithKey(self, index), index, weight);
}
// The managed wrap modes are the curve's infinity settings under another name; the integers pass
// through unchanged and unchecked, here and for the post mode.
int AnimationCurve_get_preWrapMode(MonoObject* self) { return Curve(self).GetPreInfinity(); }
void AnimationCurve_set_preWrapMode(MonoObject* self, int mode) { Curve(self).SetPreInfinity(mode); }
int AnimationCurve_get_postWrapMode(MonoObject* self) { return Curve(self).GetPostInfinity(); }
void AnimationCurve_set_postWrapMode(MonoObject* self, int mode) { Curve(self).SetPostInfinity(mode); }

// Each row ties a managed method, by its full name, to the native function that runs it. The names
// must match the managed declarations exactly, and a function's parameters must match what the
// managed side passes, with the object first for instance methods.
const InternalCallEntry kAnimationClipBindings[] = {
    {"OrvunEngine.AnimationEvent::Create", BindingFunction(AnimationEvent_Create)},
    {"OrvunEngine.AnimationEvent::Destroy", BindingFunction(AnimationEvent_Destroy)},
    {"OrvunEngine.AnimationEvent::get_data", BindingFunction(AnimationEvent_get_data)},
    {"OrvunEngine.AnimationEvent::set_data", BindingFunction(AnimationEvent_set_data)},
    {"OrvunEngine.AnimationEvent::get_stringParameter", BindingFunction(AnimationEvent_get_data)},
    {"OrvunEngine.AnimationEvent::set_stringParameter", BindingFunction(AnimationEvent_set_data)},
    {"OrvunEngine.AnimationEvent::get_floatParameter", BindingFunction(AnimationEvent_get_floatParameter)},
    {"OrvunEngine.AnimationEvent::set_floatParameter", BindingFunction(AnimationEvent_set_floatParameter)},
    {"OrvunEngine.AnimationEvent::get_intParameter", BindingFunction(AnimationEvent_get_intParameter)},
    {"OrvunEngine.AnimationEvent::set_intParameter", BindingFunction(AnimationEvent_set_intParameter)},
    {"OrvunEngine.AnimationEvent::get_objectReferenceParameter",
     BindingFunction(AnimationEvent_get_objectReferenceParameter)},
    {"OrvunEngine.AnimationEvent::set_objectReferenceParameter",
     BindingFunction(AnimationEvent_set_objectReferenceParameter)},
    {"OrvunEngine.AnimationEvent::get_functionName", BindingFunction(AnimationEvent_get_functionName)},
    {"OrvunEngine.AnimationEvent::set_functionName", BindingFunction(AnimationEvent_set_functionName)},
    {"OrvunEngine.AnimationEvent::get_time", BindingFunction(AnimationEvent_get_time)},
    {"OrvunEngine.AnimationEvent::set_time", BindingFunction(AnimationEvent_set_time)},
    {"OrvunEngine.AnimationEvent::get_messageOptions", BindingFunction(AnimationEvent_get_messageOptions)},
    {"OrvunEngine.AnimationEvent::set_messageOptions", BindingFunction(AnimationEvent_set_messageOptions)},
    {"OrvunEngine.AnimationEvent::get_animationState", BindingFunction(AnimationEvent_get_animationState)},
    {"OrvunEngine.AnimationClip::Internal_CreateAnimationClip",
     BindingFunction(AnimationClip_Internal_CreateAnimationClip)},
    {"OrvunEngine.AnimationClip::get_length", BindingFunction(AnimationClip_get_length)},
    {"OrvunEngine.AnimationClip::get_startTime", BindingFunction(AnimationClip_get_startTime)},
    {"OrvunEngine.AnimationClip::get_stopTime", BindingFunction(AnimationClip_get_stopTime)},
    {"OrvunEngine.AnimationClip::get_frameRate", BindingFunction(AnimationClip_get_frameRate)},
    {"OrvunEngine.AnimationClip::set_frameRate", BindingFunction(AnimationClip_set_frameRate)},
    {"OrvunEngine.AnimationClip::SetCurve", BindingFunction(AnimationClip_SetCurve)},
    {"OrvunEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity",
     BindingFunction(AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity)},
    {"OrvunEngine.AnimationClip::INTERNAL_CALL_ClearCurves", BindingFunction(AnimationClip_INTERNAL_CALL_ClearCurves)},
    {"OrvunEngine.AnimationClip::get_wrapMode", BindingFunction(AnimationClip_get_wrapMode)},
    {"OrvunEngine.AnimationClip::set_wrapMode", BindingFunction(AnimationClip_set_wrapMode)},
    {"OrvunEngine.AnimationClip::AddEvent", BindingFunction(AnimationClip_AddEvent)},
    {"OrvunEngine.AnimationClip::INTERNAL_get_localBounds", BindingFunction(AnimationClip_INTERNAL_get_localBounds)},
    {"OrvunEngine.AnimationClip::INTERNAL_set_localBounds", BindingFunction(AnimationClip_INTERNAL_set_localBounds)},
    {"OrvunEngine.AnimationCurve::Evaluate", BindingFunction(AnimationCurve_Evaluate)},
    {"OrvunEngine.AnimationCurve::AddKey", BindingFunction(AnimationCurve_AddKey)},
    {"OrvunEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal",
     BindingFunction(AnimationCurve_INTERNAL_CALL_AddKey_Internal)},
    {"OrvunEngine.AnimationCurve::INTERNAL_CALL_MoveKey", BindingFunction(AnimationCurve_INTERNAL_CALL_MoveKey)},
    {"OrvunEngine.AnimationCurve::RemoveKey", BindingFunction(AnimationCurve_RemoveKey)},
    {"OrvunEngine.AnimationCurve::get_length", BindingFunction(AnimationCurve_get_length)},
    {"OrvunEngine.AnimationCurve::SetKeys", BindingFunction(AnimationCurve_SetKeys)},
    {"OrvunEngine.AnimationCurve::GetKey_Internal", BindingFunction(AnimationCurve_GetKey_Internal)},
    {"OrvunEngine.AnimationCurve::GetKeys", BindingFunction(AnimationCurve_GetKeys)},
    {"OrvunEngine.AnimationCurve::SmoothTangents", BindingFunction(AnimationCurve_SmoothTangents)},
    {"OrvunEngine.AnimationCurve::get_preWrapMode", BindingFunction(AnimationCurve_get_preWrapMode)},
    {"OrvunEngine.AnimationCurve::set_preWrapMode", BindingFunction(AnimationCurve_set_preWrapMode)},
    {"OrvunEngine.AnimationCurve::get_postWrapMode", BindingFunction(AnimationCurve_get_postWrapMode)},
    {"OrvunEngine.AnimationCurve::set_postWrapMode", BindingFunction(AnimationCurve_set_postWrapMode)},
};
}  // namespace

BindingTable GetAnimationClipBindings()
{
    // Hands out a pointer to the table, not a copy; the table is static, so it outlives the
    // caller. The count is taken from the array, so a new row needs no other change here.
    return {kAnimationClipBindings, std::size(kAnimationClipBindings)};
}
