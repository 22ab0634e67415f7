/*
 * Writes an archive's payload to disk chunk by chunk as it arrives and publishes it as a cache
 * entry by renaming the finished folder. The two stream classes differ in how bytes reach them,
 * but both check the directory and the free space before the first write, pass each chunk with its
 * payload position to DiskCacheStream::WriteChunk, and call Commit from Finish when no error is
 * set and the byte count matches the total. Errors travel as text, with an empty string for
 * success. An empty m_TempFolder means that there is no folder to write to, or that it has already
 * been moved into the cache.
 */
#include "Runtime/Loading/DiskCacheStream.h"

#include <sys/file.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/WWW.h"

namespace
{
const char kNoSpace[] = "Not enough space in cache to write file.";
const char kCantWrite[] = "Couldn't write to cache file!";
const char kNoTempFolder[] = "Couldn't create a temporary folder in the cache.";
const char kCantWriteInfo[] = "Couldn't write cache header file.";
const char kCantRemove[] = "Couldn't remove existing cached file.";
const char kCantMove[] = "Couldn't move cache data into place.";
const char kUnsafeName[] =
    "The archive's directory names a file outside its folder; it is not written to the cache.";
const char kOutOfOrder[] =
    "The archive's directory lists its files out of payload order; it is not written to the cache.";

std::vector<std::string> EntryNames(const std::vector<FileEntry>& entries)
{
    std::vector<std::string> names;
    for (const FileEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}
}  // namespace

bool IsSafeCacheEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // The bound is <= so that a trailing separator yields one more, empty component: "a/" gives
    // "a" and then "", which is refused, while "a/b" gives "a" and "b" and passes.
    for (size_t start = 0; start <= name.size();)
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

DiskCacheStream::DiskCacheStream(const std::string& cacheUrl, int cacheVersion)
    : m_CacheUrl(cacheUrl), m_CacheVersion(cacheVersion), m_TempFolder(MakeCacheTempFolder())
{
    // A constructor cannot return an error text, so a failure here or at the lock leaves
    // m_TempFolder empty, which WriteChunk and Commit report.
    if (m_TempFolder.empty())
        return;
    // Held while writing, so that another run's start-up leaves this folder alone.
    if (!m_LockFile.Open(JoinPath(m_TempFolder, kCacheLockName), kFileModeWrite, kFileOpenSilent) ||
        flock(fileno(m_LockFile.GetHandle()), LOCK_EX | LOCK_NB) != 0)
        RemoveTempFolder();
}

DiskCacheStream::~DiskCacheStream()
{
    RemoveTempFolder();
}

// Closes both files before deleting their folder. Clearing the path makes a repeated call
// harmless, as when the destructor follows a failed lock or a successful Commit.
void DiskCacheStream::RemoveTempFolder()
{
    m_DataFile.Close();
    m_LockFile.Close();
    if (!m_TempFolder.empty())
        DeleteFileOrDirectory(m_TempFolder);
    m_TempFolder.clear();
}

std::string DiskCacheStream::CheckDirectory(const std::vector<FileEntry>& entries)
{
    std::set<std::string> seen;
    uint32_t previousEnd = 0;
    for (const FileEntry& entry : entries)
    {
        // The info and lock names are reserved because Commit writes the one and deletes the other
        // in this same folder.
        if (!IsSafeCacheEntryName(entry.name) || entry.name == kCacheInfoName || entry.name == kCacheLockName)
            return kUnsafeName;
        // One file open at a time: each file starts where the ones before it ended or later.
        if (entry.start < previousEnd || !seen.insert(entry.name).second)
            return kOutOfOrder;
        previousEnd = entry.end;
    }
    return std::string();
}

std::string DiskCacheStream::CheckSpace(int64_t needed)
{
    BundleCache& cache = GetCachingManager().GetCurrentCache();
    if (cache.GetSpaceFree() < needed && !cache.FreeSpace(needed))
        return kNoSpace;
    return std::string();
}

std::string DiskCacheStream::WriteChunk(const std::vector<FileEntry>& entries, uint32_t position,
                                        const uint8_t* data, size_t length)
{
    if (m_TempFolder.empty())
        return kNoTempFolder;
    // Widened to 64 bits so that position plus length cannot wrap near the 4 GB limit.
    const uint64_t p = position;
    std::string error;
    for (const FileEntry& entry : entries)
    {
        // A chunk that ends exactly at entry.start is let through. That creates empty files: for
        // an entry 300 to 300, the chunk 200 to 300 opens the file, writes nothing and closes it
        // below, while a chunk starting at 300 would skip it.
        if (p + length < entry.start || p >= entry.end)
            continue;
        if (entry.name != m_CurrentName)
        {
            // The directory check keeps files in payload order, so this one is never needed again.
            if (!m_CurrentName.empty())
                continue;
            if (!m_DataFile.Open(JoinPath(m_TempFolder, entry.name), kFileModeWrite, kFileOpenSilent))
            {
                error = kCantWrite;
                continue;
            }
            m_CurrentName = entry.name;
        }
        // Maps the overlap of chunk and file. For a file at 100 to 300, a chunk at 50 of length
        // 100 gives skip 50, offset 0, count 50; the next, at 150 with length 200, gives skip 0,
        // offset 50, count 150. The test above keeps skip within length, so the subtraction does
        // not wrap.
        const uint64_t skip = entry.start > p ? entry.start - p : 0;
        const uint64_t offset = p > entry.start ? p - entry.start : 0;
        const uint64_t count = std::min<uint64_t>(length - skip, uint64_t(entry.end - entry.start) - offset);
        if (count > 0 && !m_DataFile.Write(int64_t(offset), data + skip, size_t(count)))
        {
            m_DataFile.Close();
            m_CurrentName.clear();
            error = kCantWrite;
            continue;
        }
        m_BytesWritten += int64_t(count);
        // The chunk reaches the file's end, so it is closed now; the next entry in this loop may
        // need m_DataFile.
        if (p + length >= entry.end)
        {
            if (!m_DataFile.Close())
                error = kCantWrite;
            m_CurrentName.clear();
        }
    }
    return error;
}

std::string DiskCacheStream::Commit(const std::vector<FileEntry>& entries)
{
    if (m_TempFolder.empty())
        return kNoTempFolder;
    BundleCache& cache = GetCachingManager().GetCurrentCache();
    // rename needs an existing parent, so the cache's own folder is made before the move.
    GetCachePath(cache.GetName(), true);
    const std::vector<std::string> names = EntryNames(entries);
    const size_t infoBytes = WriteCacheEntryInfoNow(m_TempFolder, names);
    if (infoBytes == 0)
        return kCantWriteInfo;
    m_BytesWritten += int64_t(infoBytes);
    const std::string destination = cache.GetEntryPath(CacheFolderName(m_CacheUrl, m_CacheVersion), false);
    if (destination.empty())
        return kCantMove;
    // A locked entry is being read by another holder: it is not replaced under it.
    if ((IsDirectory(destination) || IsRegularFile(destination)) &&
        (IsPathLocked(destination) || !DeleteFileOrDirectory(destination)))
        return kCantRemove;
    // The lock belongs to the writer's folder and must not travel into the cache with the entry.
    m_LockFile.Close();
    DeleteFileOrDirectory(JoinPath(m_TempFolder, kCacheLockName));
    if (rename(MakeAbsolutePath(m_TempFolder).c_str(), MakeAbsolutePath(destination).c_str()) != 0)
        return kCantMove;
    // Cleared only after the move succeeded; on the earlier returns the path stays set, so the
    // destructor deletes the folder.
    m_TempFolder.clear();
    for (const std::string& name : names)
        SetNoBackupAttribute(JoinPath(destination, name), true);
    ConsolePrintf("%s cached to %s\n", UrlWithoutCredentials(m_CacheUrl).c_str(), destination.c_str());
    // The indexed size covers the files and the info: 500 file bytes and 40 info bytes count as
    // 540.
    cache.AddToIndex(destination, m_BytesWritten);
    return std::string();
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& cacheUrl, int cacheVersion)
    : m_Writer(cacheUrl, cacheVersion)
{
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    m_Entries.push_back(FileEntry{name, start, end, nullptr});
}

void CompressedFileStreamDiskCache::StoreDecompressed(const uint8_t* window, size_t length)
{
    const uint32_t position = GetProcessedBytes();
    // Only the first window passes through the checks; an entry that cannot fit fails before the
    // directory is even read.
    if (position == 0)
    {
        std::string error = DiskCacheStream::CheckSpace(int64_t(GetTotalBytes()));
        if (error.empty() && !ReadDirectory(window, length))
            return;
        if (error.empty())
            error = DiskCacheStream::CheckDirectory(GetEntries());
        if (!error.empty())
        {
            SetError(error);
            return;
        }
    }
    // Bytes past the payload are dropped: with a total of 1000 and a position of 900, a 256-byte
    // window is cut to 100.
    length = std::min<size_t>(length, GetTotalBytes() - position);
    const std::string error = m_Writer.WriteChunk(GetEntries(), position, window, length);
    if (!error.empty())
        SetError(error);
}

void CompressedFileStreamDiskCache::Finish()
{
    ReportShortHeader();
    // A short payload must not be committed as if it were the whole entry.
    if (!HasError() && GetProcessedBytes() != GetTotalBytes())
        SetError("Bad file length.");
    if (!HasError())
    {
        const std::string error = m_Writer.Commit(GetEntries());
        if (!error.empty())
            SetError(error);
    }
    // Runs whether or not the commit succeeded, after the error state is settled.
    CompressedFileStream::Finish();
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& cacheUrl, int cacheVersion)
    : m_Writer(cacheUrl, cacheVersion)
{
}

UncompressedFileStreamDiskCache::~UncompressedFileStreamDiskCache()
{
    delete[] m_Staging;
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    m_Entries.push_back(FileEntry{name, start, end, nullptr});
}

void UncompressedFileStreamDiskCache::Feed(const uint8_t* data, size_t length)
{
    if (!m_Staging)
        m_Staging = new uint8_t[kDiskCacheStagingSize];
    // Strictly greater, so one surplus chunk still counts: 10 bytes after a complete 1000 make
    // 1010, and Finish then reports the bad length.
    if (HasError() || length == 0 || GetProcessedBytes() > GetTotalBytes())
        return;
    while (length > 0 && !HasError())
    {
        // 600000 bytes go out as 262144, 262144 and 75712.
        const size_t chunk = std::min(length, kDiskCacheStagingSize);
        std::memcpy(m_Staging, data, chunk);
        WriteChunk(m_Staging, chunk);
        // Advanced after the write, which takes the old count as the chunk's position. It
        // saturates instead of wrapping, since a wrapped count could match the total by accident.
        SetProcessedBytes(uint32_t(std::min<uint64_t>(uint64_t(GetProcessedBytes()) + chunk, UINT32_MAX)));
        data += chunk;
        length -= chunk;
    }
}

void UncompressedFileStreamDiskCache::WriteChunk(const uint8_t* data, size_t length)
{
    if (!m_DirectoryRead)
    {
        if (!ReadDirectory(data, length))
            return;
        std::string error = DiskCacheStream::CheckDirectory(GetEntries());
        if (error.empty())
            error = DiskCacheStream::CheckSpace(int64_t(GetTotalBytes()));
        if (!error.empty())
        {
            SetError(error);
            return;
        }
        // Set only once both checks have passed, so they run before the first write and not again.
        m_DirectoryRead = true;
    }
    const std::string error = m_Writer.WriteChunk(GetEntries(), GetProcessedBytes(), data, length);
    if (!error.empty())
        SetError(error);
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (!HasError() && GetProcessedBytes() != GetTotalBytes())
        SetError("Bad file length.");
    if (HasError())
        return;
    const std::string error = m_Writer.Commit(GetEntries());
    if (!error.empty())
        SetError(error);
}
