// The screen record's requests, applied at the loop's screen step, and the orientation settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// Records the device changes the base asks for and takes them on as the platform would.
class RecordingScreenManager : public ScreenManager
{
public:
    // The new size and mode go into the inherited fields because the tests read them back through
    // GetWidth and GetIsFullScreen after a step. The text form holds all four arguments in one
    // comparable value, such as "320x480 window 30".
    void SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        calls.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullScreen ? " full " : " window ") +
                        std::to_string(refreshRate));
        m_Width = width;
        m_Height = height;
        m_FullScreen = fullScreen;
    }
    void SetShowCursor(bool show) override { shownCursor.push_back(show); }
    void SetLockCursor(bool lock) override { lockedCursor.push_back(lock); }

    std::vector<std::string> calls;
    std::vector<bool> shownCursor;
    std::vector<bool> lockedCursor;
};

// Lives at namespace scope so that the dirty hook, a lambda without captures, can reach it. SetUp
// zeroes it, so every test counts from 0.
int s_DirtyMarks = 0;

class ScreenManagerBaseTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        ConnectGraphics();
        SetScreenManager(&m_Screen);
        s_DirtyMarks = 0;
        GetScreenManagerHooks().markOrientationSettingsDirty = [] { ++s_DirtyMarks; };
        // Gives a known start of 640 by 1136, which the width checks and the fullscreen-only
        // resize rely on.
        m_Screen.SetScreenSize(640.0f, 1136.0f);
    }
    void TearDown() override
    {
        // m_Screen dies with the fixture, so the global pointer is cleared first. Resetting the
        // hooks stops later tests from bumping this counter.
        SetScreenManager(nullptr);
        GetScreenManagerHooks() = ScreenManagerHooks();
        PlayerTest::TearDown();
    }

    static void RunScreenStep() { GetPlayerLoopServices().applyScreenChanges(); }

    RecordingScreenManager m_Screen;
};

TEST_F(ScreenManagerBaseTest, AResolutionRequestWaitsForTheNextScreenStep)
{
    m_Screen.RequestResolution(320, 480, false, 30);
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_TRUE(m_Screen.calls.empty());
    RunScreenStep();
    EXPECT_EQ((std::vector<std::string>{"320x480 window 30"}), m_Screen.calls);
    EXPECT_EQ(320, m_Screen.GetWidth());
    // The first step used up the request, so a second step must not repeat the device change.
    RunScreenStep();
    EXPECT_EQ(1u, m_Screen.calls.size());
}

TEST_F(ScreenManagerBaseTest, AFullScreenRequestWithAResolutionIsAppliedOnce)
{
    m_Screen.RequestSetFullscreen(false);
    m_Screen.RequestResolution(320, 480, true, 60);
    // Three requests before one step collapse into one device change: the size and rate come from
    // the resolution request, and the last fullscreen value wins over the earlier false.
    m_Screen.RequestSetFullscreen(true);
    RunScreenStep();
    EXPECT_EQ((std::vector<std::string>{"320x480 full 60"}), m_Screen.calls);
    EXPECT_TRUE(m_Screen.GetIsFullScreen());
}

TEST_F(ScreenManagerBaseTest, AFullScreenRequestAloneResizesOnlyOnAChange)
{
    // The screen is already windowed, so this request leads to no call. The later one changes the
    // mode, keeps the current 640 by 1136 and passes 0 as the refresh rate.
    m_Screen.RequestSetFullscreen(false);
    RunScreenStep();
    EXPECT_TRUE(m_Screen.calls.empty());
    m_Screen.RequestSetFullscreen(true);
    RunScreenStep();
    EXPECT_EQ((std::vector<std::string>{"640x1136 full 0"}), m_Screen.calls);
}

TEST_F(ScreenManagerBaseTest, TheScreenSizeIsRoundedToWholePixels)
{
    // Rounding goes to the nearest pixel: 639.6 becomes 640, where truncation would give 639, and
    // 1136.4 becomes 1136.
    m_Screen.SetScreenSize(639.6f, 1136.4f);
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_EQ(1136, m_Screen.GetHeight());
    const ScreenResolution current = m_Screen.GetCurrentResolution();
    EXPECT_EQ(640, current.width);
    EXPECT_EQ(0, current.refreshRate);
}

TEST_F(ScreenManagerBaseTest, AutorotationBitsChangeAloneAndMarkTheSettings)
{
    m_Screen.SetAutorotationMask(15);
    // Clearing one bit takes 15 to 11, so the other three survive. The count of 1 below also shows
    // that SetAutorotationMask itself adds no mark.
    m_Screen.SetAllowedAutorotation(kAutorotateToLandscapeLeft, false);
    EXPECT_EQ(11, m_Screen.GetAutorotationMask());
    EXPECT_EQ(1, s_DirtyMarks);
    m_Screen.SetAllowedAutorotation(kAutorotateToLandscapeLeft, true);
    EXPECT_EQ(15, m_Screen.GetAutorotationMask());
    EXPECT_EQ(2, s_DirtyMarks);
}

TEST_F(ScreenManagerBaseTest, PlayerSettingsGiveTheAllowedAndTheStartOrientations)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->allowedAutorotateToPortrait = false;
    settings->allowedAutorotateToLandscapeRight = false;
    SetGameManager(kPlayerSettingsSlot, settings);
    m_Screen.InitAutorotationFromPlayerSettings();
    SetGameManager(kPlayerSettingsSlot, nullptr);
    EXPECT_EQ(kAutorotateToPortraitUpsideDown | kAutorotateToLandscapeLeft, m_Screen.GetAutorotationMask());
    // Loading the settings marks them four times, not once for the whole load.
    EXPECT_EQ(4, s_DirtyMarks);

    EXPECT_EQ(0, m_Screen.GetRequestedOrientation());
    const int expected[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    for (int value = 0; value < 4; ++value)
    {
        m_Screen.SetRequestedOrientationFromPlayerSettings(value);
        EXPECT_EQ(expected[value], m_Screen.GetRequestedOrientation());
    }
    // Values outside 0 to 3 are ignored, so the result of the last valid value, 3, stays in place.
    m_Screen.SetRequestedOrientationFromPlayerSettings(4);
    m_Screen.SetRequestedOrientationFromPlayerSettings(-1);
    EXPECT_EQ(kLandscapeLeft, m_Screen.GetRequestedOrientation());
}

TEST_F(ScreenManagerBaseTest, FocusAndCursorLockDriveTheCursor)
{
    m_Screen.SetFocused(true);
    EXPECT_TRUE(m_Screen.GetFocused());
    EXPECT_EQ((std::vector<bool>{true}), m_Screen.shownCursor);
    // Allowing the lock does not lock the cursor by itself, but withdrawing the permission
    // releases it at once.
    m_Screen.SetAllowCursorLock(true);
    EXPECT_TRUE(m_Screen.lockedCursor.empty());
    m_Screen.SetAllowCursorLock(false);
    EXPECT_FALSE(m_Screen.GetAllowCursorLock());
    EXPECT_EQ((std::vector<bool>{false}), m_Screen.lockedCursor);
}
}  // namespace
