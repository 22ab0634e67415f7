/*
 * Passes the managed caching calls on to the native caching manager and its current cache. Calls
 * that take a url and a version go to the manager, while those about space, expiry and readiness
 * go through Cache() to the current cache. Managed strings are converted on the way in, and
 * nothing is stored here between calls. The table at the end pairs each managed name with its
 * function; RegisterCachingBindings must hand it to the runtime before scripts make these calls.
 */
#include "Runtime/Network/Bindings/CachingBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Looked up on each call and not kept, so a change of the current cache takes effect with the next
// call.
BundleCache& Cache()
{
    return GetCachingManager().GetCurrentCache();
}

MonoBoolean Caching_CleanCache()
{
    return Cache().Clean();
}

// Picks the cache by its name, so the current cache need not be the one that is cleaned.
MonoBoolean Caching_CleanNamedCache(MonoString* name)
{
    return CleanNamedCache(ConvertManagedString(name));
}

// The parameter has no name because it is not read: the answer is the same for any string.
MonoBoolean Caching_DeleteFromCache(MonoString*)
{
    return false;
}

int Caching_GetVersionFromCache(MonoString*)
{
    return -1;
}

MonoBoolean Caching_IsVersionCached(MonoString* url, int version)
{
    return GetCachingManager().IsVersionCached(ConvertManagedString(url), version);
}

MonoBoolean Caching_MarkAsUsed(MonoString* url, int version)
{
    return GetCachingManager().MarkAsUsed(ConvertManagedString(url), version);
}

// The element's layout is asked of the runtime: the name is a reference, pointer-sized here.
MonoArray* Caching_get_index()
{
    // Builds an array of structs, not of objects, so each element is filled in place with no
    // separate allocation for it.
    MonoClass* klass = GetScriptingManager().GetCommonClasses().cacheIndex;
    const auto& list = GetCachingManager().GetCacheList();
    MonoArray* array = NewManagedArray(klass, list.size());
    // The unboxed size of the struct, which is the distance from one element to the next.
    const int elementSize = mono_class_value_size(klass, nullptr);
    // Mono counts field offsets from the start of a boxed object, header included, but array
    // elements have no header. With a 16-byte header, a field at offset 16 starts at byte 0 of its
    // element.
    const size_t header = sizeof(MonoObject);
    MonoClassField* name = mono_class_get_field_from_name(klass, "name");
    MonoClassField* bytesUsed = mono_class_get_field_from_name(klass, "bytesUsed");
    MonoClassField* expires = mono_class_get_field_from_name(klass, "expires");
    for (size_t i = 0; i < list.size(); ++i)
    {
        char* element = static_cast<char*>(GetManagedArrayElementPtr(array, i, size_t(elementSize)));
        MonoString* text = StdStringToManaged(list[i]->GetName());
        // A reference written into heap memory must go through the barrier, or the collector could
        // miss the string. The two integer fields need no such care and are stored directly.
        mono_gc_wbarrier_generic_store(element + mono_field_get_offset(name) - header,
                                       reinterpret_cast<MonoObject*>(text));
        *reinterpret_cast<int32_t*>(element + mono_field_get_offset(bytesUsed) - header) =
            int32_t(uint32_t(uint64_t(list[i]->GetSpaceOccupied())));
        *reinterpret_cast<int32_t*>(element + mono_field_get_offset(expires) - header) = list[i]->GetExpirationTime();
    }
    return array;
}

// Returns the full 64-bit count; get_spaceAvailable gives the same figure cut to 32 bits.
int64_t Caching_get_spaceFree()
{
    return Cache().GetSpaceFree();
}

int64_t Caching_get_maximumAvailableDiskSpace()
{
    return Cache().GetMaximumDiskSpace();
}

void Caching_set_maximumAvailableDiskSpace(int64_t bytes)
{
    Cache().SetMaximumDiskSpace(bytes);
}

int64_t Caching_get_spaceOccupied()
{
    return Cache().GetSpaceOccupied();
}

