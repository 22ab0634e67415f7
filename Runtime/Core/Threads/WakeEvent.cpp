#include "Runtime/Core/Threads/WakeEvent.h"

#include <chrono>

void WakeEvent::Signal()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Signalled = true;
    }
    m_Changed.notify_one();
}

bool WakeEvent::WaitFor(double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    const bool signalled =
        m_Changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Signalled; });
    m_Signalled = false;
    return signalled;
}
