#pragma once
// A file read through a few cached blocks; unlocked blocks are evicted least recently used first.

#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // A file that cannot be opened is reported; the reader remains and its reads come back short.
    FileCacherRead(const std::string& path, size_t blockSize, size_t maxCachedBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const UInt8** start, const UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetLength() const override { return m_FileSize; }

    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(size_t block) const;

private:
    struct CachedBlock
    {
        UInt8* data;
        size_t block;
        int lockCount;
        UInt64 lastUsed;
    };

    size_t BlockBytes(size_t block) const;
    void EvictOne();

    std::vector<CachedBlock> m_Blocks;
    size_t m_BlockSize;
    size_t m_MaxCachedBlocks;
    size_t m_FileSize = 0;
    UInt64 m_UsageCounter = 0;
    std::string m_Path;
    File m_File;
};
