#pragma once
// Links inside a blob. An OffsetPtr is an int32 offset from the field to its target (0 = null) and
// the target's address. Blocks of one allocator may lie further apart than 32 bits reach on a
// 64-bit machine; such a target is kept by its address alone, so a blob is only ever copied as bytes
// in the blob writer's running layout, where every link is an offset. Reading a link writes nothing:
// constants are shared by the animator jobs of all worker threads.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Core/Serialize/BlobWriter.h"

namespace kelvara
{
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset == 0)
            return m_Cached;
        return reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + m_Offset);
    }
    void Set(T* target)
    {
        m_Cached = target;
        m_Offset = 0;
        if (!target)
            return;
        const intptr_t offset = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this);
        if (offset >= INT32_MIN && offset <= INT32_MAX)
            m_Offset = int32_t(offset);
    }
    bool IsNull() const { return Get() == nullptr; }
    T* operator->() const { return Get(); }
    // The blob writer's walk of a link that is an array element.
    void Transfer(BlobWriter& writer) { TransferOffsetPtr(writer, *this); }

private:
    int32_t m_Offset = 0;
    // The target as last set; read only when no offset reaches it.
    T* m_Cached = nullptr;
};

static_assert(sizeof(OffsetPtr<int>) == BlobWriter::kInMemoryOffsetPtrSize, "the blob writer lays links out as records hold them");

// An array in the blob: its count and a link to the elements (null for none).
template <class T>
struct BlobArray
{
    uint32_t count = 0;
    OffsetPtr<T> data;
};

// An array of links to the targets; false, with the array left empty, when the allocator refuses.
template <class T>
bool LinkAll(BlobArray<OffsetPtr<T>>& array, T* const* targets, uint32_t count, memory::Allocator& allocator)
{
    OffsetPtr<T>* links = memory::NewRecordArray<OffsetPtr<T>>(count, allocator);
    if (count && !links)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        links[i].Set(targets[i]);
    array.count = count;
    array.data.Set(links);
    return true;
}

// The blob writer's walk of a link: the offset, then the target at the blob's aligned end.
template <class T>
void TransferOffsetPtr(BlobWriter& writer, const OffsetPtr<T>& link)
{
    // Where the writer will push the target.
    constexpr size_t alignment = SerializeTraits<T>::kIsBasicType ? sizeof(T) : BlobAlignment<T>::value;
    T* target = link.Get();
    OffsetPtrSpan span;
    writer.TransferOffsetPtr(target != nullptr, span, alignment);
    if (!target)
        return;
    writer.Transfer(*target, "data");
    writer.ReduceCopy(span, alignment);
}

template <class T>
void TransferBlobArray(BlobWriter& writer, const BlobArray<T>& array)
{
    uint32_t count = array.count;
    if (writer.HasOffsetPtrDirectPointer())
        writer.AlignContext(alignof(BlobArray<T>));
    writer.Transfer(count, "count");
    writer.TransferArray(array.count ? array.data.Get() : static_cast<T*>(nullptr), count, alignof(T));
}
}  // namespace kelvara
