#pragma once
// System versions compared as the platform compares them: numerically, part by part ("10.0" is
// above "4.3.5"; a missing part counts as 0).

#include <string>

// Below zero when a is earlier than b, zero when equal, above zero when later.
int CompareSystemVersions(const std::string& a, const std::string& b);

// The OS-version flags, each true when the device's system version is at or above its version.
struct OSVersionFlags
{
    bool isOS40OrLater = false;
    bool isOS42OrLater = false;
    bool isOS43OrLater = false;
    bool isOS50OrLater = false;
    bool isOS60OrLater = false;
    bool isOS70OrLater = false;
};

OSVersionFlags& GetOSVersionFlags();
// Fills the flags from the system version.
void SetOSVersionFlags(const std::string& systemVersion);

// The device's system version, set when the flags are; whether it lies in [low, high).
bool IsSystemVersionInRange(const char* low, const char* high);
