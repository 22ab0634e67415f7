#include "Runtime/Core/Serialize/MemoryCacheReader.h"

#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    if (size)
        memcpy(destination, m_Data.data() + position, size);
}

void MemoryCacheReader::LockCacheBlock(size_t block, const UInt8** start, const UInt8** end)
{
    const size_t offset = block * kBlockSize;
    ++m_LockCount;
    if (offset >= m_Data.size())
    {
        *start = *end = nullptr;
        return;
    }
    *start = m_Data.data() + offset;
    *end = *start + (m_Data.size() - offset < kBlockSize ? m_Data.size() - offset : kBlockSize);
}
