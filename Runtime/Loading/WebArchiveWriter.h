#pragma once
// Writes web archives (format version 3) for the content tool and the tests: the files in
// payload order after the directory, the levels as consecutive groups of files, the payload
// LZMA-compressed (liblzma's "alone" encoder, 8 MiB dictionary) or stored. A compressed level's
// end is the first 256-byte step of the payload after which the decoder has all its bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WebArchiveFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebArchiveLayout
{
    bool compressed = true;
    std::vector<WebArchiveFile> files;
    // Files per level, in payload order; they add up to the file count. Empty: one level.
    std::vector<size_t> levelFileCounts;
    uint32_t levelsNeeded = 1;
};

// The texts the header carries (kept by readers, not interpreted).
extern const char kWebArchiveFirstVersion[];
extern const char kWebArchiveSecondVersion[];
constexpr uint32_t kWebArchiveFormatVersion = 3;

// False, with the reason, for a layout no reader could take: no files, a name that is empty or
// holds a NUL, a name given twice, level groups that do not add up, more levels needed than
// there are, a directory beyond the first memory block, an archive beyond 4 GiB.
bool WriteWebArchive(const WebArchiveLayout& layout, std::vector<uint8_t>& archive, std::string& reason);
