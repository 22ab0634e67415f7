/*
 * Hands out fixed-size memory blocks of a file being written and stores each one when its last
 * lock is released. Failures are remembered in m_Failed and reported by CompleteWriting, so
 * callers unlock their blocks first and then check that result.
 */
#include "Runtime/Loading/FileCacherWrite.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

FileCacherWrite::FileCacherWrite(const std::string& path, size_t blockSize) : m_Path(path), m_BlockSize(blockSize)
{
    // Created empty, then opened for reading too, so that a block handed out again keeps its bytes.
    m_Failed = !m_File.Open(path, kFileModeWrite, 0) || !m_File.Close() ||
               !m_File.Open(path, kFileModeReadWrite, 0);
}

FileCacherWrite::~FileCacherWrite()
{
    // Blocks still locked are freed without being written.
    for (auto& entry : m_Locked)
        FreeWithLabel(entry.second.data, kMemFile);
}

int FileCacherWrite::LockCacheBlock(size_t block, UInt8** start, UInt8** end)
{
    auto found = m_Locked.find(block);
    if (found == m_Locked.end())
    {
        UInt8* data = static_cast<UInt8*>(AllocateWithLabel(m_BlockSize, kMemFile, 16, "", __LINE__));
        // Zeroed first, so whatever the read does not fill is zero. Only positions below
        // m_Written, the end of the furthest block stored, are read back.
        memset(data, 0, m_BlockSize);
        const size_t position = block * m_BlockSize;
        if (!m_Failed && position < m_Written)
            m_File.Read(static_cast<int64_t>(position), data, m_BlockSize);
        found = m_Locked.emplace(block, LockedBlock{data, 0}).first;
    }
    ++found->second.lockCount;
    if ((block + 1) * m_BlockSize > m_Length)
        m_Length = (block + 1) * m_BlockSize;
    *start = found->second.data;
    *end = found->second.data + m_BlockSize;
    return ++m_LockCount;
}

void FileCacherWrite::UnlockCacheBlock(size_t block)
{
    auto found = m_Locked.find(block);
    if (found == m_Locked.end())
        return;
    --m_LockCount;
    // Locks on one block share its buffer; only the last unlock writes and frees it.
    if (--found->second.lockCount > 0)
        return;
    const size_t position = block * m_BlockSize;
    if (!m_Failed && !m_File.Write(static_cast<int64_t>(position), found->second.data, m_BlockSize))
        m_Failed = true;
    if (position + m_BlockSize > m_Written)
        m_Written = position + m_BlockSize;
    FreeWithLabel(found->second.data, kMemFile);
    m_Locked.erase(found);
}

// Cuts the block padding: with 1024-byte blocks and a size of 2500, three blocks make 3072 bytes
// and the file is truncated to 2500. The flush must come first, or buffered bytes written at
// closing could lengthen the file again.
bool FileCacherWrite::CompleteWriting(size_t size)
{
    if (!m_Failed && m_File.IsOpen())
    {
        // The last block went out whole; the file ends where the data does.
        if (fflush(m_File.GetHandle()) != 0 || ftruncate(fileno(m_File.GetHandle()), static_cast<off_t>(size)) != 0)
        {
            ErrorString(FormatString("Could not finish writing the file '%s': %s", m_Path.c_str(), strerror(errno)));
            m_Failed = true;
        }
    }
    if (m_File.IsOpen() && !m_File.Close())
        m_Failed = true;
    return !m_Failed;
}
