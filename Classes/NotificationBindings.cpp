/*
 * Implements the native side of the script classes for local and remote notifications and
 * registers it with Mono. Each managed object holds in one field a pointer to a native copy, and
 * two sets record which copies are alive. Getters and setters go from object to field to set
 * before they touch a copy, and fall back to a default or do nothing when it is gone. Received and
 * scheduled notifications reach scripts as fresh copies, while scheduling, cancelling and
 * registration go on to the host's notification service. Finalisers send their frees to the main
 * thread, which alone uses the sets while a host exists.
 */
#include "Classes/NotificationBindings.h"

#include <cmath>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>

#include "Classes/CalendarCodes.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/NotificationValues.h"
#include "Classes/ReceivedNotifications.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

// The managed classes must declare a field of exactly this name, wide enough for a native pointer,
// as PointerSlot looks it up by text.
constexpr const char kPointerField[] = "notificationWrapper";
constexpr const char kIndexOutOfBounds[] = "Index out of bounds.";
constexpr const char kInvalidType[] = "Invalid key/value type.";

// These sets own the native copies. A copy is inserted when it is made and erased when it is
// deleted, so membership tells whether a pointer read from a managed object may be followed.
std::set<LocalNotification*> s_Local;
std::set<RemoteNotificationRecord*> s_Remote;

// Gives the address of the pointer field inside the managed object, so callers can both read and
// write it. A null object yields null silently; an object of a class without the field yields null
// after a logged error.
void** PointerSlot(MonoObject* self)
{
    MonoClassField* field = self ? mono_class_get_field_from_name(mono_object_get_class(self), kPointerField) : nullptr;
    if (!field)
    {
        if (self)
            ErrorString("The notification object has no notificationWrapper field.");
        return nullptr;
    }
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + mono_field_get_offset(field));
}

LocalNotification* Local(MonoObject* self)
{
    void** slot = PointerSlot(self);
    auto* notification = slot ? static_cast<LocalNotification*>(*slot) : nullptr;
    // The pointer is compared by value and not followed until the set confirms it. A null slot
    // also ends up as null here, because the set only ever receives results of new.
    return s_Local.count(notification) ? notification : nullptr;
}

RemoteNotificationRecord* Remote(MonoObject* self)
{
    void** slot = PointerSlot(self);
    auto* record = slot ? static_cast<RemoteNotificationRecord*>(*slot) : nullptr;
    return s_Remote.count(record) ? record : nullptr;
}

// Makes a new managed object around its own copy, so changes a script makes to it do not reach the
// source, and it stays usable after the source list is cleared. Asking twice for the same entry
// gives two independent objects. Null when the managed class was not found.
MonoObject* WrapLocal(const LocalNotification& notification)
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().localNotification;
    if (!klass)
        return nullptr;
    // Made without its constructor, which would make an empty notification of its own.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    auto* copy = new LocalNotification(notification);
    s_Local.insert(copy);
    *PointerSlot(object) = copy;
    return object;
}

MonoObject* WrapRemote(const RemoteNotificationRecord& record)
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().remoteNotification;
    if (!klass)
        return nullptr;
    // As in WrapLocal, the object is made without running a constructor, and its slot is filled
    // here instead.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    auto* copy = new RemoteNotificationRecord(record);
    s_Remote.insert(copy);
    *PointerSlot(object) = copy;
    return object;
}

NotificationService& Service()
{
    return GetShellHost().GetNotifications();
}

// An absent text becomes a managed null and a present but empty one an empty string, so scripts
// can tell them apart. SetOptionalText keeps the same distinction the other way.
MonoString* OptionalText(const std::optional<std::string>& text)
{
    return text ? StdStringToManaged(*text) : nullptr;
}

void SetOptionalText(std::optional<std::string>& text, MonoString* value)
{
    if (value)
        text = ConvertManagedString(value);
    else
        text.reset();
}

// Null with `invalid` set when a value has no managed form; the caller raises.
MonoObject* UserInfoToManaged(const PlatformValue& userInfo, bool& invalid)
{
    // A notification without user info shows scripts an empty dictionary instead of null, so they
    // can look up keys without a check.
    if (userInfo.kind == PlatformValue::Kind::kNull)
    {
        PlatformValue empty;
        empty.kind = PlatformValue::Kind::kDictionary;
        return PlatformValueToManaged(empty, invalid);
    }
    return PlatformValueToManaged(userInfo, invalid);
}

