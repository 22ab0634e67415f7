#include "Runtime/Loading/SerializedFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/FileCacherRead.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
// Hide flags given to every object of a built-in resource file.
constexpr int kBuiltinResourceHideFlags = 0xF;

UInt32 DecodeBigEndian(const UInt8* bytes)
{
    return (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | UInt32(bytes[3]);
}

bool EntryPathLess(const ObjectEntry& entry, SInt32 pathID)
{
    return entry.pathID < pathID;
}

// A stored class or type ID 1012 stands for 1011.
SInt32 CurrentClassID(SInt32 storedID)
{
    return storedID == 1012 ? 1011 : storedID;
}
}  // namespace

void ExternalReferenceList::PushBack(const ExternalReference& reference)
{
    Resize(m_Size + 1);
    (*this)[m_Size - 1] = reference;
}

void ExternalReferenceList::Resize(size_t size)
{
    while (m_Chunks.size() * kChunkSize < size)
        m_Chunks.emplace_back(new ExternalReference[kChunkSize]);
    for (size_t i = size; i < m_Size; ++i)
        (*this)[i] = ExternalReference();
    m_Size = size;
}

// Reads the metadata in its stored (little-endian) order. Every read is bounded by the block:
// a block that ends before its declared contents fails instead of reading past it.
class SerializedFile::MetadataParser
{
public:
    MetadataParser(const UInt8* data, size_t size) : m_Data(data), m_Size(size) {}

