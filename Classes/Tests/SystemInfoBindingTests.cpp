/*
 * Checks the managed SystemInfo members against the native values behind them. The fixture's Get
 * helpers invoke a member by name and unpack its result; the graphics tests write gGraphicsCaps
 * first and compare, while the device test plugs a profile and then a host into the platform
 * layer. Those are process-wide, so what a test changes has to be put back before it ends.
 */
#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include <string>

#include "Classes/DeviceInfo.h"
#include "Classes/SystemInfo.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/DeviceProfile.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Mono/ScriptingArguments.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"

// The managed SystemInfo members, called as scripts call them, over a capability record the test
// sets up (the script runtime is the binary's, see ScriptMessageQueueTests).
namespace
{
// Only the capability record is saved and restored here. A test that touches other shared state,
// such as the render texture switch or the device host, undoes that itself.
class SystemInfoBindingTest : public testing::Test
{
protected:
    void SetUp() override { m_Saved = gGraphicsCaps; }
    void TearDown() override { gGraphicsCaps = m_Saved; }

    // The default argument of -1000 means a call without parameters, which leaves -1 free as a
    // real argument. An exception in the script fails the test, but the result is still returned.
    static MonoObject* Get(const char* member, int argument = -1000)
    {
        ScriptingInvocation invocation("OrvunEngine", "SystemInfo", member);
        if (argument != -1000)
            invocation.Arguments().AddInt(argument);
        MonoObject* result = invocation.Invoke();
        EXPECT_EQ(nullptr, invocation.exception) << member;
        return result;
    }

    // Value types come back boxed, so the result is unboxed before it is read. The C++ type has to
    // match the managed one's size: an int here, a one-byte MonoBoolean in GetBool.
    static int GetInt(const char* member) { return *static_cast<int*>(mono_object_unbox(Get(member))); }
    static bool GetBool(const char* member, int argument = -1000)
    {
        return *static_cast<MonoBoolean*>(mono_object_unbox(Get(member, argument))) != 0;
    }
    // A string is a reference, not a boxed value, so the result itself is converted.
    static std::string GetText(const char* member)
    {
        return ConvertManagedString(reinterpret_cast<MonoString*>(Get(member)));
    }

    static void SetRenderTextures(bool usable) { gGraphicsCaps.hasTextureTargets = usable; }

    GfxCapabilities m_Saved;
};
}  // namespace

TEST_F(SystemInfoBindingTest, TheGraphicsFactsComeFromTheCapabilityRecord)
{
    gGraphicsCaps.rendererString = "llvmpipe";
    gGraphicsCaps.vendorString = "Mesa";
    gGraphicsCaps.reportedVersionString = "OpenGL ES 2.0 Mesa";
    // The fraction is dropped, not rounded: 127.9 is expected as 127.
    gGraphicsCaps.graphicsMemoryMB = 127.9f;
    gGraphicsCaps.rendererID = 7;
    gGraphicsCaps.vendorID = 9;
    gGraphicsCaps.shaderLevel = 30;
    gGraphicsCaps.maxTextureSize = 4096;
    gGraphicsCaps.npotSupport = kNPOTRestricted;
    gGraphicsCaps.hasStencilBuffer = true;
    gGraphicsCaps.hasVolumeTextures = true;
    EXPECT_EQ("llvmpipe", GetText("get_graphicsDeviceName"));
    EXPECT_EQ("Mesa", GetText("get_graphicsDeviceVendor"));
    EXPECT_EQ("OpenGL ES 2.0 Mesa", GetText("get_graphicsDeviceVersion"));
    EXPECT_EQ(127, GetInt("get_graphicsMemorySize"));
    EXPECT_EQ(7, GetInt("get_graphicsDeviceID"));
    EXPECT_EQ(9, GetInt("get_graphicsDeviceVendorID"));
    EXPECT_EQ(30, GetInt("get_graphicsShaderLevel"));
    EXPECT_EQ(4096, GetInt("get_maxTextureSize"));
    EXPECT_EQ(1, GetInt("get_npotSupport"));
    EXPECT_EQ(1, GetInt("get_supportsStencil"));
    EXPECT_TRUE(GetBool("get_supports3DTextures"));
    EXPECT_FALSE(GetBool("get_supportsComputeShaders"));
    EXPECT_EQ(-1, GetInt("get_graphicsPixelFillrate"));
    EXPECT_EQ(1, GetInt("get_deviceType"));
    EXPECT_TRUE(GetBool("get_supportsVertexPrograms"));
    EXPECT_TRUE(GetBool("get_supportsAccelerometer"));
    EXPECT_TRUE(GetBool("get_supportsLocationService"));
}

