#pragma once
// Making asset bundles: from the files of a web archive held by a stream, from an uncompressed
// bundle file on disk, and from bytes handed over by a script, decoded on the loading thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/PreloadManagerOperation.h"

// An uncompressed bundle file ("OrvunRaw"); null (logged) when it cannot be used, with nothing
// left registered. Checks on.
AssetBundle* CreateBundleFromFile(const std::string& path);

// The directory at H of a bundle file: entries with offsets from the start of the file. False
// when it is cut short or names bytes outside the file.
bool ParseBundleDirectory(const uint8_t* bytes, size_t length, uint32_t headerSize, uint64_t fileLength,
                          BundleFileEntries& out);

class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    // Queues itself when the bytes begin an archive; else it is done at once, without a bundle.
    // The bytes are copied.
    AssetBundleCreateRequest(const uint8_t* data, size_t length);

    float GetProgress() override;
    void RunOnLoadingThread() override;
    void IntegrateOnMainThread() override;
    bool NeedsMainThreadIntegration() override { return true; }

    // Null until the main-thread step made it, and after it was unloaded.
    AssetBundle* GetAssetBundle() const;
    // Effective before the main-thread step.
    void DisableCompatibilityChecks() { m_CheckCompatibility = false; }

protected:
    ~AssetBundleCreateRequest() override;

private:
    WebArchiveStream* m_Stream = nullptr;
    int m_BundleInstanceID = 0;
    bool m_CheckCompatibility = true;
};
