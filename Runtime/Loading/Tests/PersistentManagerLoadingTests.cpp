#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Loading/LoadingProgress.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
// A file of assets with path IDs 1..count (values equal to the path ID), a manager at path ID
// count + 1, and the instance IDs of all of them.
class ThreadedLoadingTest : public LoadingTest
{
protected:
    void WriteFileOf(int count)
    {
        m_Path = PathOf("threaded.assets");
        std::vector<Object*> objects;
        for (int pathID = 1; pathID <= count; ++pathID)
            objects.push_back(MakeAsset(m_Path, pathID, pathID));
        objects.push_back(Make<TestManager>(m_Path, count + 1));
        ASSERT_TRUE(WriteToDisk(m_Path, objects));
        for (Object* object : objects)
            m_IDs.push_back(object->GetInstanceID());
        UnloadAllObjects();
    }

    // Runs the body on a thread of its own, as the loading thread would.
    template <class Body>
    static std::thread OnLoadingThread(Body body)
    {
        return std::thread(body);
    }

    static TestAsset* Registered(int instanceID) { return dynamic_cast<TestAsset*>(Object::IDToPointer(instanceID)); }

    // Holds up the loading-thread read of one object: started is signalled once it has been
    // read, and its read ends only when finish is signalled.
    static void HoldUpReadOf(int instanceID, Semaphore& started, Semaphore& finish)
    {
        static Semaphore* s_Started;
        static Semaphore* s_Finish;
        static int s_SlowID;
        s_Started = &started;
        s_Finish = &finish;
        s_SlowID = instanceID;
        TestObjectHooks::onLoadedOnWorkerThread = [](Object* object) {
            if (object->GetInstanceID() != s_SlowID)
                return;
            s_Started->Signal();
            s_Finish->WaitForSignal();
        };
    }

    std::string m_Path;
    std::vector<int> m_IDs;
};

std::vector<int> s_AwakeOrder;
void RecordAwake(Object* object, int)
{
    s_AwakeOrder.push_back(object->GetInstanceID());
}
}  // namespace

TEST_F(ThreadedLoadingTest, LoadsOnDemandOnTheMainThread)
{
    WriteFileOf(3);
    TestAsset* asset = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(m_IDs[1]));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(2, asset->m_Value);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_EQ(std::vector<int>{kLoadedOnMainThread}, asset->m_LoadedModes);
    EXPECT_EQ(asset, Object::IDToPointer(m_IDs[1]));
    // Already in memory: the same object, not read again.
    EXPECT_EQ(asset, Manager().LoadObjectNow(m_IDs[1]));
    EXPECT_EQ(1u, asset->m_LoadedModes.size());
    EXPECT_EQ(nullptr, Manager().LoadObjectNow(123456));
}

TEST_F(ThreadedLoadingTest, ReadsWithoutAwakeningForTools)
{
    WriteFileOf(3);
    TestAsset* asset = dynamic_cast<TestAsset*>(Manager().ReadObjectWithoutAwakening(m_IDs[1]));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(2, asset->m_Value);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_TRUE(asset->m_LoadedModes.empty());
    EXPECT_EQ(asset, Object::IDToPointer(m_IDs[1]));
    // In memory now: neither way reads or awakens it again.
    EXPECT_EQ(asset, Manager().ReadObjectWithoutAwakening(m_IDs[1]));
    EXPECT_EQ(asset, Manager().LoadObjectNow(m_IDs[1]));
    EXPECT_TRUE(asset->m_LoadedModes.empty());
    EXPECT_EQ(nullptr, Manager().ReadObjectWithoutAwakening(123456));
}

