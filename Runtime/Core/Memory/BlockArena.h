#pragma once
// Scratch memory for one short task: allocation bumps a cursor in the last block and opens a new
// block when the rest does not fit; blocks are at least the arena's minimum size (1024 bytes by
// default), or as large as a request that does not fit into that. Every request is aligned for any
// scalar type, since records with doubles and pointers go into it. Nothing is freed alone: every
// block goes at once on Release or when the arena is destroyed. Not shared between threads.

#include <cstddef>
#include <vector>

#include "Runtime/Core/Memory/MemoryLabel.h"

class BlockArena
{
public:
    static constexpr size_t kDefaultBlockSize = 1024;
    static constexpr size_t kAlignment = alignof(std::max_align_t);

    explicit BlockArena(MemoryLabel label = kMemTempAlloc, size_t minimumBlockSize = kDefaultBlockSize)
        : m_Label(label), m_MinimumBlockSize(minimumBlockSize)
    {
    }
    ~BlockArena() { Release(); }
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // Never null.
    void* Allocate(size_t size);
    // Frees every block; the arena can be used again.
    void Release();
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        char* data;
        size_t size;
    };
    MemoryLabel m_Label;
    size_t m_MinimumBlockSize;
    std::vector<Block> m_Blocks;
    size_t m_Used = 0;
};