    template <class T>
    bool Read(T& value)
    {
        if (m_Size - m_Position < sizeof(T))
            return false;
        memcpy(&value, m_Data + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }

    // Up to a NUL or the block's end; the position moves past the NUL.
    void ReadString(std::string& value)
    {
        if (m_Position == m_Size)
        {
            value.clear();
            return;
        }
        const UInt8* start = m_Data + m_Position;
        const UInt8* end = static_cast<const UInt8*>(memchr(start, 0, m_Size - m_Position));
        const size_t length = end ? static_cast<size_t>(end - start) : m_Size - m_Position;
        value.assign(reinterpret_cast<const char*>(start), length);
        m_Position += end ? length + 1 : length;
    }

    bool AtEnd() const { return m_Position == m_Size; }

    // Whether count records of at least minimumSize bytes each can still follow.
    bool CanHold(SInt32 count, size_t minimumSize) const
    {
        return count >= 0 && static_cast<size_t>(count) <= (m_Size - m_Position) / minimumSize;
    }

private:
    const UInt8* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

SerializedFile::~SerializedFile()
{
    ORVUN_DELETE(kMemFile, m_Source);
}

bool SerializedFile::OpenFromFile(const std::string& path, ResourceImage* const images[kResourceImageCount],
                                  size_t cacheBlockSize, size_t cacheBlockCount, int options, UInt32 baseOffset)
{
    m_BaseOffset = baseOffset;
    m_Source = ORVUN_NEW(kMemFile, FileCacherRead, path, cacheBlockSize, cacheBlockCount);
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = images ? images[i] : nullptr;
    return FinishOpen(options);
}

bool SerializedFile::OpenFromMemoryBlocks(UInt8* const* blocks, size_t length, int options, UInt32 baseOffset)
{
    m_BaseOffset = baseOffset;
    m_IsMemoryBacked = true;
    m_Source = ORVUN_NEW(kMemFile, MemoryCacherReadBlocks, blocks, length, kMemoryFileBlockSize);
    return FinishOpen(options);
}

bool SerializedFile::FinishOpen(int options)
{
    m_Options = options | kOpenedFileTransfer;
    return m_Source ? ReadHeader() : true;
}

void SerializedFile::ReportCorrupted() const
{
    ErrorString(FormatString("Failed to read file '%s' because it is corrupted.", m_Source->GetPathName().c_str()));
}

bool SerializedFile::ReadHeader()
{
    const size_t sourceLength = m_Source->GetLength();
    if (sourceLength < size_t(m_BaseOffset) + kSerializedFileHeaderSize)
    {
        ReportCorrupted();
        return false;
    }
    UInt8 bytes[kSerializedFileHeaderSize];
    ReadFromCache(*m_Source, bytes, m_BaseOffset, kSerializedFileHeaderSize);
    m_Header.metadataSize = DecodeBigEndian(bytes);
    m_Header.fileSize = DecodeBigEndian(bytes + 4);
    m_Header.version = DecodeBigEndian(bytes + 8);
    m_Header.dataOffset = DecodeBigEndian(bytes + 12);
    m_Header.endianness = bytes[16];

    const UInt64 fileEnd = UInt64(m_BaseOffset) + m_Header.fileSize;
    const UInt32 version = m_Header.version;
    bool valid = m_Header.metadataSize != 0xFFFFFFFF && version != 1 && version <= kSerializedFileVersion &&
                 fileEnd <= sourceLength;
    size_t metadataStart = 0;
    size_t metadataLength = 0;
    SInt64 dataEnd = 0;
    UInt8 endianness = 0;
    if (valid && version == kSerializedFileVersion)
    {
        // The metadata lies between the header and the object data: its length comes from outside,
        // and a length reaching into the objects would read their bytes as the table.
        valid = m_Header.dataOffset <= m_Header.fileSize &&
                UInt64(kSerializedFileHeaderSize) + m_Header.metadataSize <= m_Header.dataOffset;
        metadataStart = m_BaseOffset + kSerializedFileHeaderSize;
        metadataLength = m_Header.metadataSize;
        dataEnd = m_Header.fileSize;
        endianness = m_Header.endianness;
    }
    else if (valid)
    {
        valid = m_Header.metadataSize != 0 && m_Header.metadataSize <= m_Header.fileSize;
        m_Header.dataOffset = 0;
        metadataStart = fileEnd - m_Header.metadataSize + 1;
        metadataLength = m_Header.metadataSize - 1;
        dataEnd = SInt64(m_Header.fileSize) - m_Header.metadataSize;
        if (valid)
            ReadFromCache(*m_Source, &endianness, metadataStart - 1, 1);
    }
    if (!valid || endianness > 1)
    {
        ReportCorrupted();
        return false;
    }
    // Objects are read in the running platform's byte order only; a big-endian file would come
    // out as garbage, so it is refused whole.
    if (endianness == 1)
    {
        ErrorString(FormatString("The file '%s' was written in big-endian byte order, which this platform cannot read.",
                                 m_Source->GetPathName().c_str()));
        return false;
    }

    std::vector<UInt8> metadata(metadataLength);
    ReadFromCache(*m_Source, metadata.data(), metadataStart, metadataLength);
    if (!ReadMetadata(metadata.data(), metadataLength, dataEnd))
    {
        ReportCorrupted();
        return false;
    }
    return true;
}

bool SerializedFile::ReadMetadata(const UInt8* data, size_t size, SInt64 dataEnd)
{
    MetadataParser parser(data, size);
    const UInt32 version = m_Header.version;
    if (version >= 7)
        parser.ReadString(m_EngineVersion);
    if (version >= 8)
    {
        if (!parser.Read(m_TargetPlatform))
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target that is "
                                     "not compatible with this platform.\nPlease make sure to build asset bundles using "
                                     "the build target platform that it is used by.\nFile's Build target is: %d\n",
                                     m_TargetPlatform));
            return false;
        }
    }
    SInt32 hasTypeTrees = 0;
    if (!parser.Read(hasTypeTrees))
        return false;
    if (hasTypeTrees != 0)
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");
    if (!ReadObjectTable(parser, dataEnd))
        return false;
    if (!CheckEngineVersion(hasTypeTrees != 0))
        return false;
    if (!ReadExternals(parser))
        return false;
    if (version >= 5)
    {
        std::string trailing;
        parser.ReadString(trailing);
    }
    // Bytes left over mean the tables were not read as written (a damaged count).
    return parser.AtEnd();
}

