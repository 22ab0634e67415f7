#pragma once
// Player preferences: integers, floats and texts under text keys, one user-defaults entry each,
// kept across launches. Scripts, the quality settings and the core's text and yes/no preferences
// all go through here; nothing is cached, each call goes to the store. Main thread only.

#include <string>

class UserDefaults;

class PlayerPrefs
{
public:
    // The application's store, bound by the shell at start-up (null unbinds it). Binding also
    // makes it the core's preference store.
    static void SetUserDefaults(UserDefaults* store);

    // Every "@" becomes "_", so "a@b" and "a_b" name one preference.
    static std::string EscapeKey(const std::string& key);

    // False, reported, when there is no store or the key or text is not valid UTF-8.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);

    // A value stored with another type, or none, gives the default.
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Every key of the store, also those other code wrote, as they stand.
    static void DeleteAll();
    // Writes the store to disk now; false, reported with the store's reason, when that fails.
    static bool Sync();
};
