/*
 * Carries work to the main thread through a mutex-guarded deque that RunPending swaps out whole,
 * so the lock is held only briefly and posting need not wait for running work.
 */
#include "Kits/Host/MainQueue.h"

MainQueue::MainQueue() : m_MainThread(std::this_thread::get_id())
{
}

void MainQueue::Post(Work work)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back(std::move(work));
}

bool MainQueue::RunPending()
{
    if (!IsMainThread())
        return false;
    std::deque<Work> turn;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        turn.swap(m_Pending);
    }
    // Run outside the lock: work may post more.
    for (Work& work : turn)
        work();
    return true;
}

size_t MainQueue::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}
