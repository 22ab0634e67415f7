#pragma once
// A recursive lock with the guarantees of Mutex (the holder may lock again and unlocks as often;
// IsLocked answers false on the holder) for the allocators' short critical sections: uncontended,
// Lock and Unlock are one atomic step each and call neither the C library nor the kernel. A
// contended Lock reads a few times, then sleeps on a futex, so that an overloaded machine runs the
// holder instead of its waiters.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Threads/ScopedLock.h"

class LightMutex
{
public:
    LightMutex() = default;
    LightMutex(const LightMutex&) = delete;
    LightMutex& operator=(const LightMutex&) = delete;

    void Lock()
    {
        const uintptr_t self = CurrentThreadTag();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        uint32_t expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void Unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        if (m_State.exchange(kFree, std::memory_order_release) == kLockedWithWaiters)
            WakeOne();
    }

    bool TryLock();
    bool IsLocked();

    typedef ScopedLock<LightMutex> AutoLock;

private:
    enum : uint32_t
    {
        kFree = 0,
        kLocked = 1,
        kLockedWithWaiters = 2,
    };

    // The address of a thread-local byte: unique among live threads and never 0.
    static uintptr_t CurrentThreadTag()
    {
        static thread_local char t_Tag;
        return reinterpret_cast<uintptr_t>(&t_Tag);
    }
    void LockContended();
    void WakeOne();

    std::atomic<uint32_t> m_State{kFree};
    // Written by the holder only; another thread may read a stale tag, never its own.
    std::atomic<uintptr_t> m_Owner{0};
    int m_Depth = 0;
};
