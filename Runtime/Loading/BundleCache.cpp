/*
 * Manages a bundle cache on disk and an in-memory index of its entries ordered by last use. Open
 * reads the stored expiration time and can start a thread that measures each entry folder, drops
 * expired ones and fills the index; FreeSpace then evicts from the oldest end. m_Mutex guards the
 * index, the sizes and the times, while m_JoinMutex guards joining the scan thread. The scan takes
 * m_Mutex itself, so its thread must not be joined by a caller that holds that mutex.
 */
#include "Runtime/Loading/BundleCache.h"

#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/CachingManager.h"

namespace
{
// Five attempts have four pauses between them, so a write that keeps failing sleeps 800 ms in all,
// with the cache's mutex held by the caller.
constexpr int kInfoWriteAttempts = 5;
constexpr auto kInfoWriteRetryDelay = std::chrono::milliseconds(200);

// The first character must be a digit because strtoull would also take leading blanks and a sign.
// Overflow shows in errno and trailing text in end, so "12x" is refused.
bool ParseUnsigned(const std::string& text, unsigned long long& out)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    out = strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// The stored time is a signed 32-bit value widened to 64 bits and printed unsigned: a negative
// one comes back as its 64-bit two's complement.
bool StoredTimeToInt(unsigned long long stored, int& out)
{
    // For example 18446744073709551615 lies in the upper range and becomes -1, while 3000000000
    // lies between the two ranges and is refused.
    if (stored <= static_cast<unsigned long long>(INT32_MAX))
        out = int(stored);
    else if (stored >= 0xFFFFFFFF80000000ull)
        out = int(static_cast<long long>(stored));
    else
        return false;
    return true;
}

std::string StoredTimeText(int time)
{
    return FormatString("%llu", static_cast<unsigned long long>(static_cast<long long>(time)));
}

// Expiration arithmetic of a 32-bit time (a 2038 limit): saturated rather than wrapped.
int AddSeconds(int time, int seconds)
{
    // Added in 64 bits, so the sum itself cannot overflow: 2147483000 + 1000 gives 2147484000,
    // which is cut to 2147483647.
    const long long sum = static_cast<long long>(time) + seconds;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int(sum);
}
}  // namespace

std::string GetCacheRootPath()
{
    const std::string library = GetLibraryPath();
    return library.empty() ? std::string() : JoinPath(library, kCacheRootName);
}

