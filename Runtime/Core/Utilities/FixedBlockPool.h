#pragma once
// A pool of fixed-size blocks for small objects made and destroyed in great numbers. Blocks are
// carved from chunks and returned to the system only by FreeAllChunks. No lock: main thread only.

#include <cstddef>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class FixedBlockPool
{
public:
    // Blocks hold at least a pointer, the free list's link. A chunk holds at least one block.
    FixedBlockPool(size_t blockSize, size_t chunkSize, MemoryLabel label);
    ~FixedBlockPool();
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // One block, or null with an error when size exceeds the block size or memory ran out.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    // Null is ignored.
    void Deallocate(void* block);
    void FreeAllChunks();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    bool AddChunk();

    size_t m_BlockSize;
    size_t m_ChunkSize;
    size_t m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList = nullptr;
    MemoryLabel m_Label;
};

// Hands the pool to the process's pool registry, which destroys it at shutdown. The pool must
// have been made with ORVUN_NEW under kMemPoolAlloc.
bool RegisterFixedBlockPool(FixedBlockPool* pool);
// The registry's shutdown step: destroys every registered pool, empties the registry and returns
// how many pools it destroyed.
int DestroyRegisteredFixedBlockPools();
