/*
 * Compares dotted versions part by part and keeps the device's version with flags derived from it.
 * SetOSVersionFlags has to run before the flags or the range check mean anything; until then the
 * flags are false and the stored version is empty.
 */
#include "Classes/SystemVersion.h"

#include <cstdlib>

namespace
{
OSVersionFlags s_Flags;
std::string s_SystemVersion;

// The number at the front of the part and the position after the part's dot.
long NextPart(const std::string& version, size_t& position)
{
    // A used-up version keeps yielding 0, so "4.3" against "4.3.5" ends as 0 against 5.
    if (position >= version.size())
        return 0;
    const size_t dot = version.find('.', position);
    const std::string part = version.substr(position, dot == std::string::npos ? std::string::npos : dot - position);
    position = dot == std::string::npos ? version.size() : dot + 1;
    // Stops at the first non-digit; a part without leading digits gives 0.
    return std::strtol(part.c_str(), nullptr, 10);
}
}  // namespace

int CompareSystemVersions(const std::string& a, const std::string& b)
{
    size_t positionA = 0;
    size_t positionB = 0;
    while (positionA < a.size() || positionB < b.size())
    {
        const long partA = NextPart(a, positionA);
        const long partB = NextPart(b, positionB);
        if (partA != partB)
            return partA < partB ? -1 : 1;
    }
    return 0;
}

OSVersionFlags& GetOSVersionFlags()
{
    return s_Flags;
}

void SetOSVersionFlags(const std::string& systemVersion)
{
    s_SystemVersion = systemVersion;
    // "4.3.5" sets the first three flags and clears the rest.
    s_Flags.isOS40OrLater = CompareSystemVersions(systemVersion, "4.0") >= 0;
    s_Flags.isOS42OrLater = CompareSystemVersions(systemVersion, "4.2") >= 0;
    s_Flags.isOS43OrLater = CompareSystemVersions(systemVersion, "4.3") >= 0;
    s_Flags.isOS50OrLater = CompareSystemVersions(systemVersion, "5.0") >= 0;
    s_Flags.isOS60OrLater = CompareSystemVersions(systemVersion, "6.0") >= 0;
    s_Flags.isOS70OrLater = CompareSystemVersions(systemVersion, "7.0") >= 0;
}

bool IsSystemVersionInRange(const char* low, const char* high)
{
    // The null checks come first because each bound becomes a std::string.
    return low && high && CompareSystemVersions(s_SystemVersion, low) >= 0 &&
           CompareSystemVersions(s_SystemVersion, high) < 0;
}