TEST_F(ThreadedLoadingTest, ThreadLoadedObjectsStayHiddenUntilIntegrated)
{
    WriteFileOf(3);
    Object* parked = nullptr;
    OnLoadingThread([&] {
        parked = Manager().LoadObjectThreaded(m_IDs[0]);
        // A second request returns the parked object without reading again.
        EXPECT_EQ(parked, Manager().LoadObjectThreaded(m_IDs[0]));
    }).join();
    ASSERT_NE(nullptr, parked);
    TestAsset* asset = static_cast<TestAsset*>(parked);
    EXPECT_EQ(1, asset->m_WorkerLoadedCount);
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[0]));
    EXPECT_TRUE(Manager().HasObjectsToIntegrate());
    EXPECT_TRUE(Manager().CanLoadObject(m_IDs[0]));

    // Asking for it on the main thread integrates it at once.
    EXPECT_EQ(parked, ReadObjectByInstanceId(m_IDs[0]));
    EXPECT_EQ(parked, Object::IDToPointer(m_IDs[0]));
    EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, asset->m_LoadedModes);
    EXPECT_FALSE(Manager().HasObjectsToIntegrate());
}

TEST(LoadProgressTest, AdvancingStaysWithinNothingDoneAndTheTotal)
{
    struct Case
    {
        int total;
        std::vector<int> counts;
        int done;
        float output;
    };
    const Case cases[] = {
        {4, {3}, 3, 0.675f},
        {4, {3, 5}, 4, 0.9f},      // never past the total
        {4, {2, -3}, 2, 0.45f},    // never back
        {4, {-1}, 0, 0.0f},
        {0, {0}, 0, 1.0f},         // nothing to load is all loaded
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.total);
        float output = -1;
        LoadProgress progress;
        progress.output = &output;
        progress.scale = 0.9f;
        progress.total = c.total;
        for (int count : c.counts)
            progress.Advance(count);
        EXPECT_EQ(c.done, progress.done);
        EXPECT_FLOAT_EQ(c.output, output);
    }
}

TEST_F(ThreadedLoadingTest, BatchesReadOnlyWhatIsNeitherAliveNorParked)
{
    WriteFileOf(6);
    ASSERT_NE(nullptr, ReadObjectByInstanceId(m_IDs[0]));
    float output = 0;
    LoadProgress progress;
    progress.output = &output;
    progress.scale = 0.9f;
    progress.total = 6;
    OnLoadingThread([&] {
        Manager().LoadObjectThreaded(m_IDs[1]);
        const int batch[] = {m_IDs[0], m_IDs[1], m_IDs[2], 0, m_IDs[3], m_IDs[3]};
        Manager().LoadObjectListThreaded(batch, 6, &progress);
    }).join();
    EXPECT_EQ(6, progress.done);
    EXPECT_FLOAT_EQ(0.9f, output);
    LoadAwakeQueue queue(kMemTempAlloc);
    Manager().MoveThreadLoadedObjectsToQueue(queue);
    // The single read, then the two new IDs of the batch (the repeated one read once).
    ASSERT_EQ(3u, queue.Size(1));
    EXPECT_EQ(m_IDs[1], queue.At(1, 0).instanceID);
    EXPECT_EQ(m_IDs[2], queue.At(1, 1).instanceID);
    EXPECT_EQ(m_IDs[3], queue.At(1, 2).instanceID);
    Manager().RegisterThreadLoadedQueue(queue);
    Manager().AwakeThreadLoadedQueue(queue);
    EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, Registered(m_IDs[3])->m_LoadedModes);
}

TEST_F(ThreadedLoadingTest, IntegratesOnlyWhileTheLoadingThreadWaits)
{
    WriteFileOf(20);
    std::atomic<bool> loaded{false};
    std::thread loader = OnLoadingThread([&] {
        std::vector<int> ids;
        EXPECT_TRUE(Manager().LoadWholeFileThreaded(m_Path, nullptr, ids, false, nullptr));
        EXPECT_EQ(m_IDs, ids);
        loaded = true;
        while (loaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Manager().WaitUntilIntegrated();
    });
    while (!loaded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Ready records, but nobody waits for them: nothing is integrated.
    Manager().IntegrateThreadLoadedObjects(1.0);
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[0]));
    loaded = false;

    // The main thread needs neither the main lock (held here by another thread) nor to block.
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        Manager().Lock();
        holding = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Manager().Unlock();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (Manager().HasObjectsToIntegrate())
        Manager().IntegrateThreadLoadedObjects(0.05);
    release = true;
    holder.join();
    loader.join();
    for (size_t i = 0; i < m_IDs.size(); ++i)
    {
        Object* object = Object::IDToPointer(m_IDs[i]);
        ASSERT_NE(nullptr, object);
        EXPECT_TRUE(object->IsPersistent());
    }
    EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, Registered(m_IDs[4])->m_LoadedModes);
}

