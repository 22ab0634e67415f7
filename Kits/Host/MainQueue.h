#pragma once
// Work for the main thread: posted from any thread, run on the main thread between frames in the
// order it was posted. The thread that makes the queue is the main thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MainQueue
{
public:
    using Work = std::function<void()>;

    MainQueue();

    void Post(Work work);

    // Runs the work posted before this call; work it posts in turn waits for the next call, so a
    // turn always ends. Refused (false, nothing run) on any thread but the main thread.
    bool RunPending();

    bool IsMainThread() const { return std::this_thread::get_id() == m_MainThread; }
    size_t GetPendingCount() const;

private:
    const std::thread::id m_MainThread;
    mutable std::mutex m_Mutex;
    std::deque<Work> m_Pending;
};