void FreeLocal(void* pointer)
{
    auto* notification = static_cast<LocalNotification*>(pointer);
    // Erasing first makes the free happen at most once: a free posted before
    // DestroyAllNotificationWrappers but run after it finds nothing in the set and deletes
    // nothing.
    if (s_Local.erase(notification))
        delete notification;
}

void FreeRemote(void* pointer)
{
    auto* record = static_cast<RemoteNotificationRecord*>(pointer);
    if (s_Remote.erase(record))
        delete record;
}

// The finalisers call in on the collector's thread; the copies are the main thread's.
void DestroyWrapper(MonoObject* self, void (*free)(void*))
{
    // The calling thread touches just the slot, not the sets, as long as a host exists. Clearing
    // the slot before the free means that a second call, say a finaliser after an explicit
    // Destroy, returns early.
    void** slot = PointerSlot(self);
    if (!slot || !*slot)
        return;
    void* pointer = *slot;
    *slot = nullptr;
    // Without a host the run is over and nothing else touches the copies.
    if (!HasShellHost())
    {
        free(pointer);
        return;
    }
    MainQueue& queue = GetShellHost().GetMainQueue();
    if (queue.IsMainThread())
        free(pointer);
    else
        queue.Post([pointer, free] { free(pointer); });
}

// --- LocalNotification ---

void LocalNotification_InitWrapper(MonoObject* self)
{
    // Gives a script-made object its empty native notification. Objects from WrapLocal do not pass
    // through here, as their slot is filled with a copy.
    void** slot = PointerSlot(self);
    if (!slot)
        return;
    auto* notification = new LocalNotification();
    s_Local.insert(notification);
    *slot = notification;
}

void LocalNotification_Destroy(MonoObject* self) { DestroyWrapper(self, &FreeLocal); }

double LocalNotification_GetFireDate(MonoObject* self)
{
    LocalNotification* n = Local(self);
    // Zero stands both for a notification with no fire date and for an object whose copy is gone.
    return n && n->fireDate ? *n->fireDate : 0.0;
}

// A date that is no number would never fall due, and a repeat from it would fire for ever.
void LocalNotification_SetFireDate(MonoObject* self, double seconds)
{
    if (!std::isfinite(seconds))
    {
        ErrorString("A local notification's fire date must be a finite time; it is left as it was.");
        return;
    }
    if (LocalNotification* n = Local(self))
        n->fireDate = seconds;
}

MonoString* LocalNotification_get_timeZone(MonoObject* self)
{
    LocalNotification* n = Local(self);
    // No zone is stored as empty text and shown to scripts as null.
    return n && !n->timeZone.empty() ? StdStringToManaged(n->timeZone) : nullptr;
}

void LocalNotification_set_timeZone(MonoObject* self, MonoString* name)
{
    LocalNotification* n = Local(self);
    if (!n)
        return;
    const std::string zone = name ? ConvertManagedString(name) : std::string();
    // An unknown name clears the zone instead of keeping the former one, and a null name clears it
    // too. Compare set_repeatCalendar, where an unknown code changes nothing.
    n->timeZone = NotificationService::IsKnownTimeZone(zone) ? zone : std::string();
}

int LocalNotification_get_repeatInterval(MonoObject* self)
{
    LocalNotification* n = Local(self);
    return n ? n->repeatInterval : 0;
}

void LocalNotification_set_repeatInterval(MonoObject* self, int unit)
{
    if (LocalNotification* n = Local(self))
        n->repeatInterval = unit;
}

int LocalNotification_get_repeatCalendar(MonoObject* self)
{
    LocalNotification* n = Local(self);
    // Without a calendar of its own the notification reports the current one, looked up at each
    // read and not stored, so the answer can change while the notification does not.
    const std::string identifier = n && !n->repeatCalendar.empty() ? n->repeatCalendar : CurrentCalendarIdentifier();
    return CalendarCodeForIdentifier(identifier);
}

