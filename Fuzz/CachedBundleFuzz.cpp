// A cache entry whose "__info" and first file come from the input, loaded back through the
// cached-bundle load of the loading queue, its bundle's assets loaded and the bundle unloaded.
// Whatever the bytes, the load must end (an error text at worst), read nothing outside the entry
// and leave none of the entry's files registered.
//
// Input: 1 byte of flags (bit 0: a valid info naming "CAB-fuzz" instead of one from the input;
// bit 1: damage a valid bundle file instead of taking the bytes as they are; bit 2: expect the
// CRC that follows), 4 bytes CRC, 2 bytes info length (little-endian), the info, then the file.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target CachedBundleFuzz
//   mkdir -p build/fuzz/corpus-cached-bundle && build/fuzz/Fuzz/CachedBundleFuzz build/fuzz/corpus-cached-bundle -max_total_time=600

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AsyncCachedOrvunWebStream.h"
#include "Runtime/Loading/BundleCache.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Loading/Testing/CacheTesting.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"

namespace
{
const char kFileName[] = "CAB-fuzz";
const char kUrl[] = "http://fuzz.example/fuzz.orvun3d";
TemporaryLibrary* s_Library = nullptr;
std::vector<uint8_t> s_ValidFile;

uint32_t Little(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    BundleArchive::StartObjectModel();
    s_Library = new TemporaryLibrary;
    GetCachingManager().GetCurrentCache().WaitForScan();
    TestAsset* first = BundleArchive::MakeStored<TestAsset>(kFileName, 3);
    TestAsset* second = BundleArchive::MakeStored<TestAsset>(kFileName, 4);
    first->m_Other = second;
    AssetBundle* bundle = BundleArchive::MakeStored<AssetBundle>(kFileName, 2);
    AssetInfo info;
    info.asset = PPtr<Object>(first);
    bundle->AddAsset("First", info);
    s_ValidFile = BundleArchive::WriteStored(
        kFileName, {first, second, BundleArchive::MakeStored<PreloadData>(kFileName, 1), bundle});
    if (s_ValidFile.empty())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const uint8_t flags = data[0];
    const uint32_t crc = (flags & 4) ? Little(data + 1, 4) : 0;
    const size_t infoLength = std::min<size_t>(Little(data + 5, 2), size - 7);
    const uint8_t* info = data + 7;
    const uint8_t* file = info + infoLength;
    const size_t fileLength = size - 7 - infoLength;
    const std::string folder = GetCachingManager().GetEntryFolder(kUrl, 1);
    if (!CreateDirectoryRecursive(folder))
        abort();
    const std::string infoText =
        (flags & 1) ? "-1\n1\n1\n" + std::string(kFileName) + "\n" : std::string(info, info + infoLength);
    const std::vector<uint8_t> bytes =
        (flags & 2) && fileLength >= 2 ? XorInto(s_ValidFile, Little(file, 2), file + 2, fileLength - 2)
                                        : std::vector<uint8_t>(file, file + fileLength);
    if (!WriteBytesToFile(infoText.data(), infoText.size(), folder + "/__info") ||
        !WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + kFileName))
        abort();
    int time = 0;
    std::vector<std::string> names;
    ReadCacheEntryInfo(folder, time, &names);

    AsyncCachedOrvunWebStream* load = new AsyncCachedOrvunWebStream(kUrl, 1, crc);
    while (!load->IsDone())
        GetPreloadManager().UpdatePreloading(true);
    if (AssetBundle* bundle = load->GetAssetBundle())
    {
        std::vector<Object*> loaded;
        bundle->LoadAllOfType(BundleArchive::AnyAsset(), loaded);
        UnloadAssetBundle(*bundle, true);
    }
    load->Release();
    // Whatever happened, nothing of the entry stays registered.
    for (const std::string& name : names)
        if (GetPersistentManager()->IsFileOpen(name))
            abort();
    BundleArchive::DestroyAllObjects();
    DeleteFileOrDirectory(folder);
    return 0;
}
