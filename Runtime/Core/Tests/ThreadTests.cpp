#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Benaphore.h"
#include "Runtime/Core/Threads/LightMutex.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
struct ReleaseLog
{
    std::vector<std::pair<int, bool>> released;  // which record, and whether on the main thread
};

struct LoggedRecord
{
    ReleaseLog* log;
    int id;
};

void ReleaseLogged(void* record)
{
    LoggedRecord* r = static_cast<LoggedRecord*>(record);
    r->log->released.push_back({r->id, Thread::CurrentThreadIsMainThread()});
}

TEST(MainThreadReleasesTest, OtherThreadsWaitForTheMainThreadAndTheMainThreadReleasesAtOnce)
{
    Thread::RecordMainThread();
    RunQueuedMainThreadReleases();
    ReleaseLog log;
    LoggedRecord first{&log, 1}, second{&log, 2}, now{&log, 3};
    std::thread finaliser([&] {
        ReleaseOnMainThread(&ReleaseLogged, &first);
        ReleaseOnMainThread(&ReleaseLogged, &second);
        ReleaseOnMainThread(&ReleaseLogged, nullptr);
    });
    finaliser.join();
    EXPECT_TRUE(log.released.empty()) << "nothing is released off the main thread";
    EXPECT_EQ(2u, CountQueuedMainThreadReleases());
    ReleaseOnMainThread(&ReleaseLogged, &now);
    ASSERT_EQ(1u, log.released.size());
    EXPECT_EQ(3, log.released[0].first) << "the main thread's own release does not wait";
    RunQueuedMainThreadReleases();
    EXPECT_EQ(0u, CountQueuedMainThreadReleases());
    const std::vector<std::pair<int, bool>> expected{{3, true}, {1, true}, {2, true}};
    EXPECT_EQ(expected, log.released);
}

TEST(ThreadTest, RunsEntryWithUserDataAndJoins)
{
    std::atomic<int> value{0};
    Thread thread;
    thread.Run([](void* data) -> void* {
        static_cast<std::atomic<int>*>(data)->store(42);
        return nullptr;
    }, &value);
    EXPECT_EQ(0, thread.WaitForExit());
    EXPECT_EQ(42, value.load());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, WaitForExitSignalsQuitToLoopingEntry)
{
    Thread thread;
    std::atomic<int> loops{0};
    struct Context { Thread* thread; std::atomic<int>* loops; } context{&thread, &loops};
    thread.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        while (!c->thread->IsQuitSignaled())
        {
            c->loops->fetch_add(1);
            Thread::Sleep(0.001);
        }
        return nullptr;
    }, &context);
    while (loops.load() == 0)
        std::this_thread::yield();
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, CanRunAgainAfterExit)
{
    std::atomic<int> runs{0};
    Thread thread;
    for (int i = 0; i < 3; ++i)
    {
        thread.Run([](void* data) -> void* { static_cast<std::atomic<int>*>(data)->fetch_add(1); return nullptr; },
                   &runs);
        thread.WaitForExit();
    }
    EXPECT_EQ(3, runs.load());
}

TEST(ThreadTest, StackSizeIsHonoured)
{
    struct Case { size_t requested; bool platformDefault; };
    for (Case c : {Case{524288, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.requested);
        size_t stackSize = 0;
        Thread thread;
        thread.Run([](void* data) -> void* {
            pthread_attr_t attributes;
            pthread_getattr_np(pthread_self(), &attributes);
            pthread_attr_getstacksize(&attributes, static_cast<size_t*>(data));
            pthread_attr_destroy(&attributes);
            return nullptr;
        }, &stackSize, c.requested);
        thread.WaitForExit();
        if (c.platformDefault)
        {
            pthread_attr_t defaults;
            pthread_attr_init(&defaults);
            size_t defaultSize = 0;
            pthread_attr_getstacksize(&defaults, &defaultSize);
            pthread_attr_destroy(&defaults);
            EXPECT_EQ(defaultSize, stackSize);
        }
        else
            EXPECT_EQ(c.requested, stackSize);
    }
}

TEST(ThreadTest, AThreadThatCannotStartIsReported)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Oversized");
    // No address space holds a stack this large, so the platform refuses to create the thread.
    thread.Run([](void*) -> void* { return nullptr; }, nullptr, size_t(1) << 50);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(1, capture.Count("Could not start thread 'Oversized' (error "));
    EXPECT_EQ(0, thread.WaitForExit());
}

