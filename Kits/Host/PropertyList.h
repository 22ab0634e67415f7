#pragma once
// The application's property list (the bundle's "Info.json"): a JSON object whose top-level keys
// hold booleans, numbers, strings or lists of strings. Values of other shapes are kept as
// present but cannot be read as any of these.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PropertyList
{
public:
    enum class Kind
    {
        kBoolean,
        kInteger,
        kNumber,
        kString,
        kStringList,
        kOther,
    };

    // False, with the reason in `error`, when the text is not a JSON object.
    bool Parse(const std::string& text, std::string& error);

    bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
    // Kind::kOther for an absent key too; check Has() first where that matters.
    Kind GetKind(const std::string& key) const;

    // The stored value when the key holds one of that kind, else the fallback.
    bool GetBoolean(const std::string& key, bool fallback) const;
    int64_t GetInteger(const std::string& key, int64_t fallback) const;
    // Integers read as numbers too.
    double GetNumber(const std::string& key, double fallback) const;
    // Null when the key holds no string (or no list of strings).
    const std::string* GetString(const std::string& key) const;
    const std::vector<std::string>* GetStringList(const std::string& key) const;

private:
    struct Value
    {
        Kind kind = Kind::kOther;
        bool boolean = false;
        int64_t integer = 0;
        double number = 0.0;
        std::string text;
        std::vector<std::string> list;
    };

    const Value* Find(const std::string& key) const;

    std::map<std::string, Value> m_Values;
};
