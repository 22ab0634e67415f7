#include "Runtime/IMGUI/Bindings/EventBindings.h"

#include <iterator>
#include <mutex>
#include <unordered_set>

#include <mono/metadata/object.h>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// The records the bindings allocated. Only these are freed: an attached record belongs to whoever
// made it. Finalisers run Cleanup on the runtime's finaliser thread.
std::mutex s_OwnedLock;
// Never destroyed: finalisers may still run while the process exits.
std::unordered_set<InputEvent*>& OwnedRecords()
{
    static std::unordered_set<InputEvent*>* records = new std::unordered_set<InputEvent*>();
    return *records;
}

void Own(InputEvent* record)
{
    std::lock_guard<std::mutex> lock(s_OwnedLock);
    OwnedRecords().insert(record);
}

bool Disown(InputEvent* record)
{
    std::lock_guard<std::mutex> lock(s_OwnedLock);
    return OwnedRecords().erase(record) != 0;
}

InputEvent* MasterEvent()
{
    GUIState* state = GetGUIStatePtr();
    return state ? &state->masterEvent : nullptr;
}

InputEvent& Record(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        RaiseNullExceptionNoMessage(self);
    return *static_cast<InputEvent*>(*slot);
}

void Adopt(MonoObject* self, InputEvent* record)
{
    // The record is native memory to the collector, so no write barrier is needed.
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot)
    {
        delete record;
        RaiseNullExceptionNoMessage(self);
    }
    Own(record);
    *slot = record;
}

void Event_Init(MonoObject* self)
{
    Adopt(self, new InputEvent());
}

// The current event's own finaliser gets here when the runtime goes down: the GUI must not keep
// delivering into freed memory. Main thread only, as the GUI state is.
void ReleaseRecord(void* released)
{
    InputEvent* record = static_cast<InputEvent*>(released);
    if (!Disown(record))
        return;
    GUIState* state = GetGUIStatePtr();
    if (state && state->currentEvent == record)
        state->currentEvent = &state->masterEvent;
    delete record;
}

void Event_Cleanup(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        return;
    void* record = *slot;
    *slot = nullptr;
    ReleaseOnMainThread(&ReleaseRecord, record);
}

void Event_InitCopy(MonoObject* self, MonoObject* other)
{
    InputEvent& source = Record(other);
    Adopt(self, new InputEvent(source));
}

void Event_InitPtr(MonoObject* self, void* record)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot)
        RaiseNullExceptionNoMessage(self);
    // 0 attaches the master event, as Internal_SetNativeEvent does.
    *slot = record ? record : MasterEvent();
}

int Event_get_rawType(MonoObject* self) { return Record(self).type; }
int Event_get_type(MonoObject* self)
{
    InputEvent& event = Record(self);
    GUIState* state = GetGUIStatePtr();
    return state ? state->GetFilteredEventType(event) : event.type;
}
void Event_set_type(MonoObject* self, int type) { Record(self).type = type; }
int Event_GetTypeForControl(MonoObject* self, int controlID)
{
    InputEvent& event = Record(self);
    GUIState* state = GetGUIStatePtr();
    return state ? state->GetTypeForControl(event, controlID) : event.type;
}
void Event_SetMousePosition(MonoObject* self, const Vector2f* value) { Record(self).mousePosition = *value; }
void Event_GetMousePosition(MonoObject* self, Vector2f* value) { *value = Record(self).mousePosition; }
void Event_SetMouseDelta(MonoObject* self, const Vector2f* value) { Record(self).delta = *value; }
void Event_GetMouseDelta(MonoObject* self, Vector2f* value) { *value = Record(self).delta; }
int Event_get_button(MonoObject* self) { return Record(self).button; }
void Event_set_button(MonoObject* self, int value) { Record(self).button = value; }
int Event_get_modifiers(MonoObject* self) { return Record(self).modifiers; }
void Event_set_modifiers(MonoObject* self, int value) { Record(self).modifiers = value; }
float Event_get_pressure(MonoObject* self) { return Record(self).pressure; }
void Event_set_pressure(MonoObject* self, float value) { Record(self).pressure = value; }
int Event_get_clickCount(MonoObject* self) { return Record(self).clickCount; }
void Event_set_clickCount(MonoObject* self, int value) { Record(self).clickCount = value; }
uint16_t Event_get_character(MonoObject* self) { return Record(self).character; }
void Event_set_character(MonoObject* self, uint16_t value) { Record(self).character = value; }
int Event_get_keyCode(MonoObject* self) { return Record(self).keyCode; }
void Event_set_keyCode(MonoObject* self, int value) { Record(self).keyCode = uint16_t(value); }
MonoString* Event_get_commandName(MonoObject* self)
{
    return NewManagedStringOrEmpty(Record(self).GetCommandName());
}
void Event_set_commandName(MonoObject* self, MonoString* value)
{
    InputEvent& event = Record(self);
    event.SetCommandName(value ? ConvertManagedString(value).c_str() : "");
}
void Event_Internal_SetNativeEvent(void* record)
{
    GUIState* state = GetGUIStatePtr();
    if (!state)
        return;
    state->currentEvent = record ? static_cast<InputEvent*>(record) : &state->masterEvent;
}
void Event_Use(MonoObject* self) { Record(self).type = InputEvent::kUsed; }

