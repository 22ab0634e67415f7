#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Objects/GameManagerTable.h"

namespace
{
class PreloadLevelOperationTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        InitializeGameManagerTable();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        LoadingTest::TearDown();
    }

    static std::vector<TestAsset*> LiveAssets()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(TestAsset::kClassID, &objects, true);
        std::vector<TestAsset*> assets;
        for (Object* object : objects)
            assets.push_back(static_cast<TestAsset*>(object));
        return assets;
    }
};
}

TEST_F(PreloadLevelOperationTest, MainDataIsReadOnTheLoadingThreadAndAwakenedAsRunTimeObjects)
{
    const std::string path = PathOf("mainData");
    ASSERT_TRUE(WriteToDisk(path, {MakeAsset(path, 1, 11), MakeAsset(path, 2, 22)}));
    UnloadAllObjects();
    ASSERT_TRUE(LiveAssets().empty());

    PreloadLevelOperation* load = QueueLevelLoad(path, "", 0, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->HasFailed());
    EXPECT_EQ(0, load->GetLevelIndex());
    EXPECT_FLOAT_EQ(1.0f, load->GetProgress());
    load->Release();

    const std::vector<TestAsset*> assets = LiveAssets();
    ASSERT_EQ(2u, assets.size());
    for (TestAsset* asset : assets)
    {
        SCOPED_TRACE(asset->m_Value);
        // A level is loaded as a whole: its objects are run-time objects, not stored ones.
        EXPECT_FALSE(asset->IsPersistent());
        EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, asset->m_LoadedModes);
    }
}

TEST_F(PreloadLevelOperationTest, ALevelFileThatCannotBeOpenedIsReportedAndTheLoadFails)
{
    const std::string path = PathOf("missingLevel");
    LogCapture log;
    PreloadLevelOperation* load = QueueLevelLoad(path, "", 0, PreloadLevelOperation::kMainData, false);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->HasFailed());
    EXPECT_EQ(1, log.Count("The level file '" + path + "' could not be opened; the level was not loaded."));
    EXPECT_EQ(1u, log.Entries().size());
    load->Release();
}

TEST_F(PreloadLevelOperationTest, ADoneOperationIsFinishedWithoutBeingQueued)
{
    PreloadLevelOperation* done = PreloadLevelOperation::CreateDone();
    EXPECT_TRUE(done->IsDone());
    EXPECT_FLOAT_EQ(1.0f, done->GetProgress());
    EXPECT_FALSE(done->NeedsMainThreadIntegration());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    done->Release();
}
