#pragma once
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <ctime>

#include "Runtime/Core/Threads/Semaphore.h"

typedef pthread_t ThreadId;

// An engine thread over POSIX threads. It runs one entry function with one user-data pointer;
// the owner starts it with Run and must end it with WaitForExit before destroying it.
class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    enum Priority
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4,
    };

    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 takes the platform default; processor is recorded only (threads are not bound).
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    int WaitForExit(bool signalQuit = true);
    void SetPriority(int level);
    void SetName(const char* name) { m_Name = name; }

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    int GetPriority() const { return m_Priority; }
    const char* GetName() const { return m_Name; }

    static void Sleep(double seconds);
    // Whole seconds rounded down, the fraction taken to whole microseconds.
    static timespec SleepInterval(double seconds);
    static ThreadId GetCurrentThreadId();

    // The engine's start-up records the main thread once; until then no thread is the main thread.
    static void RecordMainThread();
    static bool CurrentThreadIsMainThread();
    static bool EqualsCurrentThreadId(ThreadId id);

    // The OS priority a level maps to, for a policy's range and the thread's default priority.
    static int OSPriorityForLevel(int level, int policyMinimum, int defaultPriority, int policyMaximum);

private:
    struct PlatformThread
    {
        pthread_t handle{};
        bool exists = false;
        int defaultPriority = 0;
        int processor = -1;
    };

    static void* RunThreadWrapper(void* thread);
    void ApplyPriority();

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
    Semaphore m_HandleStored;
};
