/*
 * Turns a structure walk into bytes in one growing array, using a stack of contexts to know where
 * the next field goes. Push opens a context at the aligned end, and the value writers advance its
 * offset. TransferOffsetPtr writes a link before its target exists by predicting where the next
 * Push will land, so both must use the same alignment and nothing may grow the array in between.
 * ReduceCopy relies on the target still being the tail of the array.
 */
#include "Runtime/Core/Serialize/BlobWriter.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"

namespace
{
size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

bool UsesEightByteOffsets(int targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 22 || targetPlatform == 24 || targetPlatform == 25;
}
}

BlobWriter::BlobWriter(dynamic_array<UInt8>& output, int targetPlatform)
    : m_Output(output), m_TargetPlatform(targetPlatform), m_EightByteOffsets(UsesEightByteOffsets(targetPlatform))
{
}

void BlobWriter::Push(size_t size, const void* source, size_t alignment)
{
    const size_t start = RoundUp(m_Output.size(), alignment);
    m_Contexts.push_back({start, 0, source, size});
    // Zero filling gives padding that no field writes a fixed value, so equal structures also
    // compare equal in ReduceCopy.
    m_Output.resize_initialized(start + size, 0);
    m_PendingPush = false;
}

void BlobWriter::AlignContext(size_t alignment)
{
    Context& top = m_Contexts.back();
    // The position in the whole block is aligned, not the offset in the structure: start 20,
    // offset 2 and alignment 8 give 24 - 20 = 4.
    top.offset = RoundUp(top.start + top.offset, alignment) - top.start;
}

void BlobWriter::WriteBytesAt(size_t position, const void* value, size_t size)
{
    if (position + size > m_Output.size())
    {
        // A walk that writes more than its structure's size is our bug; keep the bytes anyway.
        AssertString("BlobWriter: a structure wrote past its own size");
        m_Output.resize_initialized(position + size, 0);
    }
    UInt8* out = m_Output.data() + position;
    memcpy(out, value, size);
    // Reverses the whole run, so each call must pass a single scalar.
    if (m_ByteSwap)
        std::reverse(out, out + size);
}

void BlobWriter::WriteValue(const void* value, size_t size)
{
    Context& top = m_Contexts.back();
    WriteBytesAt(top.start + top.offset, value, size);
    top.offset += size;
}

void BlobWriter::WriteOffsetAt(size_t position, SInt64 offset)
{
    if (m_EightByteOffsets)
        WriteBytesAt(position, &offset, sizeof(SInt64));
    else
    {
        const SInt32 narrow = static_cast<SInt32>(offset);
        WriteBytesAt(position, &narrow, sizeof(SInt32));
    }
}

void BlobWriter::TransferOffsetPtr(bool notNull, OffsetPtrSpan& span, size_t targetAlignment)
{
    m_PendingPush = notNull;
    if (HasOffsetPtrDirectPointer())
        AlignContext(alignof(void*));
    Context& top = m_Contexts.back();
    const size_t position = top.start + top.offset;
    const size_t targetStart = RoundUp(m_Output.size(), targetAlignment);
    // With the link at 8, 21 bytes written and alignment 4, the target goes to 24 and the stored
    // offset is 16.
    WriteOffsetAt(position, notNull ? static_cast<SInt64>(targetStart) - static_cast<SInt64>(position) : 0);
    span = OffsetPtrSpan();
    // The unrounded length is kept so that folding also drops the padding before the target.
    if (notNull)
        span = {position, targetStart, m_Output.size()};
    top.offset += HasOffsetPtrDirectPointer() ? kInMemoryOffsetPtrSize : GetOffsetWidth();
}

void BlobWriter::ReduceCopy(const OffsetPtrSpan& span, size_t step)
{
    if (!m_ReduceCopies || span.position == OffsetPtrSpan::kNullSpan)
        return;
    const UInt8* data = m_Output.data();
    const size_t length = m_Output.size() - span.targetStart;
    for (size_t p = 0; p < span.targetStart; p += step)
    {
        if (memcmp(data + p, data + span.targetStart, length) != 0)
            continue;
        // The link is redirected before the tail is cut off; a link at 40 and an equal run at 16
        // give -24.
        WriteOffsetAt(span.position, static_cast<SInt64>(p) - static_cast<SInt64>(span.position));
        m_Output.resize_uninitialized(span.lengthBeforeTarget);
        return;
    }
}
