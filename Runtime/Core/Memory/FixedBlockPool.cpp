/*
 * Serves blocks of one size from chunks that are cut up whole and threaded onto a free list, whose
 * links lie in the free blocks themselves. Chunks go back only in the destructor, live blocks or
 * not.
 */
#include "Runtime/Core/Memory/FixedBlockPool.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kBlockAlignment = 16;
}

FixedBlockPool::FixedBlockPool(const char* name, size_t blockSize, size_t chunkBytes, MemoryLabel label)
    : m_Name(name), m_Label(label)
{
    // Every block can hold the free-list link and keeps the alignment of the first one.
    m_BlockSize = (std::max(blockSize, sizeof(FreeBlock)) + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    // A block size of 20 becomes 32, so 1000 chunk bytes give 31 blocks.
    m_BlocksPerChunk = std::max<size_t>(1, chunkBytes / m_BlockSize);
}

FixedBlockPool::~FixedBlockPool()
{
    for (void* chunk : m_Chunks)
        ORVUN_FREE(m_Label, chunk);
}

void* FixedBlockPool::Allocate()
{
    if (!m_FreeList)
    {
        char* chunk = static_cast<char*>(ORVUN_MALLOC_ALIGNED(m_Label, m_BlockSize * m_BlocksPerChunk, kBlockAlignment));
        m_Chunks.push_back(chunk);
        // Running backwards leaves the lowest address at the head, so a new chunk is handed out in
        // ascending order.
        for (size_t i = m_BlocksPerChunk; i-- > 0;)
        {
            FreeBlock* block = reinterpret_cast<FreeBlock*>(chunk + i * m_BlockSize);
            block->next = m_FreeList;
            m_FreeList = block;
        }
    }
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    ++m_LiveBlocks;
    return block;
}

void FixedBlockPool::Deallocate(void* block)
{
    if (!block)
        return;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_FreeList;
    m_FreeList = freed;
    --m_LiveBlocks;
}