// An empty result means there is no root or the folder could not be made, and callers have to test
// for it before joining names to it.
std::string GetCachePath(const std::string& relative, bool create)
{
    // Without a root a relative path would land in the working folder.
    const std::string root = GetCacheRootPath();
    if (root.empty())
        return std::string();
    const std::string path = relative.empty() ? root : JoinPath(root, relative);
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string ComputeSHA1Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// Only the last path segment, without its query, and the version count: "files/a.bundle?x=1" with
// version 3 hashes "a.bundle@3". The folders before the name do not matter, and version 0 adds no
// suffix.
std::string CacheFolderName(const std::string& url, int version)
{
    const size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    name = name.substr(0, name.find('?'));
    if (version != 0)
        name += FormatString("@%d", version);
    return ComputeSHA1Hex(name);
}

std::string MakeCacheTempFolder()
{
    unsigned char bytes[16];
    // A short result counts as a failure too, since the rest of the bytes would be uninitialised.
    if (getrandom(bytes, sizeof(bytes), 0) != ssize_t(sizeof(bytes)))
    {
        ErrorString("The bundle cache could not name a temporary folder: the system's random source failed.");
        return std::string();
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string uuid;
    for (unsigned char byte : bytes)
    {
        uuid += kHex[byte >> 4];
        uuid += kHex[byte & 15];
    }
    return GetCachePath(JoinPath(kCacheTempName, uuid), true);
}

void CleanCacheTempFolders()
{
    const std::string temp = GetCachePath(kCacheTempName, false);
    std::set<std::string> entries;
    if (temp.empty() || !ListDirectory(temp, entries))
        return;
    for (const std::string& entry : entries)
    {
        // A folder stays only while its lock file exists and is held; one without a lock file, or
        // with a lock nobody holds, is removed.
        const std::string lock = JoinPath(entry, kCacheLockName);
        if (!IsRegularFile(lock) || !IsPathLocked(lock))
            DeleteFileOrDirectory(entry);
    }
}

int64_t GetFolderSize(const std::string& path)
{
    // lstat does not follow symbolic links, so a link counts as 0 and cannot lead the recursion
    // out of the folder or into a loop.
    struct stat info;
    if (lstat(MakeAbsolutePath(path).c_str(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return int64_t(info.st_size);
    if (!S_ISDIR(info.st_mode))
        return 0;
    std::set<std::string> entries;
    ListDirectory(path, entries);
    int64_t size = 0;
    for (const std::string& entry : entries)
        size += GetFolderSize(entry);
    return size;
}

// A lone first line is enough and leaves the default format. Once the second line holds a format
// of 1 or more, a numeric third line is required: "500" alone passes, "500" and "1" without a
// third line fail. The output is written only on success.
bool ParseCacheInfo(const std::string& text, CacheInfo& out)
{
    const std::vector<std::string> lines = SplitInfoLines(text);
    unsigned long long value = 0;
    CacheInfo info;
    if (lines.empty() || !ParseUnsigned(lines[0], value) || !StoredTimeToInt(value, info.expirationTime))
        return false;
    unsigned long long format = 0;
    if (lines.size() >= 2 && ParseUnsigned(lines[1], format) && format >= 1)
    {
        // The oldest use follows; it is rebuilt by the scan and so only checked.
        if (format > INT32_MAX || lines.size() < 3 || !ParseUnsigned(lines[2], value))
            return false;
        info.format = int(format);
    }
    out = info;
    return true;
}

bool ReadCacheInfo(const std::string& folder, CacheInfo& out)
{
    const std::string path = JoinPath(folder, kCacheInfoName);
    // The length is tested first so that an empty or oversized file is never read into memory.
    const int64_t length = GetFileLength(path);
    std::string text;
    if (length <= 0 || length > int64_t(kMaxCacheEntryInfoBytes) || !ReadWholeFile(text, path))
        return false;
    return ParseCacheInfo(text, out);
}

BundleCache::~BundleCache()
{
    StopScan();
}

// Raises the flags the scan polls between entries, then waits for it, so the wait can last as long
// as measuring the current folder. Call it without m_Mutex, which the scan needs in order to
// finish.
void BundleCache::StopScan()
{
    m_ScanDone.store(true, std::memory_order_release);
    m_QuitScan.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(m_JoinMutex);
    if (m_ScanThread.joinable())
        m_ScanThread.join();
}

void BundleCache::Open(const std::string& name, bool scan)
{
    StopScan();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Name = name;
    // A default counted from now, which holds only when the info file cannot be read.
    m_ExpirationTime = AddSeconds(CurrentCacheTime(), m_ExpirationDelay);
    CacheInfo info;
    if (ReadCacheInfo(GetCachePath(m_Name, false), info))
        m_ExpirationTime = info.expirationTime;
    if (!scan)
    {
        m_ScanDone.store(true, std::memory_order_release);
        return;
    }
    m_SpaceOccupied = 0;
    m_Index.clear();
    // Both flags are reset before the thread starts, because ScanMain leaves its loop as soon as
    // it sees either set.
    m_QuitScan.store(false, std::memory_order_release);
    m_ScanDone.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> join(m_JoinMutex);
    m_ScanThread = std::thread([this] { ScanMain(); });
}

// Reads m_Name without the mutex: Open sets it before starting the thread and stops a running scan
// before changing it.
void BundleCache::ScanMain()
{
    std::set<std::string> entries;
    const std::string folder = GetCachePath(m_Name, false);
    if (!folder.empty())
        ListDirectory(folder, entries);
    for (const std::string& entry : entries)
    {
        if (m_ScanDone.load(std::memory_order_acquire) || m_QuitScan.load(std::memory_order_acquire))
            break;
        if (IsDirectory(entry))
            AddToIndex(entry, GetFolderSize(entry));
    }
    // Writing the info after the loop records the oldest use found. In a scan that was not
    // stopped, the done flag turns true only after that.
    std::lock_guard<std::mutex> lock(m_Mutex);
    WriteCacheInfoLocked(false);
    m_ScanDone.store(true, std::memory_order_release);
}

// Unlike StopScan it raises no flag, so the scan runs to its end. With no thread to join it
// returns at once.
void BundleCache::WaitForScan()
{
    std::lock_guard<std::mutex> lock(m_JoinMutex);
    if (m_ScanThread.joinable())
        m_ScanThread.join();
}

int BundleCache::GetExpirationTime() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ExpirationTime;
}

int64_t BundleCache::GetSpaceOccupied() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SpaceOccupied;
}

// Negative when the limit was lowered below the use: a limit of 200 with 300 occupied gives -100.
int64_t BundleCache::GetSpaceFree() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaximumDiskSpace - m_SpaceOccupied;
}

int64_t BundleCache::GetMaximumDiskSpace() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaximumDiskSpace;
}

// Lowering the limit deletes nothing by itself; eviction happens in FreeSpace.
void BundleCache::SetMaximumDiskSpace(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_MaximumDiskSpace = bytes;
}

int BundleCache::GetExpirationDelay() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ExpirationDelay;
}

