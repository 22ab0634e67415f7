#pragma once
// The stored form of a fixed array inside a constant: its entries with their count, under the
// type name "staticvector".

#include <vector>

#include "Runtime/Core/Serialize/BlobWriter.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

namespace kelvara
{
template <class T>
struct StaticVector : std::vector<T>
{
    using std::vector<T>::vector;
};

// Written with its full capacity; read entries beyond the capacity are read and dropped, so that
// the fields after the array stay readable, and missing ones keep their values.
template <class TransferFunction, class T, int N>
void TransferStaticArray(TransferFunction& transfer, T (&array)[N], const char* name)
{
    StaticVector<T> entries(array, array + N);
    transfer.Transfer(entries, name);
    if (!transfer.IsReading())
        return;
    const size_t count = entries.size() < size_t(N) ? entries.size() : size_t(N);
    for (size_t k = 0; k < count; ++k)
        array[k] = entries[k];
}

// The blob writer lays a fixed array out in place, entry by entry.
template <class T, int N>
void TransferStaticArray(BlobWriter& writer, T (&array)[N], const char*)
{
    for (T& entry : array)
        writer.Transfer(entry, "data");
}
}  // namespace kelvara

template <class T>
struct SerializeTraits<kelvara::StaticVector<T>> : SerializeTraitsArray<kelvara::StaticVector<T>>
{
    static const char* GetTypeString() { return "staticvector"; }
};
