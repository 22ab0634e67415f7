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
// The device's user-visible name and its hardware model text (such as "iPhone5,2"); empty before
// the profile is set.
std::string GetDeviceName();
std::string GetDeviceModel();
// The model is an iPhone's, the one kind of device that vibrates.
bool IsIPhoneModel();
