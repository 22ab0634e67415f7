/*
 * Checks how a camera settles on a rendering path and on HDR from its own settings, the player and
 * quality settings, and what the graphics device can do. The fixture begins with a capable device,
 * and each test takes abilities away to provoke a fallback. Capabilities are global, so they are
 * saved before each test and restored after it.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
class RenderingPathTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        RenderingTest::SetUp();
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.hasLightPrePass = true;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.shaderLevel = 30;
        SetCurrentGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer to it is dropped before the
        // fixture is destroyed.
        SetCurrentGfxDevice(nullptr);
        gGraphicsCaps = m_SavedCaps;
        RenderingTest::TearDown();
    }
    void SetAntiAliasing(int samples)
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        if (!quality)
            quality = &Install<QualitySettings>(kQualitySettingsSlot);
        ASSERT_GT(quality->GetQualitySettingsCount(), 0);
        // Sets all levels, so the result does not depend on which quality level is current.
        for (QualitySetting& level : quality->GetLevels())
            level.antiAliasing = samples;
    }
    void SetHDRFormatSupported(bool supported)
    {
        // Support is recorded per format, so the entry changed is the one for the format this
        // device uses for HDR by default.
        gGraphicsCaps.renderTargetFormatSupported[m_Device.GetDefaultHDRRTFormat()] = supported;
    }

    GfxCapabilities m_SavedCaps;
    RecordingGfxDevice m_Device;
};

// Path 2 is deferred lighting, 1 forward and 0 vertex lit. Fallbacks chain: an orthographic camera
// turns 2 into 1, and a level 10 device then turns that 1 into 0.
TEST_F(RenderingPathTest, DeferredLightingAndForwardFallBackWhenTheyCannotRun)
{
    Camera& camera = NewCamera("camera");
    struct Case
    {
        const char* name;
        int path;
        bool orthographic;
        bool prePass;
        bool renderTextures;
        int shaderLevel;
        int actual;
    };
    const Case cases[] = {
        {"deferred", 2, false, true, true, 30, 2},
        {"deferred, orthographic", 2, true, true, true, 30, 1},
        {"deferred without the pre-pass", 2, false, false, true, 30, 1},
        {"deferred without render textures", 2, false, true, false, 30, 1},
        {"orthographic deferred on a level 10 device", 2, true, true, true, 10, 0},
        {"forward", 1, false, true, true, 30, 1},
        {"forward on a level 10 device", 1, false, true, true, 10, 0},
        {"vertex lit", 0, false, true, true, 30, 0},
    };
    for (const Case& c : cases)
    {
        // Each case sets the camera and all three capabilities afresh, so no case depends on the
        // one before it.
        SCOPED_TRACE(c.name);
        camera.SetRenderingPath(c.path);
        camera.SetOrthographic(c.orthographic);
        gGraphicsCaps.hasLightPrePass = c.prePass;
        gGraphicsCaps.hasRenderToTexture = c.renderTextures;
        gGraphicsCaps.shaderLevel = c.shaderLevel;
        EXPECT_EQ(c.actual, camera.CalculateRenderingPath());
    }
}

TEST_F(RenderingPathTest, PathMinusOneIsThePlayersAndCullingRecordsTheActualPath)
{
    Install<PlayerSettings>(kPlayerSettingsSlot).m_MobileRenderingPath = 2;
    Camera& camera = NewCamera("camera");
    // -1 defers to the player settings. The fixture's device can run path 2, so the value passes
    // through without a fallback.
    camera.SetRenderingPath(-1);
    EXPECT_EQ(2, camera.CalculateRenderingPath());
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(2, results.parameters.renderingPath);
}

TEST_F(RenderingPathTest, HDRNeedsTheFormatAndNoAntiAliasingOutsideDeferredLighting)
{
    Camera& camera = NewCamera("camera");
    camera.SetHDR(true);
    camera.SetRenderingPath(1);
    SetHDRFormatSupported(true);
    SetAntiAliasing(0);
    EXPECT_TRUE(camera.GetUsesHDR());
    SetAntiAliasing(4);
    EXPECT_FALSE(camera.GetUsesHDR());
    // The same four samples no longer rule HDR out, because under deferred lighting anti-aliasing
    // is not an obstacle. The missing format further down still is, whatever the path.
    camera.SetRenderingPath(2);
    EXPECT_TRUE(camera.GetUsesHDR());
    SetHDRFormatSupported(false);
    EXPECT_FALSE(camera.GetUsesHDR());
    camera.SetHDR(false);
    // Support is restored so that the camera's own switch is the one remaining reason for the
    // refusal.
    SetHDRFormatSupported(true);
    EXPECT_FALSE(camera.GetUsesHDR());
}

TEST_F(RenderingPathTest, AnHDRCameraThatCannotHaveItSaysWhyWhenItLoads)
{
    const std::string antiAliasing =
        "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render "
        "without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.";
    const std::string format =
        "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";
    Camera& camera = NewCamera("camera");
    camera.SetHDR(true);
    camera.SetRenderingPath(1);
    // Both obstacles are set up together, so both messages are expected, anti-aliasing first. One
    // reason must not hide the other.
    SetAntiAliasing(2);
    SetHDRFormatSupported(false);
    // Removes anything logged during setup, since the whole list of messages is compared.
    m_Log.Clear();
    camera.OnLoaded(0);
    EXPECT_EQ((std::vector<std::string>{antiAliasing, format}), m_Log.Messages());

    SetAntiAliasing(0);
    SetHDRFormatSupported(true);
    m_Log.Clear();
    camera.OnLoaded(0);
    EXPECT_TRUE(m_Log.Messages().empty());
}
}  // namespace
