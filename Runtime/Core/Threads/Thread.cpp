#include "Runtime/Core/Threads/Thread.h"

#include <sched.h>

#include <cerrno>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"

namespace
{
std::atomic<bool> s_MainThreadRecorded{false};
ThreadId s_MainThreadId{};
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_Running.store(true, std::memory_order_release);
    m_QuitRequested.store(false, std::memory_order_release);
    m_EntryPoint = entry;
    m_UserData = userData;
    m_Thread.processor = processor;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int error = pthread_create(&m_Thread.handle, &attributes, RunThreadWrapper, this);
    pthread_attr_destroy(&attributes);
    m_Thread.exists = error == 0;
    if (!m_Thread.exists)
    {
        // The thread never runs; a later WaitForExit must not join a handle that does not exist.
        m_Running.store(false, std::memory_order_release);
        ErrorString(FormatString("Could not start thread '%s' (error %d)", m_Name ? m_Name : "", error));
        return;
    }
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread.handle, &policy, &param) == 0)
        m_Thread.defaultPriority = param.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
    // The new thread waits for this before its entry runs: from here on the record is the entry's
    // to touch too (a self-join, SetPriority), so Run must be done with it.
    m_HandleStored.Signal();
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    thread->m_HandleStored.WaitForSignal();
    // Every engine thread gets its own temporary stack allocator for the time it runs.
    GetAllocatorRegistry().ThreadInitialize(0);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetAllocatorRegistry().ThreadCleanup();
    return result;
}

int Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_release);
    if (m_Thread.exists)
    {
        const bool self = pthread_equal(m_Thread.handle, pthread_self());
        if (self)
            ErrorString(FormatString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : ""));
        // The platform can only refuse a self-join with its deadlock error, so it is not asked
        // (under ThreadSanitizer, asking would make the owner's later join fail).
        const int error = self ? EDEADLK : pthread_join(m_Thread.handle, nullptr);
        if (error != 0)
        {
            // The thread is still there: its handle stays for the owner's join, without which its
            // stack would never be given back.
            ErrorString(FormatString("Error joining threads: %d", error));
            return 0;
        }
        m_Thread.exists = false;
        m_Thread.handle = pthread_t{};
    }
    m_Running.store(false, std::memory_order_release);
    return 0;
}

void Thread::SetPriority(int level)
{
    if (!IsRunning() || level == m_Priority)
        return;
    m_Priority = level;
    ApplyPriority();
}

int Thread::OSPriorityForLevel(int level, int policyMinimum, int defaultPriority, int policyMaximum)
{
    switch (level)
    {
    case kBelowNormalPriority: return policyMinimum + (defaultPriority - policyMinimum) / 2;
    case kNormalPriority: return defaultPriority;
    case kHighPriority: return policyMaximum;
    default: return policyMinimum;
    }
}

void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread.handle, &policy, &param) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    const int wanted = OSPriorityForLevel(m_Priority, sched_get_priority_min(policy), m_Thread.defaultPriority,
                                          sched_get_priority_max(policy));
    if (wanted == param.sched_priority)
        return;
    param.sched_priority = wanted;
    if (pthread_setschedparam(m_Thread.handle, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

timespec Thread::SleepInterval(double seconds)
{
    timespec interval;
    const double whole = std::floor(seconds);
    interval.tv_sec = static_cast<time_t>(whole);
    interval.tv_nsec = static_cast<long>((seconds - whole) * 1000000.0) * 1000;
    return interval;
}

void Thread::Sleep(double seconds)
{
    const timespec interval = SleepInterval(seconds);
    nanosleep(&interval, nullptr);
}

ThreadId Thread::GetCurrentThreadId()
{
    return pthread_self();
}

void Thread::RecordMainThread()
{
    s_MainThreadId = pthread_self();
    s_MainThreadRecorded.store(true, std::memory_order_release);
}

bool Thread::CurrentThreadIsMainThread()
{
    return s_MainThreadRecorded.load(std::memory_order_acquire) && pthread_equal(s_MainThreadId, pthread_self());
}

bool Thread::EqualsCurrentThreadId(ThreadId id)
{
    return pthread_equal(id, pthread_self());
}
