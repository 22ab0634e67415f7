#include "Runtime/Core/Serialize/FileCacherRead.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// A direct read past the end is our caller's bug, reported without a stack trace.
constexpr int kModeFileRangeAssert = kLogModeError | kLogModeFatal | kLogModeDontExtractStacktrace;
}

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t maxCachedBlocks)
    : m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks), m_Path(path)
{
    const int64_t length = m_File.Open(path, kFileModeRead, kFileOpenSilent) ? m_File.GetLength() : -1;
    if (length < 0)
    {
        // A folder opens but has no length: it is closed, so its reads report like a missing file's.
        m_File.Close();
        ErrorString(FormatString("Could not open file %s for read", path.c_str()));
        return;
    }
    m_FileSize = static_cast<size_t>(length);
}

FileCacherRead::~FileCacherRead()
{
    for (CachedBlock& cached : m_Blocks)
        FreeWithLabel(cached.data, kMemSerialization);
}

size_t FileCacherRead::BlockBytes(size_t block) const
{
    const size_t begin = block * m_BlockSize;
    if (begin >= m_FileSize)
        return 0;
    return m_FileSize - begin < m_BlockSize ? m_FileSize - begin : m_BlockSize;
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
        LogMessage("m_FileSize - position < size", 0, "", __LINE__, kModeFileRangeAssert, 0, 0);
    m_File.Read(static_cast<int64_t>(position), destination, size);
}

bool FileCacherRead::IsBlockCached(size_t block) const
{
    for (const CachedBlock& cached : m_Blocks)
        if (cached.block == block)
            return true;
    return false;
}

void FileCacherRead::LockCacheBlock(size_t block, const UInt8** start, const UInt8** end)
{
    const size_t bytes = BlockBytes(block);
    if (bytes == 0)
    {
        *start = *end = nullptr;
        return;
    }
    CachedBlock* found = nullptr;
    for (CachedBlock& cached : m_Blocks)
        if (cached.block == block)
            found = &cached;
    if (!found)
    {
        if (m_Blocks.size() >= m_MaxCachedBlocks)
            EvictOne();
        UInt8* data = static_cast<UInt8*>(ORVUN_MALLOC(kMemSerialization, m_BlockSize));
        // A file cut short since it was opened reads as zeros; the cursors' checks catch the rest.
        const size_t read = m_File.Read(static_cast<int64_t>(block * m_BlockSize), data, bytes);
        memset(data + read, 0, bytes - read);
        m_Blocks.push_back({data, block, 0, 0});
        found = &m_Blocks.back();
    }
    found->lastUsed = ++m_UsageCounter;
    found->lockCount++;
    *start = found->data;
    *end = found->data + bytes;
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    for (CachedBlock& cached : m_Blocks)
    {
        if (cached.block != block)
            continue;
        if (--cached.lockCount == 0 && m_Blocks.size() > m_MaxCachedBlocks)
            EvictOne();
        return;
    }
}

void FileCacherRead::EvictOne()
{
    // Locked blocks stay, so the cache may hold more than its maximum until they are unlocked.
    size_t victim = m_Blocks.size();
    for (size_t i = 0; i < m_Blocks.size(); ++i)
        if (m_Blocks[i].lockCount == 0 && (victim == m_Blocks.size() || m_Blocks[i].lastUsed < m_Blocks[victim].lastUsed))
            victim = i;
    if (victim == m_Blocks.size())
        return;
    FreeWithLabel(m_Blocks[victim].data, kMemSerialization);
    m_Blocks.erase(m_Blocks.begin() + static_cast<ptrdiff_t>(victim));
}
