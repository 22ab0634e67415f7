#include "Classes/HardwareStats.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "Classes/ComputeMD5.h"
#include "Classes/DeviceInfo.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/SystemInfo.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// The request in flight or finished, null when there is none. SubmitHardwareStats sets it and
// ReleaseHardwareStatsRequest clears it.
WWW* s_Request = nullptr;

const char kEngineVersion[] = "4.3.1f1";
// What the service files this player under.
const int kPlatform = 8;

std::string ProcessorArchitecture()
{
    // A failed call and an empty machine name give the same fallback, so the cpu field is never
    // blank.
    utsname name;
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return "UNKNOWN";
    return name.machine;
}

// Ten capabilities in bits 8-10, 13-17, 24 and 25; render textures in bits 11-12 (3 with, 1
// without); the build's kind in the low byte (192 without build settings).
int FlagWord(const GfxCapabilities& caps, const BuildSettings* build)
{
    const bool capabilities[10] = {caps.hasAnisotropicFiltering, caps.hasLodBias,          caps.hasMaxMipLevel,
                                   caps.hasMultisampling,        caps.hasSeparateAlphaBlending,
                                   caps.hasBlendSubtract,        caps.hasBlendMinMax,      caps.hasSRGB,
                                   caps.hasStencilBuffer,        caps.hasInstancedDrawing};
    // Paired with the array above by index: the fifth entry, separate alpha blending, sets bit 14.
    // Insert or reorder in both together.
    const int bits[10] = {8, 9, 10, 13, 14, 15, 16, 17, 24, 25};
    int flags = 0;
    for (int i = 0; i < 10; ++i)
        flags |= capabilities[i] ? 1 << bits[i] : 0;
    // This adds 6144 with render textures and 2048 without, so the field is never zero. A device
    // with no capabilities and no build settings gives 2048 + 192 = 2240.
    flags |= (caps.hasRenderToTexture ? 3 : 1) << 11;
    flags |= build ? 0 : 192;
    return flags;
}

std::string HexDigest(const std::string& text)
{
    unsigned char digest[16];
    // On failure the digest is empty, and the form still carries its hash field, with no value.
    if (!ComputeMD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest))
        return {};
    char hex[33];
    // Each call writes two digits and a terminator that the next call overwrites; the last one
    // lands in hex[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}
}  // namespace

std::string UrlEncodeFormValue(const std::string& text)
{
    static const char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    std::string out;
    // Unsigned, so a byte above 127 prints as two digits instead of a sign-extended number: the
    // UTF-8 bytes C3 A9 become "%c3%a9".
    for (unsigned char c : text)
    {
        if (c == ' ')
            out += '+';
        else if (c < 32 || c > 126 || std::strchr(kReserved, c))
        {
            // The percent sign, two digits and the terminator.
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02x", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string VersionWithoutDriver(const std::string& version, const std::string& driver)
{
    const size_t at = driver.empty() ? std::string::npos : version.find(driver);
    // From position 2 on, at least one character stays in front after the separator is cut.
    if (at == std::string::npos || at < 2)
        return version;
    // With "OpenGL ES 2.0 X-1" and the driver "X-1", the match is at 14, so the first 13
    // characters remain: "OpenGL ES 2.0". Text after the driver is kept.
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

std::string MakeHardwareStatsForm(const std::string& salt)
{
    const GfxCapabilities& caps = gGraphicsCaps;
    const BuildSettings* build = FindBuildSettings();
    const PlayerSettings* player = GetPlayerSettingsPtr();
    const std::string os = GetSystemName() + " " + GetSystemVersion();
    const std::string cpu = ProcessorArchitecture();
    const std::string version = VersionWithoutDriver(caps.versionString, caps.driverVersionString);
    const std::string uuid = GetDeviceUniqueIdentifier();
    // Digests the raw values, before any form encoding, joined without separators; the version is
    // the one already stripped of its driver. Changing the order or any value's spelling changes
    // the digest.
    const std::string hash = HexDigest(salt + uuid + os + cpu + caps.rendererString + caps.vendorString + version);
    Host& host = GetShellHost();
    char screen[64];
    // A 640 by 1136 screen reads "640 x 1136" here and "640+x+1136" in the form.
    std::snprintf(screen, sizeof(screen), "%u x %u", static_cast<unsigned>(host.GetMainScreen().GetWidthPixels()),
                  static_cast<unsigned>(host.GetMainScreen().GetHeightPixels()));
    std::string form = "os=" + UrlEncodeFormValue(os);
    form += "&cpu=" + UrlEncodeFormValue(cpu);
    form += "&gfxname=" + UrlEncodeFormValue(caps.rendererString);
    form += "&gfxvendor=" + UrlEncodeFormValue(caps.vendorString);
    form += "&gfxversion=" + UrlEncodeFormValue(version);
    form += "&gfxdriver=" + UrlEncodeFormValue(caps.driverVersionString);
    form += "&cpucount=" + std::to_string(GetProcessorCount());
    form += "&ram=" + std::to_string(GetSystemMemoryMB());
    form += "&vram=" + std::to_string(static_cast<int>(caps.graphicsMemoryMB));
    form += "&screen=" + UrlEncodeFormValue(screen);
    form += "&platform=" + std::to_string(kPlatform);
    form += "&flags=" + std::to_string(FlagWord(caps, build));
    form += "&hash=" + hash;
    form += "&appId=" + UrlEncodeFormValue(player ? player->iPhoneBundleIdentifier : std::string());
    // Plain values go through the encoding unchanged; others must not break the form.
    form += "&uuid=" + UrlEncodeFormValue(uuid);
    form += "&model=" + UrlEncodeFormValue(GetDeviceModel());
    const std::string& advertising = GetAdvertisingIdentifier();
    // Without an identifier the whole field is left out, while adtrack below is sent either way.
    if (!advertising.empty())
        form += "&adid=" + UrlEncodeFormValue(advertising);
    form += std::string("&adtrack=") + (IsAdvertisingTrackingEnabled() ? "1" : "0");
    form += std::string("&orvun=") + kEngineVersion;
    form += "&build=" + UrlEncodeFormValue(build ? build->m_Version : std::string("0.0.0"));
    return form;
}

void SubmitHardwareStats()
{
    const PlayerSettings* player = GetPlayerSettingsPtr();
    const HostOptions& options = GetShellHost().GetOptions();
    // The null test must precede the read of the player's setting.
    if (!IsInteractiveSession() || !player || !player->enableHWStatistics || options.statsUrl.empty() ||
        PlayerPrefs::GetString("StatsDone", "") == "yes")
        return;
    PlayerPrefs::SetString("StatsDone", "yes");
    const std::string form = MakeHardwareStatsForm(options.statsSalt);
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    // Drops a request still held from an earlier call, which the assignment below would otherwise
    // leak.
    ReleaseHardwareStatsRequest();
    s_Request = WWW::Create(options.statsUrl.c_str(), reinterpret_cast<const uint8_t*>(form.data()),
                            static_cast<int64_t>(form.size()), headers);
}

void ReleaseHardwareStatsRequest()
{
    if (s_Request)
        s_Request->Release();
    // Cleared so that a second call, at shut-down or before a new request, does nothing.
    s_Request = nullptr;
}
