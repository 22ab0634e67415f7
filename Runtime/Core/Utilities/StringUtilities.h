#pragma once
// Text comparison and conversion shared by the engine: decimal and hexadecimal numbers and the
// packed engine version.

#include <cstddef>
#include <cstdint>
#include <string>

// The first strlen(prefix) characters of text equal prefix.
bool StartsWith(const char* text, const char* prefix);

// Like strcmp; the result is the difference of the first differing characters as signed chars.
int CompareStrings(const char* a, const char* b);
// The same after folding "A" to "Z" to lower case.
int CompareStringsNoCase(const char* a, const char* b);

long ParseInt(const char* text);
std::string IntToDecimalString(int value);
// An optional sign, digits, optionally "." and more digits (no exponent). consumed receives the
// number of characters used, 0 when no digit was found.
float ParseFloat(const char* text, int* consumed);

std::string ConcatCStrings(const char* a, const char* b);
// A copy with "A" to "Z" folded to lower case, whatever the locale.
std::string ToLower(const std::string& text);

// 2 * count lowercase hexadecimal characters, high nibble first; out gets no terminator.
void BytesToHex(const uint8_t* bytes, size_t count, char* out);
std::string BytesToHexString(const uint8_t* bytes, size_t count);
// count bytes from 2 * count characters (digits and "a" to "f"), high nibble first. False at the
// first character that is not one of them; the bytes before it are written.
bool HexToBytes(const char* characters, size_t count, uint8_t* out);

// The version text ("4.3.1f1") packed into nibbles: major tens and units, minor, revision, release
// kind in bits 13-15 (1 d, 2 a, 3 b, 4 f or r or none, 0 other), then the build number's three
// digits.
uint32_t ParseNumericVersion(const char* text);
