#pragma once
// A block sink: the write cursor fills fixed-size blocks it borrows from it.

#include <cstddef>
#include <string>

#include "Runtime/Core/Serialize/SerializeTypes.h"

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Called once with the number of bytes written; false when they could not be kept.
    virtual bool CompleteWriting(size_t size) = 0;
    // The block's bytes are [start, end); returns the sink's lock count.
    virtual int LockCacheBlock(size_t block, UInt8** start, UInt8** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetLength() const = 0;
    // The whole content when it is one memory range; sinks without one report the misuse.
    virtual UInt8* GetAddressOfMemory();
};
