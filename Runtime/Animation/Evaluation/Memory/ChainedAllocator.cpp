/*
 * Hands out memory by moving one cursor through the current heap block and chains a further block
 * when a request may not fit. Blocks are linked in creation order and carving goes on only in the
 * last, so whatever an earlier block has left stays unused until Reset. When the heap refuses a
 * block, the chain and the cursor stay as they were and the caller gets null.
 */
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace kelvara
{
namespace memory
{
namespace
{
constexpr size_t kBlockAlignment = 16;

uintptr_t RoundUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
}  // namespace

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity, int options)
{
    const size_t overhead = sizeof(Block) + kBlockAlignment - 1;
    if (capacity > kMaxAllocationSize)
        capacity = kMaxAllocationSize + 1;  // refused by the heap below, without wrapping
    void* memory = AllocateWithOptions(capacity + overhead, kBlockAlignment, kMemAnimation, options, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    // On a 64-bit machine the header takes 24 bytes, so the data starts 32 bytes into the block.
    block->dataStart = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(block + 1), kBlockAlignment));
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_CurrentBlock)
        m_CurrentBlock->next = block;
    else
        m_FirstBlock = block;
    m_CurrentBlock = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (!m_FirstBlock)
    {
        Block* first = NewBlock(m_BlockSize, kAllocateOptionReturnNullIfOutOfMemory);
        if (!first)
            return nullptr;
        Append(first);
    }
    // The size is tested first so that the second subtraction cannot wrap. With 40 bytes left, 32
    // bytes at alignment 16 start a new block, as 15 exceeds the remaining 8, even if the cursor
    // is already aligned.
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_CurrentBlock->dataStart) + m_CurrentBlock->capacity;
    // The worst-case gap is tested, not the gap at this cursor.
    if (size > end - cursor || alignment - 1 > end - cursor - size)
    {
        // A data area is only 16-byte aligned, so a wider alignment needs its gap on top.
        const size_t gap = alignment > kBlockAlignment ? alignment - kBlockAlignment : 0;
        // Alignment 64 adds 48 bytes, the furthest a 16-byte boundary can lie from the next
        // 64-byte one. An oversized request skips the sum, which could wrap to a small number.
        const size_t needed = size > kMaxAllocationSize ? size : size + gap;
        Block* block = NewBlock(needed > m_BlockSize ? needed : m_BlockSize, kAllocateOptionReturnNullIfOutOfMemory);
        if (!block)
            return nullptr;
        Append(block);
    }
    uint8_t* result = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment));
    m_Cursor = result + size;
    return result;
}

size_t ChainedAllocator::GetUsedSize() const
{
    size_t used = 0;
    // Earlier blocks count in full, unused tails included: a 1024-byte block followed by 100 used
    // bytes gives 1124.
    for (const Block* block = m_FirstBlock; block; block = block->next)
        used += block == m_CurrentBlock ? size_t(m_Cursor - block->dataStart) : block->capacity;
    return used;
}

void ChainedAllocator::Reserve(size_t n)
{
    if (n == 0)
        return;
    const size_t capacity = !m_FirstBlock || n > m_BlockSize ? n : m_BlockSize;
    if (Block* block = NewBlock(capacity, kAllocateOptionReturnNullIfOutOfMemory))
        Append(block);
}

void ChainedAllocator::Reset()
{
    for (Block* block = m_FirstBlock; block;)
    {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    // Cleared pointers let the next Allocate begin a new chain and make a second Reset, such as
    // the destructor's, do nothing.
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Cursor = nullptr;
}
}  // namespace memory
}  // namespace kelvara
