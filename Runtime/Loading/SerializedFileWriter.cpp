#include "Runtime/Loading/SerializedFileWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/StreamWriteCursor.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"

namespace
{
// Appends metadata fields in little-endian order, the byte order the metadata declares.
class MetadataEncoder
{
public:
    explicit MetadataEncoder(std::vector<UInt8>& out) : m_Out(out) {}

    template <class T>
    void Write(T value)
    {
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        m_Out.insert(m_Out.end(), bytes, bytes + sizeof(T));
    }
    void WriteString(const std::string& text)
    {
        m_Out.insert(m_Out.end(), text.begin(), text.end());
        m_Out.push_back(0);
    }

private:
    std::vector<UInt8>& m_Out;
};

void EncodeBigEndian(UInt32 value, UInt8* out)
{
    out[0] = static_cast<UInt8>(value >> 24);
    out[1] = static_cast<UInt8>(value >> 16);
    out[2] = static_cast<UInt8>(value >> 8);
    out[3] = static_cast<UInt8>(value);
}

size_t AlignTo4(size_t value)
{
    return (value + 3) & ~size_t(3);
}

struct PendingObject
{
    SInt32 pathID;
    Object* object;
};
}  // namespace

SerializedFileWriter::SerializedFileWriter(PersistentManager& manager, UInt32 version)
    : m_Manager(manager), m_Version(version)
{
}

bool SerializedFileWriter::CollectEntries(int fileIndex, const std::string& path, const std::vector<Object*>& objects,
                                          std::vector<ObjectEntry>& entries, std::vector<Object*>& ordered)
{
    std::vector<PendingObject> pending;
    for (Object* object : objects)
    {
        SerializedObjectKey key;
        const int instanceID = object ? object->GetInstanceID() : 0;
        if (!object || !m_Manager.GetRemapper().InstanceIdToKey(instanceID, key) ||
            key.serializedFileIndex != fileIndex || key.pathID <= 0)
        {
            ErrorString(FormatString("Cannot write object %d to '%s': its instance ID has no path ID in that file.",
                                     instanceID, path.c_str()));
            return false;
        }
        pending.push_back(PendingObject{key.pathID, object});
    }
    // The object table is kept in ascending path ID order.
    std::sort(pending.begin(), pending.end(),
              [](const PendingObject& a, const PendingObject& b) { return a.pathID < b.pathID; });
    for (size_t i = 0; i < pending.size(); ++i)
    {
        if (i > 0 && pending[i].pathID == pending[i - 1].pathID)
        {
            ErrorString(FormatString("Cannot write '%s': object %d is listed twice.", path.c_str(),
                                     pending[i].object->GetInstanceID()));
            return false;
        }
        ObjectEntry entry = {};
        entry.pathID = pending[i].pathID;
        entry.classID = static_cast<SInt16>(pending[i].object->GetClassID());
        entry.typeID = entry.classID;
        entries.push_back(entry);
        ordered.push_back(pending[i].object);
    }
    return true;
}

void SerializedFileWriter::EncodeMetadata(const std::vector<ObjectEntry>& entries, SInt32 startOffset,
                                          const ExternalReferenceList& externals, std::vector<UInt8>& metadata) const
{
    MetadataEncoder encoder(metadata);
    encoder.WriteString(kSerializedFileEngineVersion);
    encoder.Write<SInt32>(kSerializedFileTargetPlatform);
    encoder.Write<SInt32>(0);  // no type trees
    encoder.Write<SInt32>(0);  // 32-bit path IDs
    encoder.Write<SInt32>(static_cast<SInt32>(entries.size()));
    for (const ObjectEntry& entry : entries)
    {
        encoder.Write<SInt32>(entry.pathID);
        encoder.Write<SInt32>(entry.byteStart + startOffset);
        encoder.Write<SInt32>(entry.byteSize);
        encoder.Write<SInt32>(entry.typeID);
        encoder.Write<UInt16>(static_cast<UInt16>(entry.classID));
        encoder.Write<UInt16>(static_cast<UInt16>(entry.isDestroyed));
    }
    encoder.Write<SInt32>(static_cast<SInt32>(externals.Size()));
    for (size_t i = 0; i < externals.Size(); ++i)
    {
        encoder.WriteString("");
        for (UInt32 word : externals[i].guid)
            encoder.Write<UInt32>(word);
        encoder.Write<SInt32>(externals[i].type);
        encoder.WriteString(externals[i].pathName);
    }
    encoder.WriteString("");
}

