// Feeds arbitrary bytes to the bundle request as an archive handed over by a script, runs the
// loading queue until the request ends, loads every asset of the bundle it made and unloads it
// with its objects. Whatever the bytes, the request must end (a reported failure at worst) and
// leave no file registered. Half the inputs are raw; the other half damage a valid LZMA or stored
// bundle archive, so that the run reaches the decoder, the stored file and the catalogue.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target AssetBundleFuzz
//   mkdir -p build/fuzz/corpus-asset-bundles && build/fuzz/Fuzz/AssetBundleFuzz build/fuzz/corpus-asset-bundles -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleCreation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/BundleArchive.h"

namespace
{
const char kFileName[] = "CAB-fuzz";
std::vector<uint8_t> s_Valid[2];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    BundleArchive::StartObjectModel();
    for (bool compressed : {false, true})
    {
        s_Valid[compressed] = BundleArchive::PackTwoAssets(kFileName, true, compressed);
        if (s_Valid[compressed].empty())
            abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= 3 && (data[0] & 1))
        bytes = XorInto(s_Valid[data[0] >> 1 & 1], size_t(data[1]) << 8 | data[2], data + 3, size - 3);
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(bytes.data(), bytes.size());
    while (!request->IsDone())
        GetPreloadManager().UpdatePreloading(true);
    if (AssetBundle* bundle = request->GetAssetBundle())
    {
        std::vector<Object*> loaded;
        bundle->LoadAllOfType(BundleArchive::AnyAsset(), loaded);
        bundle->GetMainAsset();
        UnloadAssetBundle(*bundle, true);
    }
    request->Release();
    // Whatever happened, nothing of the bundle stays registered.
    if (GetPersistentManager()->IsFileOpen(kFileName))
        abort();
    BundleArchive::DestroyAllObjects();
    return 0;
}
