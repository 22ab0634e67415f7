#pragma once
// The visitor that turns a class's transfer routine into its type tree.

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/TypeTree.h"

class TypeTreeTransfer
{
public:
    // Byte offsets are recorded for fields inside [object, object + objectSize).
    TypeTreeTransfer(TypeTree& root, int options, const void* object, SInt32 objectSize);

    template <class T>
    void Transfer(T& data, const char* name, int metaFlags = kNoMetaFlags)
    {
        BeginNode(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndNode();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        m_ActiveNode->m_ByteSize = sizeof(T);
    }

    template <class T>
    void TransferPPtr(T&)
    {
        SInt32 fileID = 0;
        SInt32 pathID = 0;
        Transfer(fileID, "m_FileID", kMetaFlagHidden);
        Transfer(pathID, "m_PathID", kMetaFlagHidden);
    }

    // The array node with its "size", then one default element as "data".
    template <class Container>
    void TransferSTLStyleArray(Container&, int metaFlags)
    {
        SInt32 size = 0;
        BeginArray("Array", "Array", &size, metaFlags);
        typename Container::value_type element{};
        Transfer(element, "data");
        EndArray();
    }

    void TransferTypeless(UInt32* byteCount, const char* name, int metaFlags = kNoMetaFlags);
    // The bytes add nothing to the tree; the call pairs with TransferTypeless as in the binary visitors.
    void TransferTypelessData(UInt32, const void*) {}

    void BeginNode(const char* name, const char* type, const void* data, int metaFlags);
    void EndNode();
    void BeginArray(const char* name, const char* type, const void* size, int metaFlags);
    void EndArray();
    void SetVersion(int version) { m_ActiveNode->m_Version = version; }
    void Align();

    int GetOptions() const { return m_Options; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }

private:
    int m_Options;
    TypeTree& m_Root;
    TypeTree* m_ActiveNode = nullptr;
    const UInt8* m_ObjectBase;
    SInt32 m_ObjectSize;
    SInt32 m_NextIndex = 0;
};
