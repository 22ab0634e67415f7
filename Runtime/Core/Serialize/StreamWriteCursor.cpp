/*
 * Copies bytes into one locked block at a time and moves on as soon as the current one is full.
 * Between calls the cursor thus stays before the block end, and the position follows from the
 * block number and the offset. Init must come first, and Complete unlocks the last block.
 */
#include "Runtime/Core/Serialize/StreamWriteCursor.h"

void StreamWriteCursor::Init(CacheWriterBase& sink)
{
    m_Sink = &sink;
    m_BlockSize = sink.GetCacheSize();
    LockBlock(0);
}

void StreamWriteCursor::LockBlock(size_t block)
{
    m_Block = block;
    m_Sink->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

// Size may be at most one block. With 256-byte blocks and the cursor at 250, 10 bytes split into 6
// and 4: the target is 260, so block 1 is locked and the cursor lands at 4.
void StreamWriteCursor::WriteAcrossBlocks(const void* bytes, size_t size)
{
    const UInt8* in = static_cast<const UInt8*>(bytes);
    size_t first = static_cast<size_t>(m_BlockEnd - m_Cursor);
    if (first > size)
        first = size;
    memcpy(m_Cursor, in, first);

    const size_t target = GetPosition() + size;
    const size_t block = target / m_BlockSize;
    if (block != m_Block)
    {
        m_Sink->UnlockCacheBlock(m_Block);
        LockBlock(block);
    }
    m_Cursor = m_BlockStart + (target - block * m_BlockSize);
    memcpy(m_BlockStart, in + first, size - first);
}

void StreamWriteCursor::WriteDirect(const void* bytes, size_t size)
{
    if (static_cast<size_t>(m_BlockEnd - m_Cursor) > size)
    {
        // An empty run may come with no buffer at all.
        if (size)
            memcpy(m_Cursor, bytes, size);
        m_Cursor += size;
        return;
    }
    const UInt8* in = static_cast<const UInt8*>(bytes);
    while (size)
    {
        const size_t piece = size < m_BlockSize ? size : m_BlockSize;
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void StreamWriteCursor::Align()
{
    // Offset 5 gives -5 & 3 = 3 zero bytes, and a multiple of 4 gives none.
    const size_t padding = static_cast<size_t>(m_BlockStart - m_Cursor) & 3;
    for (size_t i = 0; i < padding; ++i)
        Write<UInt8>(0);
}

bool StreamWriteCursor::Complete()
{
    const size_t position = GetPosition();
    m_Sink->UnlockCacheBlock(m_Block);
    return m_Sink->CompleteWriting(position);
}
