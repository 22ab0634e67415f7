#include "Runtime/Core/Threads/LightMutex.h"

#include <sched.h>

namespace
{
// About the length of an allocator's critical section; past it the holder is likely descheduled.
constexpr int kSpinsBeforeYield = 64;

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
}

void LightMutex::LockContended()
{
    for (int tries = 0;; ++tries)
    {
        // Reads only while it is held, so that waiters do not take the line from the holder.
        while (m_State.load(std::memory_order_relaxed) != kFree)
        {
            if (tries >= kSpinsBeforeYield)
                sched_yield();
            else
                Pause();
            ++tries;
        }
        if (m_State.exchange(kLocked, std::memory_order_acquire) == kFree)
            return;
    }
}

bool LightMutex::TryLock()
{
    const uintptr_t self = CurrentThreadTag();
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_Depth;
        return true;
    }
    if (m_State.load(std::memory_order_relaxed) != kFree ||
        m_State.exchange(kLocked, std::memory_order_acquire) != kFree)
        return false;
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
    return true;
}

bool LightMutex::IsLocked()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}
