#pragma once
// The Init and Cleanup internal calls of the managed classes that own one native record through
// their first field: AnimationCurve, Gradient, RectOffset, GUIStyle and GUIStyleState. The
// constructor makes the record, the finaliser frees it; script fields of these types store the
// record. A wrapper may also point into a record it does not own (a style's state blocks and
// offsets): Cleanup frees only records these bindings allocated, so such a wrapper frees nothing.

#include <cstddef>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterNativeWrapperBindings();

// The gradient's pair: the rendering bindings list them again with the gradient's other calls, and
// registering the same functions a second time changes nothing.
void GradientInit(MonoObject* self);
void GradientCleanup(MonoObject* self);

// Notes a record as owned by the wrapper that holds it, so that its Cleanup frees it.
void OwnWrapperRecord(void* record);
// False, forgetting nothing, for a record no wrapper owns.
bool DisownWrapperRecord(void* record);
size_t CountOwnedWrapperRecords();

// The array's keys (none for null) as the curve's, sorted by time (keys of one time in any order).
void SetCurveKeysFromManaged(AnimationCurve& curve, MonoArray* keys);

// A new record the wrapper owns, in the wrapper's first field; null, having made nothing, when the
// wrapper is null.
template <class Native>
Native* AttachOwnedWrapperRecord(MonoObject* wrapper, const Native& value)
{
    void** slot = GetWrapperNativePointerSlot(wrapper);
    if (!slot)
        return nullptr;
    Native* record = ORVUN_NEW(kMemDefault, Native, value);
    OwnWrapperRecord(record);
    // The record is native memory to the collector, so no write barrier is needed.
    *slot = record;
    return record;
}
