#pragma once
// 128-bit identifiers: four 32-bit words.

#include <cstdint>
#include <string>

struct GUID
{
    uint32_t data[4];
};

// A new random (version 4) identifier from the system's random source. False, with the reason
// logged, when the system gives no random bytes; the identifier is zero then.
bool GenerateGUID(GUID& out);

// 32 lowercase hexadecimal characters: the four words in order, each from its least significant
// nibble up.
std::string GUIDToString(const GUID& guid);
