#pragma once
// Counts the allocations made off the main thread while it lives, for tests of work that must not
// allocate on the job scheduler's workers. Each thread's temporary stack is left out unless asked
// for: it serves a job's scratch without a heap or a lock, but falls back to the heap when full,
// so work whose room is all reserved beforehand is watched with it. One watch at a time.

#include <atomic>
#include <cstddef>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

class WorkerAllocationWatch
{
public:
    enum TemporaryStack
    {
        kTemporaryStackLeftOut,
        kTemporaryStackCounted,
    };
    explicit WorkerAllocationWatch(TemporaryStack temporary = kTemporaryStackLeftOut)
    {
        s_CountsTemporary = temporary == kTemporaryStackCounted;
        s_Count = 0;
        s_FirstLabel = -1;
        s_FirstSize = 0;
        SetAllocationObserver(&Observe);
    }
    ~WorkerAllocationWatch() { SetAllocationObserver(nullptr); }
    WorkerAllocationWatch(const WorkerAllocationWatch&) = delete;
    WorkerAllocationWatch& operator=(const WorkerAllocationWatch&) = delete;

    size_t GetCount() const { return s_Count; }
    // The label and size of the first one, for the failure message.
    int GetFirstLabel() const { return s_FirstLabel; }
    size_t GetFirstSize() const { return s_FirstSize; }

private:
    static void Observe(MemoryLabel label, size_t size)
    {
        if ((label == kMemTempAlloc && !s_CountsTemporary) || Thread::CurrentThreadIsMainThread())
            return;
        if (s_Count.fetch_add(1) == 0)
        {
            s_FirstLabel = int(label);
            s_FirstSize = size;
        }
    }

    static inline std::atomic<bool> s_CountsTemporary{false};
    static inline std::atomic<size_t> s_Count{0};
    static inline std::atomic<int> s_FirstLabel{-1};
    static inline std::atomic<size_t> s_FirstSize{0};
};
