/*
 * Runs a bundle request as a small state machine that advances when it is polled. At most polls
 * either m_CacheLoad (a load from the bundle cache) or m_Download (a network transfer) is the
 * active stage, and IsPlatformDone polls m_Download first when it is set. A finished stage starts
 * the next one or sets m_Done; BlockUntilDone drives the same polls in a loop. The bundle is
 * handed out by TakeAssetBundle, which GetBundleOfDownload calls for requests of this class.
 * Errors that must outlive a stage are copied into m_Error.
 */
#include "Runtime/Loading/WWWCached.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AsyncCachedOrvunWebStream.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebArchiveStream.h"

namespace
{
const char kOnlyAsBundle[] = "WWWCached data can only be accessed using the assetBundle property!";
constexpr double kWaitStepSeconds = 0.05;
}  // namespace

// m_ShownUrl is computed from m_Url, so m_Url must stay declared before it. A null address becomes
// an empty one.
WWWCached::WWWCached(const char* url, int cacheVersion, uint32_t crc)
    : WWW(false, cacheVersion, crc), m_Url(url ? url : ""), m_ShownUrl(UrlWithoutCredentials(m_Url))
{
    CachingManager& caching = GetCachingManager();
    if (!caching.GetEnabled())
    {
        StartDownload(false);
        return;
    }
    if (caching.IsVersionCached(m_Url, cacheVersion))
        ConsolePrintf("loading from cache: %s\n", m_ShownUrl.c_str());
    // Started even when the version is not cached: the load then ends with kCacheEntryMissing, and
    // PollCacheLoad turns that into a download.
    m_CacheLoad = new AsyncCachedOrvunWebStream(m_Url, cacheVersion, crc);
}

WWWCached::~WWWCached()
{
    if (m_Download)
        m_Download->Release();
    ReleaseCacheLoad();
}

void WWWCached::ReleaseCacheLoad() const
{
    if (m_CacheLoad)
        m_CacheLoad->Release();
    // Cleared so that a second call, or the destructor after a poll, does not release it twice.
    m_CacheLoad = nullptr;
}

// Replaces the current download. A null result from Create sets m_Done, since with neither stage
// left no poll could end the request.
void WWWCached::StartDownload(bool useCache) const
{
    if (m_Download)
        m_Download->Release();
    // The address as given may carry a password: the log shows it without.
    ConsolePrintf("starting www download: %s\n", m_ShownUrl.c_str());
    m_Download = WWW::Create(m_Url.c_str(), nullptr, 0, WWWHeaders(), useCache, GetCacheVersion(), GetExpectedCRC());
    if (m_Download)
        m_Download->SetThreadPriority(GetThreadPriority());
    else
    {
        m_Error = "The download of '" + m_ShownUrl + "' could not be started.";
        m_Done = true;
    }
}

void WWWCached::FailWithDownloadError() const
{
    const char* error = m_Download->GetError();
    // The download goes now: an empty text would read as no error at all.
    m_Error = error && *error ? error : "The download of '" + m_ShownUrl + "' failed.";
    m_Done = true;
    m_Download->Release();
    m_Download = nullptr;
}

// Polling changes the stage, so a false may mean that a new stage has just begun.
bool WWWCached::IsPlatformDone() const
{
    if (m_Done)
        return true;
    return m_Download ? PollDownload() : PollCacheLoad();
}

bool WWWCached::PollCacheLoad() const
{
    if (!m_CacheLoad || !m_CacheLoad->IsDone())
        return false;
    if (m_CacheLoad->GetAssetBundleInstanceID() != 0)
    {
        // Set before the compatibility check: an incompatible bundle makes this poll return false,
        // but the next one returns true and GetError has the text.
        m_Done = true;
        AssetBundle* bundle = m_CacheLoad->GetAssetBundle();
        std::string error;
        if (bundle && !bundle->CheckCompatibility(m_Url, error))
        {
            // Left loaded, the bundle would still be handed out and would hold its files' names.
            ErrorString(error);
            m_Error = error;
            UnloadAssetBundle(*bundle, true);
            return false;
        }
        return true;
    }
    const std::string error = m_CacheLoad->GetError();
    // A missing entry is the usual first request, not a fault.
    if (error != kCacheEntryMissing)
        ErrorString(error);
    // A name clash ends the request with its error and no download. Otherwise a failed first load
    // downloads, into the cache if that is ready, while a failed load of an entry just downloaded
    // goes uncached.
    if (m_CacheLoad->HasNameClash())
    {
        m_Error = error;
        m_Done = true;
    }
    else if (m_LoadingFromCache)
        StartDownload(false);
    else
        StartDownload(GetCachingManager().GetCurrentCache().IsReady());
    ReleaseCacheLoad();
    return false;
}

