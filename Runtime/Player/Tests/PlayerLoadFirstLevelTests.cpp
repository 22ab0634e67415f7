/*
 * Writes three assets to a file named mainData, loads it through PlayerLoadFirstLevel and checks
 * that it has become level 0 with nothing left queued. The fixture sets up the manager table and
 * the base folder around the test and puts the process-wide loading state back afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Loading/LevelState.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
class PlayerLoadFirstLevelTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        InitializeGameManagerTable();
        SetBaseFolder(m_Folder.Path());
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        ClearBaseFolder();
        GetLevelState() = LevelState();
        LoadingTest::TearDown();
    }
};
}

TEST_F(PlayerLoadFirstLevelTest, MainDataBecomesTheFirstLevelBeforeTheCallReturns)
{
    const std::string path = PathOf("mainData");
    ASSERT_TRUE(WriteToDisk(path, {MakeAsset(path, 1, 7), MakeAsset(path, 2, 8), MakeAsset(path, 3, 9)}));
    // The objects just written are dropped from memory, so the three found at the end must have
    // come from the file.
    UnloadAllObjects();
    GetLevelState().currentLevelIndex = -1;
    DontDestroyOnLoad(nullptr);

    PlayerLoadFirstLevel();
    EXPECT_EQ(0, GetLoadedLevelIndex());
    EXPECT_TRUE(GetLevelState().keptObjects.empty());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    std::vector<Object*> assets;
    Object::FindObjectsOfType(TestAsset::kClassID, &assets, true);
    EXPECT_EQ(3u, assets.size());
}