TEST_F(SystemInfoBindingTest, RenderTextureFactsNeedRenderTextures)
{
    // These are switched on first, so that a 0 or false below comes from the missing texture
    // targets and not from them.
    gGraphicsCaps.maxColorTargets = 4;
    gGraphicsCaps.hasCubeTargets = true;
    gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
    for (bool& supported : gGraphicsCaps.renderTargetFormatSupported)
        supported = true;

    SetRenderTextures(false);
    EXPECT_FALSE(GetBool("get_supportsRenderTextures"));
    EXPECT_EQ(0, GetInt("get_supportedRenderTargetCount"));
    EXPECT_FALSE(GetBool("get_supportsShadows"));
    EXPECT_FALSE(GetBool("get_supportsRenderToCubemap"));
    EXPECT_FALSE(GetBool("get_supportsImageEffects"));
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        EXPECT_FALSE(GetBool("SupportsRenderTextureFormat", format)) << format;

    SetRenderTextures(true);
    EXPECT_TRUE(GetBool("get_supportsRenderTextures"));
    EXPECT_EQ(4, GetInt("get_supportedRenderTargetCount"));
    EXPECT_TRUE(GetBool("get_supportsRenderToCubemap"));
    EXPECT_TRUE(GetBool("get_supportsImageEffects"));
    // Losing format 1 alone takes shadows away, while format 16, the last of the seventeen, stays
    // supported.
    gGraphicsCaps.renderTargetFormatSupported[1] = false;
    EXPECT_FALSE(GetBool("get_supportsShadows"));
    EXPECT_FALSE(GetBool("SupportsRenderTextureFormat", 1));
    EXPECT_TRUE(GetBool("SupportsRenderTextureFormat", 16));
    // Past the record's seventeen formats there is no format to support.
    for (int outside : {17, 18, -1, 1 << 30})
        EXPECT_FALSE(GetBool("SupportsRenderTextureFormat", outside)) << outside;
    // Render textures turned off count as unsupported.
    RenderTexture::SetEnabled(false);
    // hasTextureTargets is still true, so these answers come from the switch alone.
    EXPECT_FALSE(GetBool("get_supportsRenderTextures"));
    EXPECT_EQ(0, GetInt("get_supportedRenderTargetCount"));
    // TearDown restores only gGraphicsCaps; left off, the switch would carry over into later tests
    // in the process.
    RenderTexture::SetEnabled(true);
}

TEST_F(SystemInfoBindingTest, TheDeviceFactsComeFromThePlatform)
{
    DeviceProfile profile;
    profile.SetSystemVersion("7.0.4");
    profile.SetProcessorCount(2);
    profile.SetSystemMemoryMB(1024);
    SetSystemInfoProfile(&profile);
    // Comparing with the native functions tests the binding, not the wording of the strings.
    EXPECT_EQ(GetOperatingSystemString(), GetText("get_operatingSystem"));
    EXPECT_EQ(GetProcessorTypeString(), GetText("get_processorType"));
    EXPECT_EQ(2, GetInt("get_processorCount"));
    EXPECT_EQ(GetSystemMemoryMB(), GetInt("get_systemMemorySize"));
    // The profile is a local handed over by address, so the pointer is cleared before it goes out
    // of scope.
    SetSystemInfoProfile(nullptr);

    Host host;
    DeviceProfile& device = host.GetDeviceProfile();
    device.SetDeviceName("Stage Phone");
    device.SetVendorIdentifier("5A4B3C2D-0000-4000-8000-000000000001");
    const struct
    {
        const char* model;
        bool vibrates;
    } models[] = {{"iPhone6,1", true}, {"iPad3,4", false}, {"iPod5,1", false}, {"AppleTV2,1", false}};
    for (const auto& c : models)
    {
        device.SetModel(c.model);
        SetDeviceInfoHost(&host);
        EXPECT_EQ(c.model, GetText("get_deviceModel"));
        EXPECT_EQ(c.vibrates, GetBool("get_supportsVibration")) << c.model;
    }
    EXPECT_EQ("Stage Phone", GetText("get_deviceName"));
    EXPECT_EQ(GetDeviceUniqueIdentifier(), GetText("get_deviceUniqueIdentifier"));
    // Two empty strings would pass the comparison above, hence this check.
    EXPECT_FALSE(GetText("get_deviceUniqueIdentifier").empty());
    EXPECT_EQ(IsGyroAvailable(), GetBool("get_supportsGyroscope"));
    SetDeviceInfoHost(nullptr);
}
