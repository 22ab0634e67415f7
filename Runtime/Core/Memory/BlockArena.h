#pragma once
// Scratch memory for one short task: allocation bumps a cursor (4-byte aligned) in the last block
// and opens a new block when the rest does not fit; blocks are at least 1024 bytes, or as large as
// a request that does not fit into that. Nothing is freed alone: every block goes at once when the
// arena is destroyed. Not shared between threads.

#include <cstddef>
#include <vector>

#include "Runtime/Core/Memory/MemoryLabel.h"

class BlockArena
{
public:
    static constexpr size_t kMinimumBlockSize = 1024;

    explicit BlockArena(MemoryLabel label = kMemTempAlloc) : m_Label(label) {}
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // Never null. A value that needs more than 4-byte alignment (a power of two up to 16) asks
    // for it; the cursor is aligned to that instead.
    void* Allocate(size_t size, size_t alignment = 4);
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        char* data;
        size_t size;
    };
    MemoryLabel m_Label;
    std::vector<Block> m_Blocks;
    size_t m_Used = 0;
};
