/*
 * Assembles a serialized file in memory from plain fields without checking them, so a test can
 * state inconsistent values as well. Metadata() encodes the tables through ByteWriter, with
 * version thresholds deciding which fields appear, and Build() joins them with the object bytes
 * behind a 20-byte header. Version 9 is laid out as header, metadata, padding, data; lower
 * versions as header, data, endianness byte, metadata. The endianness value is merely stored: the
 * metadata is encoded the same way whatever it says.
 */
#pragma once
// Builds serialized-file bytes field by field, including forms the writer never makes (older
// versions, big-endian flags, long path IDs, type trees, damaged tables), for the reader's tests.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTypes.h"

// Takes 20 bytes in the file, or 24 with long path IDs. For an object at the very start of data,
// byteStart is 0 in version 9 and 20 in version 8.
struct RawEntry
{
    SInt32 pathID;
    SInt32 byteStart;  // as stored: from the data offset in version 9, else from the file start
    SInt32 byteSize;
    SInt32 typeID;
    UInt16 classID;
    UInt16 isDestroyed;
};

// Below version 5 just the path name is stored; type and guid are then ignored.
struct RawExternal
{
    std::string pathName;
    SInt32 type = 0;
    UInt32 guid[4] = {};
};

// Little-endian bytes.
class ByteWriter
{
public:
    template <class T>
    ByteWriter& Put(T value)
    {
        // The argument's type decides the stored width, hence the casts at the calls: an uncast
        // size() would take 8 bytes on a 64-bit build.
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    ByteWriter& PutString(const std::string& text)
    {
        // Ends with a zero byte and has no length in front, unlike a string field inside an
        // object's data.
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
        return *this;
    }
    ByteWriter& PutBytes(const std::vector<UInt8>& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteWriter& AlignTo4()
    {
        // Counts from the start of this writer, not of the file, so the result must itself be
        // placed at a multiple of 4.
        while (m_Bytes.size() % 4)
            m_Bytes.push_back(0);
        return *this;
    }
    std::vector<UInt8>& Bytes() { return m_Bytes; }

private:
    std::vector<UInt8> m_Bytes;
};

struct RawSerializedFile
{
    UInt32 version = 9;
    std::string engineVersion = "4.3.1f1";
    SInt32 targetPlatform = 9;
    SInt32 typeTrees = 0;
    SInt32 longPathIDs = 0;
    UInt8 endianness = 0;
    std::vector<RawEntry> entries;
    std::vector<RawExternal> externals;
    std::vector<UInt8> data;  // the objects' bytes, 4-aligned from the data start

    std::vector<UInt8> Metadata() const
    {
        ByteWriter out;
        if (version >= 7)
            out.PutString(engineVersion);
        if (version >= 8)
            out.Put(targetPlatform);
        out.Put(typeTrees);
        if (version >= 7)
            out.Put(longPathIDs);
        out.Put(static_cast<SInt32>(entries.size()));
        for (const RawEntry& entry : entries)
        {
            out.Put(entry.pathID);
            // The second word widens the path ID to 8 bytes. It is not zero, so a reader that
            // fails to skip it gets a visibly wrong byteStart.
            if (longPathIDs)
                out.Put(SInt32(0x7777));
            out.Put(entry.byteStart).Put(entry.byteSize).Put(entry.typeID).Put(entry.classID).Put(entry.isDestroyed);
        }
        out.Put(static_cast<SInt32>(externals.size()));
        for (const RawExternal& external : externals)
        {
            if (version >= 6)
                out.PutString("discarded");
            if (version >= 5)
            {
                for (UInt32 word : external.guid)
                    out.Put(word);
                out.Put(external.type);
            }
            out.PutString(external.pathName);
        }
        if (version >= 5)
            out.PutString("trailing");
        return out.Bytes();
    }

    // Data start: after the metadata in version 9, right after the header below it.
    size_t DataStart() const { return version >= 9 ? AlignedMetadataEnd() : 20; }

    std::vector<UInt8> Build() const
    {
        const std::vector<UInt8> metadata = Metadata();
        std::vector<UInt8> bytes(20, 0);
        UInt32 metadataSize;
        if (version >= 9)
        {
            // The padding up to the data is not counted in the size.
            metadataSize = static_cast<UInt32>(metadata.size());
            bytes.insert(bytes.end(), metadata.begin(), metadata.end());
            bytes.resize(AlignedMetadataEnd(), 0);
            bytes.insert(bytes.end(), data.begin(), data.end());
            PutBigEndian(bytes, 12, static_cast<UInt32>(AlignedMetadataEnd()));
            bytes[16] = endianness;
        }
        else
        {
            // The extra 1 is the endianness byte in front of the metadata, so file size minus this
            // value is that byte's offset.
            metadataSize = static_cast<UInt32>(metadata.size() + 1);
            bytes.insert(bytes.end(), data.begin(), data.end());
            bytes.push_back(endianness);
            bytes.insert(bytes.end(), metadata.begin(), metadata.end());
        }
        PutBigEndian(bytes, 0, metadataSize);
        // Needs the finished buffer, so it comes after everything has been appended.
        PutBigEndian(bytes, 4, static_cast<UInt32>(bytes.size()));
        PutBigEndian(bytes, 8, version);
        return bytes;
    }

    // Overwrites four bytes that must already exist: 60 becomes 00 00 00 3C.
    static void PutBigEndian(std::vector<UInt8>& bytes, size_t offset, UInt32 value)
    {
        bytes[offset] = static_cast<UInt8>(value >> 24);
        bytes[offset + 1] = static_cast<UInt8>(value >> 16);
        bytes[offset + 2] = static_cast<UInt8>(value >> 8);
        bytes[offset + 3] = static_cast<UInt8>(value);
    }

private:
    // With the defaults and no entries or externals the metadata has 37 bytes, so it ends at 57
    // and the data starts at 60; one entry moves that to 80.
    size_t AlignedMetadataEnd() const { return (20 + Metadata().size() + 3) & ~size_t(3); }
};

// The stored bytes of a TestAsset with no arrays and the given value and reference.
inline std::vector<UInt8> TestAssetBytes(SInt32 value, SInt32 fileID, SInt32 pathID)
{
    // Follows the field order of TestAsset::Transfer and gives 32 bytes: the flag at offset 24 is
    // padded to 28 before the last count.
    ByteWriter out;
    out.Put(value).Put(fileID).Put(pathID);
    out.Put(SInt32(0));     // m_Refs
    out.Put(SInt32(0));     // m_Name
    out.Put(1.0f);          // m_Scale
    out.Put(UInt8(0)).AlignTo4();  // m_Flag
    out.Put(SInt32(0));     // m_Values
    return out.Bytes();
}
