/*
 * Parses a JSON object once into a map of typed values and answers lookups from it. Parse sorts
 * each top-level value into one kind and fills the matching field; the getters all go through Find
 * and check the kind before reading that field, so a key of the wrong kind behaves like an absent
 * one.
 */
#include "Kits/Host/PropertyList.h"

#include <nlohmann/json.hpp>

namespace
{
// An empty array passes, so it is stored as an empty list of strings.
bool IsStringList(const nlohmann::json& value)
{
    if (!value.is_array())
        return false;
    for (const nlohmann::json& element : value)
    {
        if (!element.is_string())
            return false;
    }
    return true;
}
}

bool PropertyList::Parse(const std::string& text, std::string& error)
{
    // Cleared before parsing, so a failed parse leaves no keys from an earlier text.
    m_Values.clear();
    // With exceptions turned off, malformed text comes back as a discarded value, tested below.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        error = "is not a property list (expected a JSON object)";
        return false;
    }
    for (const auto& [key, value] : document.items())
    {
        Value stored;
        if (value.is_boolean())
        {
            stored.kind = Kind::kBoolean;
            stored.boolean = value.get<bool>();
        }
        else if (value.is_number_integer())
        {
            // Tested before the general number case, which would accept integers too. The literal
            // 3 lands here and fills both fields, while 3.0 becomes kNumber and GetInteger answers
            // its fallback.
            stored.kind = Kind::kInteger;
            stored.integer = value.get<int64_t>();
            stored.number = static_cast<double>(stored.integer);
        }
        else if (value.is_number())
        {
            stored.kind = Kind::kNumber;
            stored.number = value.get<double>();
        }
        else if (value.is_string())
        {
            stored.kind = Kind::kString;
            stored.text = value.get<std::string>();
        }
        else if (IsStringList(value))
        {
            stored.kind = Kind::kStringList;
            stored.list = value.get<std::vector<std::string>>();
        }
        // A null, an object or a mixed array reaches this with kOther, so Has() still reports the
        // key.
        m_Values[key] = std::move(stored);
    }
    return true;
}

const PropertyList::Value* PropertyList::Find(const std::string& key) const
{
    auto found = m_Values.find(key);
    return found == m_Values.end() ? nullptr : &found->second;
}

PropertyList::Kind PropertyList::GetKind(const std::string& key) const
{
    const Value* value = Find(key);
    return value ? value->kind : Kind::kOther;
}

bool PropertyList::GetBoolean(const std::string& key, bool fallback) const
{
    const Value* value = Find(key);
    return value && value->kind == Kind::kBoolean ? value->boolean : fallback;
}

int64_t PropertyList::GetInteger(const std::string& key, int64_t fallback) const
{
    const Value* value = Find(key);
    return value && value->kind == Kind::kInteger ? value->integer : fallback;
}

double PropertyList::GetNumber(const std::string& key, double fallback) const
{
    const Value* value = Find(key);
    return value && (value->kind == Kind::kInteger || value->kind == Kind::kNumber) ? value->number : fallback;
}

// The pointer refers into the stored map and is good only until the next Parse clears it.
const std::string* PropertyList::GetString(const std::string& key) const
{
    const Value* value = Find(key);
    return value && value->kind == Kind::kString ? &value->text : nullptr;
}

const std::vector<std::string>* PropertyList::GetStringList(const std::string& key) const
{
    const Value* value = Find(key);
    return value && value->kind == Kind::kStringList ? &value->list : nullptr;
}
