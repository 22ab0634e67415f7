#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/BundleCache.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/DiskCacheStream.h"
#include "Runtime/Loading/Testing/CacheTesting.h"
#include "Runtime/Loading/Testing/WebArchiveTesting.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Loading/WebArchiveWriter.h"

using namespace WebArchiveTesting;

namespace
{
const char kUrl[] = "http://user:secret@host.example/bundles/Props.orvun3d";

struct CachingStream
{
    explicit CachingStream(const std::string& url = kUrl, int version = 1) : stream(new WebArchiveStream(url, version, 0))
    {
        stream->Retain();
    }
    ~CachingStream()
    {
        if (stream)
            stream->Release();
    }
    CachingStream(const CachingStream&) = delete;
    WebArchiveStream* operator->() const { return stream; }
    // Feeds everything and waits for the worker's end.
    void Download(const std::vector<uint8_t>& archive)
    {
        stream->Feed(archive.data(), archive.size(), true);
        stream->WaitAndUpdate();
    }
    WebArchiveStream* stream;
};

std::string ReadText(const std::string& path)
{
    std::string text;
    ReadWholeFile(text, path);
    return text;
}

std::set<std::string> List(const std::string& folder)
{
    std::set<std::string> entries;
    ListDirectory(folder, entries);
    return entries;
}

// Rewrites the first directory entry's name in place (same length), as a damaged or hostile
// server could send it.
void RenameFirstEntry(std::vector<uint8_t>& archive, const std::string& from, const std::string& to)
{
    ASSERT_EQ(from.size(), to.size());
    const ArchiveHeader header = ParseWritten(archive);
    auto at = std::search(archive.begin() + header.headerSize, archive.end(), from.begin(), from.end());
    ASSERT_NE(archive.end(), at);
    std::copy(to.begin(), to.end(), at);
}

class DiskCacheStreamTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        GetCachingManager().GetCurrentCache().WaitForScan();
        layout = ThreeFiles(GetParam());
        archive = Write(layout);
        ASSERT_FALSE(archive.empty());
    }
    std::string EntryFolder(int version = 1) const
    {
        return library.CacheFolder() + "/" + CacheFolderName(kUrl, version);
    }
    bool TempIsEmpty() const { return List(library.Root() + "/Temp").empty(); }

    TemporaryLibrary library;
    WebArchiveLayout layout;
    std::vector<uint8_t> archive;
};
}  // namespace

TEST_P(DiskCacheStreamTest, ADownloadedArchiveIsCommittedUnderItsEntryFolder)
{
    LogCapture log;
    CachingStream stream;
    stream.Download(archive);
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(GetParam() ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache,
              stream->GetFileStream()->GetKind());
    EXPECT_EQ(kUrl, stream->GetCacheUrl());
    EXPECT_TRUE(stream->IsDone());
    const std::string folder = EntryFolder();
    int time = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadCacheEntryInfo(folder, time, &names));
    EXPECT_EQ((std::vector<std::string>{"CAB-first", "CAB-small", "CAB-last"}), names);
    EXPECT_GE(time, CurrentCacheTime() - 5);
    for (const WebArchiveFile& file : layout.files)
    {
        SCOPED_TRACE(file.name);
        const std::string bytes = ReadText(folder + "/" + file.name);
        EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), bytes);
    }
    EXPECT_FALSE(IsRegularFile(folder + "/__lock"));
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_EQ(1, log.Count("http://host.example/bundles/Props.orvun3d cached to " + folder));
    EXPECT_EQ(0, log.Count("secret"));
    BundleCache& cache = GetCachingManager().GetCurrentCache();
    ASSERT_EQ(1u, cache.GetIndex().size());
    EXPECT_EQ(folder, cache.GetIndex()[0].path);
    EXPECT_EQ(GetFolderSize(folder), cache.GetSpaceOccupied());
    EXPECT_TRUE(GetCachingManager().IsVersionCached(kUrl, 1));
}

