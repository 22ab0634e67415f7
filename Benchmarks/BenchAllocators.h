#pragma once
// The engine's allocators for a benchmark that runs without the object model: started once, on
// the thread the cases run on, before the first case allocates.

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

inline void StartBenchAllocators()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
}
