#include "Runtime/Objects/EventManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
EventManager* s_EventManager = nullptr;
}

EventManager::~EventManager()
{
    while (m_Chunks)
    {
        Chunk* next = m_Chunks->next;
        FreeWithLabel(m_Chunks, kMemPoolAlloc);
        m_Chunks = next;
    }
}

void EventManager::Grow()
{
    void* memory = AllocateWithLabel(kChunkSize, kMemPoolAlloc, 16, "", __LINE__);
    if (!memory)
        return;  // the memory manager reported it
    Chunk* chunk = static_cast<Chunk*>(memory);
    chunk->next = m_Chunks;
    m_Chunks = chunk;
    ++m_ChunkCount;

    Block* blocks = reinterpret_cast<Block*>(chunk + 1);
    for (size_t i = 0; i < kBlocksPerChunk; ++i)
    {
        blocks[i].nextFree = m_FreeBlocks;
        m_FreeBlocks = &blocks[i];
    }
}

EventEntry* EventManager::AllocateEntry()
{
    if (!m_FreeBlocks)
        Grow();
    if (!m_FreeBlocks)
        return nullptr;
    Block* block = m_FreeBlocks;
    m_FreeBlocks = block->nextFree;
    ++m_LiveEntries;
    return &block->entry;
}

void EventManager::FreeEntry(EventEntry* entry)
{
    Block* block = reinterpret_cast<Block*>(entry);
    block->nextFree = m_FreeBlocks;
    m_FreeBlocks = block;
    --m_LiveEntries;
}

void EventManager::FreeEventList(EventEntry* first)
{
    while (first)
    {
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
