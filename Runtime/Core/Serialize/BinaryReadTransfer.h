#pragma once
// The visitor that reads a class's stored fields back. Every count read from the stream is
// checked against what remains of the window before anything is allocated for it.

#include <string>
#include <type_traits>

#include "Runtime/Core/Serialize/LocalIdentifierConversion.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/StreamReadCursor.h"

class BinaryReadTransfer
{
public:
    explicit BinaryReadTransfer(int options) : m_Options(options) {}

    StreamReadCursor& GetCursor() { return m_Cursor; }

    template <class T>
    void Transfer(T& data, const char*, int = kNoMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cursor.Read(data);
    }
    // Any non-zero byte is true: a damaged byte must not become a bool that is neither.
    void TransferBasicData(bool& data)
    {
        UInt8 value;
        m_Cursor.Read(value);
        data = value != 0;
    }

    template <class T>
    void TransferPPtr(T& data)
    {
        SInt32 fileID;
        SInt32 pathID;
        m_Cursor.Read(fileID);
        m_Cursor.Read(pathID);
        if (!(m_Options & kSerializedFileTransfer))
        {
            data.SetInstanceID(fileID);
            return;
        }
        data.SetInstanceID(pathID != 0 ? CheckedLocalIdentifierToInstanceId(fileID, pathID, ReferencedClassID<T>::kValue)
                                       : LocalIdentifierToInstanceId(fileID, pathID));
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, int)
    {
        typedef typename Container::value_type Element;
        if (m_Cursor.GetActiveResourceImage())
        {
            TransferArrayFromResourceImage(data);
            return;
        }
        SInt32 count;
        m_Cursor.Read(count);
        if (!m_Cursor.CheckCount(count, SerializeTraits<Element>::kMinimumStoredSize))
        {
            ResizeForTransfer(data, 0);
            return;
        }
        if constexpr (std::is_same_v<Container, std::string>)
        {
            m_Cursor.ReadChars(data, static_cast<size_t>(count));
            return;
        }
        ResizeForTransfer(data, static_cast<size_t>(count));
        if constexpr (SerializeTraits<Element>::kIsBasicType && IsContiguousContainer<Container>::value)
        {
            if (count)
                m_Cursor.ReadDirect(&*data.begin(), count * sizeof(Element));
            return;
        }
        for (Element& element : data)
            Transfer(element, "data");
    }

    void TransferTypeless(UInt32* byteCount, const char*, int = kNoMetaFlags)
    {
        SInt32 count;
        m_Cursor.Read(count);
        *byteCount = m_Cursor.CheckCount(count, 1) ? static_cast<UInt32>(count) : 0;
    }
    // No bytes: nothing at all, not even alignment. A null destination skips the bytes.
    void TransferTypelessData(UInt32 byteCount, void* data)
    {
        if (byteCount == 0)
            return;
        if (data)
            m_Cursor.ReadDirect(data, byteCount);
        else
            m_Cursor.Skip(byteCount);
        Align();
    }

    void ReadDirect(void* destination, size_t size) { m_Cursor.ReadDirect(destination, size); }
    void Align() { m_Cursor.Align(); }
    void SetVersion(int) {}

    int GetOptions() const { return m_Options; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }

private:
    // Stored as the two words count and offset; the bytes live in the active image.
    template <class Container>
    void TransferArrayFromResourceImage(Container& data)
    {
        UInt32 count;
        UInt32 offset;
        m_Cursor.Read(count);
        m_Cursor.Read(offset);
        const size_t bytes = static_cast<size_t>(count) * sizeof(typename Container::value_type);
        const UInt8* source = m_Cursor.FetchResourceImageData(offset, bytes);
        m_Cursor.ClearActiveResourceImage();
        AssignFromResourceImage(data, source, count);
    }

    int m_Options;
    StreamReadCursor m_Cursor;
};
