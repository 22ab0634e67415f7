#pragma once
// A lock that costs one atomic operation when nobody else holds it: the counter says how many
// threads want it, and only those who find it taken wait on the semaphore.

#include <atomic>

#include "Runtime/Core/Threads/Semaphore.h"

class CountingLock
{
public:
    void Lock()
    {
        if (m_Count.fetch_add(1, std::memory_order_acquire) > 0)
            m_Semaphore.WaitForSignal();
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_release) > 1)
            m_Semaphore.Signal();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(CountingLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        CountingLock& m_Lock;
    };

private:
    std::atomic<int> m_Count{0};
    Semaphore m_Semaphore;
};