TEST_F(ThreadedLoadingTest, IntegrationKeepsToItsBudget)
{
    WriteFileOf(100);
    // Each integration takes at least a millisecond.
    TestObjectHooks::onLoaded = [](Object*, int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    std::thread loader = OnLoadingThread([&] {
        Manager().LoadObjectListThreaded(m_IDs.data(), 100, nullptr);
        Manager().WaitUntilIntegrated();
    });
    std::vector<size_t> perCall;
    size_t integrated = 0;
    while (integrated < 100)
    {
        Manager().IntegrateThreadLoadedObjects(0.002);
        size_t now = 0;
        for (int i = 0; i < 100; ++i)
            now += Object::IDToPointer(m_IDs[i]) != nullptr;
        if (now != integrated)
            perCall.push_back(now - integrated);
        integrated = now;
    }
    loader.join();
    EXPECT_GT(perCall.size(), 30u);
    for (size_t count : perCall)
    {
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, 3u);
    }
}

TEST_F(ThreadedLoadingTest, IntegrationStallsOnARecordStillBeingRead)
{
    WriteFileOf(2);
    Semaphore readStarted;
    Semaphore finishRead;
    // Only the second object's read is held up.
    HoldUpReadOf(m_IDs[1], readStarted, finishRead);
    std::thread waiter = OnLoadingThread([&] {
        Manager().LoadObjectThreaded(m_IDs[0]);
        Manager().WaitUntilIntegrated();
    });
    while (!Manager().HasObjectsToIntegrate())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread slowReader = OnLoadingThread([&] { Manager().LoadObjectThreaded(m_IDs[1]); });
    readStarted.WaitForSignal();
    // Wait until the waiter has raised its flag, then integrate: the second record is not done.
    LogCapture log;
    while (Object::IDToPointer(m_IDs[0]) == nullptr)
        Manager().IntegrateThreadLoadedObjects(1.0);
    EXPECT_TRUE(log.Contains("Stalling Integration because ThreadAwake for object is not completed"));
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[1]));
    finishRead.Signal();
    slowReader.join();
    while (Manager().HasObjectsToIntegrate())
        Manager().IntegrateThreadLoadedObjects(1.0);
    waiter.join();
    EXPECT_NE(nullptr, Object::IDToPointer(m_IDs[1]));
}

// Handing every record over at once leaves one still being read for a later call.
TEST_F(ThreadedLoadingTest, IntegratingAllKeepsARecordStillBeingRead)
{
    WriteFileOf(2);
    Semaphore readStarted;
    Semaphore finishRead;
    HoldUpReadOf(m_IDs[1], readStarted, finishRead);
    Manager().LoadObjectThreaded(m_IDs[0]);
    std::thread slowReader = OnLoadingThread([&] { Manager().LoadObjectThreaded(m_IDs[1]); });
    readStarted.WaitForSignal();
    Manager().IntegrateAllThreadLoadedObjects();
    ASSERT_NE(nullptr, Registered(m_IDs[0]));
    EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, Registered(m_IDs[0])->m_LoadedModes);
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[1]));
    finishRead.Signal();
    slowReader.join();
    EXPECT_TRUE(Manager().HasObjectsToIntegrate());
    Manager().IntegrateAllThreadLoadedObjects();
    ASSERT_NE(nullptr, Registered(m_IDs[1]));
    EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, Registered(m_IDs[1])->m_LoadedModes);
    EXPECT_EQ(std::vector<int>{kLoadedOnLoadingThread}, Registered(m_IDs[0])->m_LoadedModes) << "handed over once";
    EXPECT_FALSE(Manager().HasObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, WholeFileWithPreallocatedIDs)
{
    WriteFileOf(5);
    Manager().GetRemapper().ReserveLowInstanceIds();
    const int highest = Manager().GetRemapper().GetHighestInstanceId();
    ASSERT_EQ(10000, highest);
    const std::vector<SInt32> pathIDs = {1, 5, 3};
    std::vector<int> ids;
    float output = -1;
    LoadProgress progress;
    progress.output = &output;
    progress.total = 3;
    OnLoadingThread([&] { EXPECT_TRUE(Manager().LoadWholeFileThreaded(m_Path, &pathIDs, ids, true, &progress)); })
        .join();
    EXPECT_EQ((std::vector<int>{10004, 10012, 10008}), ids);
    EXPECT_EQ(10012, Manager().GetRemapper().GetHighestInstanceId());
    EXPECT_FLOAT_EQ(1.0f, output);
    Manager().IntegrateAllThreadLoadedObjects();
    for (size_t k = 0; k < ids.size(); ++k)
    {
        TestAsset* asset = Registered(ids[k]);
        ASSERT_NE(nullptr, asset);
        EXPECT_EQ(pathIDs[k], asset->m_Value);
        EXPECT_FALSE(asset->IsPersistent());
        SerializedObjectKey key;
        EXPECT_FALSE(Manager().GetRemapper().InstanceIdToKey(ids[k], key));
    }
    // The stored IDs of the same objects are untouched by the run.
    EXPECT_EQ(m_IDs[0], Manager().InstanceIdForPathAndPathId(m_Path, 1));
    std::vector<int> none;
    LogCapture log;
    EXPECT_FALSE(Manager().LoadWholeFileThreaded(PathOf("missing"), nullptr, none, true, nullptr));
}

