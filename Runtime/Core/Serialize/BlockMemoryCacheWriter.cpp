/*
 * Keeps written bytes in separately allocated blocks: locking a block beyond the list allocates
 * every block up to it, and completing a write trims the list to the final length. ResizeBlocks
 * does all the allocating and freeing, for the destructor too.
 */
#include "Runtime/Core/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kReservedBlockPointers = 256;
constexpr size_t kBlockAlignment = 16;
}  // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Blocks(kMemFile), m_Label(label)
{
    m_Blocks.reserve(kReservedBlockPointers);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

bool BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.resize_uninitialized(m_Blocks.size() - 1);
    }
    while (m_Blocks.size() < count)
    {
        void* block = AllocateWithLabel(kBlockSize, m_Label, kBlockAlignment, "", __LINE__);
        if (!block)
            return false;
        if (m_Blocks.size() == m_Blocks.capacity())
            m_Blocks.reserve(2 * m_Blocks.capacity());
        m_Blocks.push_back(static_cast<UInt8*>(block));
    }
    return true;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Length = size;
    // 255 bytes keep one block and 256 keep two, so there is at least one block even for an empty
    // write.
    return ResizeBlocks(size / kBlockSize + 1);
}

int BlockMemoryCacheWriter::LockCacheBlock(size_t block, UInt8** start, UInt8** end)
{
    // Locking never shrinks the list. A failed lock leaves the count unchanged, so it must not be
    // paired with an unlock.
    if (!ResizeBlocks(block + 1 > m_Blocks.size() ? block + 1 : m_Blocks.size()))
    {
        *start = *end = nullptr;
        return m_LockCount;
    }
    *start = m_Blocks[block];
    *end = *start + kBlockSize;
    return ++m_LockCount;
}
