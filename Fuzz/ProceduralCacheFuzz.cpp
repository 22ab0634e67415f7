// Writes bytes as an output cache file and reads it back for an RGBA32 and a compressed output.
// Whatever the bytes, the reader gives pixels of exactly the size the record states, or deletes
// the file. The same bytes as a cache folder's "__info" list read as a list no longer than the
// file's lines, or as none.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ProceduralCacheFuzz
//   mkdir -p build/fuzz/corpus-cache && build/fuzz/Fuzz/ProceduralCacheFuzz build/fuzz/corpus-cache -max_total_time=600

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/orvun-cache-fuzz-" +
                                    std::to_string(getpid()) + ".cache";
    for (TextureFormat format : {kTexFormatRGBA32, kTexFormatPVRTC_RGBA4})
    {
        if (!WriteBytesToFile(data, size, path))
            return 0;
        Substance::OutputPixels record = {};
        if (ReadCacheFile(path, format, record))
        {
            int bytes = OutputPixelsDataSize(record, format);
            volatile uint8_t last = static_cast<uint8_t*>(record.pixels)[bytes - 1];
            (void)last;
            FreeWithLabel(record.pixels, kMemSubstance);
        }
        else if (IsRegularFile(path) && size != 0)
        {
            abort();   // a damaged file stays behind
        }
    }
    DeleteFileOrDirectory(path);

    static const std::string folder = path + "-folder";
    CreateDirectory(folder);
    if (!WriteBytesToFile(data, size, folder + "/__info"))
        return 0;
    int time = 0;
    std::vector<std::string> names;
    if (ReadCacheEntryInfo(folder, time, &names))
    {
        size_t lines = 0;
        for (size_t i = 0; i < size; ++i)
            lines += data[i] == '\n';
        if (names.size() + 3 > lines + 1)
            abort();   // more names than the file has lines
    }
    return 0;
}
