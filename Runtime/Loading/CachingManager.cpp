/*
 * Keeps the one lazily made manager in a static slot and maps a download's URL and version to an
 * entry folder of the current cache. The per-entry operations share one path: GetEntryFolder, then
 * ReadCacheEntryInfo, and an entry whose info does not read back is left alone. The cache list is
 * separate state with BundleCache objects of its own, built on demand and released before a named
 * cache folder is deleted.
 */
#include "Runtime/Loading/CachingManager.h"

#include <sys/xattr.h>

#include <set>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

namespace
{
const char kNoBackupAttribute[] = "user.com.apple.MobileBackup";

// A function-local static is built on first use, so the slot is ready even if another static
// initialiser asks for it early.
std::unique_ptr<CachingManager>& ManagerSlot()
{
    static std::unique_ptr<CachingManager> s_Manager;
    return s_Manager;
}

[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, nullptr, &DestroyCachingManager);

bool IsPlainFolderName(const std::string& name)
{
    // The explicit length 3 puts the NUL into the searched set; without it the literal would end
    // there. "Shared" passes, "a/b" and ".." do not.
    return !name.empty() && name != "." && name != ".." && name != kCacheTempName &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
}  // namespace

bool IsCurrentCacheScanning()
{
    // Looks at the slot instead of calling GetCachingManager, so that a mere query does not create
    // a manager and start its scan.
    const std::unique_ptr<CachingManager>& manager = ManagerSlot();
    return manager && !manager->GetCurrentCache().IsReady();
}

CachingManager& GetCachingManager()
{
    std::unique_ptr<CachingManager>& manager = ManagerSlot();
    if (!manager)
        manager.reset(new CachingManager);
    return *manager;
}

void DestroyCachingManager()
{
    ManagerSlot().reset();
}

CachingManager::CachingManager()
{
    SetCurrentCache(kSharedCacheName, kUnlimitedCacheSpace);
    CleanCacheTempFolders();
    m_Enabled = true;
}

CachingManager::~CachingManager() = default;

void CachingManager::SetCurrentCache(const std::string& name, int64_t maximum)
{
    // The old cache goes first, so its scan thread has ended before the new one opens, perhaps on
    // the same folder. References taken from GetCurrentCache earlier dangle from here on.
    m_CurrentCache.reset();
    std::unique_ptr<BundleCache> cache(new BundleCache);
    const std::string folder = GetCachePath(name, false);
    if (!folder.empty() && IsDirectory(folder))
    {
        // Renewed before the opening, which reads it back.
        cache->Open(name, false);
        cache->WriteCacheInfo(true);
    }
    cache->SetMaximumDiskSpace(maximum);
    cache->Open(name, true);
    m_CurrentCache = std::move(cache);
}

std::string CachingManager::GetEntryFolder(const std::string& url, int version) const
{
    return m_CurrentCache->GetEntryPath(CacheFolderName(url, version), false);
}

bool CachingManager::IsVersionCached(const std::string& url, int version) const
{
    const std::string folder = GetEntryFolder(url, version);
    int time = 0;
    std::vector<std::string> names;
    return !folder.empty() && ReadCacheEntryInfo(folder, time, &names);
}

bool CachingManager::MarkAsUsed(const std::string& url, int version)
{
    const std::string folder = GetEntryFolder(url, version);
    int time = 0;
    std::vector<std::string> names;
    if (folder.empty() || !ReadCacheEntryInfo(folder, time, &names))
        return false;
    // One time value goes to both the info file and the index, so the two agree on the entry's
    // last use when a later scan rebuilds the index.
    const int now = CurrentCacheTime();
    WriteCacheEntryInfo(folder, now, names);
    m_CurrentCache->TouchIndexEntry(folder, now);
    return true;
}

void CachingManager::ApplyNoBackupFlag(const std::string& url, int version, bool set)
{
    const std::string folder = GetEntryFolder(url, version);
    int time = 0;
    std::vector<std::string> names;
    if (folder.empty() || !ReadCacheEntryInfo(folder, time, &names))
        return;
    for (const std::string& name : names)
        SetNoBackupAttribute(JoinPath(folder, name), set);
}

void CachingManager::SetNoBackupFlag(const std::string& url, int version)
{
    ApplyNoBackupFlag(url, version, true);
}

void CachingManager::ResetNoBackupFlag(const std::string& url, int version)
{
    ApplyNoBackupFlag(url, version, false);
}

const std::vector<std::unique_ptr<BundleCache>>& CachingManager::GetCacheList()
{
    if (m_CacheListBuilt)
        return m_CacheList;
    // A flag, not the list's size, records the build: with no cache folders the list stays empty
    // and the disk is still not listed again.
    m_CacheListBuilt = true;
    const std::string root = GetCachePath("", false);
    std::set<std::string> folders;
    if (!root.empty())
        ListDirectory(root, folders);
    for (const std::string& folder : folders)
    {
        const std::string name = GetFileNameFromPath(folder);
        if (name == kCacheTempName || !IsDirectory(folder))
            continue;
        std::unique_ptr<BundleCache> cache(new BundleCache);
        cache->Open(name, true);
        // Strictly earlier: a cache expiring at 1000 is kept at time 1000 and deleted at 1001.
        if (cache->GetExpirationTime() < CurrentCacheTime())
        {
            // Destroying the object ends the scan that Open started, so it is not walking the
            // folder during the deletion.
            cache.reset();
            DeleteFileOrDirectory(folder);
            continue;
        }
        m_CacheList.push_back(std::move(cache));
    }
    return m_CacheList;
}

void CachingManager::ReleaseCacheList()
{
    m_CacheList.clear();
    m_CacheListBuilt = false;
}

bool CleanNamedCache(const std::string& name)
{
    // The name comes from scripts: "../.." would reach folders outside the cache.
    if (!IsPlainFolderName(name))
    {
        ErrorString("Caching.CleanNamedCache refused the cache name '" + name +
                    "': give the name of one cache folder, without separators.");
        return false;
    }
    const std::string folder = GetCachePath(name, false);
    if (folder.empty() || IsPathLocked(folder))
        return false;
    // Uses the slot directly, so cleaning creates no manager. Releasing the list ends its scans
    // before the folder goes.
    if (std::unique_ptr<CachingManager>& manager = ManagerSlot())
        manager->ReleaseCacheList();
    return DeleteFileOrDirectory(folder);
}

void SetNoBackupAttribute(const std::string& path, bool set)
{
    const std::string absolute = MakeAbsolutePath(path);
    const char value = 1;
    // A file system without user attributes refuses both: the file is then simply kept as it is.
    if (set)
        setxattr(absolute.c_str(), kNoBackupAttribute, &value, 1, 0);
    else
        removexattr(absolute.c_str(), kNoBackupAttribute);
}

bool HasNoBackupAttribute(const std::string& path)
{
    char value = 0;
    // getxattr returns the number of bytes read: 1 matches the single byte stored above, while a
    // missing attribute or a longer value gives -1.
    return getxattr(MakeAbsolutePath(path).c_str(), kNoBackupAttribute, &value, 1) == 1;
}
