/*
 * Answers the system queries from one borrowed device profile, except the processor type, which
 * comes from the kernel through uname.
 */
#include "Classes/SystemInfo.h"

#include <sys/utsname.h>

#include "Kits/Host/DeviceProfile.h"

namespace
{
const DeviceProfile* s_Profile = nullptr;
int s_SystemMemoryMB = -1;
}  // namespace

void SetSystemInfoProfile(const DeviceProfile* profile)
{
    s_Profile = profile;
    // Forgets the size read from the previous profile, so the next query reads the new one.
    s_SystemMemoryMB = -1;
}

std::string GetOperatingSystemString()
{
    return s_Profile ? s_Profile->GetSystemName() + " " + s_Profile->GetSystemVersion() : std::string();
}

std::string GetProcessorTypeString()
{
    struct utsname name;
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return "UNKNOWN";
    return name.machine;
}

int GetProcessorCount()
{
    return s_Profile ? s_Profile->GetProcessorCount() : 0;
}

int GetSystemMemoryMB()
{
    // Without a profile the size stays -1, so one set later is still read.
    if (s_SystemMemoryMB < 0 && s_Profile)
        s_SystemMemoryMB = s_Profile->GetSystemMemoryMB();
    return s_SystemMemoryMB < 0 ? 0 : s_SystemMemoryMB;
}
