#pragma once
// A source over one byte array in 256-byte blocks; used to copy objects through memory.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    // The array stays owned by the caller and must outlive the reader.
    explicit MemoryCacheReader(const dynamic_array<UInt8>& data) : m_Data(data) {}

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const UInt8** start, const UInt8** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data.size(); }
    const UInt8* GetAddressOfMemory() const override { return m_Data.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<UInt8>& m_Data;
    int m_LockCount = 0;
};
