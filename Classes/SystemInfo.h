#pragma once
// What the engine's system-information queries answer on this platform, from the device profile
// of the run. Main thread only.

#include <string>

class DeviceProfile;

// The profile the answers come from; set by the player before the engine starts.
void SetSystemInfoProfile(const DeviceProfile* profile);

// "<system name> <system version>".
std::string GetOperatingSystemString();
// The processor architecture of this machine, or "UNKNOWN".
std::string GetProcessorTypeString();
int GetProcessorCount();
// Physical memory in MiB, read once and remembered for the run.
int GetSystemMemoryMB();
