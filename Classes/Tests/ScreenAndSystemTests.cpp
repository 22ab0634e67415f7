/*
 * Checks system version comparison, the system information answers, the screen manager's size and
 * sleep handling, and the engine's answers when its managers are absent. The version flags, the
 * information profile, the graphics capabilities and the installed screen manager are
 * process-wide, so tests set them first, and the profile, capabilities and manager are put back
 * afterwards. The screen tests share a fixture with a portrait screen of 640 by 1136 and then
 * request sizes or turn the screen. One of them also creates the camera registry to follow a new
 * size all the way to the cameras.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Classes/EngineForwarders.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Classes/SystemInfo.h"
#include "Classes/SystemVersion.h"
#include "Kits/Host/Application.h"
#include "Kits/Host/DeviceProfile.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderingClasses.h"

TEST(SystemVersionTest, VersionsCompareNumericallyPartByPart)
{
    struct Case
    {
        const char* version;
        bool flags[5];  // 4.2, 4.3, 5.0, 6.0, 7.0
    };
    // The parts are compared as numbers: 10.0 is later than 7.0 although its text sorts before it.
    // Absent parts count as zero, so "6" satisfies 6.0 but not 7.0, and 4.1.9 stays below 4.2
    // whatever its third part is.
    const Case cases[] = {
        {"4.3.5", {true, true, false, false, false}},
        {"10.0", {true, true, true, true, true}},
        {"4.1.9", {false, false, false, false, false}},
        {"6", {true, true, true, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Each call replaces all the flags, including those that were true for the row before:
        // 4.1.9 follows 10.0 and must clear every one.
        SetOSVersionFlags(c.version);
        const OSVersionFlags& flags = GetOSVersionFlags();
        EXPECT_EQ(c.flags[0], flags.isOS42OrLater);
        EXPECT_EQ(c.flags[1], flags.isOS43OrLater);
        EXPECT_EQ(c.flags[2], flags.isOS50OrLater);
        EXPECT_EQ(c.flags[3], flags.isOS60OrLater);
        EXPECT_EQ(c.flags[4], flags.isOS70OrLater);
    }
    SetOSVersionFlags("4.3.1");
    EXPECT_TRUE(IsSystemVersionInRange("4.3", "5.0"));
    EXPECT_FALSE(IsSystemVersionInRange("4.3.2", "5.0"));
    // The upper bound is exclusive: the system is exactly 4.3.1 here, and a range ending at 4.3.1
    // does not contain it.
    EXPECT_FALSE(IsSystemVersionInRange("4.0", "4.3.1"));
    EXPECT_EQ(0, CompareSystemVersions("5", "5.0.0"));
}

TEST(SystemInfoTest, AnswersComeFromTheDeviceProfileAndMemoryIsReadOnce)
{
    DeviceProfile profile;
    profile.SetSystemVersion("6.1.3");
    profile.SetProcessorCount(4);
    profile.SetSystemMemoryMB(512);
    // The profile is handed over by address and is a local object, so it is detached again at the
    // end of the test.
    SetSystemInfoProfile(&profile);
    EXPECT_EQ("iPhone OS 6.1.3", GetOperatingSystemString());
    EXPECT_EQ(4, GetProcessorCount());
    EXPECT_EQ(512, GetSystemMemoryMB());
    // The first read above fixed the amount, so a later change to the profile is not seen and the
    // answer stays 512.
    profile.SetSystemMemoryMB(2048);
    EXPECT_EQ(512, GetSystemMemoryMB());
    EXPECT_FALSE(GetProcessorTypeString().empty());
    SetSystemInfoProfile(nullptr);
}

namespace
{
class ScreenManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are a global shared with other tests, so the old value is saved here
        // and put back in TearDown.
        m_SavedSupport = gGraphicsCaps.npotRenderTargetSupport;
        // Sizes such as 480 by 320 are not powers of two, and the screen manager refuses them
        // unless such targets are supported.
        gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
        m_Screen.SetScreenSize(640, 1136);
    }
    void TearDown() override { gGraphicsCaps.npotRenderTargetSupport = m_SavedSupport; }

    // The application comes before the screen manager, which is constructed from it.
    Application m_Application;
    ScreenManagerIPhone m_Screen{m_Application};
    int m_SavedSupport = 0;
};
}  // namespace

TEST_F(ScreenManagerTest, TheRequestedSizeFollowsTheOrientation)
{
    // The request is only a pair of sides; the orientation decides which one is the width. The
    // same 480 and 320 read as 480 by 320 in landscape and as 320 by 480 in portrait.
    m_Screen.RequestResolution(480, 320, true, 60);
    m_Screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(480, m_Screen.GetWidth());
    EXPECT_EQ(320, m_Screen.GetHeight());
    m_Screen.SetScreenOrientation(kPortrait);
    EXPECT_EQ(320, m_Screen.GetWidth());
    EXPECT_EQ(480, m_Screen.GetHeight());
    const ScreenResolution resolution = m_Screen.GetCurrentResolution();
    EXPECT_EQ(320, resolution.width);
    EXPECT_EQ(60, resolution.refreshRate);
    // The native size is that of the screen itself and is not changed by the requested resolution.
    EXPECT_EQ(640, m_Screen.GetNativeWidth());
}

// The cameras hear of every new size through the rendering module's connection, with the size
// already in place.
TEST_F(ScreenManagerTest, EverySizeChangeReachesTheCamerasAfterItIsMade)
{
    SetScreenManager(&m_Screen);
    ConnectRendering();
    CameraRegistry::Create();
    std::vector<std::pair<int, int>> announced;
    // The size is read from the camera registry and not from the screen manager, so an old value
    // here would mean that the change was not passed on.
    const auto seen = [] {
        const Rectf& window = GetCameraRegistry().GetWindowRect();
        return std::pair<int, int>(int(window.width), int(window.height));
    };
    // Turning swaps the sides, giving 1136 by 640. The new screen size below is taken as given,
    // 750 by 1334, while the explicit resolution of 375 by 667 is turned to 667 by 375 because the
    // screen is still in landscape.
    m_Screen.SetScreenOrientation(kLandscapeLeft);
    announced.push_back(seen());
    m_Screen.SetScreenSize(750, 1334);
    announced.push_back(seen());
    m_Screen.SetResolutionImmediate(375, 667, true, 60);
    announced.push_back(seen());
    // The registry and the installed manager are globals, so both are removed before the next test
    // builds its own.
    CameraRegistry::Destroy();
    SetScreenManager(nullptr);
    const std::vector<std::pair<int, int>> expected = {{1136, 640}, {750, 1334}, {667, 375}};
    EXPECT_EQ(expected, announced);
}

TEST_F(ScreenManagerTest, OrientationsAboveFiveAndRepeatsAreIgnored)
{
    m_Screen.SetScreenOrientation(6);
    EXPECT_EQ(kPortrait, m_Screen.GetScreenOrientation());
    // A pending request is normally taken up when the orientation is set. A repeat of the current
    // orientation returns without doing so, which is why the native 640 by 1136 remains.
    m_Screen.RequestResolution(480, 320, true, 60);
    // The content is already portrait: the resolution is not touched.
    m_Screen.SetScreenOrientation(kPortrait);
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_EQ(1136, m_Screen.GetHeight());
}

TEST_F(ScreenManagerTest, WithoutNonPowerOfTwoTargetsOnlyTheNativeSizeIsAccepted)
{
    gGraphicsCaps.npotRenderTargetSupport = kNPOTNone;
    LogCapture log;
    // The refusal leaves the current size alone and says so in the log. The same call with the
    // native size succeeds without the capability.
    EXPECT_FALSE(m_Screen.SetResolution(320, 480, true, 60));
    EXPECT_EQ((std::vector<std::string>{"NPOT RTs are not supported: ignoring SetResolution\n"}), log.Messages());
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_TRUE(m_Screen.SetResolution(640, 1136, true, 60));
}

TEST_F(ScreenManagerTest, TheSleepTimeoutIsTheApplicationsIdleTimer)
{
    // A timeout of -1 turns the application's idle timer off, so the screen stays on. Zero is not
    // kept as it is: it reads back as 15 and the timer runs again.
    m_Screen.SetSleepTimeout(-1);
    EXPECT_EQ(-1, m_Screen.GetSleepTimeout());
    EXPECT_TRUE(m_Application.IsIdleTimerDisabled());
    m_Screen.SetSleepTimeout(0);
    EXPECT_EQ(15, m_Screen.GetSleepTimeout());
    EXPECT_FALSE(m_Application.IsIdleTimerDisabled());
}

TEST(EngineForwardersTest, WithoutTheEnginesManagersTheAnswersAreNeutral)
{
    // The start value of -1 cannot be mistaken for the expected 0, so the test shows that the
    // function writes both outputs even without a manager.
    int width = -1;
    int height = -1;
    GetRequestedRenderingSize(width, height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    EXPECT_EQ(0, GetQualityAntiAliasing());
    EXPECT_EQ(0, IsOrientationEnabled(15));
    EXPECT_EQ(-1, GetActivityIndicatorStyle());
    EXPECT_FALSE(Use32BitDisplayBuffer());
    EXPECT_TRUE(IsGLESApiSupported(2));
    EXPECT_FALSE(IsGLESApiSupported(1));
    EXPECT_FALSE(IsGLESApiSupported(3));
}
