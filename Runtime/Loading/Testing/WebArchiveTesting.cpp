/*
 * Builds archives of known contents and takes them apart again, so that tests can compare what a
 * stream decoded with what was packed. Layouts pass through the real writer and the results
 * through the real header parser, and a failure in either is recorded against the running test.
 * CutPayload finds its positions through the parsed header, so it needs an archive that still
 * parses.
 */
#include "Runtime/Loading/Testing/WebArchiveTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace WebArchiveTesting
{
std::vector<uint8_t> FileBytes(uint32_t seed, size_t size)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (i / 4096) % 2 ? uint8_t(i / 4096) : uint8_t(random());
    return bytes;
}

WebArchiveLayout ThreeFiles(bool compressed)
{
    WebArchiveLayout layout;
    layout.compressed = compressed;
    layout.files = {{"CAB-first", FileBytes(1, 150000)}, {"CAB-small", FileBytes(2, 10)},
                    {"CAB-last", FileBytes(3, 250000)}};
    layout.levelFileCounts = {1, 1, 1};
    return layout;
}

std::vector<uint8_t> Write(const WebArchiveLayout& layout)
{
    std::vector<uint8_t> archive;
    std::string reason;
    EXPECT_TRUE(WriteWebArchive(layout, archive, reason)) << reason;
    return archive;
}

ArchiveHeader ParseWritten(const std::vector<uint8_t>& archive)
{
    ArchiveHeader header;
    EXPECT_EQ(kArchiveParsed, ParseArchiveHeader(archive.data(), archive.data() + archive.size(), header));
    return header;
}

void SetBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

void CutPayload(std::vector<uint8_t>& archive, uint32_t length)
{
    const ArchiveHeader header = ParseWritten(archive);
    const uint32_t at = header.headerSize;
    archive.resize(at + length);
    // The writer ends the header with the level table, the file's size and the directory's size.
    SetBigEndian(archive, at - 8, at + length);
    const size_t levels = header.levels.size();
    // Each level has an 8-byte pair that starts with its compressed end. With three levels the
    // pairs start 32, 24 and 16 bytes before the payload.
    for (size_t i = 0; i < levels; ++i)
        SetBigEndian(archive, at - 8 - 8 * (levels - i), length);
}

std::vector<uint8_t> ReadEntry(const FileEntry& entry)
{
    std::vector<uint8_t> bytes;
    for (uint32_t position = entry.start; position < entry.end;)
    {
        // An entry may start or end inside a block, so each copy stops at the block's end or the
        // entry's, whichever comes first.
        const uint32_t offset = position % kWebArchiveBlockSize;
        const uint32_t count = std::min(kWebArchiveBlockSize - offset, entry.end - position);
        const uint8_t* block = entry.blocks[position / kWebArchiveBlockSize];
        bytes.insert(bytes.end(), block + offset, block + offset + count);
        position += count;
    }
    return bytes;
}
}  // namespace WebArchiveTesting
