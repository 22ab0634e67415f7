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

// A view of the record for one handler call, made without running the constructor; it is cut off
// (its address cleared) when the returned scope ends, so a kept view raises instead of reading a
// record that may be gone. The innermost lent view is the current managed event.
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
    uint32_t m_Outer = 0;
};

// The view lent to the running handler, null outside one.
MonoObject* GetCurrentManagedAnimationEvent();
