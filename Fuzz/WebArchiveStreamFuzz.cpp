// Bytes as a whole web archive through the memory file streams, fed in pieces as a download's
// worker feeds them, with the directory read between pieces as the frame update reads it and the
// CRC checked at the end. Whatever the bytes, the streams must end cleanly (an error text at
// worst), list only files whose bytes are all stored, and every listed byte must be readable.
//
// Input: 2 bytes piece size - 1 (little-endian), 4 bytes expected CRC (0: none), then the archive.
//
// Build and run (seeds: the content tool's archives with that prefix, Fuzz/Seeds/WebArchiveStream):
//   cmake --preset fuzz && cmake --build --preset fuzz --target WebArchiveStreamFuzz
//   mkdir -p build/fuzz/corpus-archive-stream && cp Fuzz/Seeds/WebArchiveStream/* build/fuzz/corpus-archive-stream/
//   build/fuzz/Fuzz/WebArchiveStreamFuzz build/fuzz/corpus-archive-stream -max_total_time=600 -malloc_limit_mb=4200
//     -rss_limit_mb=4096 (all on one line)
// (a decoded size from the input may ask for up to 4 GiB of blocks, allocated as they fill.)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Loading/WebArchive.h"

namespace
{
// Reads every byte of every listed file, so that a block that is not there shows.
uint32_t TouchEntries(const FileStream& stream)
{
    uint32_t sum = 0;
    for (const FileEntry& entry : stream.GetEntries())
    {
        if (entry.end > stream.GetProcessedBytes() || entry.start > entry.end)
            __builtin_trap();
        for (uint32_t position = entry.start; position < entry.end; position += 997)
            sum += entry.blocks[position / kWebArchiveBlockSize][position % kWebArchiveBlockSize];
    }
    return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const size_t piece = size_t(data[0] | (data[1] << 8)) + 1;
    const uint32_t crc = uint32_t(data[2]) | (uint32_t(data[3]) << 8) | (uint32_t(data[4]) << 16) |
                         (uint32_t(data[5]) << 24);
    const uint8_t* archive = data + 6;
    const size_t length = size - 6;
    ArchiveHeader header;
    if (ParseArchiveHeader(archive, archive + length, header) != kArchiveParsed)
        return 0;
    std::unique_ptr<FileStream> stream = MakeMemoryStream(header, length - header.headerSize);
    stream->SetExpectedCRC(crc);
    volatile uint32_t sink = 0;
    for (size_t position = header.headerSize; position < length && !stream->HasError();)
    {
        const size_t count = std::min(piece, length - position);
        stream->Feed(archive + position, count);
        position += count;
        ReadMemoryStreamDirectory(*stream, true);
        sink = sink + TouchEntries(*stream);
    }
    stream->Finish();
    sink = sink + TouchEntries(*stream);
    return 0;
}
