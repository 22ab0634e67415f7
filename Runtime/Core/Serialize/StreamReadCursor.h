#pragma once
// Reads values from the blocks of a source within a window [start, end). The fast path is one
// compare, one copy and one increment; block crossings and bounds checks live on the slow path.
// A failed bounds check reports the file as corrupted; from then on every read yields zeros and
// leaves the cursor where it is.

#include <cstring>
#include <string>

#include "Runtime/Core/Serialize/CacheReaderBase.h"

class ResourceImage;

// Where a streamed field's bytes live in its companion file.
struct StreamingInfo
{
    UInt32 offset = 0;
    UInt32 size = 0;
    std::string path;
};

class StreamReadCursor
{
public:
    static constexpr int kResourceImageSlotCount = 3;

    void Init(CacheReaderBase& source, size_t start, size_t size);
    // The serialized file's companion images; any slot may stay empty.
    void SetResourceImage(int slot, ResourceImage* image) { m_ResourceImages[slot] = image; }

    template <class T>
    void Read(T& value)
    {
        if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= sizeof(T))
        {
            memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadAcrossBlocks(&value, sizeof(T));
    }

    void ReadDirect(void* destination, size_t size);
    // A string's characters; straight from the block when they lie in it, without filling the
    // string first.
    void ReadChars(std::string& data, size_t size)
    {
        if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
        {
            data.assign(reinterpret_cast<const char*>(m_Cursor), size);
            m_Cursor += size;
            return;
        }
        data.resize(size);
        ReadDirect(data.data(), size);
    }
    void Skip(size_t size);
    // Skips to the next multiple of 4, counted from the start of the source.
    void Align();
    size_t GetPosition() const { return m_Block * m_BlockSize + static_cast<size_t>(m_Cursor - m_BlockStart); }
    // Hands the block back and returns the position reached.
    size_t Complete();
    bool HasFailed() const { return m_Failed; }
    size_t GetBytesLeft() const { return m_EndPosition > GetPosition() ? m_EndPosition - GetPosition() : 0; }

    // Whether count elements of at least elementSize stored bytes each can still follow in the
    // window. A count read from a damaged file fails here, reported as corruption, before anything
    // is allocated for it.
    bool CheckCount(SInt32 count, size_t elementSize)
    {
        // A negative count is as damaged as a huge one: as unsigned it reaches past any window.
        return BoundsCheck(GetPosition(), static_cast<size_t>(static_cast<UInt32>(count)) * elementSize);
    }

    // A class's read walk makes one image active just before a field whose bytes live in it; an
    // empty slot leaves the field inline.
    void SetActiveResourceImage(int slot) { m_ActiveResourceImage = m_ResourceImages[slot]; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    // The bytes at offset in the active image, or null (reported) when there is none or the range
    // does not lie inside it.
    const UInt8* FetchResourceImageData(UInt32 offset, size_t size);
    void FillStreamingInfo(UInt32 offset, UInt32 size, StreamingInfo& info) const;

    CacheReaderBase* GetSource() const { return m_Source; }

private:
    void ReadAcrossBlocks(void* destination, size_t size);
    void SetPosition(size_t position);
    void LockBlock(size_t block);
    // Every count and every object's end is checked, so the usual case asks the source nothing.
    bool BoundsCheck(size_t position, size_t size)
    {
        if (!m_Failed && position >= m_StartPosition && position + size <= m_Limit)
            return true;
        return ReportIfOutOfBounds(position, size);
    }
    bool ReportIfOutOfBounds(size_t position, size_t size);
    void ReportOutOfBounds(const std::string& path, size_t end, const char* relation, size_t limit);

    static constexpr size_t kNoBlock = ~size_t(0);

    const UInt8* m_Cursor = nullptr;
    const UInt8* m_BlockStart = nullptr;
    const UInt8* m_BlockEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    size_t m_Block = kNoBlock;
    size_t m_BlockSize = 0;
    size_t m_StartPosition = 0;
    size_t m_EndPosition = 0;
    // The window's end clipped to the source's length when the window was set.
    size_t m_Limit = 0;
    bool m_Failed = false;
    ResourceImage* m_ActiveResourceImage = nullptr;
    ResourceImage* m_ResourceImages[kResourceImageSlotCount] = {};
};
