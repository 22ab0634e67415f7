#pragma once
// The file streams that store a downloading web archive straight into the bundle cache. Each
// writes the archive's files into a writer's folder "Temp"/<uuid> (holding its "__lock" locked
// meanwhile) and, at the end, moves that folder into place as the download's entry and indexes
// it. A stream destroyed before that deletes its folder: nothing partial enters the cache.
//
// The directory's names come from the network: a name that would leave the writer's folder, a
// repeated one, or files out of payload order (which would need two open files) are refused
// when the directory is read, so the stream fails on its first bytes and the download goes on
// in memory. Threads: as the web archive's file streams (one worker at a time).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Loading/WebArchive.h"

constexpr size_t kDiskCacheStagingSize = 262144;

class DiskCacheStream
{
public:
    // Makes the writer's folder and takes its lock; a failure shows at the first chunk.
    DiskCacheStream(const std::string& cacheUrl, int cacheVersion);
    ~DiskCacheStream();
    DiskCacheStream(const DiskCacheStream&) = delete;
    DiskCacheStream& operator=(const DiskCacheStream&) = delete;

    // The error text for a directory the writer must not follow; empty when it is fine.
    static std::string CheckDirectory(const std::vector<FileEntry>& entries);
    // Room for `needed` bytes in the current cache, evicting when short; else the error text.
    static std::string CheckSpace(int64_t needed);

    // Writes the entries' bytes of a chunk at payload position `position`; the error text or empty.
    std::string WriteChunk(const std::vector<FileEntry>& entries, uint32_t position, const uint8_t* data,
                           size_t length);
    // Moves the finished entry into the cache; the error text or empty.
    std::string Commit(const std::vector<FileEntry>& entries);

    int64_t GetBytesWritten() const { return m_BytesWritten; }
    const std::string& GetTempFolder() const { return m_TempFolder; }

private:
    void RemoveTempFolder();

    std::string m_CacheUrl;
    int m_CacheVersion;
    std::string m_TempFolder;
    File m_LockFile;
    File m_DataFile;
    std::string m_CurrentName;
    int64_t m_BytesWritten = 0;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& cacheUrl, int cacheVersion);
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    int GetKind() const override { return kCompressedDiskCache; }
    void StoreDecompressed(const uint8_t* window, size_t length) override;
    const DiskCacheStream& GetWriter() const { return m_Writer; }

private:
    DiskCacheStream m_Writer;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& cacheUrl, int cacheVersion);
    ~UncompressedFileStreamDiskCache() override;
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Feed(const uint8_t* data, size_t length) override;
    int GetKind() const override { return kUncompressedDiskCache; }
    const DiskCacheStream& GetWriter() const { return m_Writer; }

private:
    void WriteChunk(const uint8_t* data, size_t length);

    DiskCacheStream m_Writer;
    uint8_t* m_Staging = nullptr;
    bool m_DirectoryRead = false;
};

// One relative path that stays below the folder it is joined to: no empty, "." or ".." part, no
// leading "/", no "\\" or NUL. Entry names come from the network and from info files on disk.
bool IsSafeCacheEntryName(const std::string& name);

// Whether a stream of this kind writes into the cache.
inline bool IsDiskCacheKind(int kind)
{
    return kind == FileStream::kCompressedDiskCache || kind == FileStream::kUncompressedDiskCache;
}
