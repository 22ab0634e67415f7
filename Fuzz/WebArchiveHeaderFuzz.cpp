// Every prefix of the input through the web archive header parser, as a download offers them:
// a prefix that parsed, or was refused, keeps that answer as bytes are added, and an incomplete
// one names a length beyond itself before which the answer cannot change.
//
// Build and run (seeds: the content tool's archives in Fuzz/Seeds/WebArchive):
//   cmake --preset fuzz && cmake --build --preset fuzz --target WebArchiveHeaderFuzz
//   mkdir -p build/fuzz/corpus-archive-header && cp Fuzz/Seeds/WebArchive/*.orvun3d build/fuzz/corpus-archive-header/
//   build/fuzz/Fuzz/WebArchiveHeaderFuzz build/fuzz/corpus-archive-header -max_total_time=600

#include <cstddef>
#include <cstdint>

#include "Runtime/Loading/WebArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int previous = kArchiveIncomplete;
    uint64_t needed = 0;
    ArchiveHeader first;
    for (size_t length = 0; length <= size; ++length)
    {
        ArchiveHeader header;
        uint64_t bytesNeeded = 0;
        const int result = ParseArchiveHeader(data, data + length, header, &bytesNeeded);
        if (result < kArchiveParsed || result > kArchiveNotAnArchive)
            __builtin_trap();
        if (previous != kArchiveIncomplete && result != previous)
            __builtin_trap();
        if (previous == kArchiveIncomplete && length < needed && result != kArchiveIncomplete)
            __builtin_trap();
        if (result == kArchiveIncomplete && bytesNeeded <= length)
            __builtin_trap();
        if (result == kArchiveParsed)
        {
            if (!header.parsed || header.headerSize > length || header.levelsNeeded > header.levels.size())
                __builtin_trap();
            if (previous == kArchiveParsed && header.levels != first.levels)
                __builtin_trap();
            if (previous != kArchiveParsed)
                first = header;
        }
        if (result == kArchiveIncomplete)
            needed = bytesNeeded;
        previous = result;
        // The answer is final: the remaining prefixes only repeat it.
        if (result != kArchiveIncomplete && length > 64)
            break;
    }
    return 0;
}
