/*
 * Carves aligned, zeroed pieces from the last block of a chain and adds a block when a piece does
 * not fit. m_Used counts bytes of that last block only, so space left in earlier blocks is not
 * handed out again.
 */
#include "Runtime/Animation/ChainedAllocator.h"

#include <algorithm>
#include <cstring>

void ChainedAllocator::AddBlock(size_t size)
{
    Block block;
    const size_t units = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    block.memory.reset(new std::max_align_t[units]);
    block.size = units * sizeof(std::max_align_t);
    m_Blocks.push_back(std::move(block));
    m_Used = 0;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    if (!m_Blocks.empty() && m_Blocks.back().size - m_Used >= size)
        return;
    AddBlock(std::max(size, m_BlockSize));
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    // Rounds m_Used up to the alignment: 13 becomes 16 at alignment 8.
    size_t start = (m_Used + alignment - 1) & ~(alignment - 1);
    if (m_Blocks.empty() || start + size > m_Blocks.back().size)
    {
        AddBlock(std::max(size, m_BlockSize));
        start = 0;
    }
    m_Used = start + size;
    void* memory = reinterpret_cast<uint8_t*>(m_Blocks.back().memory.get()) + start;
    std::memset(memory, 0, size);
    return memory;
}

void ChainedAllocator::Reset()
{
    m_Blocks.clear();
    m_Used = 0;
}
