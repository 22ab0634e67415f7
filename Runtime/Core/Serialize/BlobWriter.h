#pragma once
// Lays a tree of plain structures out as one relocatable block: every structure goes into one
// growing byte array at the alignment it needs, and every pointer becomes an offset from its own
// field to its target, so that the block can be copied or moved as bytes. Optionally a sub-block
// equal to one already written is folded onto it.
//
// A structure's walk hands its fields over in order; a pointer's walk calls TransferOffsetPtr,
// then walks its target (placed at the end of the block), then ReduceCopy.

#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// Where an offset pointer and its target were placed; every field is kNullSpan for a null pointer.
struct OffsetPtrSpan
{
    static constexpr size_t kNullSpan = 0xFFFFF;
    size_t position = kNullSpan;
    size_t targetStart = kNullSpan;
    size_t lengthBeforeTarget = kNullSpan;
};

// A structure type may fix its alignment in the block with a static kBlobAlignment; otherwise it
// is that of its type, at least 4.
template <class T, class Enable = void>
struct BlobAlignment
{
    static constexpr size_t value = alignof(T) > 4 ? alignof(T) : 4;
};
template <class T>
struct BlobAlignment<T, typename std::enable_if<(T::kBlobAlignment > 0)>::type>
{
    static constexpr size_t value = T::kBlobAlignment;
};

class BlobWriter
{
public:
    // In the running program's layout a link is its 32-bit offset and a resolved-address slot,
    // pointer aligned: the size of the records' own offset pointer.
    static constexpr size_t kInMemoryOffsetPtrSize = 2 * sizeof(void*);

    // Target -2 is the running program's layout: the bytes are the records themselves, usable in
    // place once copied to an address aligned like the root. The output must be empty.
    BlobWriter(dynamic_array<UInt8>& output, int targetPlatform);

    void SetReduceCopies(bool reduce) { m_ReduceCopies = reduce; }
    void SetByteSwap(bool swap) { m_ByteSwap = swap; }
    // Offsets of the running program's layout are followed by a resolved-address slot, left zero.
    bool HasOffsetPtrDirectPointer() const { return m_TargetPlatform == -2; }
    size_t GetOffsetWidth() const { return m_EightByteOffsets ? 8 : 4; }

    template <class T>
    void Transfer(T& data, const char*, int = kNoMetaFlags)
    {
        const bool pushed = m_PendingPush;
        if constexpr (SerializeTraits<T>::kIsBasicType)
        {
            if (pushed)
                Push(sizeof(T), &data, sizeof(T));
            AlignContext(sizeof(T));
            WriteValue(&data, sizeof(T));
        }
        else if (pushed)
        {
            Push(sizeof(T), &data, BlobAlignment<T>::value);
            data.Transfer(*this);
        }
        else if (HasOffsetPtrDirectPointer())
        {
            // A member structure takes the compiler's place and size, tail padding included.
            AlignContext(alignof(T));
            const size_t start = m_Contexts.back().offset;
            data.Transfer(*this);
            m_Contexts.back().offset = start + sizeof(T);
        }
        else
        {
            AlignContext(BlobAlignment<T>::value);
            data.Transfer(*this);
        }
        if (pushed)
            Pop();
    }

    // An array behind an offset pointer: count elements placed together at the end of the block.
    template <class T>
    void TransferArray(T* elements, size_t count, size_t alignment)
    {
        OffsetPtrSpan span;
        TransferOffsetPtr(count != 0, span, alignment);
        if (count == 0)
            return;
        Push(count * sizeof(T), elements, alignment);
        for (size_t i = 0; i < count; ++i)
            Transfer(elements[i], "data");
        Pop();
        ReduceCopy(span, alignment);
    }

    // Opens room for a structure at the aligned end of the block, zero filled.
    void Push(size_t size, const void* source, size_t alignment);
    void Pop() { m_Contexts.pop_back(); }
    void AlignContext(size_t alignment);

    // Writes the offset to where the target will go (the end of the block, aligned), or 0.
    void TransferOffsetPtr(bool notNull, OffsetPtrSpan& span, size_t targetAlignment);
    // With reduce copies on, folds the target just written onto an equal earlier run of bytes
    // that starts at a multiple of step.
    void ReduceCopy(const OffsetPtrSpan& span, size_t step);

private:
    struct Context
    {
        size_t start;
        size_t offset;
        const void* source;
        size_t size;
    };

    void WriteValue(const void* value, size_t size);
    void WriteBytesAt(size_t position, const void* value, size_t size);
    void WriteOffsetAt(size_t position, SInt64 offset);

    dynamic_array<UInt8>& m_Output;
    int m_TargetPlatform;
    bool m_PendingPush = true;
    bool m_ReduceCopies = false;
    bool m_EightByteOffsets;
    bool m_ByteSwap = false;
    std::vector<Context> m_Contexts;
};
