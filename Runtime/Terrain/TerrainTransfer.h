#pragma once
// Stored types of the terrain asset that the common serialization types do not give: byte lists
// padded to 4 inside their own node, the 32-bit colour of the tree records, and the explicit
// instantiation of a database's transfer routine for every visitor.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/StoredColor32.h"

// A byte list followed by padding to a multiple of 4; the list's "Array" node carries the flag.
struct AlignedBytes : dynamic_array<UInt8>
{
    AlignedBytes() : dynamic_array<UInt8>(kMemTerrain) {}
};

// Found by argument lookup where readers size the list.
inline void ResizeForTransfer(AlignedBytes& data, size_t count)
{
    data.resize_uninitialized(count);
}

template <>
struct SerializeTraits<AlignedBytes> : SerializeTraitsArray<AlignedBytes>
{
    template <class TransferFunction>
    static void Transfer(AlignedBytes& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoMetaFlags);
        transfer.Align();
    }
};

#define INSTANTIATE_TERRAIN_TRANSFER(Class)                                                                            \
    template void Class::Transfer(BinaryWriteTransfer& transfer);                                                      \
    template void Class::Transfer(BinaryReadTransfer& transfer);                                                       \
    template void Class::Transfer(PPtrRemapTransfer& transfer);                                                        \
    template void Class::Transfer(TypeTreeTransfer& transfer);
