#pragma once
// Web archives for tests: files of known bytes written by the content tool's archive writer, and
// the bytes of a stream's file read back out of its blocks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Loading/WebArchive.h"
#include "Runtime/Loading/WebArchiveWriter.h"

namespace WebArchiveTesting
{
// Bytes that LZMA cannot shrink much (a seeded generator), with runs it can, so both the
// decoder's literal and match paths run.
std::vector<uint8_t> FileBytes(uint32_t seed, size_t size);

// Three files: 150000 bytes (over a block boundary), 10 bytes, 250000 bytes; one level each.
WebArchiveLayout ThreeFiles(bool compressed);

// The archive's bytes; fails the test (and returns none) when the writer refuses the layout.
std::vector<uint8_t> Write(const WebArchiveLayout& layout);

// The header of a written archive.
ArchiveHeader ParseWritten(const std::vector<uint8_t>& archive);

void SetBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// Cuts a written archive's payload to `length` bytes and makes its header declare that length:
// the file's size and every level's compressed end.
void CutPayload(std::vector<uint8_t>& archive, uint32_t length);

// The entry's bytes, block by block.
std::vector<uint8_t> ReadEntry(const FileEntry& entry);
}  // namespace WebArchiveTesting
