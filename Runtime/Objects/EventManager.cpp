/*
 * Hands out observer entries from a fixed-block pool and counts those in use. The single instance
 * is created and deleted by callbacks registered with the runtime at static initialisation, so
 * GetEventManager answers null before and after that span.
 */
#include "Runtime/Objects/EventManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

namespace
{
EventManager* s_EventManager = nullptr;

[[maybe_unused]] const bool s_EventManagerStartUpRegistered =
    RegisterInitCleanup(0, &EventManager::StaticInitialize, &EventManager::StaticDestroy);
}  // namespace

EventManager::EventManager() : m_Pool(sizeof(EventEntry), kChunkSize, kMemPoolAlloc)
{
}

EventEntry* EventManager::AllocateEntry()
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    // A failed allocation is not counted, which keeps the count in step with FreeEntry.
    if (entry)
        ++m_LiveEntries;
    return entry;
}

void EventManager::FreeEntry(EventEntry* entry)
{
    m_Pool.Deallocate(entry);
    --m_LiveEntries;
}

void EventManager::FreeEventList(EventEntry* first)
{
    while (first)
    {
        // Read first, because the entry belongs to the pool again once freed.
        EventEntry* next = first->next;
        FreeEntry(first);
        first = next;
    }
}

void EventManager::StaticInitialize()
{
    if (!s_EventManager)
        s_EventManager = ORVUN_NEW(kMemManager, EventManager);
}

void EventManager::StaticDestroy()
{
    ORVUN_DELETE(kMemManager, s_EventManager);
    s_EventManager = nullptr;
}

EventManager* GetEventManager()
{
    return s_EventManager;
}
