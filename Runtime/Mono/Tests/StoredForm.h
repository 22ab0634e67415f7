#pragma once
// An object's stored form through its own visitor entry points, and the bytes a test expects.

#include <cstring>
#include <string>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Objects/ObjectSerialize.h"

inline dynamic_array<UInt8> WriteStored(Object& object)
{
    dynamic_array<UInt8> data(kMemSerialization);
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(writer);
    object.SerializeWrite(transfer);
    transfer.GetCursor().Complete();
    return data;
}

// False when the bytes did not hold what the walk expected or were not all read.
inline bool ReadStored(Object& object, const dynamic_array<UInt8>& data)
{
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 0, data.size());
    object.SerializeRead(transfer);
    const size_t position = transfer.GetCursor().Complete();
    return !transfer.GetCursor().HasFailed() && position == data.size();
}

inline TypeTree StoredTypeTree(Object& object)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, kNoTransferOptions, &object, 0);
    object.BuildTypeTree(transfer);
    return tree;
}

// Expected bytes in the stored layout: native byte order, strings padded to 4.
class StoredBytes
{
public:
    StoredBytes& Int(SInt32 value) { return Raw(&value, sizeof(value)); }
    StoredBytes& Byte(UInt8 value) { return Raw(&value, 1); }
    StoredBytes& String(const std::string& text)
    {
        Int(static_cast<SInt32>(text.size()));
        Raw(text.data(), text.size());
        while (m_Bytes.size() % 4)
            m_Bytes.push_back(0);
        return *this;
    }
    dynamic_array<UInt8> Array() const
    {
        dynamic_array<UInt8> data(kMemSerialization);
        for (char c : m_Bytes)
            data.push_back(static_cast<UInt8>(c));
        return data;
    }
    std::string Text() const { return m_Bytes; }

private:
    StoredBytes& Raw(const void* data, size_t size)
    {
        m_Bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string m_Bytes;
};

inline std::string AsText(const dynamic_array<UInt8>& data)
{
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}
