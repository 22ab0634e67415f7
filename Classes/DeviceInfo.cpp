#include "Classes/DeviceInfo.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <strings.h>

#include "Classes/ComputeMD5.h"
#include "Classes/EngineForwarders.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/SystemInfo.h"
#include "Classes/SystemVersion.h"
#include "Kits/Host/Host.h"

namespace
{
Host* s_Host = nullptr;

// Each filled on first use; SetDeviceInfoHost empties them all.
struct DeviceInfoCache
{
    std::optional<std::string> uniqueIdentifier;
    std::optional<std::string> vendorIdentifier;
    std::optional<std::string> advertisingIdentifier;
    std::optional<std::string> deviceName;
    std::optional<std::string> systemName;
    std::optional<std::string> systemVersion;
    std::optional<std::string> model;
    std::optional<std::string> bundlePath;
    // 0 is "not known yet" and is computed again on the next call.
    int generation = 0;
    float screenDPI = -1.0f;
    int systemLanguage = -1;
    std::optional<bool> isIPhone;
    bool advertisingTracking = false;
};
DeviceInfoCache s_Cache;
const std::string s_None;

const std::string& Cached(std::optional<std::string>& slot, const std::string& (DeviceProfile::*read)() const)
{
    if (!s_Host)
        return s_None;
    if (!slot)
        slot = (s_Host->GetDeviceProfile().*read)();
    return *slot;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The number after the comma of "<name><major>,<minor>".
int MinorModelNumber(const std::string& model)
{
    const size_t comma = model.find(',');
    return comma == std::string::npos ? 0 : std::atoi(model.c_str() + comma + 1);
}

std::string AddressIdentifier()
{
    unsigned char address[6];
    if (!s_Host || !s_Host->GetDeviceProfile().GetInterfaceAddress(address))
        return std::string();
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return ComputeMD5Hex(reinterpret_cast<const unsigned char*>(text), 17);
}
}  // namespace

void SetDeviceInfoHost(Host* host)
{
    s_Host = host;
    s_Cache = DeviceInfoCache();
}

const std::string& GetDeviceUniqueIdentifier()
{
    if (!s_Cache.uniqueIdentifier)
    {
        std::string identifier;
        if (!GetOSVersionFlags().isOS70OrLater)
            identifier = AddressIdentifier();
        if (identifier.empty())
            identifier = GetVendorIdentifier();
        if (identifier.empty())
            identifier = GetAdvertisingIdentifier();
        s_Cache.uniqueIdentifier = identifier;
    }
    return *s_Cache.uniqueIdentifier;
}

const std::string& GetVendorIdentifier()
{
    return Cached(s_Cache.vendorIdentifier, &DeviceProfile::GetVendorIdentifier);
}

const std::string& GetAdvertisingIdentifier()
{
    return Cached(s_Cache.advertisingIdentifier, &DeviceProfile::GetAdvertisingIdentifier);
}

bool IsAdvertisingTrackingEnabled()
{
    // Without the advertising framework the last value obtained stands.
    if (s_Host && !s_Host->GetDeviceProfile().GetAdvertisingIdentifier().empty())
        s_Cache.advertisingTracking = s_Host->GetDeviceProfile().IsAdvertisingTrackingEnabled();
    return s_Cache.advertisingTracking;
}

const std::string& GetDeviceName()
{
    return Cached(s_Cache.deviceName, &DeviceProfile::GetDeviceName);
}

const std::string& GetSystemName()
{
    return Cached(s_Cache.systemName, &DeviceProfile::GetSystemName);
}

const std::string& GetSystemVersion()
{
    return Cached(s_Cache.systemVersion, &DeviceProfile::GetSystemVersion);
}

const std::string& GetDeviceModel()
{
    return Cached(s_Cache.model, &DeviceProfile::GetModel);
}

int DeviceGenerationForModel(const std::string& m)
{
    struct Row
    {
        const char* text;
        bool exact;
        int code;
    };
    static const Row kRows[] = {
        {"iPhone2,1", true, 3}, {"iPhone3,", false, 8}, {"iPhone4,", false, 11}, {"iPhone6,", false, 18},
        {"iPod1,1", true, 4},   {"iPod2,1", true, 5},   {"iPod3,1", true, 6},    {"iPod4,1", true, 9},
        {"iPod5,", false, 14},  {"iPad1,1", true, 7},
    };
    for (const Row& row : kRows)
    {
        if (row.exact ? m == row.text : StartsWith(m, row.text))
            return row.code;
    }
    if (StartsWith(m, "iPhone5,"))
        return MinorModelNumber(m) < 3 ? 13 : 17;
    if (StartsWith(m, "iPad2,"))
        return MinorModelNumber(m) < 5 ? 10 : 15;
    if (StartsWith(m, "iPad3,"))
        return MinorModelNumber(m) < 4 ? 12 : 16;
    if (StartsWith(m, "iPhone"))
        return 10001;
    if (StartsWith(m, "iPad"))
        return 10002;
    if (StartsWith(m, "iPod"))
        return 10003;
    return 0;
}

int GetDeviceGeneration()
{
    if (s_Cache.generation == 0)
        s_Cache.generation = DeviceGenerationForModel(GetDeviceModel());
    return s_Cache.generation;
}

int GetScriptDeviceGeneration()
{
    const int generation = GetDeviceGeneration();
    return generation > 18 ? 0 : generation;
}

GLES20PlatformInfo GetGLES20PlatformInfo()
{
    GLES20PlatformInfo platform;
    platform.systemMemoryMB = GetSystemMemoryMB();
    platform.deviceGeneration = GetDeviceGeneration();
    platform.isSystemVersionInRange = &IsSystemVersionInRange;
    return platform;
}

bool IsIPhoneModel()
{
    if (!s_Cache.isIPhone)
        s_Cache.isIPhone = StartsWith(GetDeviceModel(), "iPhone");
    return *s_Cache.isIPhone;
}

bool IsTabletIdiom()
{
    return StartsWith(GetShellHost().GetDeviceProfile().GetModel(), "iPad");
}

float ScreenDPIForModel(const std::string& model, float screenScale)
{
    float dpi = 160.0f;
    if (StartsWith(model, "iPad"))
        dpi = DeviceGenerationForModel(model) == 15 ? 167.0f : 130.0f;
    return dpi * screenScale;
}

float GetScreenDPI()
{
    if (s_Cache.screenDPI < 0.0f)
        s_Cache.screenDPI = ScreenDPIForModel(GetDeviceModel(), s_Host ? s_Host->GetDeviceProfile().GetScreenScale() : 1.0f);
    return s_Cache.screenDPI;
}

void TargetResolutionSizeFor(int target, int generation, int screenWidth, int screenHeight, int& width, int& height)
{
    struct Fixed
    {
        int target, width, height;
    };
    static const Fixed kFixed[] = {{5, 320, 480}, {6, 640, 960}, {7, 768, 1024}};
    for (const Fixed& fixed : kFixed)
    {
        if (target == fixed.target)
        {
            width = fixed.width;
            height = fixed.height;
            return;
        }
    }
    float factor = 1.0f;
    if (target == 3)
        factor = generation == 8 ? 0.6f : (generation == 7 ? 0.5f : 0.75f);
    else if (target == 4)
        factor = generation == 8 ? 0.8f : (generation == 7 ? 0.75f : 1.0f);
    width = static_cast<int>(factor * screenWidth);
    height = static_cast<int>(factor * screenHeight);
}

void GetTargetResolutionSize(int& width, int& height)
{
    int screenWidth = 0;
    int screenHeight = 0;
    if (s_Host)
    {
        SystemFramebuffer& framebuffer = s_Host->GetDisplay().GetSystemFramebuffer();
        screenWidth = framebuffer.IsCreated() ? framebuffer.GetWidth() : s_Host->GetDeviceProfile().GetScreenWidth();
        screenHeight = framebuffer.IsCreated() ? framebuffer.GetHeight() : s_Host->GetDeviceProfile().GetScreenHeight();
    }
    TargetResolutionSizeFor(GetTargetResolution(), GetDeviceGeneration(), screenWidth, screenHeight, width, height);
}

int SystemLanguageForCode(const std::string& language)
{
    static const struct
    {
        const char* code;
        int value;
    } kCodes[] = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
        {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
        {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
        {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
        {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    if (language.size() < 2)
        return 40;
    for (const auto& entry : kCodes)
    {
        if (strncasecmp(language.c_str(), entry.code, 2) == 0)
            return entry.value;
    }
    return 40;
}

int GetSystemLanguage()
{
    if (s_Cache.systemLanguage < 0)
    {
        const std::vector<std::string>* languages = s_Host ? &s_Host->GetDeviceProfile().GetLanguages() : nullptr;
        s_Cache.systemLanguage = languages && !languages->empty() ? SystemLanguageForCode(languages->front()) : 40;
    }
    return s_Cache.systemLanguage;
}

int ReachabilityForFlags(unsigned flags)
{
    const unsigned kReachable = 1u << 1;
    const unsigned kConnectionRequired = 1u << 2;
    const unsigned kWWAN = 0x40000u;
    if (flags == 0 || !(flags & kReachable))
        return 0;
    if ((flags & kConnectionRequired) && !(flags & kWWAN))
        return 0;
    return (flags & kWWAN) ? 1 : 2;
}

int GetInternetReachability()
{
    return s_Host ? ReachabilityForFlags(s_Host->GetDeviceProfile().GetReachabilityFlags()) : 0;
}

bool GetScreenCanDarken()
{
    return s_Host && !s_Host->GetApplication().IsIdleTimerDisabled();
}

void SetScreenCanDarken(bool canDarken)
{
    if (s_Host)
        s_Host->GetApplication().SetIdleTimerDisabled(!canDarken);
}

void Vibrate()
{
    if (s_Host)
        s_Host->GetApplication().Vibrate();
}

int SetNoBackupFlag(const char* path)
{
    const unsigned char value = 1;
    return setxattr(path, kNoBackupAttribute, &value, 1, 0) == 0 ? 0 : errno;
}

int ResetNoBackupFlag(const char* path)
{
    return removexattr(path, kNoBackupAttribute) == 0 ? 0 : errno;
}

const std::string& GetBundlePath()
{
    if (!s_Cache.bundlePath && s_Host)
        s_Cache.bundlePath = s_Host->GetBundle().GetPath();
    return s_Cache.bundlePath ? *s_Cache.bundlePath : s_None;
}

std::string GetDocumentsDirectory()
{
    return s_Host ? s_Host->GetSandbox().GetDocumentsDirectory() : std::string();
}

std::string GetLibraryDirectory()
{
    return s_Host ? s_Host->GetSandbox().GetLibraryDirectory() : std::string();
}

std::string GetCachesDirectory()
{
    return s_Host ? s_Host->GetSandbox().GetCachesDirectory() : std::string();
}
