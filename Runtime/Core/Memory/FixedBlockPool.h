#pragma once
// Hands out blocks of one size from chunks it allocates with its label. A returned block goes on a
// free list and is handed out again before a new chunk is made; the destructor frees every chunk,
// so the blocks must not outlive the pool. Main thread only.

#include <cstddef>
#include <vector>

#include "Runtime/Core/Memory/MemoryLabel.h"

class FixedBlockPool
{
public:
    // chunkBytes is rounded up to hold at least one block.
    FixedBlockPool(const char* name, size_t blockSize, size_t chunkBytes, MemoryLabel label);
    ~FixedBlockPool();
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    void* Allocate();
    // Null is ignored.
    void Deallocate(void* block);

    const char* GetName() const { return m_Name; }
    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetLiveBlockCount() const { return m_LiveBlocks; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    const char* m_Name;
    size_t m_BlockSize;
    size_t m_BlocksPerChunk;
    MemoryLabel m_Label;
    std::vector<void*> m_Chunks;
    FreeBlock* m_FreeList = nullptr;
    size_t m_LiveBlocks = 0;
};
