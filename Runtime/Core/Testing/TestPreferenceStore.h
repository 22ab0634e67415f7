#pragma once
// Player preferences in memory for tests: values keep their kind, as the device's store does, so
// an integer read of a text value gives the default.

#include <map>
#include <string>

#include "Runtime/Core/Utilities/Preferences.h"

class TestPreferenceStore : public PreferenceStore
{
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override
    {
        std::map<std::string, std::string>::const_iterator found = texts.find(key);
        return found == texts.end() ? defaultValue : found->second;
    }
    bool SetString(const std::string& key, const std::string& value) override
    {
        integers.erase(key);
        texts[key] = value;
        return true;
    }
    int GetInt(const std::string& key, int defaultValue) override
    {
        std::map<std::string, int>::const_iterator found = integers.find(key);
        return found == integers.end() ? defaultValue : found->second;
    }
    bool SetInt(const std::string& key, int value) override
    {
        texts.erase(key);
        integers[key] = value;
        return true;
    }

    std::map<std::string, std::string> texts;
    std::map<std::string, int> integers;
};
