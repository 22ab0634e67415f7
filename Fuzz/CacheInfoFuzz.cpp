// Bytes as the bundle cache's info files: as a cache's "__info" (read when a cache opens and when
// the list of caches is built) and as an entry's "__info" (read by the scan, by the cached loads
// and by the caching queries). Whatever the bytes, the readers must end with a valid record or a
// refusal, and a valid entry record must name no more files than lines it holds.
//
// Input: 1 byte selecting the reader (even: cache info, odd: entry info), then the file's bytes.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target CacheInfoFuzz
//   mkdir -p build/fuzz/corpus-cache-info && build/fuzz/Fuzz/CacheInfoFuzz build/fuzz/corpus-cache-info -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Loading/BundleCache.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/Testing/CacheTesting.h"

namespace
{
TemporaryLibrary* s_Library = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    s_Library = new TemporaryLibrary;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string folder = s_Library->CacheFolder();
    if (!CreateDirectoryRecursive(folder) || !WriteBytesToFile(data + 1, size - 1, folder + "/__info"))
        abort();
    if (data[0] & 1)
    {
        int time = 0;
        std::vector<std::string> names;
        if (ReadCacheEntryInfo(folder, time, &names))
        {
            size_t lines = 0;
            for (size_t i = 1; i < size; ++i)
                lines += data[i] == '\n';
            if (names.size() + 3 > lines + 1)
                __builtin_trap();
        }
        // The caching queries read the same file.
        GetCachingManager().IsVersionCached("http://h/x", 0);
    }
    else
    {
        CacheInfo info;
        ReadCacheInfo(folder, info);
        // Opening the cache reads it back and the scan rewrites it.
        BundleCache cache;
        cache.Open("Shared", true);
        cache.WaitForScan();
        if (!ReadCacheInfo(folder, info) || info.expirationTime != cache.GetExpirationTime())
            __builtin_trap();
    }
    return 0;
}
