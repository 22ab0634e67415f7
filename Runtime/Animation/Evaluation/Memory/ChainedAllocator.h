#pragma once
// A bump allocator over a chain of heap blocks under the "Animation" label, released only all at
// once with Reset. Blocks never move, so every address handed out stays valid until the reset. It
// takes no lock: one owner uses it from one thread at a time.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
namespace memory
{
class ChainedAllocator : public Allocator
{
public:
    // The three header words that open every block; the data area starts at the first 16-byte
    // boundary after them.
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        size_t capacity;
    };

    explicit ChainedAllocator(uint32_t blockSize) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Appends a block of n bytes (exactly n on an empty chain, else at least the block size) and
    // makes it current, so that a blob of known size lands in one block. A refused block changes
    // nothing.
    void Reserve(size_t n);
    // Every block back to the heap; the block size is kept.
    void Reset();
    // The bytes of every block up to the cursor: a blob laid out here fits a reservation of this.
    size_t GetUsedSize() const;

    const Block* GetFirstBlock() const { return m_FirstBlock; }
    const Block* GetCurrentBlock() const { return m_CurrentBlock; }
    const uint8_t* GetCursor() const { return m_Cursor; }
    uint32_t GetBlockSize() const { return m_BlockSize; }

private:
    // A block of capacity c is c + header + 15 bytes, so the alignment gap always fits.
    static Block* NewBlock(size_t capacity, int options);
    void Append(Block* block);

    Block* m_FirstBlock = nullptr;
    Block* m_CurrentBlock = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint32_t m_BlockSize;
};
}  // namespace memory
}  // namespace kelvara
