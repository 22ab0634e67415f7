/*
 * Exposes the native PlayerPrefs store to scripts. Each call converts its managed strings,
 * forwards to the PlayerPrefs function that does the work, and converts a string result back.
 * Nothing is cached here, so reads and writes go to whichever store is bound at that moment.
 */
#include "Runtime/Platform/Bindings/PlayerPrefsBindings.h"

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/PlayerPrefs.h"

namespace
{
// The TrySet calls return whether the store took the value instead of raising here; the managed
// side turns false into its exception, so the result must be passed on unchanged.
bool PlayerPrefs_TrySetInt(MonoString* key, int value)
{
    return PlayerPrefs::SetInt(ConvertManagedString(key), value);
}

bool PlayerPrefs_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(ConvertManagedString(key), value);
}

bool PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::SetString(ConvertManagedString(key), ConvertManagedString(value));
}

int PlayerPrefs_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(ConvertManagedString(key), defaultValue);
}

float PlayerPrefs_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ConvertManagedString(key), defaultValue);
}

// The default is converted on each call, also when the key exists, because the native function
// takes both strings up front.
MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    return StdStringToManaged(PlayerPrefs::GetString(ConvertManagedString(key), ConvertManagedString(defaultValue)));
}

bool PlayerPrefs_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(ConvertManagedString(key));
}

void PlayerPrefs_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(ConvertManagedString(key));
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}

// A failed write is reported by Sync itself.
void PlayerPrefs_Save()
{
    PlayerPrefs::Sync();
}

// The cast to a plain pointer drops the function's type, so the compiler cannot notice a parameter
// list that differs from the managed declaration. Change both together, and keep the names exactly
// as the managed class declares them.
const InternalCallEntry kPlayerPrefsBindings[] = {
    {"OrvunEngine.PlayerPrefs::TrySetInt", reinterpret_cast<const void*>(PlayerPrefs_TrySetInt)},
    {"OrvunEngine.PlayerPrefs::TrySetFloat", reinterpret_cast<const void*>(PlayerPrefs_TrySetFloat)},
    {"OrvunEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(PlayerPrefs_TrySetSetString)},
    {"OrvunEngine.PlayerPrefs::GetInt", reinterpret_cast<const void*>(PlayerPrefs_GetInt)},
    {"OrvunEngine.PlayerPrefs::GetFloat", reinterpret_cast<const void*>(PlayerPrefs_GetFloat)},
    {"OrvunEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(PlayerPrefs_GetString)},
    {"OrvunEngine.PlayerPrefs::HasKey", reinterpret_cast<const void*>(PlayerPrefs_HasKey)},
    {"OrvunEngine.PlayerPrefs::DeleteKey", reinterpret_cast<const void*>(PlayerPrefs_DeleteKey)},
    {"OrvunEngine.PlayerPrefs::DeleteAll", reinterpret_cast<const void*>(PlayerPrefs_DeleteAll)},
    {"OrvunEngine.PlayerPrefs::Save", reinterpret_cast<const void*>(PlayerPrefs_Save)},
};
}

void RegisterPlayerPrefsBindings()
{
    AddInternalCalls(kPlayerPrefsBindings, sizeof(kPlayerPrefsBindings) / sizeof(kPlayerPrefsBindings[0]));
}