void BundleCache::SetExpirationDelay(int seconds)
{
    if (seconds > kMaxCacheExpirationDelay)
    {
        ErrorString(FormatString("Cache expiration may not be higher then %d", kMaxCacheExpirationDelay));
        seconds = kMaxCacheExpirationDelay;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Stored before the write, which computes the new expiration time from it.
    m_ExpirationDelay = seconds;
    WriteCacheInfoLocked(true);
}

void BundleCache::WriteCacheInfo(bool newExpiration)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    WriteCacheInfoLocked(newExpiration);
}

// The caller must hold m_Mutex. Code that already holds it has to call this form, since
// WriteCacheInfo would lock the mutex a second time.
void BundleCache::WriteCacheInfoLocked(bool newExpiration)
{
    const std::string folder = GetCachePath(m_Name, false);
    if (folder.empty() || !IsDirectory(folder))
        return;
    if (newExpiration)
        m_ExpirationTime = AddSeconds(CurrentCacheTime(), m_ExpirationDelay);
    // The index is keyed by time, so its first key is the oldest use; 0 stands for an empty index.
    const int oldest = m_Index.empty() ? 0 : m_Index.begin()->first;
    const std::string text = StoredTimeText(m_ExpirationTime) + "\n1\n" + StoredTimeText(oldest) + "\n";
    const std::string path = JoinPath(folder, kCacheInfoName);
    // Another process may hold the file for a moment; failing in the end is silent.
    for (int attempt = 0; attempt < kInfoWriteAttempts; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(kInfoWriteRetryDelay);
        if (WriteBytesToFile(text.data(), text.size(), path))
            return;
    }
}

bool BundleCache::Clean()
{
    // The scan is stopped before the lock is taken, as it may be waiting for the same mutex.
    if (!IsReady())
        StopScan();
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!CleanNamedCache(m_Name))
        return false;
    m_SpaceOccupied = 0;
    m_Index.clear();
    return true;
}

std::string BundleCache::GetEntryPath(const std::string& relative, bool create) const
{
    return GetCachePath(JoinPath(m_Name, relative), create);
}

// Evicts oldest first and stops as soon as enough is free. With a limit of 100, 90 occupied and 30
// needed, 10 are free; dropping an entry of 25 leaves 65 occupied and 35 free, so the answer is
// true.
bool BundleCache::FreeSpace(int64_t needed)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Index.begin(); m_MaximumDiskSpace - m_SpaceOccupied < needed && it != m_Index.end();)
    {
        // An entry whose folder is already gone skips the lock test and the deletion and just
        // gives its size back.
        const std::string& path = it->second.path;
        // Some writer or reader holds a file of a locked entry: it stays.
        if (IsDirectory(path) && (IsPathLocked(path) || !DeleteFileOrDirectory(path)))
        {
            ++it;
            continue;
        }
        // The size is taken off first because erasing ends the life of the entry, and of path with
        // it.
        m_SpaceOccupied -= it->second.size;
        it = m_Index.erase(it);
    }
    return m_MaximumDiskSpace - m_SpaceOccupied >= needed;
}

void BundleCache::AddToIndex(const std::string& folder, int64_t size)
{
    int time = 0;
    if (!ReadCacheEntryInfo(folder, time, nullptr))
        time = 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An entry of unknown age (time 0) is never expired, only evicted first.
    if (time >= 1 && time < AddSeconds(CurrentCacheTime(), -m_ExpirationDelay))
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    m_SpaceOccupied += size;
    m_Index.emplace(time, CacheIndexEntry{folder, size, time});
}

void BundleCache::TouchIndexEntry(const std::string& folder, int time)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The index is keyed by time, so a folder has to be searched for one by one. An unknown folder
    // changes nothing.
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->second.path != folder)
            continue;
        // Copied out because the key cannot be changed in place and the erase destroys the
        // original. The return after re-inserting matters as well, as the iterator is no longer
        // valid.
        CacheIndexEntry entry = it->second;
        entry.time = time;
        m_Index.erase(it);
        m_Index.emplace(time, entry);
        return;
    }
}

// Returns copies, oldest first, so the caller can go through them without the mutex.
std::vector<CacheIndexEntry> BundleCache::GetIndex() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<CacheIndexEntry> index;
    for (const auto& entry : m_Index)
        index.push_back(entry.second);
    return index;
}
