/*
 * Drives a PreloadManager with scripted operations and checks the order, the thread and the
 * lifetime of the work it does. An operation writes its run and integrate steps to a shared
 * journal, which a test then compares with an expected list. Atomic flags let a test hold an
 * operation inside its run, or keep back its integration, so that it can look at the manager in a
 * known state. A test that reads an operation after the manager may have finished with it takes
 * its own reference first. The coroutine tests add a live object model, because an owner can be
 * destroyed before its operation ends.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/Object.h"

namespace
{
// What the operations did, in the order they did it, from either thread.
struct Journal
{
    // Guards events, which the loading thread appends to while the test's thread may be reading.
    std::mutex mutex;
    std::vector<std::string> events;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    // Returns a copy made under the lock, so a test can compare it while the loading thread still
    // adds entries.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

class TestOperation : public PreloadManagerOperation
{
public:
    // The journal is held by reference and must outlive the operation. The same goes for the
    // deleted flag, if given, since the destructor writes to it.
    TestOperation(Journal& journal, std::string name, bool* deleted = nullptr)
        : m_Journal(journal), m_Name(std::move(name)), m_Deleted(deleted)
    {
    }

    void RunOnLoadingThread() override
    {
        // A Linux thread name takes at most 16 bytes with its terminator, so 32 are enough.
        char threadName[32] = {};
        pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
        m_LoadingThreadName = threadName;
        pthread_attr_t attributes;
        // Asks for the attributes of the running thread, so the real stack size is read back. On
        // success the attributes must be destroyed; on failure m_StackSize stays 0.
        if (pthread_getattr_np(pthread_self(), &attributes) == 0)
        {
            pthread_attr_getstacksize(&attributes, &m_StackSize);
            pthread_attr_destroy(&attributes);
        }
        m_RanOnMainThread = Thread::CurrentThreadIsMainThread();
        m_Journal.Add("run " + m_Name);
        // Set after the journal entry and the recorded fields, so a test that sees m_Running true
        // also finds "run ..." in the journal.
        m_Running.store(true);
        // Has no deadline: a test that sets m_Hold has to clear it again, or this run never ends.
        while (m_Hold.load())
            Thread::Sleep(0.001);
        // Without integration there is no later step, so the operation finishes here. Otherwise it
        // stays unfinished until IntegrateOnMainThread, which lets a test tell "read" from "done"
        // through IsDone.
        if (!m_NeedsIntegration)
        {
            SetProgress(1.0f);
            SetDone();
        }
    }
    void IntegrateOnMainThread() override
    {
        m_IntegratedOnMainThread = Thread::CurrentThreadIsMainThread();
        m_Journal.Add("integrate " + m_Name);
        SetProgress(1.0f);
        SetDone();
    }
    bool NeedsMainThreadIntegration() override { return m_NeedsIntegration; }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool GetAllowSceneActivation() override { return m_AllowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation.store(allow); }

    // Atomic because the test's thread and the loading thread use these three while an operation
    // is under way.
    std::atomic<bool> m_Hold{false};
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_AllowActivation{true};
    // These two are plain fields, so a test sets them before the loading thread can reach the
    // operation: before the first update, or while another operation holds the thread.
    bool m_NeedsIntegration = true;
    bool m_MustComplete = false;
    std::string m_LoadingThreadName;
    size_t m_StackSize = 0;
    // This and the next field start with the opposite of what the test expects, so an operation
    // that never ran cannot pass the check.
    bool m_RanOnMainThread = true;
    bool m_IntegratedOnMainThread = false;

protected:
    // Protected, so an operation ends through Release and not through a delete or a local
    // variable. The flag tells a test that the last reference is gone.
    ~TestOperation() override
    {
        if (m_Deleted)
            *m_Deleted = true;
    }

private:
    Journal& m_Journal;
    std::string m_Name;
    bool* m_Deleted;
};

// Waits for a flag raised by the loading thread, for at most 10 seconds, so a thread that never
// gets there fails the test instead of hanging it. ASSERT_TRUE leaves only this function, not the
// calling test.
void WaitUntil(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(flag.load());
}

class PreloadManagerTest : public testing::Test
{
protected:
    // Operations compare their thread with the main thread, so the test's thread is recorded
    // before the manager does anything.
    void SetUp() override { Thread::RecordMainThread(); }
    // Stops the thread while the journal and the fixture still exist, also when a test has left
    // early through a failed assertion.
    void TearDown() override { m_Manager.StopThread(); }

    // Queues an operation and drops the maker's reference: the queue keeps it alive.
    TestOperation* Queue(const std::string& name, int priority = 0)
    {
        TestOperation* operation = new TestOperation(m_Journal, name);
        operation->SetPriority(priority);
        m_Manager.AddToQueue(operation);
        operation->Release();
        // The pointer is borrowed: once the manager drops the operation it may dangle, so a caller
        // that needs it longer calls Retain before the manager gets to work.
        return operation;
    }

    // Declared before the manager and so destroyed after it, because queued operations refer to
    // the journal.
    Journal m_Journal;
    PreloadManager m_Manager;
};
}

TEST_F(PreloadManagerTest, HigherPriorityRunsFirstAndEqualPrioritiesKeepQueueOrder)
{
    TestOperation* blocker = Queue("blocker");
    // Set before the first update starts the thread, or the blocker could finish before the others
    // are queued.
    blocker->m_Hold.store(true);
    blocker->Retain();
    m_Manager.UpdatePreloading(false);
    WaitUntil(blocker->m_Running);
    // Queued while the thread is busy, so it chooses among all three.
    Queue("a", 0)->m_NeedsIntegration = false;
    Queue("b", 0)->m_NeedsIntegration = false;
    Queue("c", 1)->m_NeedsIntegration = false;
    blocker->m_Hold.store(false);
    m_Manager.WaitForAllAsyncOperationsToComplete();

    // "c" has priority 1 and overtakes "a" and "b", which share priority 0 and keep their queue
    // order. Only the blocker has an integrate entry, as the other three switched integration off.
    const std::vector<std::string> expected = {"run blocker", "integrate blocker", "run c", "run a", "run b"};
    EXPECT_EQ(expected, m_Journal.Events());
    EXPECT_TRUE(blocker->IsDone());
    // The manager has given up its reference, which leaves the one taken by Retain above.
    EXPECT_EQ(1, blocker->GetRefCount());
    blocker->Release();
}

TEST_F(PreloadManagerTest, OperationsRunOnTheNamedLoadingThreadAndIntegrateOnTheMainThread)
{
    TestOperation* operation = Queue("level");
    operation->Retain();
    // Queueing alone does not start the thread; the wait below does, and the thread stays once the
    // queue is empty.
    EXPECT_FALSE(m_Manager.IsThreadRunning());
    m_Manager.WaitForAllAsyncOperationsToComplete();

    EXPECT_TRUE(m_Manager.IsThreadRunning());
    EXPECT_EQ("OrvunPreload", operation->m_LoadingThreadName);
    // 524288 bytes are 512 KiB.
    EXPECT_EQ(524288u, operation->m_StackSize);
    EXPECT_FALSE(operation->m_RanOnMainThread);
    EXPECT_TRUE(operation->m_IntegratedOnMainThread);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    operation->Release();
}

TEST_F(PreloadManagerTest, IsLoadingOrQueuedWhileTheThreadRunsWithAnEmptyQueue)
{
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    TestOperation* operation = Queue("busy");
    operation->m_Hold.store(true);
    // A queued operation counts even though no thread has been started yet.
    EXPECT_TRUE(m_Manager.IsLoadingOrQueued());
    m_Manager.UpdatePreloading(false);
    WaitUntil(operation->m_Running);
    // The one operation is now inside its run and held there, so the answer has to come from the
    // work in progress and not from the queue.
    EXPECT_TRUE(m_Manager.IsLoadingOrQueued());
    operation->m_Hold.store(false);
    m_Manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, TheLoadingThreadWorksOnlyWhileItReadsAnOperationWithoutWaitingForTheMainThread)
{
    TestOperation* operation = Queue("level");
    operation->Retain();
    operation->m_Hold.store(true);
    // Refused before the thread starts, so that the operation, once read, stays waiting for its
    // integration.
    operation->SetAllowSceneActivation(false);
    EXPECT_FALSE(m_Manager.IsLoadingThreadWorking()) << "queued, the thread starts at the next step";
    m_Manager.UpdatePreloading(false);
    WaitUntil(operation->m_Running);
    EXPECT_TRUE(m_Manager.IsLoadingThreadWorking());
    // The operation is still held in its run here; the flag alone turns the answer to false, and
    // clearing it would turn it back.
    m_Manager.SetWaitingForMainThread(true);
    EXPECT_FALSE(m_Manager.IsLoadingThreadWorking()) << "waiting for what the main thread does";
    m_Manager.SetWaitingForMainThread(false);
    operation->m_Hold.store(false);
    // Read, it waits for its integration, which waits for the scene's activation.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The end of the read raises no flag a test could wait for, so the manager is polled against a
    // deadline.
    while (m_Manager.IsLoadingThreadWorking())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // No update has run since the read and activation is still refused, so the integration cannot
    // have happened yet.
    EXPECT_EQ(std::vector<std::string>{"run level"}, m_Journal.Events());
    EXPECT_TRUE(m_Manager.IsLoadingOrQueued());
    operation->SetAllowSceneActivation(true);
    m_Manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(m_Manager.IsLoadingThreadWorking());
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(PreloadManagerTest, IntegrationWaitsForSceneActivation)
{
    TestOperation* operation = Queue("level");
    operation->Retain();
    operation->SetAllowSceneActivation(false);
    // A probe: it needs no integration, so it would appear in the journal as soon as the loading
    // thread moved on.
    TestOperation* next = Queue("next");
    next->m_NeedsIntegration = false;

    m_Manager.UpdatePreloading(false);
    WaitUntil(operation->m_Running);
    // 20 updates with 5 ms between them give the manager about 100 ms in which a wrong integration
    // or a run of "next" would show.
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Manager.UpdatePreloading(false);
        Thread::Sleep(0.005);
    }
    // The loading thread is held at the hand-over: the next operation has not run.
    EXPECT_EQ(std::vector<std::string>{"run level"}, m_Journal.Events());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(m_Manager.IsLoadingOrQueued());

    operation->SetAllowSceneActivation(true);
    m_Manager.WaitForAllAsyncOperationsToComplete();
    // "run next" comes after "integrate level": the thread takes up the next operation only once
    // the pending one is integrated.
    const std::vector<std::string> expected = {"run level", "integrate level", "run next"};
    EXPECT_EQ(expected, m_Journal.Events());
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(PreloadManagerTest, StopThreadForcesAPendingIntegrationAndDropsTheQueue)
{
    TestOperation* waiting = Queue("waiting");
    waiting->Retain();
    // Activation is never allowed in this test, so the "integrate waiting" entry expected below
    // can only come from the forced integration.
    waiting->SetAllowSceneActivation(false);
    m_Manager.UpdatePreloading(false);
    WaitUntil(waiting->m_Running);

    bool droppedDeleted = false;
    TestOperation* dropped = new TestOperation(m_Journal, "dropped", &droppedDeleted);
    m_Manager.AddToQueue(dropped);
    // Leaves the queue with the only reference, so droppedDeleted turns true just when the manager
    // lets go of the operation.
    dropped->Release();
    // The thread looks for its next operation only after the pending one was integrated, which
    // the stop forces after it raised the quit flag: the dropped one is never run.

    m_Manager.StopThread();
    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    EXPECT_TRUE(droppedDeleted);
    const std::vector<std::string> expected = {"run waiting", "integrate waiting"};
    EXPECT_EQ(expected, m_Journal.Events());
    waiting->Release();
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameMakesTheFrameWaitForTheWholeQueue)
{
    TestOperation* first = Queue("first");
    first->Retain();
    TestOperation* urgent = Queue("urgent");
    urgent->Retain();
    // Only the second operation is urgent, yet the first one must be done as well after a single
    // frame.
    urgent->m_MustComplete = true;

    // One call has to do all the work: starting the thread, both runs and both integrations.
    m_Manager.UpdatePreloadingPerFrame();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    first->Release();
    urgent->Release();
}

TEST_F(PreloadManagerTest, LockPreloadingKeepsTheLoadingThreadOut)
{
    // Locked before the update that starts the thread, so the thread cannot slip in and take the
    // operation first.
    m_Manager.LockPreloading();
    TestOperation* operation = Queue("later");
    operation->m_NeedsIntegration = false;
    operation->Retain();
    m_Manager.UpdatePreloading(false);
    // Gives the loading thread 50 ms in which it would have run the operation if the lock did not
    // hold it back.
    Thread::Sleep(0.05);
    EXPECT_FALSE(operation->m_Running.load());
    // Has to come before the wait, since the operation cannot run while the lock is held.
    m_Manager.UnlockPreloading();
    m_Manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(PreloadManagerTest, ThreadPriorityChangesOnlyWhileTheThreadRuns)
{
    // No update has been made, so no thread exists and the call leaves the normal priority in
    // place.
    m_Manager.SetThreadPriority(Thread::kLowPriority);
    EXPECT_EQ(Thread::kNormalPriority, m_Manager.GetThreadPriority());
}

// Many rounds of queueing, running and stopping on one manager, the stop coming at every stage of
// the loading thread's work: whatever the timing, the stop returns with the thread gone, every
// operation ran at most once, one that ran was integrated when it needed it, one that did not run
// was dropped, and what was queued before the thread started ran highest priority first.
TEST_F(PreloadManagerTest, RoundsOfQueueingAndStoppingKeepEveryOperationAccountedFor)
{
    constexpr int kRounds = 150;
    constexpr int kOperations = 6;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        // Cleared without the mutex, which is fine only because no loading thread exists between
        // rounds.
        m_Journal.events.clear();
        std::vector<TestOperation*> operations;
        bool deleted[kOperations] = {};
        for (int i = 0; i < kOperations; ++i)
        {
            // The reference from creation is not released after queueing as it is in Queue: the
            // test keeps it to inspect operations that were run or dropped.
            TestOperation* operation = new TestOperation(m_Journal, std::to_string(i), &deleted[i]);
            // Since 7 % 3 is 1, round 0 gives the priorities 0, 1, 2, 0, 1, 2 and later rounds
            // shift them, so equal and different priorities are always mixed.
            operation->SetPriority((i * 7 + round) % 3);
            operation->m_NeedsIntegration = (i + round) % 2 == 0;
            // Refuses activation where i + round is a multiple of 5: in round 0 that is operations
            // 0 and 5.
            operation->SetAllowSceneActivation((i + round) % 5 != 0);
            m_Manager.AddToQueue(operation);
            operations.push_back(operation);
        }
        const bool waitForAll = round % 3 == 0;
        // 0 to 6 updates come before the stop. Round 7 has none and no wait, so its stop finds six
        // queued operations and no thread.
        const int frames = round % 7;
        for (int frame = 0; frame < frames; ++frame)
            m_Manager.UpdatePreloading(false);
        if (waitForAll)
        {
            // Operation 0 of round 0 needs integration and starts with activation refused, so
            // activation is allowed for all before the wait for them.
            for (TestOperation* operation : operations)
                operation->SetAllowSceneActivation(true);
            m_Manager.WaitForAllAsyncOperationsToComplete();
        }
        m_Manager.StopThread();
        EXPECT_FALSE(m_Manager.IsThreadRunning());
        EXPECT_FALSE(m_Manager.IsLoadingOrQueued());

        const std::vector<std::string> events = m_Journal.Events();
        std::vector<int> ranPriorities;
        for (int i = 0; i < kOperations; ++i)
        {
            const std::string name = std::to_string(i);
            const long runs = std::count(events.begin(), events.end(), "run " + name);
            const long integrations = std::count(events.begin(), events.end(), "integrate " + name);
            ASSERT_LE(runs, 1) << name;
            // Done exactly when it ran: the stop must neither leave an operation half finished nor
            // mark a dropped one as done.
            EXPECT_EQ(runs == 1, operations[i]->IsDone()) << name;
            EXPECT_EQ(runs == 1 && operations[i]->m_NeedsIntegration ? 1 : 0, integrations) << name;
            if (waitForAll)
            {
                EXPECT_EQ(1, runs) << name;
            }
            // Only the test's reference is left, whether the operation ran or was dropped.
            EXPECT_EQ(1, operations[i]->GetRefCount()) << name;
        }
        // "run 3" gives operation 3, whose priority is noted; "integrate 3" fails the prefix
        // comparison and is passed over.
        for (const std::string& event : events)
            if (event.compare(0, 4, "run ") == 0)
                ranPriorities.push_back(operations[std::stoi(event.substr(4))]->GetPriority());
        // Sorted when read from the back means never rising from the front: 2, 2, 1, 1, 0, 0
        // passes and 1, 2 does not.
        EXPECT_TRUE(std::is_sorted(ranPriorities.rbegin(), ranPriorities.rend()));
        for (int i = 0; i < kOperations; ++i)
        {
            // Drops the last reference, so the destructor must run at once, while the round's
            // deleted array still exists.
            operations[i]->Release();
            EXPECT_TRUE(deleted[i]);
        }
    }
}

TEST(PreloadManagerBudgetTest, IntegrationBudgetFollowsTheThreadPriority)
{
    struct Case
    {
        int priority;
        double seconds;
    };
    // Priorities outside 0 to 4, here -1 and 7, get the same 4 ms as priorities 1 and 3.
    const Case cases[] = {{0, 0.002}, {1, 0.004}, {2, 0.010}, {3, 0.004}, {4, 0.050}, {-1, 0.004}, {7, 0.004}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.priority);
        EXPECT_DOUBLE_EQ(c.seconds, PreloadManager::IntegrationBudgetSeconds(c.priority));
    }
}

TEST(PreloadManagerSingletonTest, IsCreatedOnFirstUseAndDestroyedOnce)
{
    PreloadManager& first = GetPreloadManager();
    EXPECT_EQ(&first, &GetPreloadManager());
    EXPECT_FALSE(first.IsLoadingOrQueued());
    // From here the reference above is dangling. The second call finds no manager and must do
    // nothing.
    DestroyPreloadManager();
    DestroyPreloadManager();
}

namespace
{
// Global because the callbacks are plain functions that cannot reach the fixture; SetUp empties it
// for each test.
std::vector<std::string> s_CoroutineCalls;

// Records the owner's instance ID, so a test can tell that the right owner was resumed.
void ResumeCoroutine(Object* owner, void* userData)
{
    s_CoroutineCalls.push_back("resume " + std::to_string(owner->GetInstanceID()) + " " +
                               static_cast<const char*>(userData));
}

// Gets no owner, so it can also be called when the owner no longer exists.
void CleanupCoroutine(void* userData)
{
    s_CoroutineCalls.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

// A live object model, so coroutine owners can exist and be destroyed.
class AsyncOperationCoroutineTest : public PreloadManagerTest
{
protected:
    // The classes are registered before they are initialised, and both happen after the object,
    // event and name systems are up.
    void SetUp() override
    {
        PreloadManagerTest::SetUp();
        s_CoroutineCalls.clear();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        InternedNames::StaticInitialize();
        RegisterCoreClasses();
        ClassRegistry::InitializeAllClasses();
    }
    // Stops the manager first, since dropping its operations calls coroutine clean-ups, and then
    // takes the object model down in the reverse order of SetUp.
    void TearDown() override
    {
        PreloadManagerTest::TearDown();
        ClassRegistry::CleanupAllClasses();
        InternedNames::StaticDestroy();
        EventManager::StaticDestroy();
        Object::StaticDestroy();
    }

    static Object* NewOwner() { return CreateObjectFromClassId(18, 0, kMemBaseObject, kCreateObjectDefault); }
};
}

TEST_F(AsyncOperationCoroutineTest, FinishedOperationResumesItsLiveOwnerThenCleansUp)
{
    Object* owner = NewOwner();
    ASSERT_NE(nullptr, owner);
    // A writable array, because a string literal does not convert to the void* the callbacks take.
    static char userData[] = "level";
    bool deleted = false;
    TestOperation* operation = new TestOperation(m_Journal, "level", &deleted);
    operation->SetCoroutineCallback(&ResumeCoroutine, owner, userData, &CleanupCoroutine);
    m_Manager.AddToQueue(operation);
    operation->Release();
    m_Manager.WaitForAllAsyncOperationsToComplete();

    // The resume must come first: the user data it reads is what the clean-up is there to release.
    const std::vector<std::string> expected = {"resume " + std::to_string(owner->GetInstanceID()) + " level",
                                               "cleanup level"};
    EXPECT_EQ(expected, s_CoroutineCalls);
    EXPECT_TRUE(deleted);
    DeleteObject(owner);
}

TEST_F(AsyncOperationCoroutineTest, DestroyedOwnerIsNotResumedButCleanedUp)
{
    Object* owner = NewOwner();
    ASSERT_NE(nullptr, owner);
    static char userData[] = "gone";
    TestOperation* operation = new TestOperation(m_Journal, "gone");
    operation->SetCoroutineCallback(&ResumeCoroutine, owner, userData, &CleanupCoroutine);
    // Destroys the owner between registration and hand-back. The operation is never queued here;
    // InvokeCoroutine is called directly.
    DeleteObject(owner);
    operation->InvokeCoroutine();
    EXPECT_EQ(std::vector<std::string>{"cleanup gone"}, s_CoroutineCalls);
    EXPECT_FALSE(operation->HasCoroutineCallback());
    // A second hand-back does nothing.
    operation->InvokeCoroutine();
    EXPECT_EQ(1u, s_CoroutineCalls.size());
    operation->Release();
}

TEST_F(AsyncOperationCoroutineTest, OperationDroppedAtShutDownCleansItsCoroutineWithoutResuming)
{
    Object* owner = NewOwner();
    ASSERT_NE(nullptr, owner);
    static char userData[] = "queued";
    bool deleted = false;
    TestOperation* operation = new TestOperation(m_Journal, "queued", &deleted);
    operation->SetCoroutineCallback(&ResumeCoroutine, owner, userData, &CleanupCoroutine);
    m_Manager.AddToQueue(operation);
    operation->Release();
    // The thread was never started: the operation is still queued when the player quits.
    m_Manager.StopThread();

    // The owner is still alive here, so the missing resume comes from the drop and not from a lost
    // owner.
    EXPECT_EQ(std::vector<std::string>{"cleanup queued"}, s_CoroutineCalls);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(m_Journal.Events().empty());
    DeleteObject(owner);
}