bool SerializedFile::ReadObjectTable(MetadataParser& parser, SInt64 dataEnd)
{
    SInt32 longPathIDs = 0;
    if (m_Header.version >= 7 && !parser.Read(longPathIDs))
        return false;
    const size_t pathIDSize = longPathIDs ? 8 : 4;
    SInt32 count = 0;
    if (!parser.Read(count) || !parser.CanHold(count, pathIDSize + 16))
        return false;
    m_Objects.clear();
    m_Objects.reserve(static_cast<size_t>(count));
    for (SInt32 i = 0; i < count; ++i)
    {
        SInt32 pathID = 0;
        SInt32 highWord = 0;
        SInt32 byteStart = 0;
        SInt32 byteSize = 0;
        SInt32 typeID = 0;
        UInt16 classID = 0;
        UInt16 isDestroyed = 0;
        // A 64-bit path ID keeps its low word, the first one in little-endian order.
        if (!parser.Read(pathID) || (longPathIDs && !parser.Read(highWord)) || !parser.Read(byteStart) ||
            !parser.Read(byteSize) || !parser.Read(typeID) || !parser.Read(classID) || !parser.Read(isDestroyed))
            return false;
        const SInt64 start = SInt64(byteStart) + m_Header.dataOffset;
        if (byteStart < 0 || byteSize < 0 || start + byteSize > dataEnd ||
            start > std::numeric_limits<SInt32>::max())
            return false;
        // Path ID 0 is the null reference; lookups binary-search the table, so it must be in
        // ascending path ID order.
        if (pathID <= 0 || (!m_Objects.empty() && m_Objects.back().pathID >= pathID))
            return false;
        ObjectEntry entry;
        entry.pathID = pathID;
        entry.byteStart = static_cast<SInt32>(start);
        entry.byteSize = byteSize;
        entry.typeID = CurrentClassID(typeID);
        entry.classID = static_cast<SInt16>(CurrentClassID(static_cast<SInt16>(classID)));
        entry.isDestroyed = static_cast<SInt16>(isDestroyed);
        m_Objects.push_back(entry);
    }
    return true;
}

bool SerializedFile::CheckEngineVersion(bool hasTypeTrees) const
{
    if (m_Objects.empty() || hasTypeTrees || (m_Options & kBuiltinResourceTransfer))
        return true;
    const std::string::size_type newline = m_EngineVersion.find('\n');
    const bool matches = newline != std::string::npos ? m_EngineVersion.compare(newline + 1, std::string::npos, "1") == 0
                                                      : m_EngineVersion == kSerializedFileEngineVersion;
    if (!matches)
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                                 m_Source->GetPathName().c_str(), kSerializedFileEngineVersion,
                                 m_EngineVersion.c_str()));
    return matches;
}

bool SerializedFile::ReadExternals(MetadataParser& parser)
{
    const UInt32 version = m_Header.version;
    // The fewest bytes one reference takes: its strings' terminators and its fixed fields.
    const size_t minimumSize = version >= 6 ? 22 : version == 5 ? 21 : 1;
    SInt32 count = 0;
    if (!parser.Read(count) || !parser.CanHold(count, minimumSize))
        return false;
    m_Externals.Resize(static_cast<size_t>(count));
    for (SInt32 i = 0; i < count; ++i)
    {
        ExternalReference& reference = m_Externals[i];
        if (version >= 5)
        {
            if (version >= 6)
            {
                std::string discarded;
                parser.ReadString(discarded);
            }
            for (UInt32& word : reference.guid)
                if (!parser.Read(word))
                    return false;
            if (!parser.Read(reference.type))
                return false;
        }
        parser.ReadString(reference.pathName);
    }
    return true;
}