TEST(ThreadTest, JoiningItselfLogsAndDoesNotBlock)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Selfish");
    std::atomic<bool> done{false};
    struct Context { Thread* thread; std::atomic<bool>* done; } context{&thread, &done};
    thread.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        c->thread->WaitForExit(false);
        c->done->store(true);
        return nullptr;
    }, &context);
    while (!done.load())
        std::this_thread::yield();
    EXPECT_EQ(1, capture.Count("***Thread 'Selfish' tried to join itself!***"));
    EXPECT_EQ(1, capture.Count("Error joining threads: "));
    // The refused self-join kept the handle, so the owner's join is the one that ends the thread.
    thread.WaitForExit();
    EXPECT_EQ(1, capture.Count("Error joining threads: "));
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, AnEntryMayChangeItsOwnPriorityAtOnce)
{
    LogCapture capture;
    Thread thread;
    thread.Run([](void* data) -> void* {
        static_cast<Thread*>(data)->SetPriority(Thread::kBelowNormalPriority);
        return nullptr;
    }, &thread);
    thread.WaitForExit();
    EXPECT_EQ(Thread::kBelowNormalPriority, thread.GetPriority());
    EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
}

TEST(ThreadTest, PriorityLevelTable)
{
    struct Case { int level, minimum, defaultPriority, maximum, expected; };
    const Case cases[] = {
        {0, 15, 31, 47, 15}, {1, 15, 31, 47, 23}, {1, 15, 32, 47, 23}, {2, 15, 31, 47, 31},
        {4, 15, 31, 47, 47}, {3, 15, 31, 47, 15}, {-1, 15, 31, 47, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(c.expected, Thread::OSPriorityForLevel(c.level, c.minimum, c.defaultPriority, c.maximum));
    }
}

TEST(ThreadTest, SetPriorityBeforeRunIsIgnored)
{
    Thread thread;
    thread.SetPriority(Thread::kLowPriority);
    EXPECT_EQ(Thread::kNormalPriority, thread.GetPriority());
}

TEST(ThreadTest, SleepIntervalSplitsSecondsAndMicroseconds)
{
    timespec interval = Thread::SleepInterval(0.2);
    EXPECT_EQ(0, interval.tv_sec);
    EXPECT_EQ(200000000, interval.tv_nsec);
    interval = Thread::SleepInterval(2.5000004);
    EXPECT_EQ(2, interval.tv_sec);
    EXPECT_EQ(500000000, interval.tv_nsec);
}

TEST(ThreadTest, MainThreadIsTheRecordedOne)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = Thread::CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

// The allocators' light lock keeps the guarantees of the POSIX one.
template <class Lock>
class RecursiveLockTest : public testing::Test
{
};
typedef testing::Types<Mutex, LightMutex> RecursiveLocks;
TYPED_TEST_SUITE(RecursiveLockTest, RecursiveLocks);

TYPED_TEST(RecursiveLockTest, IsRecursiveAndIsLockedDependsOnTheAskingThread)
{
    TypeParam mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLocked());
    bool lockedElsewhere = false;
    std::thread([&] { lockedElsewhere = mutex.IsLocked(); }).join();
    EXPECT_TRUE(lockedElsewhere);
    mutex.Unlock();
    std::thread([&] { lockedElsewhere = mutex.IsLocked(); }).join();
    EXPECT_FALSE(lockedElsewhere);
}

TYPED_TEST(RecursiveLockTest, LetsEightContendersInOneAtATime)
{
    TypeParam mutex;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                mutex.Lock();
                mutex.Lock();
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                ++counter;
                inside.fetch_sub(1);
                mutex.Unlock();
                mutex.Unlock();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(8 * 20000, counter);
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(BenaphoreTest, LetsContendersInOneAtATime)
{
    Benaphore lock;
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    int counter = 0;
    lock.Lock();
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
            {
                lock.Lock();
                int now = inside.fetch_add(1) + 1;
                int seen = maxInside.load();
                while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
                ++counter;
                inside.fetch_sub(1);
                lock.Unlock();
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(0, counter);
    lock.Unlock();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(3000, counter);
    EXPECT_EQ(1, maxInside.load());
}
}

namespace
{
TEST(SemaphoreTest, ResetDropsThePiledUpSignalsAndLaterOnesStillWake)
{
    Semaphore semaphore;
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    semaphore.Reset();
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woken.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(woken.load()) << "a signal from before the reset woke the waiter";
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}
}  // namespace