bool SerializedFileWriter::WriteFile(const std::string& path, const std::vector<Object*>& objects,
                                     CacheWriterBase& sink)
{
    if (m_Version != 8 && m_Version != kSerializedFileVersion)
    {
        ErrorString(FormatString("Cannot write '%s' in format version %u: only versions 8 and 9 are written.",
                                 path.c_str(), m_Version));
        return false;
    }
    m_Manager.Lock();
    const int fileIndex = m_Manager.BeginWritingFile(path);
    std::vector<ObjectEntry> entries;
    std::vector<Object*> ordered;
    bool collected = fileIndex != -1 && CollectEntries(fileIndex, path, objects, entries, ordered);
    dynamic_array<UInt8> data(kMemSerialization);
    std::vector<UInt8> metadata;
    if (collected)
    {
        MemoryCacheWriter memory(data);
        BinaryWriteTransfer transfer(kSerializedFileTransfer);
        StreamWriteCursor& cursor = transfer.GetCursor();
        cursor.Init(memory);
        for (size_t i = 0; i < ordered.size(); ++i)
        {
            const size_t start = cursor.GetPosition();
            m_Manager.WriteObject(fileIndex, *ordered[i], transfer);
            entries[i].byteStart = static_cast<SInt32>(start);
            entries[i].byteSize = static_cast<SInt32>(cursor.GetPosition() - start);
            cursor.Align();
        }
        cursor.Complete();
        const SInt32 startOffset = m_Version == kSerializedFileVersion ? 0 : SInt32(kSerializedFileHeaderSize);
        EncodeMetadata(entries, startOffset, m_Manager.GetFileBeingWritten(fileIndex)->GetExternals(), metadata);
    }
    if (fileIndex != -1)
        m_Manager.EndWritingFile(fileIndex);
    m_Manager.Unlock();
    if (!collected)
        return false;

    // Version 9: header, metadata, padding, data. Version 8: header, data, byte order, metadata.
    const bool metadataFirst = m_Version == kSerializedFileVersion;
    const size_t metadataSize = metadataFirst ? metadata.size() : metadata.size() + 1;
    const size_t dataOffset = metadataFirst ? AlignTo4(kSerializedFileHeaderSize + metadataSize)
                                            : kSerializedFileHeaderSize;
    const size_t fileSize = dataOffset + data.size() + (metadataFirst ? 0 : metadataSize);
    if (fileSize > size_t(INT_MAX))
    {
        ErrorString(FormatString("Cannot write '%s': %zu bytes is more than a serialized file holds.", path.c_str(),
                                 fileSize));
        return false;
    }
    UInt8 header[kSerializedFileHeaderSize] = {};
    EncodeBigEndian(static_cast<UInt32>(metadataSize), header);
    EncodeBigEndian(static_cast<UInt32>(fileSize), header + 4);
    EncodeBigEndian(m_Version, header + 8);
    EncodeBigEndian(metadataFirst ? static_cast<UInt32>(dataOffset) : 0, header + 12);

    StreamWriteCursor cursor;
    cursor.Init(sink);
    cursor.WriteDirect(header, sizeof(header));
    if (metadataFirst)
    {
        cursor.WriteDirect(metadata.data(), metadata.size());
        cursor.Align();
        cursor.WriteDirect(data.data(), data.size());
    }
    else
    {
        cursor.WriteDirect(data.data(), data.size());
        cursor.Write<UInt8>(0);  // little-endian
        cursor.WriteDirect(metadata.data(), metadata.size());
    }
    if (!cursor.Complete())
    {
        ErrorString(FormatString("Failed to write the serialized file '%s' to '%s'.", path.c_str(),
                                 sink.GetPathName().c_str()));
        return false;
    }
    return true;
}
