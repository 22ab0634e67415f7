/*
 * Recognises a web archive by its signature and describes it as text: the header fields, then the
 * files in its directory. The header is parsed first, and the bytes after it go through an
 * in-memory stream that yields the directory. Text is appended as the work proceeds, so a failure
 * leaves the lines before it in place, followed by an error line.
 */
#include "Tools/Dump/WebArchiveDump.h"

#include <cstring>
#include <memory>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Loading/WebArchive.h"

bool LooksLikeWebArchive(const std::vector<uint8_t>& bytes)
{
    // The size is compared first so that memcmp never reads past the end of a shorter file. One
    // length serves for both signatures.
    const size_t length = sizeof(kCompressedArchiveSignature);
    return bytes.size() >= length && (std::memcmp(bytes.data(), kCompressedArchiveSignature, length) == 0 ||
                                      std::memcmp(bytes.data(), kStoredArchiveSignature, length) == 0);
}

bool DumpWebArchive(const std::vector<uint8_t>& bytes, std::string& out)
{
    ArchiveHeader header;
    const int parsed = ParseArchiveHeader(bytes.data(), bytes.data() + bytes.size(), header);
    // Told apart from the other failures because a header that was cut short points to a truncated
    // file rather than to one of another kind.
    if (parsed == kArchiveIncomplete)
    {
        out += "error: the file ends inside the web archive header\n";
        return false;
    }
    if (parsed != kArchiveParsed)
    {
        out += "error: not a web archive, or its header is inconsistent\n";
        return false;
    }
    out += FormatString("Web archive (%s)\n", header.compressed ? "LZMA" : "stored");
    out += FormatString("  format version: %u\n", header.formatVersion);
    out += "  versions: \"" + header.firstVersion + "\" \"" + header.secondVersion + "\"\n";
    out += FormatString("  field 5: %u\n", header.uninterpreted);
    out += FormatString("  header size: %u\n", header.headerSize);
    out += FormatString("  complete file size: %u\n", header.completeFileSize);
    out += FormatString("  levels needed: %u\n", header.levelsNeeded);
    out += FormatString("  levels: %zu\n", header.levels.size());
    for (size_t i = 0; i < header.levels.size(); ++i)
        out += FormatString("    level %zu: compressed end %u, uncompressed end %u\n", i, header.levels[i].first,
                            header.levels[i].second);

    // The payload is everything after the header: a 1000-byte file with a 60-byte header feeds 940
    // bytes.
    std::unique_ptr<FileStream> stream = MakeMemoryStream(header, bytes.size() - header.headerSize);
    stream->Feed(bytes.data() + header.headerSize, bytes.size() - header.headerSize);
    // Checked before Finish so that a short payload is reported with its byte counts. A stream
    // that already has an error skips this and reports its own reason below.
    if (!stream->HasError() && stream->GetProcessedBytes() != stream->GetTotalBytes())
    {
        out += FormatString("error: the payload holds %u of %u bytes\n", stream->GetProcessedBytes(),
                            stream->GetTotalBytes());
        return false;
    }
    stream->Finish();
    if (stream->HasError())
    {
        out += "error: " + stream->GetError() + "\n";
        return false;
    }
    // The entries are read only once the stream has finished without an error. Each one stores
    // where it starts and ends, so 100 to 350 prints as size 250.
    const std::vector<FileEntry> entries = stream->GetEntries();
    out += FormatString("  directory: %zu files\n", entries.size());
    for (const FileEntry& entry : entries)
        out += FormatString("    \"%s\" offset %u size %u\n", entry.name.c_str(), entry.start, entry.end - entry.start);
    return true;
}
