/*
 * Splits the load between two threads and hands the result over in member fields. The
 * loading-thread step leaves either m_Loaded with a non-empty m_Files or an error text, and the
 * main-thread step reads these, makes the bundle and marks the operation done in both cases.
 * m_Registered lists what has been added to the persistent manager so far, so that a failure
 * halfway can be rolled back. Any new failure path after the first registration has to go through
 * CloseRegisteredFiles.
 */
#include "Runtime/Loading/AsyncCachedOrvunWebStream.h"

#include <zlib.h>

#include <memory>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/DiskCacheStream.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

const char kCacheEntryMissing[] = "Could not read __info file.";

namespace
{
constexpr size_t kCRCReadSize = 65536;

// One running CRC is carried over all files, as if they were a single concatenated file, so the
// order of the names matters. A file that cannot be opened adds nothing and shows only as a
// different sum.
uint32_t ComputeFilesCRC(const std::string& folder, const std::vector<std::string>& names)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCRCReadSize]);
    for (const std::string& name : names)
    {
        File file;
        if (!file.Open(JoinPath(folder, name), kFileModeRead, kFileOpenSilent))
            continue;
        const int64_t length = file.GetLength();
        for (int64_t position = 0; position < length;)
        {
            const size_t count = file.Read(position, buffer.get(), kCRCReadSize);
            // A read that yields nothing would leave position where it is and the loop would never
            // end.
            if (count == 0)
                break;
            crc = crc32(crc, buffer.get(), uInt(count));
            position += int64_t(count);
        }
    }
    return uint32_t(crc);
}
}  // namespace

AsyncCachedOrvunWebStream::AsyncCachedOrvunWebStream(const std::string& url, int version, uint32_t crc)
    : m_Url(url), m_Version(version), m_CRC(crc)
{
    GetPreloadManager().AddToQueue(this);
}

void AsyncCachedOrvunWebStream::RunOnLoadingThread()
{
    m_Loaded = LoadFromCache();
    SetProgress(1.0f);
}

bool AsyncCachedOrvunWebStream::LoadFromCache()
{
    BundleCache& cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache.GetEntryPath(CacheFolderName(m_Url, m_Version), false);
    if (folder.empty())
    {
        m_Error = "Cannot find cache folder for " + m_Url;
        return false;
    }
    int time = 0;
    std::vector<std::string> names;
    // An entry without names is refused here because the main-thread step takes m_Files[0] without
    // a test.
    if (!ReadCacheEntryInfo(folder, time, &names) || names.empty())
    {
        m_Error = kCacheEntryMissing;
        return false;
    }
    // The info file is outside input: a name may not reach out of the entry.
    for (const std::string& name : names)
    {
        if (!IsSafeCacheEntryName(name))
        {
            m_Error = kCacheEntryMissing;
            return false;
        }
    }
    // One time value goes to both the info file and the cache's index, so that the two agree on
    // the last use.
    const int now = CurrentCacheTime();
    WriteCacheEntryInfo(folder, now, names);
    cache.TouchIndexEntry(folder, now);
    // Zero stands for no expected checksum and skips reading the files' whole content.
    if (m_CRC != 0)
    {
        const uint32_t crc = ComputeFilesCRC(folder, names);
        if (crc != m_CRC)
        {
            // The entry is removed before any of its files is registered, so nothing is open
            // through the manager yet on its behalf.
            DeleteFileOrDirectory(folder);
            m_Error = FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load cached AssetBundle",
                                   static_cast<unsigned long>(m_CRC), static_cast<unsigned long>(crc));
            return false;
        }
    }
    PersistentManager& manager = *GetPersistentManager();
    // The lock spans the whole loop so that the test for an open file and the registration that
    // follows belong together.
    manager.Lock();
    for (const std::string& name : names)
    {
        if (manager.IsFileOpen(name))
        {
            m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
                      "AssetBundle.";
            m_NameClash = true;
            break;
        }
        if (!manager.AddFileUnderName(name, JoinPath(folder, name)))
        {
            m_Error = "Cannot load cached AssetBundle.";
            break;
        }
        m_Registered.push_back(name);
    }
    manager.Unlock();
    // Both breaks leave the list short: with three names and a clash on the second, one is
    // registered, 1 differs from 3, and that one is closed again.
    if (m_Registered.size() != names.size())
    {
        // Left registered, they would clash with every later load of the same bundle.
        CloseRegisteredFiles();
        return false;
    }
    m_Files = names;
    return true;
}

void AsyncCachedOrvunWebStream::CloseRegisteredFiles()
{
    PersistentManager& manager = *GetPersistentManager();
    for (const std::string& name : m_Registered)
        manager.CloseFile(name);
    m_Registered.clear();
}

void AsyncCachedOrvunWebStream::IntegrateOnMainThread()
{
    GetPersistentManager()->IntegrateAllThreadLoadedObjects();
    if (m_Loaded)
    {
        // The bundle owns the files from now on and closes them when it is unloaded.
        std::unique_ptr<BundleFileEntries> entries(new BundleFileEntries);
        for (const std::string& name : m_Files)
        {
            BundleFileEntry entry;
            entry.name = name;
            entries->push_back(entry);
        }
        AssetBundle* bundle = FinishCreatingBundle(m_Url, m_Files[0], std::move(entries), nullptr, false);
        // The ID is kept instead of the pointer, so GetAssetBundle looks the object up on each
        // call and can answer null once it is gone.
        m_AssetBundleInstanceID = bundle ? bundle->GetInstanceID() : 0;
    }
    SetDone();
}

AssetBundle* AsyncCachedOrvunWebStream::GetAssetBundle() const
{
    Object* object = ResolveInstanceID(m_AssetBundleInstanceID);
    return object && object->IsDerivedFrom(ClassID::AssetBundle) ? static_cast<AssetBundle*>(object) : nullptr;
}
