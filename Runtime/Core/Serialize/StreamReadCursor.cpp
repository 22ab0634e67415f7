#include "Runtime/Core/Serialize/StreamReadCursor.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ResourceImage.h"

namespace
{
// The corrupted-file report is fatal-class: the player cannot go on with the data it expected.
constexpr int kModeCorruptedFile = kLogModeError | kLogModeFatal;
}

void StreamReadCursor::Init(CacheReaderBase& source, size_t start, size_t size)
{
    m_Source = &source;
    m_BlockSize = source.GetCacheSize();
    m_StartPosition = start;
    m_EndPosition = start + size;
    m_Failed = false;
    const size_t length = source.GetLength();
    m_Limit = m_EndPosition < length ? m_EndPosition : length;
    m_ActiveResourceImage = nullptr;
    LockBlock(start / m_BlockSize);
    // Only the first block is clipped to the window; later blocks are caught by the caller's size check.
    const size_t windowInBlock = m_EndPosition - m_Block * m_BlockSize;
    if (static_cast<size_t>(m_BlockEnd - m_BlockStart) > windowInBlock)
        m_BlockEnd = m_BlockStart + windowInBlock;
    SetPosition(start);
}

void StreamReadCursor::LockBlock(size_t block)
{
    m_Block = block;
    m_Source->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

void StreamReadCursor::ReportOutOfBounds(const std::string& path, size_t end, const char* relation, size_t limit)
{
    LogMessage(FormatString("The file '%s' is corrupted! Remove it and launch orvun again!\n"
                            "[Position out of bounds! %zu %s %zu]",
                            path.c_str(), end, relation, limit).c_str(),
               0, "", __LINE__, kModeCorruptedFile, 0, 0);
    m_Failed = true;
    // Every later read takes the slow path and yields zeros, so that no field of a damaged
    // object is filled from bytes the walk did not expect.
    m_BlockEnd = m_Cursor;
}

bool StreamReadCursor::ReportIfOutOfBounds(size_t position, size_t size)
{
    if (m_Failed)
        return false;
    const size_t end = position + size;
    if (end > m_Source->GetLength())
        ReportOutOfBounds(m_Source->GetPathName(), end, ">", m_Source->GetLength());
    if (end > m_EndPosition)
        ReportOutOfBounds(m_Source->GetPathName(), end, ">", m_EndPosition);
    if (position < m_StartPosition)
        ReportOutOfBounds(m_Source->GetPathName(), end, "<", m_StartPosition);
    return !m_Failed;
}

void StreamReadCursor::SetPosition(size_t position)
{
    if (!BoundsCheck(position, 0))
        return;
    const size_t block = position / m_BlockSize;
    if (block != m_Block)
    {
        m_Source->UnlockCacheBlock(m_Block);
        LockBlock(block);
    }
    m_Cursor = m_BlockStart + (position - block * m_BlockSize);
}

void StreamReadCursor::ReadAcrossBlocks(void* destination, size_t size)
{
    const size_t position = GetPosition();
    if (!BoundsCheck(position, size))
    {
        memset(destination, 0, size);
        return;
    }
    SetPosition(position);
    UInt8* out = static_cast<UInt8*>(destination);
    const size_t available = static_cast<size_t>(m_BlockEnd - m_Cursor);
    const size_t first = size < available ? size : available;
    if (first)
        memcpy(out, m_Cursor, first);
    if (first == size)
    {
        m_Cursor += size;
        return;
    }
    SetPosition(position + size);
    memcpy(out + first, m_BlockStart, size - first);
}

void StreamReadCursor::ReadDirect(void* destination, size_t size)
{
    if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
    {
        if (size)
            memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return;
    }
    UInt8* out = static_cast<UInt8*>(destination);
    size_t position = GetPosition();
    if (!BoundsCheck(position, size))
    {
        memset(out, 0, size);
        return;
    }
    const size_t intoBlock = position % m_BlockSize;
    if (intoBlock)
    {
        const size_t head = size < m_BlockSize - intoBlock ? size : m_BlockSize - intoBlock;
        ReadAcrossBlocks(out, head);
        out += head;
        size -= head;
        position += head;
    }
    // Whole blocks go straight from the source, past the block cache.
    const size_t length = m_Source->GetLength();
    const size_t reachable = (position + size < length ? position + size : length) - position;
    const size_t whole = reachable / m_BlockSize * m_BlockSize;
    if (whole)
    {
        m_Source->DirectRead(out, position, whole);
        out += whole;
        size -= whole;
        SetPosition(position + whole);
    }
    while (size)
    {
        const size_t piece = size < m_BlockSize ? size : m_BlockSize;
        ReadAcrossBlocks(out, piece);
        out += piece;
        size -= piece;
    }
}

void StreamReadCursor::Skip(size_t size)
{
    if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
        m_Cursor += size;
    else
        SetPosition(GetPosition() + size);
}

void StreamReadCursor::Align()
{
    // From the window's start: a file inside an archive may begin at any byte of its source.
    const size_t offset = GetPosition() - m_StartPosition;
    const size_t padding = ((offset + 3) & ~size_t(3)) - offset;
    Skip(padding);
}

size_t StreamReadCursor::Complete()
{
    const size_t position = GetPosition();
    BoundsCheck(position, 0);
    m_Source->UnlockCacheBlock(m_Block);
    m_Block = kNoBlock;
    return position;
}

const UInt8* StreamReadCursor::FetchResourceImageData(UInt32 offset, size_t size)
{
    if (!m_ActiveResourceImage)
    {
        ErrorString("Resource image for '" + m_Source->GetPathName() + "' couldn't be loaded!");
        return nullptr;
    }
    // Offset and size come from the file: a damaged pair must not reach outside the image.
    const size_t end = static_cast<size_t>(offset) + size;
    if (end > m_ActiveResourceImage->GetSize())
    {
        ReportOutOfBounds(m_ActiveResourceImage->GetPath(), end, ">", m_ActiveResourceImage->GetSize());
        return nullptr;
    }
    return m_ActiveResourceImage->GetData() + offset;
}

void StreamReadCursor::FillStreamingInfo(UInt32 offset, UInt32 size, StreamingInfo& info) const
{
    info.offset = offset;
    info.size = size;
    info.path = m_ActiveResourceImage ? m_ActiveResourceImage->GetPath() : std::string();
}
