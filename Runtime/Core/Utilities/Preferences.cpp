/*
 * Forwards each text and integer preference call to the one installed store, and builds the yes/no
 * preferences on top of its text entries. Each call fetches the store through Store, which logs an
 * error naming the key when none is installed. Reads then fall back to the default or empty text
 * and writes return false, so callers need no check of their own.
 */
#include "Runtime/Core/Utilities/Preferences.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
PreferenceStore* s_Store = nullptr;

PreferenceStore* Store(const std::string& key)
{
    if (!s_Store)
        ErrorString("Preference '" + key + "' is not available: no player preferences store is installed");
    return s_Store;
}
}

void SetPreferenceStore(PreferenceStore* store)
{
    // Only the pointer is kept and the previous store is not deleted, so ownership stays with the
    // installer.
    s_Store = store;
}

std::string GetStringPreference(const std::string& key)
{
    PreferenceStore* store = Store(key);
    return store ? store->GetString(key, std::string()) : std::string();
}

bool GetBoolPreference(const std::string& key, bool defaultValue)
{
    PreferenceStore* store = Store(key);
    if (!store)
        return defaultValue;
    // A missing key reads as empty text, which matches neither word and ends at defaultValue.
    const std::string value = store->GetString(key, std::string());
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

bool SetStringPreference(const std::string& key, const std::string& value)
{
    PreferenceStore* store = Store(key);
    return store && store->SetString(key, value);
}

int GetIntPreference(const std::string& key, int defaultValue)
{
    PreferenceStore* store = Store(key);
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

bool SetIntPreference(const std::string& key, int value)
{
    PreferenceStore* store = Store(key);
    return store && store->SetInt(key, value);
}

bool SetBoolPreference(const std::string& key, bool value)
{
    return SetStringPreference(key, value ? "yes" : "no");
}
