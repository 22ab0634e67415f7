#include "Runtime/Core/Memory/BlockArena.h"

#include "Runtime/Core/Memory/MemoryManager.h"

BlockArena::~BlockArena()
{
    for (const Block& block : m_Blocks)
        ORVUN_FREE(m_Label, block.data);
}

void* BlockArena::Allocate(size_t size, size_t alignment)
{
    // Blocks start at the allocator's alignment (16), so aligning the offset aligns the address.
    const size_t at = (m_Used + alignment - 1) & ~(alignment - 1);
    if (!m_Blocks.empty() && at + size <= m_Blocks.back().size)
    {
        m_Used = at + size;
        return m_Blocks.back().data + at;
    }
    const size_t blockSize = size > kMinimumBlockSize ? size : kMinimumBlockSize;
    Block block{static_cast<char*>(ORVUN_MALLOC(m_Label, blockSize)), blockSize};
    m_Blocks.push_back(block);
    m_Used = size;
    return block.data;
}
