#pragma once
// A block source: the read cursors borrow fixed-size blocks from it and hand them back when they
// move on, so that files and memory look alike to them.

#include <cstddef>
#include <string>

#include "Runtime/Core/Serialize/SerializeTypes.h"

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies bytes straight from the source, bypassing any block cache.
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes a block available; its bytes are [start, end), end stopping at the source's end.
    // A block past the end gives null for both.
    virtual void LockCacheBlock(size_t block, const UInt8** start, const UInt8** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetLength() const = 0;
    // The whole content when it is one memory range; sources without one report the misuse.
    virtual const UInt8* GetAddressOfMemory() const;
};

// Copies a range through the blocks it touches (each locked and unlocked in turn).
void ReadFromCache(CacheReaderBase& source, void* destination, size_t position, size_t size);
