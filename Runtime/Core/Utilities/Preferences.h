#pragma once
// Text, integer and yes/no preferences kept in the player preferences. The device layer owns the
// store and installs it at start; the core only reaches it through this interface.

#include <string>

class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;
    // The stored text, or defaultValue when the key holds none.
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    // The stored integer, or defaultValue when the key holds none (absent, or not an integer).
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual bool SetInt(const std::string& key, int value) = 0;
};

// The store the preference functions use; null uninstalls it.
void SetPreferenceStore(PreferenceStore* store);

std::string GetStringPreference(const std::string& key);
// True for "yes", false for "no", defaultValue for anything else or a missing key.
bool GetBoolPreference(const std::string& key, bool defaultValue);
bool SetStringPreference(const std::string& key, const std::string& value);
int GetIntPreference(const std::string& key, int defaultValue);
bool SetIntPreference(const std::string& key, int value);
// Stores "yes" or "no".
bool SetBoolPreference(const std::string& key, bool value);
