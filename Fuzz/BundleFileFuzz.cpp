// Feeds arbitrary bytes to the uncompressed bundle reader as a file on disk, then loads every
// asset the bundle names and unloads it with its objects. Whatever the bytes, the reader must end
// cleanly (a reported failure at worst) and leave no file registered. Half the inputs are raw; the
// other half damage a valid bundle file, so that the run reaches the directory and the objects
// without a seed corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target BundleFileFuzz
//   mkdir -p build/fuzz/corpus-bundles && build/fuzz/Fuzz/BundleFileFuzz build/fuzz/corpus-bundles -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleCreation.h"
#include "Runtime/Loading/Testing/BundleArchive.h"

namespace
{
const char kFileName[] = "CAB-fuzz";
std::string s_Path;
std::vector<uint8_t> s_ValidFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    BundleArchive::StartObjectModel();
    const char* folder = getenv("TMPDIR");
    s_Path = std::string(folder ? folder : "/tmp") + "/BundleFileFuzz-" + std::to_string(getpid()) + ".orvun3d";
    s_ValidFile = BundleArchive::PackTwoAssets(kFileName, false, false);
    if (s_ValidFile.empty())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool damage = size >= 3 && (data[0] & 1);
    const std::vector<uint8_t> bytes = damage ? XorInto(s_ValidFile, size_t(data[1]) << 8 | data[2], data + 3, size - 3)
                                              : std::vector<uint8_t>(data, data + size);
    if (!WriteBytesToFile(bytes.data(), bytes.size(), s_Path))
        abort();
    if (AssetBundle* bundle = CreateBundleFromFile(s_Path))
    {
        std::vector<Object*> loaded;
        bundle->LoadAllOfType(BundleArchive::AnyAsset(), loaded);
        bundle->GetMainAsset();
        UnloadAssetBundle(*bundle, true);
    }
    // Whatever happened, nothing of the bundle stays registered.
    if (GetPersistentManager()->IsFileOpen(kFileName))
        abort();
    BundleArchive::DestroyAllObjects();
    return 0;
}
