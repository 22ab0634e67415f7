#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/PreloadManager.h"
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
    s.sendMessageToActiveGameObjects = [](const char* message, const bool* argument) {
        Record(std::string(message) + (argument ? (*argument ? " true" : " false") : ""));
    };
    s.setQuitRequested = [] { Record("quit flag"); };
    s.stopVideoTextures = [] { Record("video textures stopped"); };
    s.resetNetworkManagers = [] { Record("network reset"); };
    s.writePlayerPreferences = [] { Record("preferences written"); };
    s.resetTouchTable = [] { Record("touch table reset"); };
    s.cleanupEngine = [] { Record("engine cleaned up"); };
    s.deletePersistentManager = [] { Record("persistent manager deleted"); };
    s.releaseHardwareStats = [] { Record("hardware stats released"); };
}

class PlayerPauseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        FillServices();
    }
    void TearDown() override
    {
        GetEngineServices() = EngineServices();
        // The pause state is process-wide: the next test starts running again.
        SetGameManager(kBuildSettingsSlot, &m_BuildSettings);
        SetPlayerPause(kPlayerRunning);
        SetGameManager(kBuildSettingsSlot, nullptr);
        SetGameManager(kPlayerSettingsSlot, nullptr);
        DestroyPreloadManager();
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
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(PlayerPauseTest, PausingTwiceTellsOnceAndResumingTellsTheOppositeWithoutTheCursor)
{
    SetGameManager(kBuildSettingsSlot, &m_BuildSettings);
    SetPlayerPause(kPlayerRunning);
    EXPECT_TRUE(s_Calls.empty());

    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    std::vector<std::string> expected = {"audio paused", "nominal time step", "cursor reset",
                                         "OnApplicationPause true"};
    EXPECT_EQ(expected, s_Calls);

    s_Calls.clear();
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    expected = {"audio resumed", "nominal time step", "OnApplicationPause false"};
    EXPECT_EQ(expected, s_Calls);
}

TEST_F(PlayerPauseTest, QuitBeforeThePlayerSettingsExistDoesNothing)
{
    NotifyPlayerQuit();
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(PlayerPauseTest, CleanupPausesTellsTheScriptsStopsLoadingAndTearsDownInOrder)
{
    SetGameManager(kPlayerSettingsSlot, &m_PlayerSettings);
    static bool s_DroppedCleanedUp = false;
    s_DroppedCleanedUp = false;
    DroppedLoad* load = new DroppedLoad();
    load->SetCoroutineCallback([](Object*, void*) { Record("resumed"); }, nullptr, nullptr,
                               [](void*) { s_DroppedCleanedUp = true; });
    GetPreloadManager().AddToQueue(load);
    load->Release();

    PlayerCleanup();
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    const std::vector<std::string> expected = {"quit flag",
                                               "OnApplicationQuit",
                                               "video textures stopped",
                                               "network reset",
                                               "cursor reset",
                                               "preferences written",
                                               "touch table reset",
                                               "engine cleaned up",
                                               "persistent manager deleted",
                                               "hardware stats released"};
    EXPECT_EQ(expected, s_Calls);
    EXPECT_TRUE(s_DroppedCleanedUp);
}
