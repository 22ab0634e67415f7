#pragma once
// A sink that keeps what is written in separate 256-byte blocks, so that growing never moves the
// bytes already written; the blocks are read back through MemoryCacherReadBlocks. One writer can
// be reused for many objects: every write starts at its beginning.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Serialize/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the length and keeps exactly length / 256 + 1 blocks.
    bool CompleteWriting(size_t size) override;
    int LockCacheBlock(size_t block, UInt8** start, UInt8** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Length; }

    UInt8* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    // False, reported, when memory ran out.
    bool ResizeBlocks(size_t count);

    dynamic_array<UInt8*> m_Blocks;
    size_t m_Length = 0;
    int m_LockCount = 0;
    MemoryLabel m_Label;
};
