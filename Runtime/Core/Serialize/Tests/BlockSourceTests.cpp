/*
 * Checks the sources and sinks that hand out data in blocks, backed by a file, an array or a table
 * of blocks, and the image that loads a whole file. Readers are compared with a known byte
 * pattern, both through locked blocks and through direct reads. The edges get the same attention:
 * the short last block, blocks past the end, and files that cannot be read, where the logged
 * messages are compared as well.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "Runtime/Core/Serialize/FileCacherRead.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Serialize/StreamWriteCursor.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/TempFolder.h"
#include "SerializeTestSupport.h"

namespace
{
std::vector<UInt8> Pattern(size_t size)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UInt8>(i * 7 + 3);
    return bytes;
}

// Sets up a 1000-byte file read in 64-byte blocks with room for two in the cache. That makes
// blocks 0 to 15, the last one holding 40 bytes. The members are initialized in the order they are
// declared, so the bytes must come before the file and the file before the reader.
class FileCacherReadTest : public ::testing::Test
{
protected:
    const std::vector<UInt8> m_Bytes = Pattern(1000);
    TempFile m_File{m_Bytes.data(), m_Bytes.size()};
    FileCacherRead m_Reader{m_File.Path(), 64, 2};

    // Locks a block and checks its contents but leaves it locked; unlocking is up to the test. The
    // multiplication by 64 must match the block size given to the reader.
    void Lock(size_t block)
    {
        const UInt8* start;
        const UInt8* end;
        m_Reader.LockCacheBlock(block, &start, &end);
        ASSERT_NE(nullptr, start);
        EXPECT_EQ(0, memcmp(start, m_Bytes.data() + block * 64, static_cast<size_t>(end - start)));
    }
};

TEST_F(FileCacherReadTest, KeepsTheMostRecentlyUsedUnlockedBlocks)
{
    for (size_t block = 0; block < 3; ++block)
    {
        Lock(block);
        // Unlocking before the next lock makes the block available for eviction. Block 2 then
        // pushes out block 0, the one used longest ago.
        m_Reader.UnlockCacheBlock(block);
    }
    EXPECT_EQ(2u, m_Reader.GetCachedBlockCount());
    EXPECT_FALSE(m_Reader.IsBlockCached(0));
    EXPECT_TRUE(m_Reader.IsBlockCached(1));
    EXPECT_TRUE(m_Reader.IsBlockCached(2));
}

TEST_F(FileCacherReadTest, LockedBlocksStayUntilUnlocked)
{
    Lock(0);
    Lock(1);
    Lock(2);
    // None of the three may be dropped while locked, so the cache goes over its maximum of two.
    EXPECT_EQ(3u, m_Reader.GetCachedBlockCount());
    // The cache is over its maximum, so block 1 is dropped as soon as it is unlocked instead of
    // being kept for reuse.
    m_Reader.UnlockCacheBlock(1);
    EXPECT_EQ(2u, m_Reader.GetCachedBlockCount());
    EXPECT_FALSE(m_Reader.IsBlockCached(1));
    // With 0 and 2 still locked, a new block is added beyond the maximum.
    Lock(3);
    EXPECT_EQ(3u, m_Reader.GetCachedBlockCount());
    m_Reader.UnlockCacheBlock(0);
    EXPECT_FALSE(m_Reader.IsBlockCached(0));
    EXPECT_TRUE(m_Reader.IsBlockCached(2));
    EXPECT_TRUE(m_Reader.IsBlockCached(3));
}

TEST_F(FileCacherReadTest, LastBlockEndsAtTheFileEnd)
{
    const UInt8* start;
    const UInt8* end;
    m_Reader.LockCacheBlock(15, &start, &end);
    EXPECT_EQ(1000 - 15 * 64, end - start);
    EXPECT_EQ(m_Bytes.back(), end[-1]);
    m_Reader.UnlockCacheBlock(15);
    // Block 16 would start at 1024, past the end of the file, and yields a null range.
    m_Reader.LockCacheBlock(16, &start, &end);
    EXPECT_EQ(nullptr, start);
    EXPECT_EQ(nullptr, end);
    EXPECT_EQ(1000u, m_Reader.GetLength());
    EXPECT_EQ(m_File.Path(), m_Reader.GetPathName());
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndIsReportedAndReadsWhatThereIs)
{
    LogCapture capture;
    std::vector<UInt8> out(100, 0xEE);
    // Just 50 of the 100 bytes exist. The byte after them keeps its 0xEE, which shows that the
    // rest of the buffer is left alone.
    m_Reader.DirectRead(out.data(), 950, 100);
    EXPECT_EQ(std::vector<std::string>{"m_FileSize - position < size"}, capture.Messages());
    EXPECT_EQ(0, memcmp(out.data(), m_Bytes.data() + 950, 50));
    EXPECT_EQ(0xEE, out[50]);
}

TEST_F(FileCacherReadTest, HasNoSingleMemoryRange)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, m_Reader.GetAddressOfMemory());
    EXPECT_EQ(std::vector<std::string>{"GetAddressOfMemory called on CacheReaderBase which does not support it"},
              capture.Messages());
}

TEST(FileCacherReadOpenTest, UnopenableFileIsReportedAndReadsComeBackEmpty)
{
    TempFolder folder("serialize");
    // A folder opens for reading on this system, but it is no file to read.
    for (const std::string& path : {std::string("/nonexistent/orvun/file"), folder.Path()})
    {
        SCOPED_TRACE(path);
        // Capturing has to begin before the reader is built, since the constructor reports the
        // failure.
        LogCapture capture;
        FileCacherRead reader(path, 64, 2);
        EXPECT_EQ(std::vector<std::string>{"Could not open file " + path + " for read"}, capture.Messages());
        EXPECT_EQ(0u, reader.GetLength());
        const UInt8* start;
        const UInt8* end;
        reader.LockCacheBlock(0, &start, &end);
        EXPECT_EQ(start, end);

        capture.Clear();
        UInt8 out[4] = {1, 2, 3, 4};
        // Two checks report here: the length is 0, so any read goes past the end, and there is no
        // open file. The buffer keeps its old contents.
        reader.DirectRead(out, 0, sizeof(out));
        EXPECT_EQ((std::vector<std::string>{"m_FileSize - position < size",
                                            "Reading failed because the file was not opened"}),
                  capture.Messages());
        EXPECT_EQ(4, out[3]);
    }
}

TEST(MemoryCacheWriterTest, CompletedLengthIsExactlyWhatWasWritten)
{
    dynamic_array<UInt8> data;
    MemoryCacheWriter writer(data);
    StreamWriteCursor cursor;
    cursor.Init(writer);
    const std::vector<UInt8> bytes = Pattern(300);
    cursor.WriteDirect(bytes.data(), bytes.size());
    // 300 bytes reach into the second block, so the array holds 2 * 256 bytes until Complete cuts
    // size and capacity to the position.
    EXPECT_EQ(512u, data.size());
    EXPECT_TRUE(cursor.Complete());
    EXPECT_EQ(300u, data.size());
    EXPECT_EQ(300u, data.capacity());
    EXPECT_EQ(0, memcmp(bytes.data(), data.data(), 300));
    EXPECT_EQ(0, writer.GetLockCount());
}

TEST(MemoryCacheWriterTest, GrowsByDoublingAndHasNoSingleMemoryRange)
{
    dynamic_array<UInt8> data;
    MemoryCacheWriter writer(data);
    UInt8* start;
    UInt8* end;
    writer.LockCacheBlock(0, &start, &end);
    EXPECT_EQ(256, end - start);
    writer.LockCacheBlock(1, &start, &end);
    EXPECT_EQ(512u, data.capacity());
    // Block 4 needs 5 * 256 = 1280 bytes, more than the 1024 that doubling 512 would give, so the
    // needed size wins. Growing may move the array, which is why the start is compared with the
    // current data().
    writer.LockCacheBlock(4, &start, &end);
    EXPECT_EQ(1280u, data.size());
    EXPECT_EQ(1280u, data.capacity());
    EXPECT_EQ(data.data() + 1024, start);
    LogCapture capture;
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    EXPECT_EQ(std::vector<std::string>{"GetAddressOfMemory called on CacheWriterBase which does not support it"},
              capture.Messages());
}

TEST(MemoryCacheReaderTest, LendsBlocksOfTheArray)
{
    dynamic_array<UInt8> data = BytesOf(Pattern(300));
    MemoryCacheReader reader(data);
    const UInt8* start;
    const UInt8* end;
    reader.LockCacheBlock(1, &start, &end);
    EXPECT_EQ(data.data() + 256, start);
    EXPECT_EQ(44, end - start);
    // Block 2 would start at 512, beyond the 300 bytes. The range is null, yet the call still
    // counts as a lock, as the count of 2 shows.
    reader.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(nullptr, start);
    EXPECT_EQ(2, reader.GetLockCount());
    EXPECT_EQ(data.data(), reader.GetAddressOfMemory());
    EXPECT_EQ("MemoryStream", reader.GetPathName());
}

TEST(MemoryCacherReadBlocksTest, DirectReadSpanningThreeBlocksCopiesFromAll)
{
    const dynamic_array<UInt8> data = BytesOf(Pattern(1000));
    BlockTable table(data, 256);
    MemoryCacherReadBlocks source(table.Table(), data.size(), 256);
    std::vector<UInt8> out(400);
    // The range from 200 to 599 takes 56 bytes of block 0, all 256 of block 1 and 88 of block 2.
    source.DirectRead(out.data(), 200, 400);
    EXPECT_EQ(0, memcmp(out.data(), data.data() + 200, 400));
    const UInt8* start;
    const UInt8* end;
    source.LockCacheBlock(3, &start, &end);
    EXPECT_EQ(1000 - 768, end - start);
    EXPECT_EQ("none", source.GetPathName());
    // The address returned is that of the first block.
    EXPECT_EQ(table.Table()[0], source.GetAddressOfMemory());
}

TEST(ResourceImageTest, LoadsTheWholeFile)
{
    const std::vector<UInt8> bytes = Pattern(5000);
    TempFile file(bytes.data(), bytes.size());
    ResourceImage image(file.Path(), false);
    // A fatal check, because the comparison below would read past the end of a shorter image.
    ASSERT_EQ(5000u, image.GetSize());
    EXPECT_EQ(0, memcmp(bytes.data(), image.GetData(), bytes.size()));
    EXPECT_EQ(file.Path(), image.GetPath());
}

TEST(ResourceImageTest, StreamedImageKeepsOnlyItsPath)
{
    LogCapture capture;
    // The path does not exist and still nothing is reported: with the flag set, a file that cannot
    // be read is no error here.
    ResourceImage image("/nonexistent/level.resS", true);
    EXPECT_EQ(nullptr, image.GetData());
    EXPECT_EQ(0u, image.GetSize());
    EXPECT_EQ("/nonexistent/level.resS", image.GetPath());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(ResourceImageTest, UnreadableFileIsReported)
{
    TempFolder folder("serialize");
    // A missing file and a folder must end the same way, with one message and an empty image.
    for (const std::string& path : {std::string("/nonexistent/level.resG"), folder.Path()})
    {
        SCOPED_TRACE(path);
        LogCapture capture;
        ResourceImage image(path, false);
        EXPECT_EQ(std::vector<std::string>{"Resource image couldn't be loaded completely"}, capture.Messages());
        EXPECT_EQ(0u, image.GetSize());
    }
}

TEST(ResourceImageTest, EmptyFileLoadsAsAnEmptyImage)
{
    LogCapture capture;
    TempFile file;
    ResourceImage image(file.Path(), false);
    EXPECT_EQ(0u, image.GetSize());
    // Size 0 alone does not tell an empty file from a failed load; the absence of a message does.
    EXPECT_TRUE(capture.Entries().empty());
}
}
