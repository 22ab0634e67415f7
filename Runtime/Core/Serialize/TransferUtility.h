#pragma once
// Whole-object operations over the visitors: writing an object into memory and reading it back,
// copying one object onto another through its stored form, and building its type tree.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

// How the operations below reach a class. By default the object is a record walked as "Base";
// the object model specialises this for its objects (through Enable), so that the walks go
// through their virtual entry points, the class IDs are compared and the copy is announced.
template <class T, class Enable = void>
struct ObjectSerializeTraits
{
    template <class TransferFunction>
    static void Transfer(T& object, TransferFunction& transfer)
    {
        transfer.Transfer(object, "Base");
    }
    static SInt32 GetClassSize(const T&) { return sizeof(T); }
    static bool IsSameClass(const T&, const T&) { return true; }
    // True when the stored layout varies per instance, so that two layouts must be compared.
    static bool HasInstanceSpecificLayout(const T&) { return false; }
    static void DidCopy(T&) {}
};

template <class T>
void BuildObjectTypeTree(T& object, TypeTree& tree, int options)
{
    tree.Reset();
    TypeTreeTransfer transfer(tree, options, &object, ObjectSerializeTraits<T>::GetClassSize(object));
    ObjectSerializeTraits<T>::Transfer(object, transfer);
}

template <class T>
void WriteObjectToMemory(T& object, dynamic_array<UInt8>& data, int options)
{
    data.clear();
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(options, -2);
    transfer.GetCursor().Init(writer);
    ObjectSerializeTraits<T>::Transfer(object, transfer);
    const size_t position = transfer.GetCursor().GetPosition();
    if (!transfer.GetCursor().Complete() || position != data.size())
        ErrorString("Error while writing serialized data.");
}

// Reading less than the whole array is not an error. False when the bytes did not hold what the
// walk expected (reported).
template <class T>
bool ReadObjectFromMemory(T& object, const dynamic_array<UInt8>& data, int options)
{
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(options);
    transfer.GetCursor().Init(reader, 0, data.size());
    ObjectSerializeTraits<T>::Transfer(object, transfer);
    const size_t position = transfer.GetCursor().Complete();
    if (position > data.size())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return !transfer.GetCursor().HasFailed();
}

// A class or layout mismatch is reported and leaves the destination untouched.
template <class T>
void CopySerialized(T& source, T& destination)
{
    typedef ObjectSerializeTraits<T> Traits;
    if (!Traits::IsSameClass(source, destination))
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (Traits::HasInstanceSpecificLayout(source))
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        BuildObjectTypeTree(source, sourceTree, kInMemoryCopyTransfer);
        BuildObjectTypeTree(destination, destinationTree, kInMemoryCopyTransfer);
        if (!TypeTreesEqual(sourceTree, destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(source, data, kInMemoryCopyTransfer);
    ReadObjectFromMemory(destination, data, kInMemoryCopyTransfer);
    Traits::DidCopy(destination);
}
