/*
 * Builds content descriptions that ask for a web archive, then checks the written file, the errors
 * for faulty descriptions and the text of the dump program. WithArchive puts one archive entry
 * into the minimal description, the inherited Build runs it, and the result is read back from
 * Bundle/Web through WebPath. A written archive is checked in two steps: ParseWritten reads the
 * header, then a memory stream unpacks the payload into entries. The archives take their source
 * bytes from the props.bin that SetUp writes, and m_Source keeps the same bytes for comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/Testing/WebArchiveTesting.h"
#include "Runtime/Loading/WebArchive.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ToolPrograms.h"

using nlohmann::json;

namespace
{
// A failed read is recorded with EXPECT_TRUE because gtest's ASSERT macros return without a value
// and cannot be used in a function that returns one. The test goes on with whatever bytes were
// read.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(ReadWholeFile(text, path)) << path;
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The explicit json::array keeps "archives" a list of exactly one entry, which is why the expected
// messages start at archives[0].
json WithArchive(const json& archive)
{
    json description = MinimalDescription();
    description["archives"] = json::array({archive});
    return description;
}

class ContentArchiveTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        m_Source = WebArchiveTesting::FileBytes(21, 180000);
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test builds against a
        // missing props.bin.
        ASSERT_TRUE(WriteBytesToFile(m_Source.data(), m_Source.size(), m_Folder / "props.bin"));
    }
    std::string WebPath(const std::string& name) const { return m_Folder / ("Bundle/Web/" + name); }

    std::vector<uint8_t> m_Source;
};
}  // namespace

TEST_F(ContentArchiveTest, ArchivesOfBuiltAndSourceFilesAreWrittenBesideTheDataFolder)
{
    // Both passes write the same file name, so each one reads the archive back right after its own
    // build.
    for (const char* compression : {"lzma", "none"})
    {
        SCOPED_TRACE(compression);
        // The level with two names stays a list only because {"CAB-main"} beside it has one
        // element: nlohmann turns a braced list into an object when each element is a two-element
        // list that starts with a string. CAB-main comes from the mainData this build makes, while
        // the other two names share one source file.
        ASSERT_TRUE(Build(WithArchive({{"file", "Props.orvun3d"},
                                       {"compression", compression},
                                       {"levels", {{"CAB-main"}, {"CAB-props", "CAB-again"}}},
                                       {"files",
                                        {{{"name", "CAB-main"}, {"from", "mainData"}},
                                         {{"name", "CAB-props"}, {"path", "props.bin"}},
                                         {{"name", "CAB-again"}, {"path", "props.bin"}}}}})));
        const std::vector<uint8_t> archive = ReadBytes(WebPath("Props.orvun3d"));
        const std::vector<uint8_t> mainData = ReadBytes(DataPath("mainData"));
        const ArchiveHeader header = WebArchiveTesting::ParseWritten(archive);
        // The std::string makes this a comparison of text; == on two char pointers would compare
        // addresses.
        EXPECT_EQ(std::string(compression) == "lzma", header.compressed);
        EXPECT_EQ(3u, header.formatVersion);
        EXPECT_EQ(archive.size(), header.completeFileSize);
        EXPECT_EQ(1u, header.levelsNeeded);
        ASSERT_EQ(2u, header.levels.size());
        // The first member of a level is its compressed end, counted from the start of the
        // payload, so the header size is taken off the file size.
        EXPECT_EQ(archive.size() - header.headerSize, header.levels[1].first) << "the last level ends the payload";
        EXPECT_LE(header.levels[0].first, header.levels[1].first);

        std::unique_ptr<FileStream> stream = MakeMemoryStream(header, archive.size() - header.headerSize);
        // The stream was told the payload size without the header, so the feed skips the header as
        // well. Finish comes before the error and the entries are read.
        stream->Feed(archive.data() + header.headerSize, archive.size() - header.headerSize);
        stream->Finish();
        ASSERT_EQ("", stream->GetError());
        const std::vector<FileEntry> entries = stream->GetEntries();
        ASSERT_EQ(3u, entries.size());
        EXPECT_EQ("CAB-main", entries[0].name);
        EXPECT_EQ("CAB-again", entries[2].name);
        // Uncompressed level ends are the ends of each group's last file.
        EXPECT_EQ(entries[0].end, header.levels[0].second);
        EXPECT_EQ(entries[2].end, header.levels[1].second);
        // The directory size field (the header's last word) is where the first file starts.
        const size_t at = header.headerSize - 4;
        // The word is big-endian and is put together by shifts, which works on any host: bytes 0,
        // 0, 1, 2 give 258. The casts come first because a uint8_t would be promoted to signed
        // int, which a top byte of 128 or more overflows when shifted by 24.
        const uint32_t directorySize = (uint32_t(archive[at]) << 24) | (uint32_t(archive[at + 1]) << 16) |
                                       (uint32_t(archive[at + 2]) << 8) | uint32_t(archive[at + 3]);
        EXPECT_EQ(entries[0].start, directorySize);
        EXPECT_TRUE(WebArchiveTesting::ReadEntry(entries[0]) == mainData);
        EXPECT_TRUE(WebArchiveTesting::ReadEntry(entries[1]) == m_Source);
        EXPECT_TRUE(WebArchiveTesting::ReadEntry(entries[2]) == m_Source);
    }
}

TEST_F(ContentArchiveTest, DescriptionFaultsAreReportedAtTheirPlace)
{
    // A valid entry, so that a case using it fails only for the fault it is named after.
    const json one = {{"name", "CAB-a"}, {"path", "props.bin"}};
    struct Case
    {
        const char* name;
        json archive;
        const char* message;
    };
    // Each message gives the JSON path of the fault: of two equal names, the second is blamed, at
    // files[1].name. The NUL case passes the length 5, as the string would otherwise end at "CAB"
    // and be a valid name. In the order case the files are CAB-a, CAB-b, so levels[0][0] naming
    // CAB-b is already wrong. An archive without "levels" has one level, hence the (1) when two
    // are needed.
    const Case cases[] = {
        {"a missing source", {{"file", "A.orvun3d"}, {"files", {{{"name", "CAB-a"}, {"path", "nope.bin"}}}}},
         "Invalid content description at archives[0].files[0].path: the file 'nope.bin' was not found"},
        {"a file the build does not make", {{"file", "A.orvun3d"}, {"files", {{{"name", "CAB-a"}, {"from", "level9"}}}}},
         "Invalid content description at archives[0].files[0].from: the description makes no file 'level9'"},
        {"a name given twice", {{"file", "A.orvun3d"}, {"files", {one, one}}},
         "Invalid content description at archives[0].files[1].name: the name 'CAB-a' is given twice in this archive"},
        {"an empty archive", {{"file", "A.orvun3d"}, {"files", json::array()}},
         "Invalid content description at archives[0].files: must list at least one file"},
        {"a name with a NUL", {{"file", "A.orvun3d"}, {"files", {{{"name", std::string("CAB\0a", 5)}, {"path", "props.bin"}}}}},
         "Invalid content description at archives[0].files[0].name: must be a non-empty name without NUL characters"},
        {"an archive name with a folder", {{"file", "../A.orvun3d"}, {"files", {one}}},
         "Invalid content description at archives[0].file: must be a file name without folders or line breaks"},
        {"an unknown compression", {{"file", "A.orvun3d"}, {"compression", "zip"}, {"files", {one}}},
         "Invalid content description at archives[0].compression: must be \"lzma\" or \"none\""},
        {"levels out of order",
         {{"file", "A.orvun3d"}, {"levels", {{"CAB-b"}, {"CAB-a"}}},
          {"files", {one, {{"name", "CAB-b"}, {"path", "props.bin"}}}}},
         "Invalid content description at archives[0].levels[0][0]: the levels must name the archive's files once "
         "each, in their order ('CAB-a' comes next)"},
        {"a file in no level", {{"file", "A.orvun3d"}, {"levels", json::array()}, {"files", {one}}},
         "Invalid content description at archives[0].levels: must list at least one level"},
        {"more levels needed than there are", {{"file", "A.orvun3d"}, {"levelsNeeded", 2}, {"files", {one}}},
         "Invalid content description at archives[0].levelsNeeded: must be a count from 0 to the number of levels (1)"},
        {"both a built and a source file",
         {{"file", "A.orvun3d"}, {"files", {{{"name", "CAB-a"}, {"path", "props.bin"}, {"from", "mainData"}}}}},
         "Invalid content description at archives[0].files[0]: needs either \"from\" (a file this build makes) or "
         "\"path\" (a source file)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the count to the messages of this build alone.
        LogCapture log;
        EXPECT_FALSE(Build(WithArchive(c.archive)));
        EXPECT_EQ(1, log.Count(c.message)) << log.AllText();
        EXPECT_FALSE(IsRegularFile(WebPath("A.orvun3d")));
    }
}

TEST_F(ContentArchiveTest, TheDumpPrintsTheHeaderLevelsAndDirectoryAndFailsOnADamagedArchive)
{
    // With "levels" left out the archive has a single level, and with "none" its compressed and
    // uncompressed ends are equal, so the whole dump can be predicted.
    ASSERT_TRUE(Build(WithArchive({{"file", "Props.orvun3d"},
                                   {"compression", "none"},
                                   {"files", {{{"name", "CAB-props"}, {"path", "props.bin"}}}}})));
    const std::string path = WebPath("Props.orvun3d");
    const std::vector<uint8_t> archive = ReadBytes(path);
    const ArchiveHeader header = WebArchiveTesting::ParseWritten(archive);
    // The single quotes keep a path with spaces together as one shell argument.
    const ProgramRun dump = RunProgram(std::string(ORVUN_DUMP_PROGRAM) + " '" + path + "'");
    EXPECT_EQ(0, dump.status) << dump.output;
    // sizeof counts the terminating NUL, so this is 4 + 10 + 8 = 22. The file starts at offset 22
    // and the level ends at 22 + 180000 = 180022.
    const uint32_t directorySize = 4 + sizeof("CAB-props") + 8;
    const std::string expected =
        "Web archive (stored)\n  format version: 3\n  versions: \"3.x.x\" \"4.3.1f1\"\n  field 5: 0\n"
        "  header size: " + std::to_string(header.headerSize) + "\n  complete file size: " +
        std::to_string(archive.size()) + "\n  levels needed: 1\n  levels: 1\n    level 0: compressed end " +
        std::to_string(directorySize + m_Source.size()) + ", uncompressed end " +
        std::to_string(directorySize + m_Source.size()) + "\n  directory: 1 files\n    \"CAB-props\" offset " +
        std::to_string(directorySize) + " size " + std::to_string(m_Source.size()) + "\n";
    EXPECT_EQ(expected, dump.output);

    // The cut takes bytes from the end only, so the header still parses and promises 180022
    // payload bytes while 180012 are left. The dump has to report both numbers and exit with 1.
    std::vector<uint8_t> cut(archive.begin(), archive.end() - 10);
    ASSERT_TRUE(WriteBytesToFile(cut.data(), cut.size(), m_Folder / "cut.orvun3d"));
    const ProgramRun damaged = RunProgram(std::string(ORVUN_DUMP_PROGRAM) + " '" + (m_Folder / "cut.orvun3d") + "'");
    EXPECT_EQ(1, damaged.status);
    EXPECT_NE(std::string::npos, damaged.output.find("error: the payload holds " +
                                                     std::to_string(cut.size() - header.headerSize) + " of " +
                                                     std::to_string(archive.size() - header.headerSize) + " bytes"))
        << damaged.output;
}
