#pragma once
// The visitor that writes a class's stored fields, in walk order and native byte order.

#include "Runtime/Core/Serialize/LocalIdentifierConversion.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/StreamWriteCursor.h"

class BinaryWriteTransfer
{
public:
    // Only the running program's layout (target platform -2) is written here.
    explicit BinaryWriteTransfer(int options, int targetPlatform = -2)
        : m_Options(options), m_TargetPlatform(targetPlatform)
    {
    }

    StreamWriteCursor& GetCursor() { return m_Cursor; }

    template <class T>
    void Transfer(T& data, const char*, int = kNoMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cursor.Write(data);
    }

    // A reference is two words: (file ID, path ID) in a serialized file, else (instance ID, 0).
    template <class T>
    void TransferPPtr(T& data)
    {
        SInt32 fileID = data.GetInstanceID();
        SInt32 pathID = 0;
        if (m_Options & kSerializedFileTransfer)
            InstanceIdToLocalIdentifier(data.GetInstanceID(), fileID, pathID);
        m_Cursor.Write(fileID);
        m_Cursor.Write(pathID);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, int)
    {
        typedef typename Container::value_type Element;
        const SInt32 count = static_cast<SInt32>(data.size());
        m_Cursor.Write(count);
        if constexpr (SerializeTraits<Element>::kIsBasicType && IsContiguousContainer<Container>::value)
        {
            if (count)
                m_Cursor.WriteDirect(&*data.begin(), count * sizeof(Element));
            return;
        }
        for (Element& element : data)
            Transfer(element, "data");
    }

    void TransferTypeless(UInt32* byteCount, const char*, int = kNoMetaFlags)
    {
        m_Cursor.Write(static_cast<SInt32>(*byteCount));
    }
    // Always aligns, also after no bytes.
    void TransferTypelessData(UInt32 byteCount, const void* data)
    {
        m_Cursor.WriteDirect(data, byteCount);
        Align();
    }

    void Align() { m_Cursor.Align(); }
    void SetVersion(int) {}

    int GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }

private:
    int m_Options;
    int m_TargetPlatform;
    StreamWriteCursor m_Cursor;
};
