#pragma once
// A stored content file: a 20-byte big-endian header, a metadata block with the object table and
// the references to other files, and the objects' bytes. A file is opened over a block source,
// its header and metadata checked, and single objects read on request through their class's read
// walk.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"
#include "Runtime/Objects/Object.h"

class ResourceImage;

// The format every file written here has, and the only engine version and target platform a file
// with objects may carry.
constexpr UInt32 kSerializedFileHeaderSize = 20;
constexpr UInt32 kSerializedFileVersion = 9;
constexpr const char* kSerializedFileEngineVersion = "4.3.1f1";
constexpr SInt32 kSerializedFileTargetPlatform = 9;
// Byte-block sizes of file-backed and memory-backed sources.
constexpr size_t kFileCacheBlockSize = 7168;
constexpr size_t kMemoryFileBlockSize = 102400;
constexpr int kResourceImageCount = 3;

// The header as stored (decoded from big-endian).
struct SerializedFileHeader
{
    UInt32 metadataSize = 0;
    UInt32 fileSize = 0;
    UInt32 version = 0;
    // Version 9 only: where object data begins, from the base offset.
    UInt32 dataOffset = 0;
    // 0 little-endian, 1 big-endian.
    UInt8 endianness = 0;
};

struct ObjectEntry
{
    SInt32 pathID;
    // From the file's base offset.
    SInt32 byteStart;
    SInt32 byteSize;
    SInt32 typeID;
    SInt16 classID;
    SInt16 isDestroyed;
};

struct ExternalReference
{
    std::string pathName;
    SInt32 type = 0;
    UInt32 guid[4] = {};
};

// External references in chunks of 1024, so that an entry never moves while the list grows.
class ExternalReferenceList
{
public:
    static constexpr size_t kChunkSize = 1024;

    size_t Size() const { return m_Size; }
    ExternalReference& operator[](size_t index) { return m_Chunks[index / kChunkSize][index % kChunkSize]; }
    const ExternalReference& operator[](size_t index) const { return m_Chunks[index / kChunkSize][index % kChunkSize]; }
    void PushBack(const ExternalReference& reference);
    void Resize(size_t size);

private:
    std::vector<std::unique_ptr<ExternalReference[]>> m_Chunks;
    size_t m_Size = 0;
};

class SerializedFile
{
public:
    SerializedFile() = default;
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // The images are not owned; any may be null. False (reported) when the file is not a readable
    // serialized file.
    bool OpenFromFile(const std::string& path, ResourceImage* const images[kResourceImageCount], size_t cacheBlockSize,
                      size_t cacheBlockCount, int options, UInt32 baseOffset);
    // The block table stays owned by the caller.
    bool OpenFromMemoryBlocks(UInt8* const* blocks, size_t length, int options, UInt32 baseOffset);
    // A file with no source: the persistent manager's slot for a file that is being written.
    void OpenEmpty(int options) { FinishOpen(options); }

    // The object with the path ID read into the given object, or into a new one made from its class
    // with the instance ID; null when the entry is missing or destroyed or its class cannot be made.
    Object* ReadObject(SInt32 pathID, int instanceID, ObjectCreationMode mode, bool persistent, Object* object);

    bool IsAvailable(SInt32 pathID) const;
    // The caller makes sure the entry exists.
    int GetClassID(SInt32 pathID) const;
    // Path IDs of the entries that are not destroyed and whose class can be made, in table order.
    void GetAllObjectIDs(std::vector<SInt32>& pathIDs) const;
    SInt32 GetHighestID() const { return m_Objects.empty() ? 0 : m_Objects.back().pathID; }
    // True when the entry existed; otherwise a destroyed entry is inserted in order.
    bool MarkDestroyed(SInt32 pathID);
    // The new count of external references.
    size_t AddExternalRef(const ExternalReference& reference);

    const ObjectEntry* FindEntry(SInt32 pathID) const;
    const std::vector<ObjectEntry>& GetObjects() const { return m_Objects; }
    const ExternalReferenceList& GetExternals() const { return m_Externals; }
    const SerializedFileHeader& GetHeader() const { return m_Header; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    // -2 until read from a file that stores it.
    SInt32 GetTargetPlatform() const { return m_TargetPlatform; }
    int GetOptions() const { return m_Options; }
    bool IsMemoryBacked() const { return m_IsMemoryBacked; }
    bool IsDirty() const { return m_IsDirty; }
    UInt32 GetBaseOffset() const { return m_BaseOffset; }
    CacheReaderBase* GetSource() const { return m_Source; }
    const ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }

private:
    class MetadataParser;

    bool FinishOpen(int options);
    bool ReadHeader();
    bool ReadMetadata(const UInt8* data, size_t size, SInt64 dataEnd);
    bool ReadObjectTable(MetadataParser& parser, SInt64 dataEnd);
    bool ReadExternals(MetadataParser& parser);
    bool CheckEngineVersion(bool hasTypeTrees) const;
    void ReportCorrupted() const;
    void ReportSizeMismatch(const ObjectEntry& entry, size_t bytesRead) const;

    std::vector<ObjectEntry> m_Objects;
    ExternalReferenceList m_Externals;
    SerializedFileHeader m_Header;
    std::string m_EngineVersion;
    CacheReaderBase* m_Source = nullptr;  // owned
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
    UInt32 m_BaseOffset = 0;
    int m_Options = 0;
    SInt32 m_TargetPlatform = -2;
    bool m_IsDirty = false;
    bool m_IsMemoryBacked = false;
};
