/*
 * Runs a release at once on the main thread and queues it from any other, until the main thread
 * drains the queue. One mutex guards the queue and is never held while a release runs.
 */
#include "Runtime/Core/Threads/MainThreadReleases.h"

#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"

namespace
{
struct QueuedRelease
{
    MainThreadRelease release;
    void* record;
};

struct Queue
{
    std::mutex mutex;
    std::vector<QueuedRelease> releases;
};

// Never destroyed: finalisers still run while the process exits.
Queue& GetQueue()
{
    static Queue* queue = new Queue();
    return *queue;
}
}  // namespace

void ReleaseOnMainThread(MainThreadRelease release, void* record)
{
    if (!record || !release)
        return;
    // Before Thread::RecordMainThread has run, this is false on every thread, so everything is
    // queued.
    if (Thread::CurrentThreadIsMainThread())
    {
        release(record);
        return;
    }
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.releases.push_back({release, record});
}

void RunQueuedMainThreadReleases()
{
    std::vector<QueuedRelease> due;
    {
        Queue& queue = GetQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        // Swapping the list out lets releases run unlocked, so they may use this queue themselves
        // without deadlock. Whatever is queued meanwhile waits for the next run.
        due.swap(queue.releases);
    }
    for (const QueuedRelease& entry : due)
        entry.release(entry.record);
}

size_t CountQueuedMainThreadReleases()
{
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.releases.size();
}
