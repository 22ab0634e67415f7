#include "Runtime/Core/Serialize/MemoryCacheWriter.h"

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data.resize_uninitialized(size);
    m_Data.shrink_to_fit();
    return true;
}

int MemoryCacheWriter::LockCacheBlock(size_t block, UInt8** start, UInt8** end)
{
    const size_t needed = (block + 1) * kBlockSize;
    if (needed > m_Data.size())
    {
        // Doubling keeps a long write linear; CompleteWriting gives back the slack.
        if (needed > m_Data.capacity() || !m_Data.owns_data())
            m_Data.reserve(needed > 2 * m_Data.capacity() ? needed : 2 * m_Data.capacity());
        m_Data.resize_uninitialized(needed);
    }
    *start = m_Data.data() + block * kBlockSize;
    *end = *start + kBlockSize;
    return ++m_LockCount;
}
