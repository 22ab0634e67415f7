/*
 * Turns parsed JSON into a tree of platform values and compares such trees. FromJson recurses
 * through objects and arrays and hands each leaf to the small factories, which set the kind and
 * just the one field that kind uses, leaving the rest at their defaults. Equality relies on those
 * defaults, since it compares every field whatever the kind.
 */
#include "Kits/Host/PlatformValue.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

PlatformValue PlatformValue::Number(char type, int64_t integer)
{
    PlatformValue value;
    value.kind = Kind::kNumber;
    value.numberType = type;
    value.integer = integer;
    return value;
}

PlatformValue PlatformValue::Real(char type, double real)
{
    PlatformValue value;
    value.kind = Kind::kNumber;
    value.numberType = type;
    value.real = real;
    return value;
}

PlatformValue PlatformValue::String(std::string text)
{
    PlatformValue value;
    value.kind = Kind::kString;
    value.text = std::move(text);
    return value;
}

PlatformValue PlatformValue::FromJson(const nlohmann::json& json)
{
    PlatformValue value;
    switch (json.type())
    {
    case nlohmann::json::value_t::object:
        value.kind = Kind::kDictionary;
        // The JSON library keeps object keys sorted, so entries arrive in key order rather than in
        // the order of the text.
        for (const auto& item : json.items())
            value.entries.emplace_back(item.key(), FromJson(item.value()));
        return value;
    case nlohmann::json::value_t::array:
        value.kind = Kind::kArray;
        for (const nlohmann::json& element : json)
            value.elements.push_back(FromJson(element));
        return value;
    case nlohmann::json::value_t::string:
        return String(json.get<std::string>());
    case nlohmann::json::value_t::boolean:
        return Number('c', json.get<bool>() ? 1 : 0);
    case nlohmann::json::value_t::number_integer:
    {
        const int64_t number = json.get<int64_t>();
        const bool small = number >= INT32_MIN && number <= INT32_MAX;
        return Number(small ? 'i' : 'q', number);
    }
    case nlohmann::json::value_t::number_unsigned:
    {
        // The parser gives non-negative whole numbers this type and negative ones number_integer,
        // so both cases pick a width: 2147483647 becomes 'i', 2147483648 becomes 'q'.
        const uint64_t number = json.get<uint64_t>();
        if (number <= static_cast<uint64_t>(INT32_MAX))
            return Number('i', static_cast<int64_t>(number));
        if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Number('q', static_cast<int64_t>(number));
        // Above the signed 64-bit maximum only a double can hold the magnitude, at the cost of the
        // low digits.
        return Real('d', static_cast<double>(number));
    }
    case nlohmann::json::value_t::number_float:
        return Real('d', json.get<double>());
    default:
        return value;
    }
}

// A linear search; with duplicate keys the first entry wins.
const PlatformValue* PlatformValue::Find(const std::string& key) const
{
    for (const auto& entry : entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

// Strict about type: 'i' 1, 'c' 1 and 'd' 1.0 all differ. Two NaNs count as equal, so a value
// equals its own copy. Dictionary entries must match in order too.
bool PlatformValue::operator==(const PlatformValue& other) const
{
    return kind == other.kind && numberType == other.numberType && integer == other.integer &&
           (real == other.real || (real != real && other.real != other.real)) && text == other.text &&
           bytes == other.bytes && elements == other.elements && entries == other.entries;
}
