#pragma once
// Memory handed out from a chain of blocks and given back only all at once: a clip's compiled
// muscle clip and its arrays live in one such chain, so dropping them is one reset.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ChainedAllocator
{
public:
    static constexpr size_t kDefaultBlockSize = 4096;

    explicit ChainedAllocator(size_t blockSize = kDefaultBlockSize) : m_BlockSize(blockSize) {}
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Makes the next block at least size bytes, so that data of a known size lands in one block.
    void Reserve(size_t size);
    // Never null; alignment is a power of two up to 16.
    void* Allocate(size_t size, size_t alignment);
    // Releases every block.
    void Reset();
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        std::unique_ptr<std::max_align_t[]> memory;
        size_t size = 0;
    };
    void AddBlock(size_t size);

    size_t m_BlockSize;
    size_t m_Used = 0;
    std::vector<Block> m_Blocks;
};