#define ORVUN_EVENT_CALL(name, function) {"OrvunEngine.Event::" name, reinterpret_cast<const void*>(&function)}

const InternalCallEntry kEventBindings[] = {
    ORVUN_EVENT_CALL("Init", Event_Init),
    ORVUN_EVENT_CALL("Cleanup", Event_Cleanup),
    ORVUN_EVENT_CALL("InitCopy", Event_InitCopy),
    ORVUN_EVENT_CALL("InitPtr", Event_InitPtr),
    ORVUN_EVENT_CALL("get_rawType", Event_get_rawType),
    ORVUN_EVENT_CALL("get_type", Event_get_type),
    ORVUN_EVENT_CALL("set_type", Event_set_type),
    ORVUN_EVENT_CALL("GetTypeForControl", Event_GetTypeForControl),
    ORVUN_EVENT_CALL("INTERNAL_CALL_Internal_SetMousePosition", Event_SetMousePosition),
    ORVUN_EVENT_CALL("Internal_GetMousePosition", Event_GetMousePosition),
    ORVUN_EVENT_CALL("INTERNAL_CALL_Internal_SetMouseDelta", Event_SetMouseDelta),
    ORVUN_EVENT_CALL("Internal_GetMouseDelta", Event_GetMouseDelta),
    ORVUN_EVENT_CALL("get_button", Event_get_button),
    ORVUN_EVENT_CALL("set_button", Event_set_button),
    ORVUN_EVENT_CALL("get_modifiers", Event_get_modifiers),
    ORVUN_EVENT_CALL("set_modifiers", Event_set_modifiers),
    ORVUN_EVENT_CALL("get_pressure", Event_get_pressure),
    ORVUN_EVENT_CALL("set_pressure", Event_set_pressure),
    ORVUN_EVENT_CALL("get_clickCount", Event_get_clickCount),
    ORVUN_EVENT_CALL("set_clickCount", Event_set_clickCount),
    ORVUN_EVENT_CALL("get_character", Event_get_character),
    ORVUN_EVENT_CALL("set_character", Event_set_character),
    ORVUN_EVENT_CALL("get_keyCode", Event_get_keyCode),
    ORVUN_EVENT_CALL("set_keyCode", Event_set_keyCode),
    ORVUN_EVENT_CALL("get_commandName", Event_get_commandName),
    ORVUN_EVENT_CALL("set_commandName", Event_set_commandName),
    ORVUN_EVENT_CALL("Internal_SetNativeEvent", Event_Internal_SetNativeEvent),
    ORVUN_EVENT_CALL("Use", Event_Use),
};
#undef ORVUN_EVENT_CALL
static_assert(std::size(kEventBindings) == 28, "the managed Event's 28 internal calls");
}  // namespace

void RegisterEventBindings()
{
    AddInternalCalls(kEventBindings, std::size(kEventBindings));
}

size_t CountOwnedEventRecords()
{
    std::lock_guard<std::mutex> lock(s_OwnedLock);
    return OwnedRecords().size();
}