bool WWWCached::PollDownload() const
{
    if (!m_Download->IsDone())
        return false;
    const char* error = m_Download->GetError();
    WebArchiveStream* stream = m_Download->GetWebArchiveStream();
    if (m_Download->IsCached() && stream && stream->HasError())
    {
        // The disk cache failed on the way: the same bytes again, kept in memory.
        ErrorString(stream->GetError());
        StartDownload(false);
        return false;
    }
    if (m_Download->IsCached() && !error)
    {
        // PollCacheLoad reads this flag to choose an uncached download next, so a cache that keeps
        // failing cannot cause an endless round of downloads and loads.
        m_LoadingFromCache = true;
        ConsolePrintf("loading from cache: %s\n", m_ShownUrl.c_str());
        ReleaseCacheLoad();
        m_CacheLoad = new AsyncCachedOrvunWebStream(m_Url, GetCacheVersion(), GetExpectedCRC());
        m_Download->Release();
        m_Download = nullptr;
        return false;
    }
    if (!error)
        return true;
    FailWithDownloadError();
    return false;
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kOnlyAsBundle);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData() const
{
    ErrorString(kOnlyAsBundle);
    return nullptr;
}

uint64_t WWWCached::GetSize()
{
    ErrorString(kOnlyAsBundle);
    return 0;
}

uint64_t WWWCached::GetPartialSize() const
{
    ErrorString(kOnlyAsBundle);
    return 0;
}

double WWWCached::GetETA() const
{
    if (m_LoadingFromCache || IsCacheLoadDoneWithBundle())
        return 0.0;
    return m_Download ? m_Download->GetETA() : 0.0;
}

float WWWCached::GetProgress() const
{
    if (m_LoadingFromCache || IsCacheLoadDoneWithBundle())
        return 1.0f;
    return m_Download ? m_Download->GetProgress() : 0.0f;
}

// Tells a load that ended with a bundle from one that ended with an error, where progress must not
// jump to 1.
bool WWWCached::IsCacheLoadDoneWithBundle() const
{
    return m_CacheLoad && m_CacheLoad->IsDone() && m_CacheLoad->GetAssetBundleInstanceID() != 0;
}

const char* WWWCached::GetError()
{
    // The request's own text comes first, because the download it describes may already be
    // released.
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download ? m_Download->GetError() : nullptr;
}

bool WWWCached::IsReadyToRead()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatString("You are trying to load data from a www stream which had the following error when "
                                 "downloading.\n%s",
                                 error));
        return false;
    }
    // True without a download only means that no error is known; the cache load may still be
    // running.
    return m_Download ? m_Download->IsReadyToRead() : true;
}

// Kept here as well, so that the priority reads back and a later download starts with it.
void WWWCached::SetThreadPriority(int priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download)
        m_Download->SetThreadPriority(priority);
}

bool WWWCached::BlockUntilDone()
{
    // IsDone moves the request between stages, so one call may wait for a cache load, then a
    // transfer, then the load of the new entry.
    while (!IsDone())
    {
        if (m_CacheLoad)
        {
            WaitForCacheLoad();
            continue;
        }
        // The transfer's events arrive on this thread: with nothing else to wait for, sleeping
        // could never see it end.
        if (!m_Download || !m_Download->BlockUntilDone())
            return false;
        Thread::Sleep(kWaitStepSeconds);
    }
    return true;
}

void WWWCached::WaitForCacheLoad() const
{
    while (m_CacheLoad && !m_CacheLoad->IsDone())
    {
        GetPreloadManager().UpdatePreloading(true);
        // Asked again after the update, so a load that it completed costs no further sleep.
        if (!m_CacheLoad->IsDone())
            Thread::Sleep(kWaitStepSeconds);
    }
}

void WWWCached::Cancel()
{
    if (m_Download)
        m_Download->Cancel();
    // A bundle already taken belongs to the caller and stays loaded. Otherwise the load is waited
    // for first, because only a finished one can show whether there is a bundle to unload.
    if (m_CacheLoad && !m_BundleTaken)
    {
        WaitForCacheLoad();
        // Nobody will take it: its files would stay registered under their names.
        if (AssetBundle* bundle = m_CacheLoad->GetAssetBundle())
            UnloadAssetBundle(*bundle, true);
    }
    m_Done = true;
}

AssetBundle* WWWCached::TakeAssetBundle()
{
    BlockUntilDone();
    if (m_Download && !m_Download->IsCached())
        return GetBundleOfDownload(*m_Download);
    if (m_CacheLoad)
    {
        // From here on Cancel leaves the bundle alone.
        m_BundleTaken = true;
        return m_CacheLoad->GetAssetBundle();
    }
    return nullptr;
}

// For a WWWCached this goes through TakeAssetBundle, which may call back here with the inner
// uncached download; that one's archive then makes the bundle.
AssetBundle* GetBundleOfDownload(WWW& www)
{
    if (!www.IsReadyToRead())
        return nullptr;
    www.BlockUntilDone();
    // A platform download asked to cache reports the cached type too, but has no bundle of its own.
    if (WWWCached* cached = www.GetType() == WWW::kCached ? dynamic_cast<WWWCached*>(&www) : nullptr)
        return cached->TakeAssetBundle();
    return AssetBundle::CreateFromArchive(www.GetWebArchiveStream(), www.GetUrl(), true);
}

AssetBundle* ExtractAssetBundle(WWW& www)
{
    return www.IsDone() ? GetBundleOfDownload(www) : nullptr;
}
