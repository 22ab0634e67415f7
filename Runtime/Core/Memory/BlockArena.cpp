/*
 * Serves scratch requests from the newest block only; the unused rest of earlier blocks stays idle
 * until Release.
 */
#include "Runtime/Core/Memory/BlockArena.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void BlockArena::Release()
{
    for (const Block& block : m_Blocks)
        ORVUN_FREE(m_Label, block.data);
    m_Blocks.clear();
    m_Used = 0;
}

void* BlockArena::Allocate(size_t size)
{
    // Blocks start at the arena's alignment, so aligning the offset aligns the address.
    const size_t at = (m_Used + kAlignment - 1) & ~(kAlignment - 1);
    // The offset is tested first so that the subtraction cannot wrap: a full block of 1030 bytes
    // gives an offset of 1040 at alignment 16.
    if (!m_Blocks.empty() && at <= m_Blocks.back().size && size <= m_Blocks.back().size - at)
    {
        m_Used = at + size;
        return m_Blocks.back().data + at;
    }
    const size_t blockSize = size > m_MinimumBlockSize ? size : m_MinimumBlockSize;
    Block block{static_cast<char*>(ORVUN_MALLOC_ALIGNED(m_Label, blockSize, kAlignment)), blockSize};
    m_Blocks.push_back(block);
    m_Used = size;
    return block.data;
}
