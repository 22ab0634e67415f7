#pragma once
// The one pool that every object's observer entries come from, so that adding and removing
// observers does not touch the general heap.

#include <cstddef>

#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Objects/Object.h"

struct EventEntry
{
    void* userData;
    Object::EventCallback* callback;  // null while a removal waits for the running invocation
    EventEntry* next;
};

class EventManager
{
public:
    static constexpr size_t kChunkSize = 4096;

    EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Null when the pool could not grow (reported by the pool).
    EventEntry* AllocateEntry();
    void FreeEntry(EventEntry* entry);
    // Returns every entry of a list to the pool.
    void FreeEventList(EventEntry* first);

    size_t GetLiveEntryCount() const { return m_LiveEntries; }
    size_t GetChunkCount() const { return m_Pool.GetChunkCount(); }

    // Runtime initialise and clean-up callbacks.
    static void StaticInitialize();
    static void StaticDestroy();

private:
    FixedBlockPool m_Pool;
    size_t m_LiveEntries = 0;
};

// Null outside the runtime's initialise and clean-up callbacks.
EventManager* GetEventManager();
