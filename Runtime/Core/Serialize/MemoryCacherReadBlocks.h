#pragma once
// A source over a table of equally sized memory blocks (a file decompressed into memory).

#include "Runtime/Core/Serialize/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // The table and its blocks stay owned by the caller; every block but the last is full.
    MemoryCacherReadBlocks(UInt8* const* blocks, size_t length, size_t blockSize);

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const UInt8** start, const UInt8** end) override;
    void UnlockCacheBlock(size_t) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetLength() const override { return m_Length; }
    const UInt8* GetAddressOfMemory() const override { return m_Blocks[0]; }

private:
    UInt8* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
