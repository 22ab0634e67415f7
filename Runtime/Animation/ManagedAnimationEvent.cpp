/*
 * Finds the two native fields inside a managed event through offsets asked of the runtime, and
 * lends a handler a temporary view of a native record. Both slot functions read one shared layout;
 * Lend stores the record's address through the record slot, and the destructor clears it through
 * the same slot before it frees the handle.
 */
#include "Runtime/Animation/ManagedAnimationEvent.h"

#include <mutex>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/ScriptingManager.h"

namespace
{
// An offset of 0 means the class lacks the field: an instance starts with its object header, so no
// real field lies there.
struct EventLayout
{
    MonoClass* klass = nullptr;
    size_t recordOffset = 0;
    size_t sourceOffset = 0;
};
// Events are made on script threads and finalised on the collector's: the cache is shared.
std::mutex s_LayoutLock;
EventLayout s_Layout;

EventLayout LayoutOf(MonoObject* event)
{
    MonoClass* klass = mono_object_get_class(event);
    std::lock_guard<std::mutex> lock(s_LayoutLock);
    // One class is remembered; an event of another class replaces the entry.
    if (klass != s_Layout.klass)
    {
        MonoClassField* record = mono_class_get_field_from_name(klass, "m_Ptr");
        MonoClassField* source = mono_class_get_field_from_name(klass, "m_OwnsNativeData");
        s_Layout.klass = klass;
        s_Layout.recordOffset = record ? mono_field_get_offset(record) : 0;
        s_Layout.sourceOffset = source ? mono_field_get_offset(source) : 0;
    }
    return s_Layout;
}
}  // namespace

AnimationEvent** ManagedEventRecordSlot(MonoObject* event)
{
    if (!event)
        return nullptr;
    const size_t offset = LayoutOf(event).recordOffset;
    return offset ? reinterpret_cast<AnimationEvent**>(reinterpret_cast<char*>(event) + offset) : nullptr;
}

int32_t* ManagedEventSourceSlot(MonoObject* event)
{
    if (!event)
        return nullptr;
    const size_t offset = LayoutOf(event).sourceOffset;
    return offset ? reinterpret_cast<int32_t*>(reinterpret_cast<char*>(event) + offset) : nullptr;
}

MonoObject* LentAnimationEvent::Lend(AnimationEvent& record)
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().animationEvent;
    MonoObject* view = klass ? NewScriptingObject(klass) : nullptr;
    // A null view gives a null slot, so a missing class and a missing field both end in the return
    // below.
    AnimationEvent** slot = ManagedEventRecordSlot(view);
    if (!slot)
        return nullptr;
    // The record is native memory to the collector, so no write barrier is needed; the new
    // object's source flag is already 0.
    *slot = &record;
    // An unpinned strong handle: it keeps the view alive until the destructor, though the
    // collector may move it.
    m_Handle = mono_gchandle_new(view, false);
    return view;
}

LentAnimationEvent::~LentAnimationEvent()
{
    if (!m_Handle)
        return;
    // The view's present address comes from the handle, since the object may have moved during the
    // call.
    if (AnimationEvent** slot = ManagedEventRecordSlot(mono_gchandle_get_target(m_Handle)))
        *slot = nullptr;
    mono_gchandle_free(m_Handle);
}
