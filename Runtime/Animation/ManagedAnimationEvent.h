#pragma once
// The managed OrvunEngine.AnimationEvent as native code sees it: the address of its record, then
// an int32 source flag, 1 when the object made (and owns) its record, 0 for a view the event
// dispatch lends to a handler. The field offsets are asked of the runtime.

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

struct AnimationEvent;

// The two fields of the instance; null for a null instance.
AnimationEvent** ManagedEventRecordSlot(MonoObject* event);
int32_t* ManagedEventSourceSlot(MonoObject* event);

// The current managed event: a view of the record for one handler call, made without running the
// constructor and held by this scope; it is cut off (its address cleared) when the scope ends, so
// a kept view raises instead of reading a record that may be gone. Each call, nested ones
// included, cuts off only its own view.
class LentAnimationEvent
{
public:
    LentAnimationEvent() = default;
    ~LentAnimationEvent();
    LentAnimationEvent(const LentAnimationEvent&) = delete;
    LentAnimationEvent& operator=(const LentAnimationEvent&) = delete;

    // Null when the managed class is missing.
    MonoObject* Lend(AnimationEvent& record);

private:
    uint32_t m_Handle = 0;
};
