#pragma once
// A value of the platform's property-list kinds, as notification user info holds it: dictionaries
// (string keys, in insertion order), arrays, strings, data, dates and numbers that remember the
// kind they were made from (the platform's one-character type codes). A JSON payload maps onto it
// with whole numbers as 32-bit ('i') or, when larger, 64-bit ('q') integers, other numbers as
// doubles ('d'), booleans as 'c', and null as the null kind, which no script value converts to.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct PlatformValue
{
    enum class Kind
    {
        kNull,
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber,
    };

    Kind kind = Kind::kNull;
    // For numbers: 'c' boolean, 'd' double, 'f' single, 'i' 32-bit and 'q' 64-bit integer.
    char numberType = 0;
    // Whole numbers and booleans.
    int64_t integer = 0;
    // Floating-point numbers, and dates as seconds since 1 January 2001 (UTC).
    double real = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;
    std::vector<PlatformValue> elements;
    std::vector<std::pair<std::string, PlatformValue>> entries;

    static PlatformValue Number(char type, int64_t integer);
    static PlatformValue Real(char type, double real);
    static PlatformValue String(std::string text);
    static PlatformValue FromJson(const nlohmann::json& value);

    // A dictionary's value for the key; null when there is none.
    const PlatformValue* Find(const std::string& key) const;

    bool operator==(const PlatformValue& other) const;
    bool operator!=(const PlatformValue& other) const { return !(*this == other); }
};