TEST_P(DiskCacheStreamTest, AnExistingEntryIsReplacedAndALockedOneStays)
{
    {
        CachingStream first;
        first.Download(archive);
        ASSERT_FALSE(first->HasError()) << first->GetError();
    }
    const std::string stale = EntryFolder() + "/stale";
    ASSERT_TRUE(WriteBytesToFile("x", 1, stale));
    {
        CachingStream second;
        second.Download(archive);
        ASSERT_FALSE(second->HasError()) << second->GetError();
    }
    EXPECT_FALSE(IsRegularFile(stale)) << "replaced, not merged";
    EXPECT_TRUE(IsRegularFile(EntryFolder() + "/CAB-last"));

    // A reader holds a file of the entry: it is not pulled away from under it.
    const int descriptor = open((EntryFolder() + "/CAB-first").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(0, flock(descriptor, LOCK_EX | LOCK_NB));
    {
        CachingStream third;
        third.Download(archive);
        EXPECT_EQ("Couldn't remove existing cached file.", third->GetError());
    }
    close(descriptor);
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(IsRegularFile(EntryFolder() + "/CAB-first"));
}

TEST_P(DiskCacheStreamTest, AFullCacheWithNothingEvictableKeepsTheDownloadInMemory)
{
    GetCachingManager().GetCurrentCache().SetMaximumDiskSpace(1000);
    LogCapture log;
    CachingStream stream;
    stream.Download(archive);
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(1, log.Count("Not enough space in cache to write file."));
    EXPECT_EQ("", stream->GetCacheUrl()) << "the download is told it is not cached";
    const int kind = stream->GetFileStream()->GetKind();
    EXPECT_TRUE(kind == FileStream::kCompressedMemory || kind == FileStream::kUncompressedMemory);
    ASSERT_EQ(3u, stream->GetFileStream()->GetEntries().size());
    EXPECT_EQ(layout.files[2].bytes, ReadEntry(stream->GetFileStream()->GetEntries()[2]));
    EXPECT_FALSE(IsDirectory(EntryFolder()));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_P(DiskCacheStreamTest, AStreamDestroyedMidDownloadLeavesNothingInTheCache)
{
    {
        CachingStream stream;
        // The worker takes only full buffers until the last byte, which never comes.
        stream->Feed(archive.data(), archive.size() - 1, false);
        // Its writer's folder exists meanwhile.
        for (int i = 0; i < 2000 && TempIsEmpty(); ++i)
            usleep(1000);
        EXPECT_FALSE(TempIsEmpty());
    }
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_FALSE(IsDirectory(EntryFolder()));
}

TEST_P(DiskCacheStreamTest, ATruncatedDownloadIsNotCommitted)
{
    CachingStream stream;
    stream->Feed(archive.data(), archive.size() - 100, true);
    stream->WaitAndUpdate();
    EXPECT_TRUE(stream->HasError());
    EXPECT_FALSE(IsDirectory(EntryFolder()));
    EXPECT_FALSE(GetCachingManager().IsVersionCached(kUrl, 1));
}

TEST_P(DiskCacheStreamTest, ADirectoryNameLeavingTheFolderWritesNothingOutsideTheCache)
{
    struct Case
    {
        const char* name;
        const char* replacement;
    };
    // Same lengths as "CAB-first", so that only the name changes.
    const Case cases[] = {{"parent", "../escape"}, {"absolute", "/tmp/xyzw"}, {"backslash", "..\\escape"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> hostile = archive;
        if (GetParam())
        {
            // The compressed directory cannot be patched in place: write it with the name.
            WebArchiveLayout named = layout;
            named.files[0].name = c.replacement;
            hostile = Write(named);
        }
        else
            RenameFirstEntry(hostile, "CAB-first", c.replacement);
        LogCapture log;
        CachingStream stream;
        stream.Download(hostile);
        EXPECT_FALSE(stream->HasError()) << stream->GetError();
        EXPECT_EQ("", stream->GetCacheUrl());
        EXPECT_EQ(1, log.Count("names a file outside its folder"));
        EXPECT_FALSE(IsRegularFile(library.Root() + "/Temp/escape"));
        EXPECT_FALSE(IsRegularFile(library.Root() + "/escape"));
        EXPECT_FALSE(IsRegularFile("/tmp/xyzw"));
        EXPECT_TRUE(TempIsEmpty());
        EXPECT_FALSE(IsDirectory(EntryFolder()));
    }
}

INSTANTIATE_TEST_SUITE_P(CompressedAndStored, DiskCacheStreamTest, testing::Bool());

class DiskCacheWriterTest : public testing::Test
{
protected:
    void SetUp() override { GetCachingManager().GetCurrentCache().WaitForScan(); }
    TemporaryLibrary library;
};

TEST_F(DiskCacheWriterTest, AChunkEndingWhereAFileStartsOpensItAndTheNextContinuesIt)
{
    const std::vector<FileEntry> entries = {{"CAB-a", 0, 10, nullptr}, {"CAB-b", 10, 20, nullptr}};
    ASSERT_EQ("", DiskCacheStream::CheckDirectory(entries));
    DiskCacheStream writer(kUrl, 1);
    ASSERT_FALSE(writer.GetTempFolder().empty());
    const std::string bytes = "0123456789abcdefghij";
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_EQ("", writer.WriteChunk(entries, 0, data, 10));
    EXPECT_EQ("0123456789", ReadText(writer.GetTempFolder() + "/CAB-a"));
    ASSERT_TRUE(IsRegularFile(writer.GetTempFolder() + "/CAB-b")) << "opened with zero bytes";
    EXPECT_EQ(0, GetFileLength(writer.GetTempFolder() + "/CAB-b"));
    ASSERT_EQ("", writer.WriteChunk(entries, 10, data + 10, 4));
    ASSERT_EQ("", writer.WriteChunk(entries, 14, data + 14, 6));
    EXPECT_EQ("abcdefghij", ReadText(writer.GetTempFolder() + "/CAB-b"));
    EXPECT_EQ(20, writer.GetBytesWritten());
    ASSERT_EQ("", writer.Commit(entries));
    EXPECT_EQ("abcdefghij", ReadText(library.CacheFolder() + "/" + CacheFolderName(kUrl, 1) + "/CAB-b"));
}

TEST_F(DiskCacheWriterTest, DirectoriesTheWriterCannotFollowAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<FileEntry> entries;
        bool accepted;
    };
    const Case cases[] = {
        {"in payload order", {{"CAB-a", 0, 10, nullptr}, {"CAB-b", 10, 20, nullptr}}, true},
        {"a gap between files", {{"CAB-a", 0, 10, nullptr}, {"CAB-b", 15, 20, nullptr}}, true},
        {"a sub-folder name", {{"sub/CAB-a", 0, 10, nullptr}}, true},
        {"out of payload order", {{"CAB-b", 10, 20, nullptr}, {"CAB-a", 0, 10, nullptr}}, false},
        {"overlapping", {{"CAB-a", 0, 10, nullptr}, {"CAB-b", 5, 20, nullptr}}, false},
        {"a name twice", {{"CAB-a", 0, 10, nullptr}, {"CAB-a", 10, 20, nullptr}}, false},
        {"parent", {{"../x", 0, 10, nullptr}}, false},
        {"parent inside", {{"a/../../x", 0, 10, nullptr}}, false},
        {"absolute", {{"/x", 0, 10, nullptr}}, false},
        {"backslash", {{"a\\x", 0, 10, nullptr}}, false},
        {"dot", {{".", 0, 10, nullptr}}, false},
        {"empty component", {{"a//x", 0, 10, nullptr}}, false},
        {"empty", {{"", 0, 10, nullptr}}, false},
        {"the info file", {{"__info", 0, 10, nullptr}}, false},
        {"the lock file", {{"__lock", 0, 10, nullptr}}, false},
        {"a NUL", {{std::string("a\0b", 3), 0, 10, nullptr}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.accepted, DiskCacheStream::CheckDirectory(c.entries).empty());
    }
}

TEST_F(DiskCacheWriterTest, AFileThatCannotBeCreatedFailsTheChunk)
{
    // "missing" is no folder of the writer's: the file cannot be opened.
    const std::vector<FileEntry> entries = {{"CAB-a", 0, 4, nullptr}, {"missing/CAB-b", 4, 8, nullptr}};
    DiskCacheStream writer(kUrl, 1);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ("Couldn't write to cache file!", writer.WriteChunk(entries, 0, data, 8));
    EXPECT_EQ(4, GetFileLength(writer.GetTempFolder() + "/CAB-a")) << "the other entries go on";
}
