/*
 * Copies a byte range out of a block source by locking one block at a time, and supplies the
 * default answer for sources that are not one memory range.
 */
#include "Runtime/Core/Serialize/CacheReaderBase.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"

const UInt8* CacheReaderBase::GetAddressOfMemory() const
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadFromCache(CacheReaderBase& source, void* destination, size_t position, size_t size)
{
    // Besides saving work, this keeps position + size - 1 from wrapping at position 0.
    if (size == 0)
        return;
    const size_t blockSize = source.GetCacheSize();
    UInt8* out = static_cast<UInt8*>(destination);
    const size_t first = position / blockSize;
    const size_t last = (position + size - 1) / blockSize;
    for (size_t block = first; block <= last; ++block)
    {
        const UInt8* start = nullptr;
        const UInt8* end = nullptr;
        source.LockCacheBlock(block, &start, &end);
        const size_t blockBegin = block * blockSize;
        // With 256-byte blocks, 300 bytes from position 300 take 44 to 256 of block 1, then 0 to
        // 88 of block 2.
        const size_t from = position > blockBegin ? position - blockBegin : 0;
        const size_t available = static_cast<size_t>(end - start);
        size_t to = position + size - blockBegin;
        if (to > available)
            to = available;
        if (to > from)
        {
            memcpy(out, start + from, to - from);
            out += to - from;
        }
        source.UnlockCacheBlock(block);
    }
}
