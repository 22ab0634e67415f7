#pragma once
#include <condition_variable>
#include <mutex>

// One thread waits, bounded, for another to say that something it waits for may have changed.
// A signal given while nobody waits is kept for the next wait, so a waiter that checks its
// condition and then waits can never miss the change that happened in between.
class WakeEvent
{
public:
    WakeEvent() = default;
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void Signal();
    // True when woken by a signal (which it consumes), false when the time ran out.
    bool WaitFor(double seconds);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Signalled = false;
};
