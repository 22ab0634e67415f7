#pragma once
// The disk cache of downloaded asset bundles. Under the library folder's "OrvunCache" each cache
// is a folder ("Shared" is the one in use) holding an "__info" file (expiration time, format 1,
// oldest use) and one entry folder per download, named by CacheFolderName; writers work in
// "Temp"/<32 hex digits> while they hold its "__lock" file locked.
//
// Threads: a BundleCache's counters, index and info-file writes are guarded by its mutex;
// FreeSpace, AddToIndex and TouchIndexEntry run on download workers and the loading thread too.
// Its scan thread lists the folder once after opening and ends before the destructor returns.
// The cache folders outlive the process and other processes write them: every file read here is
// bounded and checked.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr const char* kCacheRootName = "OrvunCache";
constexpr const char* kSharedCacheName = "Shared";
constexpr const char* kCacheTempName = "Temp";
constexpr const char* kCacheLockName = "__lock";
constexpr const char* kCacheInfoName = "__info";
// 150 days: the default and the largest expiration delay.
constexpr int kMaxCacheExpirationDelay = 12960000;
constexpr int64_t kUnlimitedCacheSpace = INT64_MAX;

// The library folder's "OrvunCache"; empty when the platform gives no library folder.
std::string GetCacheRootPath();
// The root joined with `relative` (the root itself for an empty one); with create the folder and
// its parents are made. Empty without a root or when making it fails.
std::string GetCachePath(const std::string& relative, bool create);
// 40 lower-case hex digits.
std::string ComputeSHA1Hex(const std::string& text);
// The SHA-1 of the URL's file name (cut at its first "?"), with "@version" unless the version
// is 0. Host and query do not count: such URLs share one entry.
std::string CacheFolderName(const std::string& url, int version);
// A fresh writer's folder "Temp"/<32 hex digits from the system's random source>; empty on failure.
std::string MakeCacheTempFolder();
// Removes every writer's folder whose "__lock" is missing or not held.
void CleanCacheTempFolders();
// The bytes below the path (files only).
int64_t GetFolderSize(const std::string& path);

// The cache info file's contents, as stored.
struct CacheInfo
{
    int expirationTime = 0;
    int format = 1;
};
// Reads `folder`/"__info"; false when it is missing, too large or its numbers are not ones this
// format can hold.
bool ReadCacheInfo(const std::string& folder, CacheInfo& out);
bool ParseCacheInfo(const std::string& text, CacheInfo& out);

struct CacheIndexEntry
{
    std::string path;
    int64_t size = 0;
    int time = 0;
};

class BundleCache
{
public:
    BundleCache() = default;
    ~BundleCache();
    BundleCache(const BundleCache&) = delete;
    BundleCache& operator=(const BundleCache&) = delete;

    // Reads the expiration time from the folder's info (now + delay when there is none); with
    // scan the index is rebuilt by the scan thread, else the cache reads as ready at once.
    void Open(const std::string& name, bool scan);

    const std::string& GetName() const { return m_Name; }
    int GetExpirationTime() const;
    int64_t GetSpaceOccupied() const;
    int64_t GetSpaceFree() const;
    int64_t GetMaximumDiskSpace() const;
    void SetMaximumDiskSpace(int64_t bytes);
    int GetExpirationDelay() const;
    // Above 12960000 it is logged and 12960000 is kept; the info then holds now + the delay.
    void SetExpirationDelay(int seconds);
    bool IsReady() const { return m_ScanDone.load(std::memory_order_acquire); }
    // Blocks until the scan has ended.
    void WaitForScan();

    // Deletes the whole folder unless something in it is locked; the index then empties.
    bool Clean();

    // GetCachePath of the cache's name joined with `relative`.
    std::string GetEntryPath(const std::string& relative, bool create) const;
    // Evicts the least recently used entries that are not locked until `needed` bytes are free;
    // whether they are.
    bool FreeSpace(int64_t needed);
    // Indexes an entry folder with its last use from its info; an expired one is deleted instead.
    void AddToIndex(const std::string& folder, int64_t size);
    void TouchIndexEntry(const std::string& folder, int time);
    // Only when the folder exists; with newExpiration the expiration becomes now + the delay.
    void WriteCacheInfo(bool newExpiration);

    // Oldest first.
    std::vector<CacheIndexEntry> GetIndex() const;

private:
    void ScanMain();
    void StopScan();
    void WriteCacheInfoLocked(bool newExpiration);

    std::string m_Name;
    mutable std::mutex m_Mutex;
    int m_ExpirationTime = INT32_MAX;
    int64_t m_SpaceOccupied = 0;
    int64_t m_MaximumDiskSpace = kUnlimitedCacheSpace;
    int m_ExpirationDelay = kMaxCacheExpirationDelay;
    // Last use -> entry; equal times keep their order of insertion.
    std::multimap<int, CacheIndexEntry> m_Index;
    std::atomic<bool> m_ScanDone{true};
    std::atomic<bool> m_QuitScan{false};
    std::mutex m_JoinMutex;
    std::thread m_ScanThread;
};
