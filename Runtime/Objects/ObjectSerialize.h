#pragma once
// How objects meet the serialization visitors: the four slots of a class run its one transfer
// routine, and the whole-object operations (write to memory, read back, copy, type tree) go
// through those slots. Included by the source files that define a class's slots.

#include <string>
#include <type_traits>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/SharedName.h"

// Links of the scene hierarchy (component lists, owners, children, parents) carry this meta flag
// beside their reference flags.
constexpr int kMetaFlagHierarchyLink = 0x10000;

// Clone transfers leave out the hierarchy links; the clone is linked anew.
inline bool TransferSkipsHierarchyLinks(int options)
{
    return (options & kInMemoryCopyTransfer) != 0;
}

// A name is stored as a string; reading replaces it (interned or copied under the label).
template <class TransferFunction>
void TransferSharedName(TransferFunction& transfer, SharedName& name, const char* fieldName, int metaFlags,
                        MemoryLabel label)
{
    const char* text = name.GetText();
    std::string stored = text ? text : "";
    transfer.Transfer(stored, fieldName, metaFlags);
    if (transfer.IsReading())
        name.SetText(stored.c_str(), label);
}

// The type tree's root is "Base" of the class's name; the other visitors walk the fields alone.
// The transfer routine is instantiated for every visitor, so that subclasses in other source files
// can run it as their base part.
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                                              \
    template void Class::Transfer(BinaryWriteTransfer& transfer);                                                      \
    template void Class::Transfer(BinaryReadTransfer& transfer);                                                       \
    template void Class::Transfer(PPtrRemapTransfer& transfer);                                                        \
    template void Class::Transfer(TypeTreeTransfer& transfer);                                                         \
    void Class::SerializeWrite(BinaryWriteTransfer& transfer)                                                          \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void Class::SerializeRead(BinaryReadTransfer& transfer)                                                            \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void Class::RemapReferences(PPtrRemapTransfer& transfer)                                                           \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void Class::BuildTypeTree(TypeTreeTransfer& transfer)                                                              \
    {                                                                                                                  \
        transfer.BeginNode("Base", GetTypeString(), this, kNoMetaFlags);                                               \
        Transfer(transfer);                                                                                            \
        transfer.EndNode();                                                                                            \
    }

template <class T>
struct ObjectSerializeTraits<T, typename std::enable_if<std::is_base_of<Object, T>::value>::type>
{
    static void Transfer(T& object, BinaryWriteTransfer& transfer) { object.SerializeWrite(transfer); }
    static void Transfer(T& object, BinaryReadTransfer& transfer) { object.SerializeRead(transfer); }
    static void Transfer(T& object, PPtrRemapTransfer& transfer) { object.RemapReferences(transfer); }
    static void Transfer(T& object, TypeTreeTransfer& transfer) { object.BuildTypeTree(transfer); }
    static SInt32 GetClassSize(const T& object)
    {
        const ClassRecord* record = ClassRegistry::FindClass(object.GetClassID());
        return record ? record->size : 0;
    }
    static bool IsSameClass(const T& a, const T& b) { return a.GetClassID() == b.GetClassID(); }
    static bool HasInstanceSpecificLayout(const T& object) { return object.HasInstanceSpecificLayout(); }
    // A copied object is told like one made by code.
    static void DidCopy(T& object) { object.OnLoaded(kLoadModeCreatedByCode); }
};
