#pragma once
// The process's bundle cache manager: the cache in use ("Shared", unlimited), whether downloads
// use it, the operations behind the scripts' caching class, and the list of every cache on the
// device. Made by the first GetCachingManager, which also clears writers' folders left by
// earlier runs. Main thread, except GetCurrentCache's own guarded operations.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Loading/BundleCache.h"

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    BundleCache& GetCurrentCache() { return *m_CurrentCache; }
    // Replaces the current cache; an existing folder's expiration is renewed before it is opened.
    void SetCurrentCache(const std::string& name, int64_t maximum);

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    // The entry folder of a download in the current cache (not made).
    std::string GetEntryFolder(const std::string& url, int version) const;
    // Whether the entry's info reads back valid with its file names.
    bool IsVersionCached(const std::string& url, int version) const;
    // Renews a cached entry's last use in its info and in the index.
    bool MarkAsUsed(const std::string& url, int version);
    // Marks (or unmarks) each file of a cached entry as not to be backed up.
    void SetNoBackupFlag(const std::string& url, int version);
    void ResetNoBackupFlag(const std::string& url, int version);

    // Every cache folder but "Temp", each opened with a scan of its own; expired ones are deleted
    // instead. Built on the first call, then kept until released.
    const std::vector<std::unique_ptr<BundleCache>>& GetCacheList();
    void ReleaseCacheList();

private:
    void ApplyNoBackupFlag(const std::string& url, int version, bool set);

    std::unique_ptr<BundleCache> m_CurrentCache;
    bool m_Enabled = true;
    bool m_CacheListBuilt = false;
    std::vector<std::unique_ptr<BundleCache>> m_CacheList;
};

CachingManager& GetCachingManager();
// Whether a caching manager exists and its current cache's scan still runs.
bool IsCurrentCacheScanning();
// Ends the manager (its scans are joined); the next GetCachingManager makes a new one.
void DestroyCachingManager();

// Deletes root/name unless something in it is locked. Only one plain folder name is accepted:
// a name with a separator, ".", "..", an empty one or "Temp" is refused with an error.
bool CleanNamedCache(const std::string& name);

// The file attribute that keeps a file out of device backups; where the file system refuses
// user attributes, setting and removing do nothing.
void SetNoBackupAttribute(const std::string& path, bool set);
bool HasNoBackupAttribute(const std::string& path);
