/*
 * Checks what SetPlayerPause, NotifyPlayerQuit and PlayerCleanup do, and in which order, by
 * filling the engine services with functions that append to s_Calls. Messages to scripts are read
 * from the scene log of one listening object. Whether the engine counts as started depends on the
 * manager slots: pausing needs the build settings slot filled and quitting the player settings
 * slot, so each test fills only the slot it needs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
std::vector<std::string> s_Calls;

void Record(const std::string& call)
{
    s_Calls.push_back(call);
}

// Stands in for the settings managers whose presence tells that the engine started.
class StandInManager : public GlobalGameManager
{
public:
    StandInManager() : GlobalGameManager(kMemManager) {}
};

void FillServices()
{
    EngineServices& s = GetEngineServices();
    s.setAudioPaused = [](bool paused) { Record(paused ? "audio paused" : "audio resumed"); };
    s.resetTimeToNominalStep = [] { Record("nominal time step"); };
    s.resetCursorState = [] { Record("cursor reset"); };
    s.setQuitRequested = [] { Record("quit flag"); };
    s.stopVideoTextures = [] { Record("video textures stopped"); };
    s.resetNetworkManagers = [] { Record("network reset"); };
    s.writePlayerPreferences = [] { Record("preferences written"); };
    s.resetTouchTable = [] { Record("touch table reset"); };
    s.cleanupEngine = [] { Record("engine cleaned up"); };
    s.releaseHardwareStats = [] { Record("hardware stats released"); };
}

// A scene with one active game object whose script has OnApplicationPause and OnApplicationQuit.
class PlayerPauseTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        s_Calls.clear();
        FillServices();
        ScriptLikeComponent::Methods() = {"OnApplicationPause", "OnApplicationQuit"};
        AddComponentOfClass(*NewGameObject("Listener"), ScriptLikeComponent::kClassID);
        // Building the scene may have logged something already, and some tests compare the whole
        // log.
        SceneLog().clear();
    }

    // Counts exact matches of the full entry, object name included. It does not show whether the
    // message announced a pause or a resume.
    static int Told(const std::string& message)
    {
        return static_cast<int>(std::count(SceneLog().begin(), SceneLog().end(), "Listener.script:" + message));
    }
    void TearDown() override
    {
        // Emptied first, so that the resume below no longer reaches the recording functions.
        GetEngineServices() = EngineServices();
        // The pause state is process-wide: the next test starts running again.
        SetGameManager(kBuildSettingsSlot, &m_BuildSettings);
        SetPlayerPause(kPlayerRunning);
        SetGameManager(kBuildSettingsSlot, nullptr);
        SetGameManager(kPlayerSettingsSlot, nullptr);
        DestroyPreloadManager();
        SceneTest::TearDown();
    }

    StandInManager m_BuildSettings;
    StandInManager m_PlayerSettings;
};

class DroppedLoad : public PreloadManagerOperation
{
public:
    void RunOnLoadingThread() override {}
};
}

TEST_F(PlayerPauseTest, BeforeTheEngineStartedPausingChangesNothing)
{
    // The build settings slot is empty here, so the request is dropped and not remembered: the
    // state still reads running.
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(PlayerPauseTest, PausingTwiceTellsOnceAndResumingTellsTheOppositeWithoutTheCursor)
{
    SetGameManager(kBuildSettingsSlot, &m_BuildSettings);
    // Asking for the state the player is already in must call no service.
    SetPlayerPause(kPlayerRunning);
    EXPECT_TRUE(s_Calls.empty());

    SetPlayerPause(kPlayerPaused);
    // The repeated request is ignored, so the expected list holds each call once.
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    std::vector<std::string> expected = {"audio paused", "nominal time step", "cursor reset"};
    EXPECT_EQ(expected, s_Calls);
    EXPECT_EQ(1, Told("OnApplicationPause"));

    s_Calls.clear();
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    expected = {"audio resumed", "nominal time step"};
    EXPECT_EQ(expected, s_Calls);
    // The count goes from 1 to 2 because resuming sends the same message as pausing.
    EXPECT_EQ(2, Told("OnApplicationPause"));
}

TEST_F(PlayerPauseTest, QuitBeforeThePlayerSettingsExistDoesNothing)
{
    NotifyPlayerQuit();
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(PlayerPauseTest, CleanupPausesTellsTheScriptsStopsLoadingAndTearsDownInOrder)
{
    SetGameManager(kPlayerSettingsSlot, &m_PlayerSettings);
    static bool s_DroppedCleanedUp = false;
    // The initialiser above runs once per process, so a repeated run of the test needs this
    // assignment.
    s_DroppedCleanedUp = false;
    DroppedLoad* load = new DroppedLoad();
    // The load must be dropped, not finished: the cleanup callback has to run, while "resumed"
    // would show up in s_Calls and break the comparison below.
    load->SetCoroutineCallback([](Object*, void*) { Record("resumed"); }, nullptr, nullptr,
                               [](void*) { s_DroppedCleanedUp = true; });
    GetPreloadManager().AddToQueue(load);
    load->Release();

    PlayerCleanup();
    // The state becomes paused although the build settings slot is empty, and without the audio or
    // time-step calls of an ordinary pause.
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    const std::vector<std::string> expected = {"quit flag",
                                               "video textures stopped",
                                               "network reset",
                                               "cursor reset",
                                               "preferences written",
                                               "touch table reset",
                                               "engine cleaned up",
                                               "hardware stats released"};
    EXPECT_EQ(expected, s_Calls);
    EXPECT_TRUE(s_DroppedCleanedUp);
    // Comparing the whole log also proves that no OnApplicationPause was sent during cleanup.
    EXPECT_EQ(std::vector<std::string>{"Listener.script:OnApplicationQuit"}, SceneLog());
}