void LocalNotification_set_repeatCalendar(MonoObject* self, int code)
{
    LocalNotification* n = Local(self);
    const char* identifier = CalendarIdentifierForCode(code);
    // A code with no identifier leaves the calendar as it was.
    if (n && identifier)
        n->repeatCalendar = identifier;
}

// Writes the getter and setter for one optional text field. The property name serves both as the
// field of LocalNotification and as the end of the function names, so it must match the field and
// the entry in the binding table.
#define TEXT_PROPERTY(property)                                                          \
    MonoString* LocalNotification_get_##property(MonoObject* self)                       \
    {                                                                                    \
        LocalNotification* n = Local(self);                                              \
        return n ? OptionalText(n->property) : nullptr;                                  \
    }                                                                                    \
    void LocalNotification_set_##property(MonoObject* self, MonoString* value)           \
    {                                                                                    \
        if (LocalNotification* n = Local(self))                                          \
            SetOptionalText(n->property, value);                                         \
    }
TEXT_PROPERTY(alertBody)
TEXT_PROPERTY(alertAction)
TEXT_PROPERTY(alertLaunchImage)
TEXT_PROPERTY(soundName)
#undef TEXT_PROPERTY

bool LocalNotification_get_hasAction(MonoObject* self)
{
    LocalNotification* n = Local(self);
    return n && n->hasAction;
}

void LocalNotification_set_hasAction(MonoObject* self, ManagedBool value)
{
    if (LocalNotification* n = Local(self))
        n->hasAction = value != 0;
}

int LocalNotification_get_applicationIconBadgeNumber(MonoObject* self)
{
    LocalNotification* n = Local(self);
    return n ? n->applicationIconBadgeNumber : 0;
}

void LocalNotification_set_applicationIconBadgeNumber(MonoObject* self, int value)
{
    if (LocalNotification* n = Local(self))
        n->applicationIconBadgeNumber = value;
}

MonoString* LocalNotification_get_defaultSoundName()
{
    return StdStringToManaged(NotificationService::kDefaultSoundName);
}

MonoObject* LocalNotification_get_userInfo(MonoObject* self)
{
    LocalNotification* n = Local(self);
    if (!n)
        return nullptr;
    bool invalid = false;
    MonoObject* table = UserInfoToManaged(n->userInfo, invalid);
    // The conversion only sets the flag, and the raise is left to this point, after it has
    // returned.
    if (invalid)
        RaiseOrvunException("%s", kInvalidType);
    return table;
}

void LocalNotification_set_userInfo(MonoObject* self, MonoObject* dictionary)
{
    LocalNotification* n = Local(self);
    if (!n)
        return;
    // The inner block ends the life of the temporary value before the raise below, so a raise that
    // leaves without running C++ destructors strands none of its memory. A failed conversion
    // leaves the old user info in place, since it is assigned only on success.
    bool converted = false;
    {
        PlatformValue value;
        converted = ManagedToPlatformValue(dictionary, value);
        if (converted)
            n->userInfo = std::move(value);
    }
    if (!converted)
        RaiseOrvunException("%s", kInvalidType);
}

// --- RemoteNotification ---

MonoString* RemoteNotification_get_alertBody(MonoObject* self)
{
    RemoteNotificationRecord* r = Remote(self);
    // A missing record reads as an empty string here, where the local notification's text getters
    // give null.
    return StdStringToManaged(r ? r->alertBody : std::string());
}

bool RemoteNotification_get_hasAction(MonoObject* self)
{
    RemoteNotificationRecord* r = Remote(self);
    return r && r->hasAction;
}

int RemoteNotification_get_applicationIconBadgeNumber(MonoObject* self)
{
    RemoteNotificationRecord* r = Remote(self);
    return r ? r->badgeNumber : 0;
}

MonoString* RemoteNotification_get_soundName(MonoObject* self)
{
    RemoteNotificationRecord* r = Remote(self);
    return StdStringToManaged(r ? r->soundName : std::string());
}

MonoObject* RemoteNotification_get_userInfo(MonoObject* self)
{
    RemoteNotificationRecord* r = Remote(self);
    bool invalid = false;
    MonoObject* table = UserInfoToManaged(r ? r->userInfo : PlatformValue(), invalid);
    if (invalid)
        RaiseOrvunException("%s", kInvalidType);
    return table;
}

