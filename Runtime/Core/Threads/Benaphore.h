#pragma once
#include <atomic>

#include "Runtime/Core/Threads/Semaphore.h"

// A lock for rare contention on a hot path: uncontended it is one atomic step, and only
// contention reaches the semaphore. Not recursive: locking it twice on one thread blocks.
class Benaphore
{
public:
    void Lock()
    {
        if (m_Count.fetch_add(1, std::memory_order_acquire) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }

    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_release) - 1 != 0)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int> m_Count{0};
    Semaphore m_Semaphore;
};
