#pragma once
// What the fuzz targets start with. They feed damaged input on purpose, so every message the
// engine prints is expected by the thousand and would only slow the run: the console is silenced.
// The readers of stored objects also need this thread as the main one, its allocators, and the
// object and event systems.

#include <cstdarg>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/Object.h"

inline int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

inline void StartFuzzObjectModel()
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    Object::StaticInitialize();
    EventManager::StaticInitialize();
}
