#pragma once
// The download behind a script's cached bundle request: its data is reachable only as an asset
// bundle. With caching enabled it first loads the URL and version from the bundle cache; when
// they are not there it downloads into the cache (once the cache's scan is done, else uncached)
// and then loads the new entry. A cache that fails falls back to an uncached download whose
// bundle is made in memory. Main thread only, like every download.

#include <string>

#include "Runtime/Loading/WWW.h"

class AssetBundle;
class AsyncCachedOrvunWebStream;

class WWWCached : public WWW
{
public:
    WWWCached(const char* url, int cacheVersion, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override;
    uint64_t GetSize() override;
    uint64_t GetPartialSize() const override;
    double GetETA() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_ShownUrl.c_str(); }
    bool IsReadyToRead() override;
    bool BlockUntilDone() override;
    int GetType() const override { return kCached; }
    void SetThreadPriority(int priority) override;
    bool IsPlatformDone() const override;
    uint64_t GetExpectedSize() override { return m_Download ? m_Download->GetExpectedSize() : 0; }

    // Waits for the download, then its bundle; null when there is none.
    AssetBundle* TakeAssetBundle();

protected:
    ~WWWCached() override;

private:
    void StartDownload(bool useCache) const;
    // Ends the download with its error kept.
    void FailWithDownloadError() const;
    bool PollCacheLoad() const;
    bool PollDownload() const;
    bool IsCacheLoadDoneWithBundle() const;
    // Lets the loading queue finish the cache load, on this thread's integration.
    void WaitForCacheLoad() const;
    void ReleaseCacheLoad() const;

    std::string m_Url;
    // What is shown and logged: the address without its credentials.
    std::string m_ShownUrl;
    // A poll may end the download; polls are const through WWW::IsDone.
    mutable bool m_Done = false;
    mutable WWW* m_Download = nullptr;
    mutable std::string m_Error;
    mutable bool m_LoadingFromCache = false;
    mutable AsyncCachedOrvunWebStream* m_CacheLoad = nullptr;
    bool m_BundleTaken = false;
};

// The bundle of a finished download (a cached one's, or the one its archive holds, made under
// its URL with the compatibility checks on); null while it is not ready or when there is none.
AssetBundle* GetBundleOfDownload(WWW& www);
// As GetBundleOfDownload, and null while the download is not done.
AssetBundle* ExtractAssetBundle(WWW& www);
