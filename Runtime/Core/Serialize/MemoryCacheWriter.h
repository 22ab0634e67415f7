#pragma once
// A sink that fills one byte array in 256-byte blocks; used to copy objects through memory.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/CacheWriterBase.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    // The array stays owned by the caller; it grows as blocks are locked.
    explicit MemoryCacheWriter(dynamic_array<UInt8>& data) : m_Data(data) {}

    // Cuts the array to the bytes written and trims its capacity to them.
    bool CompleteWriting(size_t size) override;
    int LockCacheBlock(size_t block, UInt8** start, UInt8** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data.size(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<UInt8>& m_Data;
    int m_LockCount = 0;
};
