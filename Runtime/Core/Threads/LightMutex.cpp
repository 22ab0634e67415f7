/*
 * The slow paths of the lock: waiting under contention, waking a sleeper, and trying without
 * blocking. The futex sleeps on the state word itself, and the kernel puts a thread to sleep only
 * while that word still says there are waiters, so an unlock just before the sleep is not missed.
 * LockContended takes only the state; its caller then records owner and depth.
 */
#include "Runtime/Core/Threads/LightMutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// A few reads only: with more runnable threads than cores, spinning waiters delay the holder.
constexpr int kSpinsBeforeSleeping = 4;

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
}

void LightMutex::LockContended()
{
    for (int spin = 0; spin < kSpinsBeforeSleeping; ++spin)
    {
        uint32_t expected = kFree;
        // The plain read spares the cache line a write attempt while the lock is held. The weak
        // exchange may fail for no reason, which only costs one spin.
        if (m_State.load(std::memory_order_relaxed) == kFree &&
            m_State.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        Pause();
    }
    // From here on the state says that someone may sleep, so the unlock wakes one.
    while (m_State.exchange(kLockedWithWaiters, std::memory_order_acquire) != kFree)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_State), FUTEX_WAIT_PRIVATE, kLockedWithWaiters, nullptr,
                nullptr, 0);
}

// Waking one is enough: the woken thread stores kLockedWithWaiters again as it retries, so its own
// unlock wakes the next sleeper.
void LightMutex::WakeOne()
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_State), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool LightMutex::TryLock()
{
    const uintptr_t self = CurrentThreadTag();
    // Only the holder can find its own tag here, so m_Depth needs no atomic access.
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_Depth;
        return true;
    }
    uint32_t expected = kFree;
    if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
    return true;
}

bool LightMutex::IsLocked()
{
    // On the holder TryLock succeeds by raising the depth, hence the answer false there; Unlock
    // takes that step back.
    if (!TryLock())
        return true;
    Unlock();
    return false;
}
