/*
 * Keeps typed settings in memory and stores them as one JSON object, where each entry holds a
 * one-letter type code and a value. Load replaces the memory with the file's content; the setters
 * and Remove change memory and mark it dirty; only Synchronize writes. Failures go through Fail,
 * which records the reason and returns false. The constructor does not pass on Load's result, so
 * after construction a failed load shows only in m_LastError.
 */
#include "Kits/Host/UserDefaults.h"

#include "Kits/Host/HostFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace
{
const char kIntegerTypeCodes[] = "cCiIsSlLqQ";
const char kFloatTypeCodes[] = "fd";

bool IsTypeCodeOf(char code, const char* codes)
{
    // strchr also finds the terminating NUL, so without the first test a zero code would count as
    // a match.
    return code != '\0' && strchr(codes, code) != nullptr;
}

// JSON has no infinities or NaN (they would be written as null, and the whole file refused on the
// next launch), so those floats are stored under these names.
struct NonFiniteName
{
    const char* name;
    double value;
};
// StoredNumber picks entries by index (0 for positive infinity, 1 for negative, 2 for NaN), so the
// order must not change.
const NonFiniteName kNonFiniteNames[] = {
    {"inf", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"nan", std::numeric_limits<double>::quiet_NaN()},
};

nlohmann::json StoredNumber(double number)
{
    if (std::isnan(number))
        return kNonFiniteNames[2].name;
    if (std::isinf(number))
        return kNonFiniteNames[number > 0 ? 0 : 1].name;
    return number;
}

// The reverse of StoredNumber. A whole number is accepted too: 3 reads as 3.0. On false, number is
// left as it was.
bool ReadStoredNumber(const nlohmann::json& value, double& number)
{
    if (value.is_number())
    {
        number = value.get<double>();
        return true;
    }
    for (const NonFiniteName& entry : kNonFiniteNames)
    {
        if (value.is_string() && value.get_ref<const std::string&>() == entry.name)
        {
            number = entry.value;
            return true;
        }
    }
    return false;
}
}

UserDefaults::UserDefaults(std::string path) : m_Path(std::move(path))
{
    Load();
}

bool UserDefaults::Fail(const std::string& reason)
{
    m_LastError = reason;
    return false;
}

bool UserDefaults::Load()
{
    m_Values.clear();
    m_Dirty = false;
    m_LastError.clear();
    std::ifstream file(m_Path, std::ios::binary);
    // A file that does not exist yet is an empty store, not an error; other reasons for a failed
    // open are reported.
    if (!file)
        return errno == ENOENT ? true : Fail("cannot open " + m_Path + ": " + strerror(errno));
    std::stringstream contents;
    contents << file.rdbuf();

    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, tested
    // below.
    nlohmann::json document = nlohmann::json::parse(contents.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Fail(m_Path + " is not a user-defaults file (expected a JSON object)");
    for (auto& [key, entry] : document.items())
    {
        // A damaged file may hold anything here; value() and get() would throw on the wrong kind.
        const auto typeEntry = entry.is_object() ? entry.find("type") : entry.end();
        const auto value = entry.is_object() ? entry.find("value") : entry.end();
        const std::string type =
            typeEntry != entry.end() && typeEntry->is_string() ? typeEntry->get<std::string>() : std::string();
        // An entry that is not an object has both iterators at its end, so it is refused here as
        // well. A type of exactly one character makes type[0] below valid.
        if (type.size() != 1 || value == entry.end())
        {
            // Loading is all or nothing: one bad entry empties the store, so no half-read settings
            // remain.
            m_Values.clear();
            return Fail(m_Path + ": entry \"" + key + "\" has no valid type and value");
        }
        Value stored;
        stored.typeCode = type[0];
        // The type code and the JSON value must agree. Code "i" with 3 loads as an integer, code
        // "f" with 3 loads as 3.0, and code "i" with 3.5 matches no branch and fails the load.
        if (IsTypeCodeOf(stored.typeCode, kIntegerTypeCodes) && value->is_number_integer())
        {
            stored.kind = Kind::kInteger;
            stored.integer = value->get<int64_t>();
        }
        else if (IsTypeCodeOf(stored.typeCode, kFloatTypeCodes) && ReadStoredNumber(*value, stored.number))
        {
            stored.kind = Kind::kFloat;
        }
        else if (stored.typeCode == '@' && value->is_string())
        {
            stored.kind = Kind::kString;
            stored.text = value->get<std::string>();
        }
        else
        {
            m_Values.clear();
            return Fail(m_Path + ": entry \"" + key + "\" has type \"" + type + "\" and a value of another kind");
        }
        m_Values[key] = std::move(stored);
    }
    return true;
}

// The type code is not checked here, but it must be one of kIntegerTypeCodes, or the next Load
// refuses the whole file.
void UserDefaults::SetInteger(const std::string& key, int64_t value, char typeCode)
{
    Value& stored = m_Values[key];
    // Clears what an earlier value of another kind left behind, such as the text of a former
    // string.
    stored = Value();
    stored.kind = Kind::kInteger;
    stored.typeCode = typeCode;
    stored.integer = value;
    m_Dirty = true;
}

// As for integers, the code must suit the value: Load accepts a float only under one of
// kFloatTypeCodes.
void UserDefaults::SetNumber(const std::string& key, double value, char typeCode)
{
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = Kind::kFloat;
    stored.typeCode = typeCode;
    stored.number = value;
    m_Dirty = true;
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    Value& stored = m_Values[key];
    stored = Value();
    stored.kind = Kind::kString;
    stored.typeCode = '@';
    stored.text = value;
    m_Dirty = true;
}

// Returns null for an unknown key. The pointer leads into the store itself, so it must not be used
// after the key is removed or the store is loaded again.
const UserDefaults::Value* UserDefaults::Find(const std::string& key) const
{
    auto found = m_Values.find(key);
    return found == m_Values.end() ? nullptr : &found->second;
}

void UserDefaults::Remove(const std::string& key)
{
    // Removing an absent key leaves the flag alone, and the or keeps a change recorded earlier.
    m_Dirty |= m_Values.erase(key) != 0;
}

std::vector<std::string> UserDefaults::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

bool UserDefaults::Synchronize()
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : m_Values)
    {
        nlohmann::json entry;
        // Made a string because a bare char would be stored as a JSON number, which Load does not
        // accept as a type.
        entry["type"] = std::string(1, value.typeCode);
        switch (value.kind)
        {
        case Kind::kInteger: entry["value"] = value.integer; break;
        case Kind::kFloat: entry["value"] = StoredNumber(value.number); break;
        case Kind::kString: entry["value"] = value.text; break;
        }
        document[key] = std::move(entry);
    }
    // Invalid UTF-8 in a key or string is written replaced rather than failing the whole store.
    const std::string text = document.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Only the user may read it: a guest login's only credential is kept here.
    std::string error;
    // The whole store is written each time. If that fails, m_Dirty keeps its value, so the changes
    // still count as unsaved.
    if (!HostFiles::WriteFileAtomically(m_Path, text, 0600, error))
        return Fail(error);
    m_Dirty = false;
    m_LastError.clear();
    return true;
}
