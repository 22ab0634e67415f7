#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerInit.h"
#include "Testing/TempFolder.h"

namespace
{
// The object model with no file loaded: every manager read finds nothing.
class PlayerInitTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // The process's start-up callbacks make them; tests do not run those.
        InitializeConversionTables();
    }
    void TearDown() override
    {
        GetEngineServices() = EngineServices();
        DeletePersistentManager();
        CleanupConversionTables();
        ClearBaseFolder();
        DestroyMessageRegistry();
        ObjectModelTest::TearDown();
    }

    void WriteMainData()
    {
        FILE* file = std::fopen((m_Folder / "mainData").c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fclose(file);
    }

    TempFolder m_Folder{"player-init"};
};
}

TEST_F(PlayerInitTest, WithoutMainDataTheStartStopsBeforeAnythingIsCreated)
{
    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/app"));
    EXPECT_EQ(std::vector<std::string>{"No mainData file was found, quitting player!\n"}, log.Messages());
    EXPECT_TRUE(GetBaseFolder().empty());
    EXPECT_EQ(nullptr, ClassRegistry::FindClass(0));
    EXPECT_EQ(nullptr, GetPersistentManager());
}

TEST_F(PlayerInitTest, AFolderNamedMainDataIsNotMainData)
{
    ASSERT_EQ(0, mkdir((m_Folder / "mainData").c_str(), 0700));
    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/app"));
    EXPECT_EQ(1, log.Count("No mainData file was found, quitting player!"));
    rmdir((m_Folder / "mainData").c_str());
}

TEST_F(PlayerInitTest, UnreadableFirstManagersStopTheStartWithTheSlotAndPosition)
{
    WriteMainData();
    static int s_Created = 0;
    s_Created = 0;
    GetEngineServices().createRenderTexturePool = [] { s_Created |= 1; };
    GetEngineServices().createScreenManager = [] { s_Created |= 2; };
    GetEngineServices().createGUIEventDispatcher = [] { s_Created |= 4; };
    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.Path(), "/app"));
    // An empty file is no serialized file: the persistent manager says so, then the start stops.
    const std::vector<std::string> expected = {
        "Failed to read file '" + m_Folder / "mainData' because it is corrupted.",
        "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0\n"};
    EXPECT_EQ(expected, log.Messages());
    // The engine itself was initialised before the managers were read.
    EXPECT_EQ(m_Folder.Path(), GetBaseFolder());
    EXPECT_NE(nullptr, GetPersistentManager());
    EXPECT_NE(nullptr, ClassRegistry::FindClass(0));
    EXPECT_EQ(7, s_Created);
}

TEST_F(PlayerInitTest, EngineGraphicsStartOnceAndAnUnsupportedGpuStopsTheStart)
{
    static int s_Started = 0;
    s_Started = 0;
    CallbackArray::Callback started = [] { ++s_Started; };
    GetGlobalCallbacks()[kEngineStartedCallbacks].Register(started);
    GetEngineServices().gpuUnsupportedReason = [] { return std::string("no fragment shaders"); };
    ASSERT_TRUE(InitializeEngine());
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    const std::vector<std::string> expected = {"Initialize engine version: 4.3.1f1 (6e5f3a9c1b27)\n",
                                               "PlayerInitEngineGraphics: GPU not supported; no fragment shaders\n"};
    EXPECT_EQ(expected, log.Messages());
    EXPECT_EQ(1, s_Started);
    EXPECT_EQ(76u, GetBuiltinResourceManager().GetEntries().size());
    EXPECT_NE(nullptr, GetJobScheduler());
    GetGlobalCallbacks()[kEngineStartedCallbacks].Unregister(started);
    DestroyJobScheduler();
}

TEST(RuntimeLifeCycleTest, InitialiseAndCleanUpRunOnceEachInTheirOrder)
{
    EXPECT_EXIT(
        {
            static std::string s_Calls;
            RegisterInitCleanup(5, [] { s_Calls += "init5 "; }, [] { s_Calls += "cleanup5 "; });
            RegisterInitCleanup(1, [] { s_Calls += "init1 "; }, [] { s_Calls += "cleanup1 "; });
            RuntimeInitialize();
            RuntimeInitialize();
            const bool initialised = IsRuntimeInitialized();
            RuntimeCleanup();
            RuntimeCleanup();
            const bool ok = initialised && !IsRuntimeInitialized() &&
                            s_Calls == "init1 init5 cleanup5 cleanup1 ";
            std::fprintf(stderr, "%s", s_Calls.c_str());
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