void RemoteNotification_Destroy(MonoObject* self) { DestroyWrapper(self, &FreeRemote); }

// --- NotificationServices ---

int NotificationServices_get_localNotificationCount()
{
    return static_cast<int>(GetReceivedNotifications().local.size());
}

MonoObject* NotificationServices_GetLocalNotification(int index)
{
    const auto& list = GetReceivedNotifications().local;
    // Valid indices run from 0 to one less than the count: with 3 entries, 2 is the last and 3
    // raises. The line after relies on the raise leaving the function, as it indexes without
    // another check.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        RaiseOrvunException("%s", kIndexOutOfBounds);
    return WrapLocal(*list[static_cast<size_t>(index)]);
}

int NotificationServices_get_remoteNotificationCount()
{
    return static_cast<int>(GetReceivedNotifications().remote.size());
}

MonoObject* NotificationServices_GetRemoteNotification(int index)
{
    const auto& list = GetReceivedNotifications().remote;
    // The same bounds rule as for local notifications, against the remote list's own count.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        RaiseOrvunException("%s", kIndexOutOfBounds);
    return WrapRemote(*list[static_cast<size_t>(index)]);
}

// Objects already handed to scripts keep working after a clear, as each holds its own copy.
void NotificationServices_ClearLocalNotifications() { GetReceivedNotifications().local.clear(); }
void NotificationServices_ClearRemoteNotifications() { GetReceivedNotifications().remote.clear(); }

// Null for a managed notification whose copy is gone; the null-reference error for a null one.
LocalNotification* Argument(MonoObject* notification)
{
    return Local(CheckArgumentNotNull(notification));
}

void NotificationServices_ScheduleLocalNotification(MonoObject* notification)
{
    if (LocalNotification* n = Argument(notification))
        Service().Schedule(*n);
}

void NotificationServices_PresentLocalNotificationNow(MonoObject* notification)
{
    if (LocalNotification* n = Argument(notification))
        Service().PresentNow(*n);
}

void NotificationServices_CancelLocalNotification(MonoObject* notification)
{
    if (LocalNotification* n = Argument(notification))
        Service().Cancel(*n);
}

void NotificationServices_CancelAllLocalNotifications() { Service().CancelAll(); }

MonoArray* NotificationServices_get_scheduledLocalNotifications()
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().localNotification;
    // Checked before the loop so that WrapLocal, which looks up the same class, does not fill the
    // array with nulls.
    if (!klass)
        return nullptr;
    // One snapshot supplies both the array's length and its elements, so the two agree.
    const std::vector<LocalNotification> scheduled = Service().GetScheduled();
    MonoArray* array = NewManagedArray(klass, scheduled.size());
    for (size_t i = 0; i < scheduled.size(); ++i)
        SetManagedObjectArrayElement(array, i, WrapLocal(scheduled[i]));
    return array;
}

// Drops the outcome of the previous registration, error and token alike, so that scripts polling
// for an answer do not take an old one for the new.
void ForgetRegistration()
{
    ReceivedNotifications& received = GetReceivedNotifications();
    received.registrationError.clear();
    received.deviceToken.reset();
}

void NotificationServices_RegisterForRemoteNotificationTypes(int types)
{
    // Forgetting comes before the request: done afterwards, it would wipe an answer that arrived
    // during the call.
    ForgetRegistration();
    Service().RegisterForRemoteNotifications(types);
}

void NotificationServices_UnregisterForRemoteNotifications()
{
    ForgetRegistration();
    Service().UnregisterForRemoteNotifications();
}

int NotificationServices_get_enabledRemoteNotificationTypes() { return Service().GetEnabledRemoteNotificationTypes(); }

MonoArray* NotificationServices_get_deviceToken()
{
    const auto& token = GetReceivedNotifications().deviceToken;
    // Null means that no token has been received since the last register or unregister call. A
    // token that is present but has no bytes would give an empty array.
    if (!token)
        return nullptr;
    MonoArray* bytes = NewManagedArray(mono_get_byte_class(), token->size());
    // The managed array has byte elements, so the token can be copied straight into its storage.
    std::copy(token->begin(), token->end(), GetManagedArrayStart<uint8_t>(bytes));
    return bytes;
}

