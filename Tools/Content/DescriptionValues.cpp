/*
 * Looks up members of JSON objects, checks their type and converts them, throwing through FailAt
 * with the path of the value at fault. The readers that take a key go through FindKey, so an
 * absent key gives an empty result or the fallback, while a key that is present with the wrong
 * type fails. An explicit null counts as present, so it fails too.
 */
#include "Tools/Content/DescriptionValues.h"

#include <algorithm>

#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

// The pointer leads into object itself, so it holds only while object lives unchanged. A value
// that is no object has no keys and gives null.
const json* FindKey(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void CheckKeys(const json& object, const std::string& path, std::initializer_list<const char*> keys, const char* what)
{
    if (!object.is_object())
        FailAt(path, "must be an object");
    // Only unknown keys are refused here; a key left out passes.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find_if(keys.begin(), keys.end(), [&](const char* key) { return it.key() == key; }) == keys.end())
        {
            std::string known;
            for (const char* key : keys)
                known += std::string(known.empty() ? "" : ", ") + "\"" + key + "\"";
            FailAt(path + "." + it.key(), std::string("is not a key of ") + what + " here; the keys are " + known);
        }
}

float Number(const json& value, const std::string& path)
{
    if (!value.is_number())
        FailAt(path, "must be a number");
    // Integers pass as well, rounded to the nearest float: 16777217 becomes 16777216.
    return value.get<float>();
}

std::string Text(const json& object, const char* key, const std::string& path)
{
    const json* value = FindKey(object, key);
    if (!value)
        return std::string();
    if (!value->is_string())
        FailAt(path + "." + key, "must be a string");
    return value->get<std::string>();
}

bool Flag(const json& value, const std::string& path)
{
    if (!value.is_boolean())
        FailAt(path, "must be true or false");
    return value.get<bool>();
}

float NumberOr(const json& object, const char* key, const std::string& path, float fallback)
{
    const json* value = FindKey(object, key);
    return value ? Number(*value, path + "." + key) : fallback;
}

bool FlagOr(const json& object, const char* key, const std::string& path, bool fallback)
{
    const json* value = FindKey(object, key);
    return value ? Flag(*value, path + "." + key) : fallback;
}

const json& ListOf(const json& object, const char* key, const std::string& path)
{
    // Static, so that the returned reference outlives the call.
    static const json empty = json::array();
    const json* value = FindKey(object, key);
    if (!value)
        return empty;
    if (!value->is_array())
        FailAt(path + "." + key, "must be a list");
    return *value;
}

std::string At(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}