// The 32-bit readings keep the low half of the 64-bit counts: with the default, unlimited maximum
// the free space reads as -1 - occupied.
int Caching_get_spaceAvailable()
{
    // 5 GiB free, 5368709120 bytes, reads as 1073741824 here.
    return int32_t(uint32_t(uint64_t(Cache().GetSpaceFree())));
}

// From 2 GiB up the result can turn negative: 3 GiB, 3221225472 bytes, reads as -1073741824.
int Caching_get_spaceUsed()
{
    return int32_t(uint32_t(uint64_t(Cache().GetSpaceOccupied())));
}

int Caching_get_expirationDelay()
{
    return Cache().GetExpirationDelay();
}

void Caching_set_expirationDelay(int seconds)
{
    Cache().SetExpirationDelay(seconds);
}

MonoBoolean Caching_get_enabled()
{
    return GetCachingManager().GetEnabled();
}

void Caching_set_enabled(MonoBoolean enabled)
{
    GetCachingManager().SetEnabled(enabled);
}

MonoBoolean Caching_get_ready()
{
    return Cache().IsReady();
}

void Caching_SetNoBackupFlag(MonoString* url, int version)
{
    GetCachingManager().SetNoBackupFlag(ConvertManagedString(url), version);
}

void Caching_ResetNoBackupFlag(MonoString* url, int version)
{
    GetCachingManager().ResetNoBackupFlag(ConvertManagedString(url), version);
}

// The runtime finds a function by the exact string, so a name must match its managed declaration.
// Parameters and return type must match too, as the arguments are passed straight through.
const InternalCallEntry kCachingBindings[] = {
    {"OrvunEngine.Caching::CleanCache", BindingFunction(Caching_CleanCache)},
    {"OrvunEngine.Caching::CleanNamedCache", BindingFunction(Caching_CleanNamedCache)},
    {"OrvunEngine.Caching::DeleteFromCache", BindingFunction(Caching_DeleteFromCache)},
    {"OrvunEngine.Caching::GetVersionFromCache", BindingFunction(Caching_GetVersionFromCache)},
    {"OrvunEngine.Caching::IsVersionCached", BindingFunction(Caching_IsVersionCached)},
    {"OrvunEngine.Caching::MarkAsUsed", BindingFunction(Caching_MarkAsUsed)},
    {"OrvunEngine.Caching::get_index", BindingFunction(Caching_get_index)},
    {"OrvunEngine.Caching::get_spaceFree", BindingFunction(Caching_get_spaceFree)},
    {"OrvunEngine.Caching::get_maximumAvailableDiskSpace", BindingFunction(Caching_get_maximumAvailableDiskSpace)},
    {"OrvunEngine.Caching::set_maximumAvailableDiskSpace", BindingFunction(Caching_set_maximumAvailableDiskSpace)},
    {"OrvunEngine.Caching::get_spaceOccupied", BindingFunction(Caching_get_spaceOccupied)},
    {"OrvunEngine.Caching::get_spaceAvailable", BindingFunction(Caching_get_spaceAvailable)},
    {"OrvunEngine.Caching::get_spaceUsed", BindingFunction(Caching_get_spaceUsed)},
    {"OrvunEngine.Caching::get_expirationDelay", BindingFunction(Caching_get_expirationDelay)},
    {"OrvunEngine.Caching::set_expirationDelay", BindingFunction(Caching_set_expirationDelay)},
    {"OrvunEngine.Caching::get_enabled", BindingFunction(Caching_get_enabled)},
    {"OrvunEngine.Caching::set_enabled", BindingFunction(Caching_set_enabled)},
    {"OrvunEngine.Caching::get_ready", BindingFunction(Caching_get_ready)},
    {"OrvunEngine.Caching::SetNoBackupFlag", BindingFunction(Caching_SetNoBackupFlag)},
    {"OrvunEngine.Caching::ResetNoBackupFlag", BindingFunction(Caching_ResetNoBackupFlag)},
};
}  // namespace

void RegisterCachingBindings()
{
    // The count comes from the array itself, so a new row needs no other change here.
    AddInternalCalls(kCachingBindings, std::size(kCachingBindings));
}
