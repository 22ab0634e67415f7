#pragma once
// Copies a value through the engine's binary write and read visitors, as a stored file would.

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"

// True when the read took exactly the bytes written.
template <class T>
bool CopyValueThroughStoredForm(T& source, T& destination)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCursor().Init(writer);
        source.Transfer(transfer);
        transfer.GetCursor().Complete();
    }
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCursor().Init(reader, 0, bytes.size());
    destination.Transfer(transfer);
    const size_t end = transfer.GetCursor().Complete();
    return !transfer.GetCursor().HasFailed() && end == bytes.size();
}
