// Writes bytes as an output cache file and reads it back for an RGBA32 and a compressed output.
// Whatever the bytes, the reader gives pixels of exactly the size the record states, or deletes
// the file.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ProceduralCacheFuzz
//   mkdir -p build/fuzz/corpus-cache && build/fuzz/Fuzz/ProceduralCacheFuzz build/fuzz/corpus-cache -max_total_time=600

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    return 0;
}
