#pragma once
// Writes values into the blocks of a sink. The fast path is one compare, one copy and one
// increment; only a value that reaches the block end takes the slow path to the next block.

#include <cstring>

#include "Runtime/Core/Serialize/CacheWriterBase.h"

class StreamWriteCursor
{
public:
    void Init(CacheWriterBase& sink);

    template <class T>
    void Write(const T& value)
    {
        if (static_cast<size_t>(m_BlockEnd - m_Cursor) > sizeof(T))
        {
            memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            WriteAcrossBlocks(&value, sizeof(T));
    }

    void WriteDirect(const void* bytes, size_t size);
    // Zero bytes up to the next multiple of 4, counted from the start of the sink.
    void Align();
    size_t GetPosition() const { return m_Block * m_BlockSize + static_cast<size_t>(m_Cursor - m_BlockStart); }
    // Hands the last block back; the sink's verdict on keeping what was written.
    bool Complete();

private:
    void WriteAcrossBlocks(const void* bytes, size_t size);
    void LockBlock(size_t block);

    UInt8* m_Cursor = nullptr;
    UInt8* m_BlockStart = nullptr;
    UInt8* m_BlockEnd = nullptr;
    size_t m_Block = 0;
    size_t m_BlockSize = 0;
    CacheWriterBase* m_Sink = nullptr;
};
