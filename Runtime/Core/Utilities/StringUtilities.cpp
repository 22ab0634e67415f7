/*
 * Compares and converts text with plain ASCII rules, mostly by hand-written loops over terminated
 * strings or counted buffers. The small helpers at the top classify single characters, and the
 * parsers advance a pointer through them. Version parsing reads its fields from left to right and
 * hands them to PackVersion, whose layout puts the more significant fields in higher bits, so
 * packed versions can be compared as integers.
 */
#include "Runtime/Core/Utilities/StringUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Version fields hold one decimal digit; anything else counts as 0.
uint32_t DigitValue(char c)
{
    return IsDigit(c) ? static_cast<uint32_t>(c - '0') : 0;
}

uint32_t ReleaseKind(char letter)
{
    switch (FoldCase(letter))
    {
    case 'd': return 1;
    case 'a': return 2;
    case 'b': return 3;
    case 'f':
    case 'r': return 4;
    default: return 0;
    }
}

// The same value as for "f", so a version without a release letter ranks above the d, a and b
// builds of its number.
constexpr uint32_t kReleaseKindNone = 4;

uint32_t PackVersion(uint32_t major, uint32_t minor, uint32_t revision, uint32_t kind, uint32_t build)
{
    // Each decimal digit gets its own nibble: 4.3.1f1 gives 0x04318001, where the 8 is kind 4
    // shifted to bit 13. The remainders keep an oversized field from spilling into its neighbour.
    return (major / 10 % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (revision % 10) << 16 |
           (kind & 7) << 13 | (build / 100 % 10) << 8 | (build / 10 % 10) << 4 | (build % 10);
}

int HexNibble(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
}

bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int CompareStrings(const char* a, const char* b)
{
    // Testing a alone is enough: if b ends first, its terminator differs from the character in a
    // and stops the loop.
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    return static_cast<signed char>(*a) - static_cast<signed char>(*b);
}

int CompareStringsNoCase(const char* a, const char* b)
{
    while (*a && FoldCase(*a) == FoldCase(*b))
    {
        ++a;
        ++b;
    }
    return static_cast<signed char>(FoldCase(*a)) - static_cast<signed char>(FoldCase(*b));
}

long ParseInt(const char* text)
{
    return atol(text);
}

std::string IntToDecimalString(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

float ParseFloat(const char* text, int* consumed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
        sign = *p++ == '-' ? -1.0 : 1.0;
    double value = 0.0;
    // Separates a real zero from text without digits, such as "-" or ".", which yields 0 with
    // nothing consumed.
    bool anyDigit = false;
    for (; IsDigit(*p); ++p, anyDigit = true)
        value = value * 10.0 + (*p - '0');
    if (*p == '.')
    {
        ++p;
        double scale = 0.1;
        // For "-1.5x" the 5 adds 5 * 0.1 to 1, the sign is applied at the end, and consumed
        // becomes 4.
        for (; IsDigit(*p); ++p, anyDigit = true, scale *= 0.1)
            value += (*p - '0') * scale;
    }
    if (consumed)
        *consumed = anyDigit ? static_cast<int>(p - text) : 0;
    return anyDigit ? static_cast<float>(sign * value) : 0.0f;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    return std::string(a).append(b);
}

std::string ToLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void BytesToHex(const uint8_t* bytes, size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
}

std::string BytesToHexString(const uint8_t* bytes, size_t count)
{
    std::string text(2 * count, '\0');
    BytesToHex(bytes, count, &text[0]);
    return text;
}

bool HexToBytes(const char* characters, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i)
    {
        const int high = HexNibble(characters[2 * i]);
        // The second character is not read when the first is invalid, so a terminator in the first
        // position ends the reading there.
        const int low = high < 0 ? -1 : HexNibble(characters[2 * i + 1]);
        if (low < 0)
            return false;
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

uint32_t ParseNumericVersion(const char* text)
{
    if (!text || !*text)
        return 0;
    const char* p = text;
    uint32_t major = DigitValue(*p++);
    // Only the major number may take two digits; minor and revision take one character each.
    if (IsDigit(*p))
        major = major * 10 + DigitValue(*p++);
    uint32_t minor = 0;
    uint32_t revision = 0;
    uint32_t* const parts[] = {&minor, &revision};
    for (uint32_t* part : parts)
    {
        if (*p != '.')
            break;
        // Text that ends right after a dot keeps 0 for that part, so "4." packs like "4".
        if (!*++p)
            return PackVersion(major, minor, revision, kReleaseKindNone, 0);
        *part = DigitValue(*p++);
    }
    if (!*p)
        return PackVersion(major, minor, revision, kReleaseKindNone, 0);
    const uint32_t kind = ReleaseKind(*p++);
    uint32_t build = 0;
    // At most three digits are taken, matching the three nibbles for the build number; whatever
    // follows is ignored.
    for (int digits = 0; digits < 3 && IsDigit(*p); ++digits)
        build = build * 10 + DigitValue(*p++);
    return PackVersion(major, minor, revision, kind, build);
}