const ObjectEntry* SerializedFile::FindEntry(SInt32 pathID) const
{
    // Writers number path IDs 1, 2, 3 ..., so the entry usually sits at pathID - 1; path IDs are
    // unique, so a match there is the entry.
    const size_t guess = static_cast<size_t>(pathID) - 1;
    if (pathID > 0 && guess < m_Objects.size() && m_Objects[guess].pathID == pathID)
        return &m_Objects[guess];
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, EntryPathLess);
    return found != m_Objects.end() && found->pathID == pathID ? &*found : nullptr;
}

bool SerializedFile::IsAvailable(SInt32 pathID) const
{
    const ObjectEntry* entry = FindEntry(pathID);
    return entry && !entry->isDestroyed;
}

int SerializedFile::GetClassID(SInt32 pathID) const
{
    const ObjectEntry* entry = FindEntry(pathID);
    return entry ? entry->classID : -1;
}

void SerializedFile::GetAllObjectIDs(std::vector<SInt32>& pathIDs) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        const ClassRecord* record = ClassRegistry::FindClass(entry.classID);
        if (!entry.isDestroyed && record && record->factory)
            pathIDs.push_back(entry.pathID);
    }
}

bool SerializedFile::MarkDestroyed(SInt32 pathID)
{
    m_IsDirty = true;
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, EntryPathLess);
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->isDestroyed = 1;
        return true;
    }
    ObjectEntry entry = {};
    entry.pathID = pathID;
    entry.isDestroyed = 1;
    m_Objects.insert(found, entry);
    return false;
}

size_t SerializedFile::AddExternalRef(const ExternalReference& reference)
{
    m_Externals.PushBack(reference);
    return m_Externals.Size();
}

Object* SerializedFile::ReadObject(SInt32 pathID, int instanceID, ObjectCreationMode mode, bool persistent,
                                   Object* object)
{
    const ObjectEntry* entry = FindEntry(pathID);
    if (!entry || entry->isDestroyed || !m_Source)
        return nullptr;
    if (!object)
    {
        object = CreateObjectFromClassId(entry->classID, instanceID, kMemBaseObject, mode);
        if (!object)
        {
            ErrorString(FormatString("Could not produce class with ID %d", entry->classID));
            return nullptr;
        }
    }
    object->SetIsPersistent(persistent);

    int options = m_Options | kSerializedFileTransfer;
    if (mode == kCreateObjectFromNonMainThread)
        options |= kLoadingThreadTransfer;
    BinaryReadTransfer transfer(options);
    StreamReadCursor& cursor = transfer.GetCursor();
    const size_t start = size_t(entry->byteStart) + m_BaseOffset;
    cursor.Init(*m_Source, start, static_cast<size_t>(entry->byteSize));
    for (int i = 0; i < kResourceImageCount; ++i)
        cursor.SetResourceImage(i, m_ResourceImages[i]);
    object->SerializeRead(transfer);
    const size_t bytesRead = cursor.Complete() - start;
    if (bytesRead != static_cast<size_t>(entry->byteSize))
        ReportSizeMismatch(*entry, bytesRead);

    if (m_Options & kBuiltinResourceTransfer)
        object->SetHideFlags(object->GetHideFlags() | kBuiltinResourceHideFlags);
    return object;
}

void SerializedFile::ReportSizeMismatch(const ObjectEntry& entry, size_t bytesRead) const
{
    const int read = static_cast<int>(bytesRead);
    // The class alone does not say which file is damaged; the object's place does.
    const std::string where = FormatString("\n(the object with path ID %d in '%s')", entry.pathID,
                                           m_Source->GetPathName().c_str());
    if (entry.classID == ClassID::MonoBehaviour)
        ErrorString(FormatString("A script behaviour has a different serialization layout when loading. (Read %d bytes "
                                 "but expected %d bytes)\nDid you #ifdef ORVUN_EDITOR a section of your serialized "
                                 "properties in any of your scripts?",
                                 read, entry.byteSize) +
                    where);
    else
        ErrorString(FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                                 ClassRegistry::ClassIdToName(entry.classID), read, entry.byteSize) +
                    where);
}
