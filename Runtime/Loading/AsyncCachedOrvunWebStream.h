#pragma once
// Loads a cached download's entry back: on the loading thread it reads the entry's info, renews
// its last use, checks the files' CRC when one is expected and registers the files under their
// own names; on the main thread the bundle object is found (or made) and gets its ID. A failure
// leaves nothing registered and an error text; the name-clash flag says that a download would
// not help (another bundle holds files of the same names).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Loading/PreloadManagerOperation.h"

class AssetBundle;

// The error of a load whose entry is not in the cache (or whose info is damaged).
extern const char kCacheEntryMissing[];

class AsyncCachedOrvunWebStream : public PreloadManagerOperation
{
public:
    // Queued on the preload manager at once; the caller holds the one reference.
    AsyncCachedOrvunWebStream(const std::string& url, int version, uint32_t crc);

    bool GetAllowSceneActivation() override { return true; }
    void SetAllowSceneActivation(bool) override {}

    void RunOnLoadingThread() override;
    void IntegrateOnMainThread() override;

    // Once done: the bundle's ID (0 when there is none), the reason when there is none.
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    AssetBundle* GetAssetBundle() const;
    const std::string& GetError() const { return m_Error; }
    bool HasNameClash() const { return m_NameClash; }

private:
    bool LoadFromCache();
    void CloseRegisteredFiles();

    std::string m_Url;
    int m_Version;
    uint32_t m_CRC;
    std::string m_Error;
    bool m_NameClash = false;
    std::vector<std::string> m_Files;
    std::vector<std::string> m_Registered;
    bool m_Loaded = false;
    int m_AssetBundleInstanceID = 0;
};
