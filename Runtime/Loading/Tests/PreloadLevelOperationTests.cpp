#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Loading/BackgroundLoading.h"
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

namespace
{
// Where the writer puts the class ID of the object table's n-th entry (from 0): after the 20-byte
// header, the version string "4.3.1f1", the target platform, the type-tree word, the long-path-ID
// flag and the object count come entries of 20 bytes, each with its class ID at 16.
size_t ClassIDOffset(size_t entry)
{
    return 20 + 8 + 4 * 4 + 20 * entry + 16;
}

void SetStoredClassID(std::vector<UInt8>& bytes, size_t entry, UInt16 classID)
{
    bytes[ClassIDOffset(entry)] = UInt8(classID & 0xFF);
    bytes[ClassIDOffset(entry) + 1] = UInt8(classID >> 8);
}

// Queues the level's main data and lets the preload manager finish it in one update.
bool LoadsMainDataAtOnce(const std::string& path)
{
    PreloadLevelOperation* load = QueueLevelLoad(path, "", 0, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    const bool done = load->IsDone();
    load->Release();
    return done;
}

UInt16 StoredClassID(const std::vector<UInt8>& bytes, size_t entry)
{
    return UInt16(bytes[ClassIDOffset(entry)] | bytes[ClassIDOffset(entry) + 1] << 8);
}
}  // namespace

TEST_F(PreloadLevelOperationTest, AnObjectOfAClassThisProgramCannotMakeIsReportedAndTheLevelSaysItWentWithoutIt)
{
    const std::string path = PathOf("level1");
    TestAsset* kept = MakeAsset(path, 1, 11);
    TestAsset* lost = MakeAsset(path, 2, 22);
    kept->m_Other = PPtr<Object>(lost);
    ASSERT_TRUE(WriteToDisk(path, {kept, lost}));
    UnloadAllObjects();
    std::vector<UInt8> bytes = ReadBytes(path);
    ASSERT_EQ(TestAsset::kClassID, StoredClassID(bytes, 1));
    SetStoredClassID(bytes, 1, 68);
    WriteBytes(path, bytes);

    LogCapture log;
    PreloadLevelOperation* load = QueueLevelLoad(path, "", 0, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    ASSERT_TRUE(load->IsDone());
    EXPECT_FALSE(load->HasFailed());
    load->Release();

    // Once for the object, though a reference reaches it too.
    EXPECT_EQ(1, log.Count("The object with path ID 2 in '" + path +
                           "' was not loaded: class 68 has no native class in this program."))
        << log.AllText();
    EXPECT_EQ(1, log.Count("Level 0 ('" + path + "') was loaded without 1 of its objects, each reported above."))
        << log.AllText();
    EXPECT_EQ(2u, log.Entries().size()) << log.AllText();
    const std::vector<TestAsset*> assets = LiveAssets();
    ASSERT_EQ(1u, assets.size());
    EXPECT_EQ(11, assets[0]->m_Value);
}

// Runs of one class, known and unknown, in turn: each object of an unknown class is reported with
// its own class, and every other object is loaded.
TEST_F(PreloadLevelOperationTest, EveryObjectOfAnUnknownClassIsReportedWhateverRunItStandsIn)
{
    const std::string path = PathOf("level1");
    const std::vector<UInt16> stored = {TestAsset::kClassID, 68, 68, TestAsset::kClassID, 69, 68};
    std::vector<Object*> assets;
    for (size_t i = 0; i < stored.size(); ++i)
        assets.push_back(MakeAsset(path, int(i) + 1, int(i) + 1));
    ASSERT_TRUE(WriteToDisk(path, assets));
    UnloadAllObjects();
    std::vector<UInt8> bytes = ReadBytes(path);
    for (size_t i = 0; i < stored.size(); ++i)
        SetStoredClassID(bytes, i, stored[i]);
    WriteBytes(path, bytes);

    LogCapture log;
    EXPECT_TRUE(LoadsMainDataAtOnce(path));

    std::vector<int> keptValues;
    for (size_t i = 0; i < stored.size(); ++i)
    {
        const std::string message = "The object with path ID " + std::to_string(i + 1) + " in '" + path +
                                    "' was not loaded: class " + std::to_string(stored[i]) +
                                    " has no native class in this program.";
        const bool known = stored[i] == TestAsset::kClassID;
        EXPECT_EQ(known ? 0 : 1, log.Count(message)) << i << log.AllText();
        if (known)
            keptValues.push_back(int(i) + 1);
    }
    EXPECT_EQ(1, log.Count("Level 0 ('" + path + "') was loaded without 4 of its objects, each reported above."))
        << log.AllText();
    std::vector<int> liveValues;
    for (const TestAsset* asset : LiveAssets())
        liveValues.push_back(asset->m_Value);
    std::sort(liveValues.begin(), liveValues.end());
    EXPECT_EQ(keptValues, liveValues);
}

TEST_F(PreloadLevelOperationTest, AReferenceToAnObjectOfAnotherClassIsReportedWithBothClasses)
{
    const std::string path = PathOf("level1");
    TestAssetUser* user = Make<TestAssetUser>(path, 1);
    TestAsset* asset = MakeAsset(path, 2, 22);
    user->m_Asset = PPtr<TestAsset>(asset);
    ASSERT_TRUE(WriteToDisk(path, {user, asset}));
    UnloadAllObjects();
    // The asset's entry names the user's class: the first user's reference now finds a class it
    // cannot hold (the asset's bytes, read as a user's, are reported on their own).
    std::vector<UInt8> bytes = ReadBytes(path);
    ASSERT_EQ(TestAsset::kClassID, StoredClassID(bytes, 1));
    SetStoredClassID(bytes, 1, TestAssetUser::kClassID);
    WriteBytes(path, bytes);

    LogCapture log;
    PreloadLevelOperation* load = QueueLevelLoad(path, "", 0, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    ASSERT_TRUE(load->IsDone());
    load->Release();

    EXPECT_EQ(1, log.Count("The object with path ID 2 in '" + path +
                           "' is stored as class 233 (TestAssetUser), which a reference to it cannot hold. A "
                           "reference to it expects class 230 (TestAsset)."))
        << log.AllText();
    EXPECT_EQ(1, log.Count("Level 0 ('" + path + "') was loaded without 1 of its objects, each reported above."))
        << log.AllText();
}

TEST_F(PreloadLevelOperationTest, ALevelWhoseObjectsAllLoadSaysNothingMore)
{
    const std::string path = PathOf("level1");
    TestAssetUser* user = Make<TestAssetUser>(path, 1);
    user->m_Asset = PPtr<TestAsset>(MakeAsset(path, 2, 22));
    ASSERT_TRUE(WriteToDisk(path, {user, user->m_Asset.Get()}));
    UnloadAllObjects();

    LogCapture log;
    PreloadLevelOperation* load = QueueLevelLoad(path, "", 0, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    ASSERT_TRUE(load->IsDone());
    load->Release();
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

namespace
{
double s_FrameClock = 0.0;

// A level whose shared-assets file the loading thread reads and the main thread integrates within
// its budget, frame by frame as the headless player runs them: the frame's loading step, then the
// wait for the loading thread's own work. The engine's clock is the frame clock when virtual, else
// real time. Returns the frame at which the load is done.
int FrameOfArrival(const std::string& level, bool virtualClock)
{
    s_FrameClock = 0.0;
    SetElapsedRealtimeSource(virtualClock ? RealtimeSource([] { return s_FrameClock; }) : nullptr);
    PreloadLevelOperation* load = QueueLevelLoad(level, level + ".assets", 0, PreloadLevelOperation::kMainData, false);
    int frame = 0;
    while (!load->IsDone() && frame < 2000)
    {
        ++frame;
        s_FrameClock += 1.0 / 60.0;
        GetPreloadManager().UpdatePreloadingPerFrame();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (IsBackgroundLoadingBusy() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(load->IsDone()) << level;
    load->Release();
    SetElapsedRealtimeSource(nullptr);
    return frame;
}
}  // namespace

TEST_F(PreloadLevelOperationTest, OnAVirtualClockALevelArrivesAtTheSameFrameHoweverSlowlyTheMainThreadAwakensIt)
{
    constexpr int kSharedAssets = 60;
    const char* const names[] = {"virtualQuick", "virtualSlow", "realQuick", "realSlow"};
    for (const char* name : names)
    {
        const std::string level = PathOf(name);
        std::vector<Object*> shared;
        for (int pathID = 1; pathID <= kSharedAssets; ++pathID)
            shared.push_back(MakeAsset(level + ".assets", pathID, pathID));
        ASSERT_TRUE(WriteToDisk(level + ".assets", shared));
        ASSERT_TRUE(WriteToDisk(level, {MakeAsset(level, 1, 0)}));
        UnloadAllObjects();
    }
    // Each awakening takes 2 ms: together twelve times the 10 ms a frame's integration may take.
    auto slowAwakening = [](Object*, int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };

    const int virtualQuick = FrameOfArrival(PathOf("virtualQuick"), true);
    TestObjectHooks::onLoaded = slowAwakening;
    const int virtualSlow = FrameOfArrival(PathOf("virtualSlow"), true);
    EXPECT_EQ(virtualQuick, virtualSlow);

    // In real time (windowed) the budget holds: the slow awakenings spread over more frames.
    TestObjectHooks::onLoaded = nullptr;
    const int realQuick = FrameOfArrival(PathOf("realQuick"), false);
    TestObjectHooks::onLoaded = slowAwakening;
    const int realSlow = FrameOfArrival(PathOf("realSlow"), false);
    EXPECT_GE(realSlow, realQuick + 10);
    EXPECT_EQ(4u * (kSharedAssets + 1), LiveAssets().size());
}
