/*
 * Checks the web archive header parser and the file streams that take the payload behind the
 * header. Header tests either build bytes field by field or cut a written archive short, then look
 * at the parser's verdict. Stream tests mostly write a three-file archive, perhaps damage it, size
 * a stream from its real length, feed the payload in pieces, call Finish, and only then compare
 * the error text, entries and bytes. Error texts are compared in full, so changing the wording of
 * a message breaks tests here. The shared dictionary buffer is state that outlives a single
 * stream, so a stream that kept it would disturb later tests.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/Testing/WebArchiveTesting.h"
#include "Runtime/Loading/WebArchive.h"
#include "Testing/AddressSpaceLimit.h"

using namespace WebArchiveTesting;

namespace
{
// A header put together field by field, so that each field can be cut or bent.
struct HeaderBytes
{
    // Both accepted signatures, "OrvunWeb" and "OrvunRaw", have eight characters, so swapping them
    // moves no later field. Build adds the terminating zero itself.
    std::string signature = "OrvunWeb";
    uint32_t version = 3;
    uint32_t levelsNeeded = 1;
    // May claim more levels than Build writes, which is how a table that overruns its header is
    // made.
    uint32_t levelCount = 2;
    bool withCompleteSize = true;
    // Only version 3 needs this field: version 2 stops after the complete size, and version 1
    // after the level table.
    bool withDirectorySize = true;
    uint32_t completeSize = 5000;
    // 0: the real size.
    uint32_t headerSizeOverride = 0;

    // With the defaults this gives 67 bytes: 9 for the signature, 4 for the version, 14 for the
    // two texts, 16 for the four words up to the level count, 16 for two levels and 8 for the two
    // closing sizes.
    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out(signature.begin(), signature.end());
        out.push_back(0);
        auto word = [&out](uint32_t value) {
            // Words are written high byte first. The shift has to be signed, since the loop ends
            // when it drops from 0 to -8.
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(uint8_t(value >> shift));
        };
        word(version);
        for (const char* text : {"3.x.x", "4.3.1f1"})
            out.insert(out.end(), text, text + std::strlen(text) + 1);
        // An arbitrary value that the parser only hands on; the table test expects the same 7 back
        // in uninterpreted.
        word(7);
        const size_t headerSizeAt = out.size();
        // Holds the place of the header size, which is known only once the optional fields have
        // been written.
        word(0);
        word(levelsNeeded);
        word(levelCount);
        // The cap of 16 keeps a claim of 0x20000000 levels from filling memory here. A claim of 20
        // also gets just 16 pairs, so the header is 179 bytes long while 20 levels would already
        // end at byte 203.
        for (uint32_t i = 0; i < levelCount && i < 16; ++i)
        {
            // Both ends rise from level to level: 100 and 200 for the first, 200 and 400 for the
            // second.
            word(100 * (i + 1));
            word(200 * (i + 1));
        }
        if (withCompleteSize)
            word(completeSize);
        if (withDirectorySize)
            word(40);
        // Counts what was really written, so leaving out a trailing field gives a header that
        // agrees with its own size but may be too short for its version.
        const uint32_t size = headerSizeOverride ? headerSizeOverride : uint32_t(out.size());
        for (int i = 0; i < 4; ++i)
            out[headerSizeAt + i] = uint8_t(size >> (24 - 8 * i));
        return out;
    }
};

void SetLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // For the fields of the LZMA header, which are little-endian, unlike the words of the archive
    // header. 33554433 (0x02000001) becomes 01 00 00 02. All four bytes must already exist,
    // because the vector is not grown.
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

int Parse(const std::vector<uint8_t>& bytes, size_t length, ArchiveHeader& header)
{
    // The length is separate from the vector's size so that a test can show the parser a prefix
    // without copying it.
    return ParseArchiveHeader(bytes.data(), bytes.data() + length, header);
}

// Feeds the payload of an archive (after its header) in pieces of the given sizes, cycling.
void FeedPayload(FileStream& stream, const std::vector<uint8_t>& archive, const std::vector<size_t>& pieces)
{
    // The header is parsed from the same bytes, so the archive must still have a readable header
    // after any damage done to it.
    const ArchiveHeader header = ParseWritten(archive);
    size_t position = header.headerSize;
    // The index grows on every turn, so a zero among the sizes is just an empty feed; a list of
    // nothing but zeros would never end, and an empty list would divide by zero.
    for (size_t i = 0; position < archive.size(); ++i)
    {
        // Cuts the last piece to what is left, so a piece size larger than the payload means one
        // single feed.
        const size_t count = std::min(pieces[i % pieces.size()], archive.size() - position);
        stream.Feed(archive.data() + position, count);
        position += count;
    }
}

std::unique_ptr<FileStream> MakeStream(const std::vector<uint8_t>& archive)
{
    const ArchiveHeader header = ParseWritten(archive);
    // The total comes from the bytes at hand and not from the file size in the header, so a
    // payload that a test has shortened or lengthened still matches what is going to be fed.
    return MakeMemoryStream(header, archive.size() - header.headerSize);
}

uint32_t CrcOfFiles(const WebArchiveLayout& layout)
{
    // One running CRC over the files' contents in layout order. The directory in front of them is
    // left out, as it must be to equal the value the stream computes.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const WebArchiveFile& file : layout.files)
        crc = crc32(crc, file.bytes.data(), uInt(file.bytes.size()));
    return uint32_t(crc);
}
}  // namespace

TEST(ParseArchiveHeaderTest, EveryPrefixShorterThanTheHeaderIsIncompleteAndTheWholeHeaderParses)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        const std::vector<uint8_t> archive = Write(ThreeFiles(compressed));
        const ArchiveHeader whole = ParseWritten(archive);
        ASSERT_TRUE(whole.parsed);
        EXPECT_EQ(compressed, whole.compressed);
        EXPECT_EQ(3u, whole.formatVersion);
        EXPECT_EQ("3.x.x", whole.firstVersion);
        EXPECT_EQ("4.3.1f1", whole.secondVersion);
        EXPECT_EQ(archive.size(), whole.completeFileSize);
        ASSERT_EQ(3u, whole.levels.size());
        EXPECT_EQ(1u, whole.levelsNeeded);
        // Cut inside the signature, the texts, the level table and the last fields alike.
        for (size_t length = 0; length < whole.headerSize; ++length)
        {
            // A fresh header for each length, so that the check on parsed cannot be met by
            // something left from an earlier round.
            ArchiveHeader header;
            uint64_t needed = 0;
            ASSERT_EQ(kArchiveIncomplete,
                      ParseArchiveHeader(archive.data(), archive.data() + length, header, &needed))
                << length;
            // Together these two bounds let a caller wait for the needed number of bytes: it
            // always asks for more than it has, so there is progress, and never for bytes past the
            // header.
            EXPECT_GT(needed, length);
            EXPECT_LE(needed, whole.headerSize);
            EXPECT_FALSE(header.parsed);
        }
        ArchiveHeader header;
        // Exactly headerSize bytes are enough; no payload byte is needed to finish parsing.
        EXPECT_EQ(kArchiveParsed, Parse(archive, whole.headerSize, header));
    }
}

TEST(ParseArchiveHeaderTest, TableOfHeaders)
{
    struct Case
    {
        const char* name;
        std::function<void(HeaderBytes&)> bend;
        // Only the sign matters: any negative value selects the one fixed cut made in the loop
        // below.
        int cutBy;  // bytes taken off the end
        int expected;
        // Compared only when the header is expected to parse; the 0 in the failing rows is a
        // filler.
        uint32_t completeSize;
    };
    // The verdicts separate what more bytes could still mend from what they could not. A header
    // size of 500 with 67 bytes present is incomplete, while 3 needed levels out of 2, or a stored
    // file of 3 bytes behind a longer header, is refused at once.
    const Case cases[] = {
        {"version 3", [](HeaderBytes&) {}, 0, kArchiveParsed, 5000},
        {"version 3 without the directory size", [](HeaderBytes& h) { h.withDirectorySize = false; }, 0,
         kArchiveIncomplete, 0},
        {"version 2 reads the file size only", [](HeaderBytes& h) { h.version = 2; h.withDirectorySize = false; }, 0,
         kArchiveParsed, 5000},
        {"version 2 without the file size", [](HeaderBytes& h) {
             h.version = 2;
             h.withDirectorySize = false;
             h.withCompleteSize = false;
         }, 0, kArchiveIncomplete, 0},
        {"version 1 has no file size", [](HeaderBytes& h) {
             // Version 1 ends after the level table, so a compressed archive parses with a file
             // size of 0. The stored row below has the same fields but is refused, as a stored
             // archive needs the length.
             h.version = 1;
             h.withDirectorySize = false;
             h.withCompleteSize = false;
         }, 0, kArchiveParsed, 0},
        {"a stored archive of version 1 has no length", [](HeaderBytes& h) {
             h.signature = "OrvunRaw";
             h.version = 1;
             h.withDirectorySize = false;
             h.withCompleteSize = false;
         }, 0, kArchiveNotAnArchive, 0},
        {"a stored archive shorter than its header", [](HeaderBytes& h) {
             h.signature = "OrvunRaw";
             h.completeSize = 3;
         }, 0, kArchiveNotAnArchive, 0},
        {"stored", [](HeaderBytes& h) { h.signature = "OrvunRaw"; }, 0, kArchiveParsed, 5000},
        {"unknown signature", [](HeaderBytes& h) { h.signature = "OrvunZip"; }, 0, kArchiveNotAnArchive, 0},
        {"a longer signature", [](HeaderBytes& h) { h.signature = "OrvunWebX"; }, 0, kArchiveNotAnArchive, 0},
        {"more levels needed than there are", [](HeaderBytes& h) { h.levelsNeeded = 3; }, 0,
         kArchiveNotAnArchive, 0},
        {"no levels", [](HeaderBytes& h) {
             // Both must drop to 0, because one needed level out of none would be refused as in
             // the row above.
             h.levelsNeeded = 0;
             h.levelCount = 0;
         }, 0, kArchiveParsed, 5000},
        {"header size beyond the bytes", [](HeaderBytes& h) { h.headerSizeOverride = 500; }, 0, kArchiveIncomplete, 0},
        // 2^29 levels would be a 4 GiB table; the header cannot hold it.
        {"a huge level count", [](HeaderBytes& h) { h.levelCount = 0x20000000; }, 0, kArchiveNotAnArchive, 0},
        {"a level count beyond the header", [](HeaderBytes& h) { h.levelCount = 20; }, 0, kArchiveNotAnArchive, 0},
        {"cut in the version text", [](HeaderBytes&) {}, -1, kArchiveIncomplete, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeaderBytes header;
        c.bend(header);
        std::vector<uint8_t> bytes = header.Build();
        // Leaves 16 bytes: the signature with its zero, the version, and "3.x" of the first text
        // without its end.
        if (c.cutBy < 0)
            bytes.resize(9 + 4 + 3);
        ArchiveHeader parsed;
        EXPECT_EQ(c.expected, Parse(bytes, bytes.size(), parsed));
        if (c.expected == kArchiveParsed)
        {
            EXPECT_TRUE(parsed.parsed);
            EXPECT_EQ(c.completeSize, parsed.completeFileSize);
            EXPECT_EQ(header.signature == "OrvunWeb", parsed.compressed);
            EXPECT_EQ(header.levelCount, parsed.levels.size());
            EXPECT_EQ(7u, parsed.uninterpreted);
        }
    }
}

TEST(ParseArchiveHeaderTest, BytesThatLeaveBothSignaturesAreNoArchiveAtOnce)
{
    const char* json = "{\"players\": []}";
    ArchiveHeader header;
    // One byte is enough for the verdict: '{' starts neither signature, so the caller need not
    // collect more before treating the data as something else.
    EXPECT_EQ(kArchiveNotAnArchive,
              ParseArchiveHeader(reinterpret_cast<const uint8_t*>(json), reinterpret_cast<const uint8_t*>(json) + 1,
                                 header));
    const char* start = "OrvunR";
    // All six characters still fit "OrvunRaw", so the answer has to stay open, while the X further
    // down rules out both signatures at the same length.
    EXPECT_EQ(kArchiveIncomplete, ParseArchiveHeader(reinterpret_cast<const uint8_t*>(start),
                                                     reinterpret_cast<const uint8_t*>(start) + 6, header));
    const char* neither = "OrvunX";
    EXPECT_EQ(kArchiveNotAnArchive, ParseArchiveHeader(reinterpret_cast<const uint8_t*>(neither),
                                                       reinterpret_cast<const uint8_t*>(neither) + 6, header));
}

// The parameters are whether the archive is compressed and the size of the pieces it is fed in.
class FileStreamDecodeTest : public testing::TestWithParam<std::tuple<bool, size_t>>
{
};

TEST_P(FileStreamDecodeTest, DecodesIntoBlocksWithTheDirectoryAndBytes)
{
    const bool compressed = std::get<0>(GetParam());
    const WebArchiveLayout layout = ThreeFiles(compressed);
    const std::vector<uint8_t> archive = Write(layout);
    std::unique_ptr<FileStream> stream = MakeStream(archive);
    EXPECT_EQ(compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory, stream->GetKind());
    FeedPayload(*stream, archive, {std::get<1>(GetParam())});
    stream->Finish();
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    // Both counts must agree for either kind of stream, so a payload that stopped early fails here
    // even if no error was raised.
    EXPECT_EQ(stream->GetTotalBytes(), stream->GetProcessedBytes());
    const std::vector<FileEntry> entries = stream->GetEntries();
    ASSERT_EQ(3u, entries.size());
    // Entries are matched to the layout by index, so this also checks that the directory keeps the
    // order in which the files were written.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(layout.files[i].name);
        EXPECT_EQ(layout.files[i].name, entries[i].name);
        EXPECT_EQ(layout.files[i].bytes.size(), entries[i].end - entries[i].start);
        EXPECT_TRUE(ReadEntry(entries[i]) == layout.files[i].bytes);
    }
}

// Two kinds times three piece sizes make six runs; the results must not depend on how the payload
// was split.
INSTANTIATE_TEST_SUITE_P(KindsAndPieces, FileStreamDecodeTest,
                         testing::Combine(testing::Bool(), testing::Values(size_t(1000), size_t(131072),
                                                                           size_t(1) << 22)));

TEST(FileStreamTest, ADirectoryReadWhileBytesArriveListsOnlyCompleteFiles)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        const WebArchiveLayout layout = ThreeFiles(compressed);
        const std::vector<uint8_t> archive = Write(layout);
        const ArchiveHeader header = ParseWritten(archive);
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        // The directory is asked for before the first feed, and having nothing to read yet must
        // count as success.
        EXPECT_TRUE(ReadMemoryStreamDirectory(*stream, true)) << "nothing there yet";
        size_t seenMost = 0;
        for (size_t position = header.headerSize; position < archive.size();)
        {
            const size_t count = std::min<size_t>(7000, archive.size() - position);
            stream->Feed(archive.data() + position, count);
            position += count;
            // The result is not looked at here, since what matters is that a partial directory
            // leaves no error behind and that the list of entries stays usable.
            ReadMemoryStreamDirectory(*stream, true);
            ASSERT_FALSE(stream->HasError()) << "a directory still arriving is no error";
            const std::vector<FileEntry> entries = stream->GetEntries();
            // Files may be added between two reads but not vanish, so a caller can work with the
            // ones it has already seen.
            ASSERT_GE(entries.size(), seenMost);
            seenMost = entries.size();
            // A listed file must lie wholly within the bytes processed so far, otherwise a reader
            // would run into data that has not come.
            for (const FileEntry& entry : entries)
                EXPECT_LE(entry.end, stream->GetProcessedBytes());
        }
        stream->Finish();
        EXPECT_EQ(3u, stream->GetEntries().size());
    }
}

TEST(FileStreamTest, CrcMismatchPrintsBothValuesAndZeroSkipsTheCheck)
{
    const WebArchiveLayout layout = ThreeFiles(false);
    std::vector<uint8_t> archive = Write(layout);
    const uint32_t expected = CrcOfFiles(layout);
    {
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        stream->SetExpectedCRC(expected);
        FeedPayload(*stream, archive, {65536});
        stream->Finish();
        EXPECT_EQ("", stream->GetError()) << "the files' own CRC passes";
    }
    // A byte of the last file.
    archive[archive.size() - 100] ^= 0x40;
    WebArchiveLayout flipped = layout;
    // The same flip in the layout's copy gives the CRC the stream should now report. The payload
    // ends with the last file, so 100 bytes from the end of the archive is 100 bytes from the end
    // of that file.
    flipped.files[2].bytes[flipped.files[2].bytes.size() - 100] ^= 0x40;
    {
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        stream->SetExpectedCRC(expected);
        FeedPayload(*stream, archive, {65536});
        stream->Finish();
        EXPECT_EQ(FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
                               static_cast<unsigned long>(expected), static_cast<unsigned long>(CrcOfFiles(flipped))),
                  stream->GetError());
    }
    {
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        // The archive is still the damaged one, so an empty error shows that 0 turns the
        // comparison off and does not merely happen to match.
        stream->SetExpectedCRC(0);
        FeedPayload(*stream, archive, {65536});
        stream->Finish();
        EXPECT_EQ("", stream->GetError());
    }
}

TEST(FileStreamTest, CrcTextIsLowerCaseHexWithoutPadding)
{
    const WebArchiveLayout layout = ThreeFiles(false);
    const std::vector<uint8_t> archive = Write(layout);
    std::unique_ptr<FileStream> stream = MakeStream(archive);
    // A small value shows the missing padding: it must print as "ab" and not as "000000ab".
    stream->SetExpectedCRC(0xab);
    FeedPayload(*stream, archive, {65536});
    stream->Finish();
    const std::string actual = FormatString("%x", CrcOfFiles(layout));
    EXPECT_EQ("CRC Mismatch. Expected ab, got " + actual + ". Will not load AssetBundle", stream->GetError());
}

TEST(CompressedFileStreamTest, TheLZMAHeaderMayArriveOverSeveralFeeds)
{
    const WebArchiveLayout layout = ThreeFiles(true);
    const std::vector<uint8_t> archive = Write(layout);
    for (size_t first : {size_t(1), size_t(5), size_t(12)})
    {
        SCOPED_TRACE(first);
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        // The first two pieces always add up to the 13 bytes of the LZMA header: 1 and 12, 5 and
        // 8, or 12 and 1. The small sizes then come round again between the large pieces, so the
        // compressed data is split unevenly too.
        FeedPayload(*stream, archive, {first, 13 - first, 50000});
        stream->Finish();
        ASSERT_EQ("", stream->GetError());
        EXPECT_TRUE(ReadEntry(stream->GetEntries()[2]) == layout.files[2].bytes);
    }
}

TEST(CompressedFileStreamTest, OnlyTheLowWordOfTheDecodedSizeCounts)
{
    const WebArchiveLayout layout = ThreeFiles(true);
    std::vector<uint8_t> archive = Write(layout);
    const ArchiveHeader header = ParseWritten(archive);
    // Bit 32 and bit 63 of the size.
    archive[header.headerSize + 9] |= 0x01;
    // The decoded size takes bytes 5 to 12 of the LZMA header, low byte first, so bit 32 is the
    // lowest bit of byte 9 and bit 63 the highest bit of byte 12.
    archive[header.headerSize + 12] |= 0x80;
    std::unique_ptr<FileStream> stream = MakeStream(archive);
    FeedPayload(*stream, archive, {100000});
    stream->Finish();
    EXPECT_EQ("", stream->GetError());
    EXPECT_EQ(3u, stream->GetEntries().size());
}

TEST(CompressedFileStreamTest, DamagedPayloads)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&, uint32_t headerSize)> damage;
        std::string error;
    };
    // In each row the second argument is the offset of the payload, where the LZMA header starts:
    // the properties byte at 0, the dictionary size at 1 to 4 and the decoded size from 5. In
    // "props: ff00008000" the last four bytes are therefore a dictionary of 8 MiB.
    const Case cases[] = {
        {"bytes after the stream's end", [](std::vector<uint8_t>& a, uint32_t) { a.insert(a.end(), 64, 0x5a); },
         "Invalid Orvun Web File (Decompression Failure)."},
        {"properties out of range", [](std::vector<uint8_t>& a, uint32_t at) { a[at] = 0xff; },
         "Invalid Orvun Web File (Couldn't Decode LZMA Header, Error 8, props: ff00008000)"},
        {"only part of the LZMA header", [](std::vector<uint8_t>& a, uint32_t at) { a.resize(at + 5); },
         "Invalid Orvun Web File (LZMA header to short, got 5, needed 13)."},
        {"a decoded size larger than the data", [](std::vector<uint8_t>& a, uint32_t at) { a[at + 7] += 1; },
         "Invalid Orvun Web File (Decompression Failure)."},
        // A claimed dictionary of 4 GiB is cut to the decoded size, which one changed byte makes 2 GiB.
        {"a dictionary and a decoded size of gigabytes",
         [](std::vector<uint8_t>& a, uint32_t at) {
             SetLittleEndian(a, at + 1, 0xffffffffu);
             // This is 2238660928, less than the claimed 4294967295, so it becomes the dictionary
             // size in use and is still far over the limit of 33554432.
             SetLittleEndian(a, at + 5, 0x856f4140u);
         },
         "Invalid Orvun Web File (the LZMA header asks for a dictionary of 2238660928 bytes for 2238660928 decoded "
         "bytes; a download may use at most 33554432)."},
        {"a dictionary just over the limit",
         [](std::vector<uint8_t>& a, uint32_t at) {
             SetLittleEndian(a, at + 1, kMaxDictionarySize + 1);
             // 40 MiB, which has to be more than the claimed dictionary: a smaller decoded size
             // would cut the dictionary down and the limit would not be reached.
             SetLittleEndian(a, at + 5, 40u << 20);
         },
         "Invalid Orvun Web File (the LZMA header asks for a dictionary of 33554433 bytes for 41943040 decoded "
         "bytes; a download may use at most 33554432)."},
        // At the limit the decoder starts; the data then ends before the claimed size.
        {"a dictionary at the limit",
         [](std::vector<uint8_t>& a, uint32_t at) {
             SetLittleEndian(a, at + 1, kMaxDictionarySize);
             SetLittleEndian(a, at + 5, 40u << 20);
         },
         "Invalid Orvun Web File (Decompression Failure)."},
        // The header's sizes against the bytes that came, before the decoder reserves anything.
        {"a file size past the bytes that came",
         [](std::vector<uint8_t>& a, uint32_t at) {
             CutPayload(a, 4096);
             // The file size is the second to last word of the header and counts the header too,
             // so at + 4097 declares one payload byte more than the 4096 present.
             SetBigEndian(a, at - 8, at + 4097);
         },
         "Invalid Orvun Web File (its header declares 4097 payload bytes; 4096 came)."},
        {"a level's compressed end past the bytes that came",
         [](std::vector<uint8_t>& a, uint32_t at) {
             CutPayload(a, 4096);
             // Sixteen bytes before the header's end lies the first word of the last level's pair,
             // its compressed end; the decoded end and the two closing sizes follow it.
             SetBigEndian(a, at - 16, 5000);
         },
         "Invalid Orvun Web File (its header declares 5000 payload bytes; 4096 came)."},
        // 4096 compressed bytes can hold 4096 * 7200 decoded ones, and no more.
        {"a decoded size the compressed bytes cannot hold",
         [](std::vector<uint8_t>& a, uint32_t at) {
             CutPayload(a, 4096);
             // 4096 * 7200 is 29491200, so this is the smallest decoded size that is refused.
             SetLittleEndian(a, at + 5, 4096 * 7200 + 1);
         },
         "Invalid Orvun Web File (the LZMA header declares 29491201 decoded bytes; 4096 payload bytes hold at "
         "most 29491200)."},
        // The decoder starts; that its bytes then fall short is the download's end to say.
        {"a decoded size the compressed bytes can hold",
         [](std::vector<uint8_t>& a, uint32_t at) {
             CutPayload(a, 4096);
             // Exactly the bound, which must still be let through.
             SetLittleEndian(a, at + 5, 4096 * 7200);
         },
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> archive = Write(ThreeFiles(true));
        c.damage(archive, ParseWritten(archive).headerSize);
        // Parsed again after the damage, because some rows change sizes in the archive header
        // itself.
        const ArchiveHeader header = ParseWritten(archive);
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        for (size_t position = header.headerSize; position < archive.size(); position += 4096)
            stream->Feed(archive.data() + position, std::min<size_t>(4096, archive.size() - position));
        stream->Finish();
        EXPECT_EQ(c.error, stream->GetError());
    }
}

// A header from the network may claim a dictionary of nearly 4 GiB; no match of the payload can
// reach back further than the payload, so the decoder takes only what the payload needs. A child
// process whose address space leaves no room for the claimed dictionary still decodes the archive.
TEST(CompressedFileStreamTest, AClaimedDictionaryLargerThanThePayloadIsNotAllocated)
{
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the sanitizers' shadow memory leaves no address-space limit to test under";
    const WebArchiveLayout layout = ThreeFiles(true);
    std::vector<uint8_t> archive = Write(layout);
    const ArchiveHeader header = ParseWritten(archive);
    // Bytes 1 to 4 of the LZMA header are the dictionary size, so the claim becomes 0xffffffff.
    for (int i = 1; i <= 4; ++i)
        archive[header.headerSize + i] = 0xff;
    // The limit holds for a whole process, so it is set in a child and the test runner keeps its
    // own address space. The archive is built before the fork and the child uses its copy.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // What the process maps now, and 1 GiB more.
        if (!LimitAddressSpaceToMappedPlus(rlim_t(1) << 30))
            _exit(2);
        CompressedFileStreamMemory stream;
        stream.Feed(archive.data() + header.headerSize, archive.size() - header.headerSize);
        stream.Finish();
        // The child reports through its exit code, since a failed expectation in it would not
        // reach the parent's results. _exit skips the exit handlers and buffered output inherited
        // from the parent.
        _exit(stream.GetError().empty() && stream.GetEntries().size() == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A child killed by a signal has no exit code, so this must hold before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the stream failed, 2: the limit could not be set";
}

TEST(FileStreamTest, DirectoryEntriesBeyondThePayloadAreRefused)
{
    struct Case
    {
        const char* name;
        uint32_t offset;
        uint32_t size;
    };
    // The offset and size are written over the first entry's.
    const Case cases[] = {
        {"an end that wraps", 0xfffffff0u, 0x20u},
        {"an end past the payload", 16u, 0x7fffffffu},
    };
    // Each row defeats a different careless check. 0xfffffff0 + 0x20 wraps in 32 bits to 0x10,
    // which looks like a small valid end; 16 + 0x7fffffff does not wrap and is simply too large.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> archive = Write(ThreeFiles(false));
        const ArchiveHeader header = ParseWritten(archive);
        // The first entry's name follows four bytes of the directory and ends with a zero; its
        // offset and size come right after it, high byte first.
        const size_t entry = header.headerSize + 4 + std::strlen("CAB-first") + 1;
        for (int i = 0; i < 4; ++i)
        {
            archive[entry + i] = uint8_t(c.offset >> (24 - 8 * i));
            archive[entry + 4 + i] = uint8_t(c.size >> (24 - 8 * i));
        }
        std::unique_ptr<FileStream> stream = MakeStream(archive);
        FeedPayload(*stream, archive, {1 << 20});
        stream->Finish();
        EXPECT_EQ("Invalid Orvun Web File (Can't read Directory).", stream->GetError());
        // One bad entry discards the whole directory, although the other two were left as they
        // were.
        EXPECT_TRUE(stream->GetEntries().empty());
    }
}

TEST(UncompressedFileStreamTest, BytesBeyondTheTotalAreDroppedAndReported)
{
    const std::vector<uint8_t> archive = Write(ThreeFiles(false));
    const ArchiveHeader header = ParseWritten(archive);
    UncompressedFileStream stream;
    // Ten bytes less than the payload that follows, so the feed goes over the total.
    stream.SetTotalBytes(header.completeFileSize - header.headerSize - 10);
    LogCapture log;
    FeedPayload(stream, archive, {1 << 20});
    EXPECT_EQ(1, log.Count("Processing more than expected, " + std::to_string(archive.size() - header.headerSize) +
                           " < " + std::to_string(stream.GetTotalBytes())));
    EXPECT_EQ("Bad file length.", stream.GetError());
    // The overlong piece is dropped whole and not cut to the room that was left.
    EXPECT_EQ(0u, stream.GetProcessedBytes()) << "nothing of those bytes is stored";
}

TEST(SharedDictionaryBufferTest, OneDecoderAtATimeBorrowsTheEightMegabyteDictionary)
{
    // Needs a buffer that nobody holds; a decoder left unfinished elsewhere in the process would
    // make the rest meaningless.
    ASSERT_FALSE(SharedDictionaryBuffer::IsLent());
    const WebArchiveLayout layout = ThreeFiles(true);
    const std::vector<uint8_t> archive = Write(layout);
    const ArchiveHeader header = ParseWritten(archive);
    CompressedFileStreamMemory first;
    CompressedFileStreamMemory second;
    // The LZMA header starts each decoder; liblzma asks for exactly 8 MiB for an 8 MiB dictionary.
    first.Feed(archive.data() + header.headerSize, 13);
    EXPECT_TRUE(SharedDictionaryBuffer::IsLent());
    // The second stream decodes its whole payload while the first holds the buffer, so it has to
    // manage without borrowing it.
    FeedPayload(second, archive, {30000});
    first.Feed(archive.data() + header.headerSize + 13, archive.size() - header.headerSize - 13);
    first.Finish();
    second.Finish();
    EXPECT_EQ("", first.GetError());
    EXPECT_EQ("", second.GetError());
    // The last file is compared because its bytes come out right only if decoding reached the end
    // of the payload.
    EXPECT_TRUE(ReadEntry(first.GetEntries()[2]) == layout.files[2].bytes);
    EXPECT_TRUE(ReadEntry(second.GetEntries()[2]) == layout.files[2].bytes);
    // Both streams are still alive here, so the buffer is returned without waiting for their
    // destructors.
    EXPECT_FALSE(SharedDictionaryBuffer::IsLent()) << "finishing gives it back";
}