TEST_F(ThreadedLoadingTest, IntegratingAllAwakensByKind)
{
    WriteFileOf(3);
    s_AwakeOrder.clear();
    TestObjectHooks::onLoaded = &RecordAwake;
    OnLoadingThread([&] {
        std::vector<int> ids;
        Manager().LoadWholeFileThreaded(m_Path, nullptr, ids, false, nullptr);
    }).join();
    Manager().IntegrateAllThreadLoadedObjects();
    // The manager first, then the assets in ascending ID.
    EXPECT_EQ((std::vector<int>{m_IDs[3], m_IDs[0], m_IDs[1], m_IDs[2]}), s_AwakeOrder);
    EXPECT_FALSE(Manager().HasObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, ReloadsFromDisk)
{
    WriteFileOf(2);
    TestAsset* asset = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(m_IDs[0]));
    ASSERT_NE(nullptr, asset);
    asset->m_Value = 999;
    asset->m_Name = "changed";
    EXPECT_TRUE(Manager().ReloadFromDisk(asset));
    EXPECT_EQ(1, asset->m_Value);
    EXPECT_EQ("asset 1", asset->m_Name);
    EXPECT_EQ((std::vector<int>{kLoadedOnMainThread, kLoadedOnMainThread}), asset->m_LoadedModes);

    Object* runtime = CreateObjectFromClassId(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    {
        LogCapture log;
        EXPECT_FALSE(Manager().ReloadFromDisk(runtime));
        EXPECT_EQ(std::vector<std::string>{"Trying to reload asset from disk that is not stored on disk"},
                  log.Messages());
    }
    Manager().CloseFile(m_Path);
    LogCapture log;
    EXPECT_FALSE(Manager().ReloadFromDisk(asset));
    EXPECT_EQ(std::vector<std::string>{"Trying to reload asset but can't find object on disk"}, log.Messages());
}

TEST_F(ThreadedLoadingTest, UnpersistedObjectsCannotBeReadAgain)
{
    WriteFileOf(3);
    Object* removed = ReadObjectByInstanceId(m_IDs[0]);
    Object* kept = ReadObjectByInstanceId(m_IDs[1]);
    ASSERT_TRUE(removed && kept);
    // Destroying a stored object removes it from its file.
    DestroyAndDeleteObject(removed);
    EXPECT_FALSE(Manager().CanLoadObject(m_IDs[0]));
    EXPECT_FALSE(Manager().OpenFileByName(m_Path)->IsAvailable(1));
    EXPECT_EQ(nullptr, ReadObjectByInstanceId(m_IDs[0]));

    // Unloading only forgets the mapping: the file still holds the object under a new ID.
    Manager().MakeObjectUnpersistent(m_IDs[1], kUnpersistKeepInFile);
    EXPECT_FALSE(kept->IsPersistent());
    EXPECT_FALSE(Manager().CanLoadObject(m_IDs[1]));
    EXPECT_TRUE(Manager().OpenFileByName(m_Path)->IsAvailable(2));
    const int newID = Manager().InstanceIdForPathAndPathId(m_Path, 2);
    EXPECT_NE(m_IDs[1], newID);
    EXPECT_TRUE(Manager().CanLoadObject(newID));
    EXPECT_TRUE(Manager().CanLoadObject(m_IDs[2]));
}

namespace
{
// Whether every object of the test's file that is in memory was repaired when one was awakened.
std::vector<int> s_FileIDs;
bool s_AllRepairedAtEachAwakening = true;
void CheckOthersWereRepaired(Object*, int)
{
    for (int instanceID : s_FileIDs)
    {
        TestAsset* asset = dynamic_cast<TestAsset*>(Object::IDToPointer(instanceID));
        if (asset && asset->m_Life.empty())
            s_AllRepairedAtEachAwakening = false;
    }
}
}  // namespace

TEST_F(ThreadedLoadingTest, EveryLoadPathRepairsAnObjectBeforeAwakeningIt)
{
    WriteFileOf(5);
    const int checked = TestAsset::kConsistencyChecked;
    TestAsset* onMainThread = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(m_IDs[0]));
    ASSERT_NE(nullptr, onMainThread);
    EXPECT_EQ((std::vector<int>{checked, kLoadedOnMainThread}), onMainThread->m_Life);
    ASSERT_TRUE(Manager().ReloadFromDisk(onMainThread));
    EXPECT_EQ((std::vector<int>{checked, kLoadedOnMainThread, checked, kLoadedOnMainThread}), onMainThread->m_Life);

    OnLoadingThread([&] { Manager().LoadObjectThreaded(m_IDs[1]); }).join();
    TestAsset* integrated = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(m_IDs[1]));
    ASSERT_NE(nullptr, integrated);
    EXPECT_EQ((std::vector<int>{checked, kLoadedOnLoadingThread}), integrated->m_Life);

    // A queue of several is repaired as a whole before the first of it is awakened.
    s_FileIDs = {m_IDs[2], m_IDs[3], m_IDs[4]};
    s_AllRepairedAtEachAwakening = true;
    TestObjectHooks::onLoaded = &CheckOthersWereRepaired;
    OnLoadingThread([&] { Manager().LoadObjectListThreaded(s_FileIDs.data(), 3, nullptr); }).join();
    Manager().IntegrateAllThreadLoadedObjects();
    TestObjectHooks::onLoaded = nullptr;
    EXPECT_TRUE(s_AllRepairedAtEachAwakening);
    for (int instanceID : s_FileIDs)
    {
        ASSERT_NE(nullptr, Registered(instanceID));
        EXPECT_EQ((std::vector<int>{checked, kLoadedOnLoadingThread}), Registered(instanceID)->m_Life);
    }
}

// Many rounds of the hand-over between a loading thread that waits for integration and a main
// thread that integrates whenever it is woken: whatever the timing, every round ends with every
// object integrated and both threads done.
TEST_F(ThreadedLoadingTest, RoundsOfWaitingForIntegrationAllEnd)
{
    constexpr int kRounds = 100;
    WriteFileOf(12);
    std::vector<int> assets(m_IDs.begin(), m_IDs.end() - 1);
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        std::atomic<bool> done{false};
        std::thread loader = OnLoadingThread([&] {
            Manager().LoadObjectListThreaded(assets.data(), static_cast<int>(assets.size()), nullptr);
            Manager().WaitUntilIntegrated();
            done = true;
            GetMainThreadLoadingWake().Signal();
        });
        // As the player's main thread does: it waits only while nothing is left to integrate.
        while (!done)
        {
            Manager().IntegrateThreadLoadedObjects(round % 2 == 0 ? 0.0 : 1.0);
            if (!Manager().HasObjectsToIntegrate())
                GetMainThreadLoadingWake().WaitFor(0.02);
        }
        loader.join();
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        for (int instanceID : assets)
            ASSERT_NE(nullptr, Registered(instanceID)) << instanceID;
        UnloadAllObjects();
    }
}
