#pragma once
// Stored forms of blob records: a link's target is stored in its place, under a node of its own,
// and an in-blob array as a vector; reads allocate the records from the owner's allocator.

#include <algorithm>
#include <cstdint>

#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"
#include "Runtime/Core/Containers/DynamicArray.h"

namespace kelvara
{
// The link's target, created when the link is null; a refused allocation reads into the
// fallback, so that the stream stays in step.
template <class T>
T* LinkTarget(OffsetPtr<T>& link, T& fallback, memory::Allocator& allocator)
{
    if (link.IsNull())
        link.Set(memory::NewRecord<T>(allocator));
    return link.IsNull() ? &fallback : link.Get();
}

// Counts come from the stream through the visitor, which checks them against the bytes left
// (or the resource image's bounds) before anything is allocated.
template <class TransferFunction, class T>
void TransferCountedArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name,
                          memory::Allocator& allocator)
{
    dynamic_array<T> elements(kMemAnimation);
    if (!transfer.IsReading() && count)
        elements.assign(data.Get(), data.Get() + count);
    transfer.Transfer(elements, name);
    if (!transfer.IsReading())
        return;
    count = uint32_t(elements.size());
    if (elements.empty())
    {
        data.Set(nullptr);
        return;
    }
    T* memory = static_cast<T*>(allocator.Allocate(elements.size() * sizeof(T), alignof(T)));
    data.Set(memory);
    if (!memory)
    {
        count = 0;
        return;
    }
    std::copy(elements.begin(), elements.end(), memory);
}

template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, BlobArray<T>& array, const char* name,
                       memory::Allocator& allocator)
{
    TransferCountedArray(transfer, array.count, array.data, name, allocator);
}

// The blob writer's walk of an array whose count is a field of its own, written before it.
template <class T>
void TransferLinkedArray(BlobWriter& writer, const OffsetPtr<T>& data, uint32_t count)
{
    writer.TransferArray(count ? data.Get() : static_cast<T*>(nullptr), count, alignof(T));
}

// The stored form keeps a relative pointer's target under a node of its own.
template <class T>
struct OffsetPtrNode
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(target, "data");
    }
    T target;
};

struct ValueArrayConstantNode
{
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, constant->m_ValueArray, "m_ValueArray", *allocator);
    }
    ValueArrayConstant* constant;
    memory::Allocator* allocator;
};
}  // namespace kelvara
