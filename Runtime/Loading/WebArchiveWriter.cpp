#include "Runtime/Loading/WebArchiveWriter.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Loading/WebArchive.h"

const char kWebArchiveFirstVersion[] = "3.x.x";
const char kWebArchiveSecondVersion[] = "4.3.1f1";

namespace
{
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void SetWord(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = uint8_t(value >> 24);
    out[at + 1] = uint8_t(value >> 16);
    out[at + 2] = uint8_t(value >> 8);
    out[at + 3] = uint8_t(value);
}

// Where in the compressed payload each level has arrived: the decoder is given the payload in
// steps and the first step after which it has produced a level's bytes is the level's end. The
// encoder's own output position would not do: it holds back up to its whole input window.
bool MeasureCompressedEnds(const std::vector<uint8_t>& compressed, const std::vector<uint64_t>& levelEnds,
                           std::vector<uint64_t>& compressedEnds)
{
    constexpr size_t kStep = 256;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
        return false;
    std::vector<uint8_t> window(1 << 20);
    size_t given = 0;
    bool ok = true;
    for (uint64_t end : levelEnds)
    {
        while (ok && stream.total_out < end && given < compressed.size())
        {
            stream.next_in = compressed.data() + given;
            stream.avail_in = std::min(kStep, compressed.size() - given);
            given += stream.avail_in;
            while (ok && stream.avail_in > 0)
            {
                stream.next_out = window.data();
                stream.avail_out = window.size();
                const lzma_ret result = lzma_code(&stream, LZMA_RUN);
                ok = result == LZMA_OK || result == LZMA_STREAM_END;
                if (result == LZMA_STREAM_END)
                    break;
            }
        }
        ok = ok && stream.total_out >= end;
        compressedEnds.push_back(given);
    }
    lzma_end(&stream);
    // The last level ends with the payload.
    if (ok)
        compressedEnds.back() = compressed.size();
    return ok;
}

bool Compress(const std::vector<uint8_t>& payload, const std::vector<uint64_t>& levelEnds, std::vector<uint8_t>& out,
              std::vector<uint64_t>& compressedEnds, std::string& reason)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = kSharedDictionarySize;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
    {
        reason = "the LZMA encoder could not start";
        return false;
    }
    out.resize(payload.size() + payload.size() / 2 + 65536);
    stream.next_in = payload.data();
    stream.avail_in = payload.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const bool encoded = lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END;
    const size_t written = size_t(stream.total_out);
    lzma_end(&stream);
    if (!encoded)
    {
        reason = "the LZMA encoder failed";
        return false;
    }
    out.resize(written);
    // The decoder measures the ends before the size goes in: the alone decoder reads the
    // unknown size as "until the end marker".
    if (!MeasureCompressedEnds(out, levelEnds, compressedEnds))
    {
        reason = "the LZMA payload did not decode again";
        return false;
    }
    // The alone format leaves the size unknown; readers take it from the header.
    const uint64_t size = payload.size();
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(size >> (8 * i));
    return true;
}
}  // namespace

bool WriteWebArchive(const WebArchiveLayout& layout, std::vector<uint8_t>& archive, std::string& reason)
{
    if (layout.files.empty())
    {
        reason = "an archive needs at least one file";
        return false;
    }
    std::set<std::string> names;
    for (const WebArchiveFile& file : layout.files)
    {
        if (file.name.empty() || file.name.find('\0') != std::string::npos)
        {
            reason = "a file name must be a non-empty text without NUL characters";
            return false;
        }
        if (!names.insert(file.name).second)
        {
            reason = "the file name '" + file.name + "' is given twice";
            return false;
        }
    }
    std::vector<size_t> groups = layout.levelFileCounts;
    if (groups.empty())
        groups.push_back(layout.files.size());
    size_t grouped = 0;
    for (size_t count : groups)
    {
        if (count == 0)
        {
            reason = "a level needs at least one file";
            return false;
        }
        grouped += count;
    }
    if (grouped != layout.files.size())
    {
        reason = "the levels must list every file once, in payload order";
        return false;
    }
    if (layout.levelsNeeded > groups.size())
    {
        reason = "more levels are needed before use than the archive has";
        return false;
    }

    uint64_t directorySize = 4;
    for (const WebArchiveFile& file : layout.files)
        directorySize += file.name.size() + 1 + 8;
    if (directorySize > kWebArchiveBlockSize)
    {
        reason = "the directory takes more than " + std::to_string(kWebArchiveBlockSize) + " bytes";
        return false;
    }
    std::vector<uint8_t> payload;
    PutWord(payload, uint32_t(layout.files.size()));
    uint64_t offset = directorySize;
    for (const WebArchiveFile& file : layout.files)
    {
        PutText(payload, file.name);
        PutWord(payload, uint32_t(offset));
        PutWord(payload, uint32_t(file.bytes.size()));
        offset += file.bytes.size();
        if (offset > UINT32_MAX)
        {
            reason = "the archive would exceed 4 GiB";
            return false;
        }
    }
    std::vector<uint64_t> levelEnds;
    size_t fileIndex = 0;
    for (size_t count : groups)
    {
        for (size_t i = 0; i < count; ++i, ++fileIndex)
            payload.insert(payload.end(), layout.files[fileIndex].bytes.begin(), layout.files[fileIndex].bytes.end());
        levelEnds.push_back(payload.size());
    }

    std::vector<uint8_t> body;
    std::vector<uint64_t> compressedEnds;
    if (layout.compressed)
    {
        if (!Compress(payload, levelEnds, body, compressedEnds, reason))
            return false;
    }
    else
    {
        body.swap(payload);
        compressedEnds = levelEnds;
    }

    archive.clear();
    PutText(archive, layout.compressed ? kCompressedArchiveSignature : kStoredArchiveSignature);
    PutWord(archive, kWebArchiveFormatVersion);
    PutText(archive, kWebArchiveFirstVersion);
    PutText(archive, kWebArchiveSecondVersion);
    PutWord(archive, 0);
    const size_t headerSizeAt = archive.size();
    PutWord(archive, 0);
    PutWord(archive, layout.levelsNeeded);
    PutWord(archive, uint32_t(groups.size()));
    for (size_t level = 0; level < groups.size(); ++level)
    {
        PutWord(archive, uint32_t(compressedEnds[level]));
        PutWord(archive, uint32_t(levelEnds[level]));
    }
    const size_t completeSizeAt = archive.size();
    PutWord(archive, 0);
    PutWord(archive, uint32_t(directorySize));
    const uint64_t headerSize = archive.size();
    const uint64_t completeSize = headerSize + body.size();
    if (completeSize > UINT32_MAX)
    {
        reason = "the archive would exceed 4 GiB";
        return false;
    }
    SetWord(archive, headerSizeAt, uint32_t(headerSize));
    SetWord(archive, completeSizeAt, uint32_t(completeSize));
    archive.insert(archive.end(), body.begin(), body.end());
    return true;
}