MonoString* NotificationServices_get_registrationError()
{
    const std::string& error = GetReceivedNotifications().registrationError;
    // Scripts see null, not an empty string, while there is no error.
    return error.empty() ? nullptr : StdStringToManaged(error);
}

// Builds both halves of an entry from the same two words: CALL(LocalNotification, Destroy) pairs
// the name OrvunEngine.LocalNotification::Destroy with the function LocalNotification_Destroy.
// Renaming a function here therefore also changes the name the managed side has to declare.
#define CALL(managedClass, name) {"OrvunEngine." #managedClass "::" #name, BindingFunction(managedClass##_##name)}
const InternalCallEntry kNotificationBindings[] = {
    CALL(LocalNotification, InitWrapper),
    CALL(LocalNotification, Destroy),
    CALL(LocalNotification, GetFireDate),
    CALL(LocalNotification, SetFireDate),
    CALL(LocalNotification, get_timeZone),
    CALL(LocalNotification, set_timeZone),
    CALL(LocalNotification, get_repeatInterval),
    CALL(LocalNotification, set_repeatInterval),
    CALL(LocalNotification, get_repeatCalendar),
    CALL(LocalNotification, set_repeatCalendar),
    CALL(LocalNotification, get_alertBody),
    CALL(LocalNotification, set_alertBody),
    CALL(LocalNotification, get_alertAction),
    CALL(LocalNotification, set_alertAction),
    CALL(LocalNotification, get_hasAction),
    CALL(LocalNotification, set_hasAction),
    CALL(LocalNotification, get_alertLaunchImage),
    CALL(LocalNotification, set_alertLaunchImage),
    CALL(LocalNotification, get_applicationIconBadgeNumber),
    CALL(LocalNotification, set_applicationIconBadgeNumber),
    CALL(LocalNotification, get_soundName),
    CALL(LocalNotification, set_soundName),
    CALL(LocalNotification, get_defaultSoundName),
    CALL(LocalNotification, get_userInfo),
    CALL(LocalNotification, set_userInfo),
    CALL(RemoteNotification, get_alertBody),
    CALL(RemoteNotification, get_hasAction),
    CALL(RemoteNotification, get_applicationIconBadgeNumber),
    CALL(RemoteNotification, get_soundName),
    CALL(RemoteNotification, get_userInfo),
    CALL(RemoteNotification, Destroy),
    CALL(NotificationServices, get_localNotificationCount),
    CALL(NotificationServices, GetLocalNotification),
    CALL(NotificationServices, ScheduleLocalNotification),
    CALL(NotificationServices, PresentLocalNotificationNow),
    CALL(NotificationServices, CancelLocalNotification),
    CALL(NotificationServices, CancelAllLocalNotifications),
    CALL(NotificationServices, get_scheduledLocalNotifications),
    CALL(NotificationServices, get_remoteNotificationCount),
    CALL(NotificationServices, GetRemoteNotification),
    CALL(NotificationServices, ClearLocalNotifications),
    CALL(NotificationServices, ClearRemoteNotifications),
    CALL(NotificationServices, RegisterForRemoteNotificationTypes),
    CALL(NotificationServices, UnregisterForRemoteNotifications),
    CALL(NotificationServices, get_enabledRemoteNotificationTypes),
    CALL(NotificationServices, get_deviceToken),
    CALL(NotificationServices, get_registrationError),
};
#undef CALL
}  // namespace

void RegisterNotificationBindings()
{
    // The length is taken from the table itself, so a new entry needs no count to be kept in step.
    AddInternalCalls(kNotificationBindings, std::size(kNotificationBindings));
}

// Frees the copies that are still alive without touching the managed objects. Their slots keep the
// old addresses, but with the sets emptied Local and Remote find no match, and a later Destroy
// deletes nothing.
void DestroyAllNotificationWrappers()
{
    // The loop deletes without erasing, since erasing the current element would invalidate the
    // iterator; the set is emptied in one go afterwards.
    for (LocalNotification* notification : s_Local)
        delete notification;
    s_Local.clear();
    for (RemoteNotificationRecord* record : s_Remote)
        delete record;
    s_Remote.clear();
}
