/*
 * Exercises the File class and the whole-file helpers on real files, covering both the data moved
 * and the messages logged. Most tests prepare a file with WriteBytesToFile, work on it through one
 * File object, and read the result back or compare the log that LogCapture gathered. The exact
 * message lists matter as much as the return values: they also show which failures must stay
 * quiet. A few tests lean on Linux features, namely /dev/full for write errors and /proc/self/fd
 * for counting open descriptors.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/TempFolder.h"

namespace
{
class FileTest : public testing::Test
{
protected:
    // Some tests make the folder the base folder, which must not outlive it.
    void TearDown() override { ClearBaseFolder(); }

    TempFolder m_Folder{"core"};
};

TEST_F(FileTest, WriteThenReadBack)
{
    const std::string path = m_Folder / "data.bin";
    File file;
    ASSERT_TRUE(file.Open(path, kFileModeWrite, 0));
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(11, file.GetPosition());
    EXPECT_TRUE(file.Close());
    // Closing also forgets the path, unlike a failed open, which keeps it.
    EXPECT_EQ("", file.GetPath());

    EXPECT_EQ(11, GetFileLength(path));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, path));
    EXPECT_EQ("hello world", text);
    char first[5] = {};
    EXPECT_TRUE(ReadFileBytes(path, first, 5));
    EXPECT_EQ("hello", std::string(first, 5));
    // One byte more than the 11 in the file: a short read makes the whole call fail instead of
    // giving a partial result.
    char tooMany[12];
    EXPECT_FALSE(ReadFileBytes(path, tooMany, 12));
}

TEST_F(FileTest, PositionalReadsAndWritesSeekOnlyWhenNeeded)
{
    const std::string path = m_Folder / "positional.bin";
    ASSERT_TRUE(WriteBytesToFile("0123456789", 10, path));
    File file;
    ASSERT_TRUE(file.Open(path, kFileModeReadWrite, 0));
    char buffer[4] = {};
    // The leading int64_t is an absolute offset. Reading 3 bytes from 6 leaves the stream at 9,
    // and the write of 2 bytes at 2 then leaves it at 4.
    EXPECT_EQ(3u, file.Read(int64_t(6), buffer, 3));
    EXPECT_EQ("678", std::string(buffer, 3));
    EXPECT_EQ(9, file.GetPosition());
    EXPECT_TRUE(file.Write(int64_t(2), "ab", 2));
    EXPECT_EQ(4, file.GetPosition());
    // This read gives no offset and directly follows a write, so it must go on from 4 without the
    // caller seeking in between.
    EXPECT_EQ(2u, file.Read(buffer, 2));
    EXPECT_EQ("45", std::string(buffer, 2));
    EXPECT_TRUE(file.Close());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, path));
    EXPECT_EQ("01ab456789", text);
}

TEST_F(FileTest, ReadingAtTheEndGivesTheShortCountWithoutAMessage)
{
    const std::string path = m_Folder / "short.bin";
    ASSERT_TRUE(WriteBytesToFile("abc", 3, path));
    LogCapture capture;
    File file;
    ASSERT_TRUE(file.Open(path, kFileModeRead, 0));
    char buffer[8];
    EXPECT_EQ(3u, file.Read(buffer, 8));
    EXPECT_EQ(0u, file.Read(buffer, 8));
    // Only one byte lies beyond offset 2 in a file of 3, so the count is 1 and the position stops
    // at 3, not at 2 + 8.
    EXPECT_EQ(1u, file.Read(int64_t(2), buffer, 8));
    EXPECT_EQ(3, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(FileTest, LengthOfTheOpenFile)
{
    const std::string path = m_Folder / "length.bin";
    ASSERT_TRUE(WriteBytesToFile("0123456789", 10, path));
    File file;
    // -1 stands for "no length", which keeps an unopened file apart from an empty one, whose
    // length is 0.
    EXPECT_EQ(-1, file.GetLength());
    ASSERT_TRUE(file.Open(path, kFileModeRead, 0));
    char buffer[4];
    EXPECT_EQ(4u, file.Read(int64_t(3), buffer, 4));
    EXPECT_EQ(10, file.GetLength());
    // Asking does not move the stream.
    EXPECT_EQ(7, file.GetPosition());
    EXPECT_EQ(3u, file.Read(buffer, 4));
    EXPECT_EQ("789", std::string(buffer, 3));

    ASSERT_TRUE(WriteBytesToFile("", 0, m_Folder / "empty"));
    // The same object is opened again without a Close; Open lets go of the earlier file itself.
    ASSERT_TRUE(file.Open(m_Folder / "empty", kFileModeRead, 0));
    EXPECT_EQ(0, file.GetLength());
    // A folder opens for reading on this system but has no length.
    ASSERT_TRUE(file.Open(m_Folder.Path(), kFileModeRead, 0));
    EXPECT_EQ(-1, file.GetLength());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(-1, file.GetLength());
}

TEST_F(FileTest, AppendStartsAtTheEnd)
{
    const std::string path = m_Folder / "log.txt";
    ASSERT_TRUE(WriteBytesToFile("one\n", 4, path));
    File file;
    ASSERT_TRUE(file.Open(path, kFileModeAppend, 0));
    // The position is already 4 before anything is written, so it can be used as the current size
    // of the file.
    EXPECT_EQ(4, file.GetPosition());
    EXPECT_TRUE(file.Write("two\n", 4));
    EXPECT_TRUE(file.Close());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, path));
    EXPECT_EQ("one\ntwo\n", text);
}

TEST_F(FileTest, RelativePathsUseTheBaseFolder)
{
    SetBaseFolder(m_Folder.Path());
    ASSERT_TRUE(WriteBytesToFile("x", 1, "relative.txt"));
    EXPECT_TRUE(IsRegularFile(m_Folder / "relative.txt"));
    EXPECT_EQ(1, GetFileLength("relative.txt"));
}

TEST_F(FileTest, OperationsWithoutAnOpenFileReport)
{
    LogCapture capture;
    File file;
    char buffer[4];
    EXPECT_EQ(0u, file.Read(buffer, 4));
    EXPECT_EQ(0u, file.Read(int64_t(0), buffer, 4));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Write(int64_t(0), "x", 1));
    // Closing a file that was never opened succeeds and adds no message; the list below holds just
    // the two reads and two writes.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ((std::vector<std::string>{"Reading failed because the file was not opened",
                                        "Reading failed because the file was not opened",
                                        "Writing failed because the file was not opened",
                                        "Writing failed because the file was not opened"}),
              capture.Messages());
}

TEST_F(FileTest, OpenFailureIsReportedUnlessSilentAndKeepsThePath)
{
    const std::string missing = m_Folder / "missing/file.bin";
    LogCapture capture;
    File file;
    EXPECT_FALSE(file.Open(missing, kFileModeRead, 0));
    EXPECT_EQ(missing, file.GetPath());
    // The silent flag suppresses the message but not the failure, so the log holds a single entry
    // for the two attempts.
    EXPECT_FALSE(file.Open(missing, kFileModeRead, kFileOpenSilent));
    EXPECT_EQ(std::vector<std::string>{"Failed to open file at path: " + missing}, capture.Messages());
}

TEST_F(FileTest, RetryTriesFiveTimesOverAboutEightTenthsOfASecond)
{
    const std::string missing = m_Folder / "never.bin";
    LogCapture capture;
    File file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(missing, kFileModeRead, kFileOpenRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Five tries have four waits between them, which together make up the 0.8 seconds. The lower
    // bound proves that the waits happen; the upper one leaves room for a slow machine.
    EXPECT_GE(seconds, 0.79);
    EXPECT_LT(seconds, 2.0);
    // One message for the whole series: the tries that are followed by another must not log.
    EXPECT_EQ(std::vector<std::string>{"Failed to open file at path: " + missing}, capture.Messages());
}

TEST_F(FileTest, FailedSeekLeavesPositionUnknown)
{
    const std::string path = m_Folder / "seek.bin";
    ASSERT_TRUE(WriteBytesToFile("abc", 3, path));
    LogCapture capture;
    File file;
    ASSERT_TRUE(file.Open(path, kFileModeRead, 0));
    char buffer[2];
    // A negative offset makes the seek fail. The position becomes -1 because the place in the
    // stream is no longer known.
    EXPECT_EQ(0u, file.Read(int64_t(-5), buffer, 2));
    EXPECT_EQ(-1, file.GetPosition());
    // The file is open for reading only, yet the message is about seeking: the seek comes first
    // and its failure ends the call before any write.
    EXPECT_FALSE(file.Write(int64_t(-5), "x", 1));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ((std::vector<std::string>{"Seeking in file " + path, "Seeking in file " + path}), capture.Messages());
}

TEST_F(FileTest, AFullDiskIsReportedWhenTheDataReachesIt)
{
    // /dev/full takes writes into the stream's buffer and fails when they are flushed.
    LogCapture capture;
    File file;
    ASSERT_TRUE(file.Open("/dev/full", kFileModeWrite, 0));
    EXPECT_TRUE(file.Write("buffered", 8));
    // Close is where buffered data can still be lost, so its result has to be checked. The file
    // counts as closed even when it returns false.
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(std::vector<std::string>{"Closing file /dev/full"}, capture.Messages());

    capture.Clear();
    // The helper writes and closes in one call and must pass on a failure of the close as its own.
    EXPECT_FALSE(WriteBytesToFile("lost", 4, "/dev/full"));
    EXPECT_EQ(std::vector<std::string>{"Closing file /dev/full"}, capture.Messages());

    // A write larger than the stream's buffer fails at once.
    capture.Clear();
    const std::vector<char> big(1 << 20, 'x');
    EXPECT_FALSE(WriteBytesToFile(big.data(), big.size(), "/dev/full"));
    // Just the first message is compared, because closing the stream after the failed write may
    // log another.
    ASSERT_FALSE(capture.Messages().empty());
    EXPECT_EQ("Writing to file /dev/full", capture.Messages()[0]);
}

TEST_F(FileTest, WritingWhereAFolderStandsFails)
{
    LogCapture capture;
    EXPECT_FALSE(WriteBytesToFile("x", 1, m_Folder.Path()));
    EXPECT_EQ(std::vector<std::string>{"Failed to open file at path: " + m_Folder.Path()}, capture.Messages());
}

TEST_F(FileTest, WholeFileReadsRefuseWhatIsNotAFile)
{
    std::string text = "stale";
    // The output is emptied on failure too, so a caller cannot mistake old text for the contents
    // of the file.
    EXPECT_FALSE(ReadWholeFile(text, m_Folder / "missing"));
    EXPECT_EQ("", text);
    // A folder opens for reading on this system but has no contents to read.
    text = "stale";
    EXPECT_FALSE(ReadWholeFile(text, m_Folder.Path()));
    EXPECT_EQ("", text);
    // Unlike File::GetLength, this function gives 0 for a folder or a missing file, so 0 alone
    // does not prove that an empty file exists.
    EXPECT_EQ(0, GetFileLength(m_Folder.Path()));
    EXPECT_EQ(0, GetFileLength(m_Folder / "missing"));
    ASSERT_TRUE(WriteBytesToFile("", 0, m_Folder / "empty"));
    EXPECT_TRUE(ReadWholeFile(text, m_Folder / "empty"));
    EXPECT_EQ("", text);
}

// Counts the entries of /proc/self/fd. A descriptor that the listing itself holds while it runs
// appears in every count, so only differences between two counts mean anything.
size_t OpenDescriptorCount()
{
    std::set<std::string> descriptors;
    EXPECT_TRUE(ListDirectory("/proc/self/fd", descriptors));
    return descriptors.size();
}

TEST_F(FileTest, ReopeningClosesThePreviousFile)
{
    ASSERT_TRUE(WriteBytesToFile("first", 5, m_Folder / "a"));
    ASSERT_TRUE(WriteBytesToFile("second", 6, m_Folder / "b"));
    const size_t before = OpenDescriptorCount();
    File file;
    ASSERT_TRUE(file.Open(m_Folder / "a", kFileModeRead, 0));
    ASSERT_TRUE(file.Open(m_Folder / "b", kFileModeRead, 0));
    // Two opens but one more descriptor: had the first file stayed open, the count would be before
    // + 2.
    EXPECT_EQ(before + 1, OpenDescriptorCount());
    EXPECT_EQ(m_Folder / "b", file.GetPath());
    char buffer[6];
    EXPECT_EQ(6u, file.Read(buffer, 6));
    EXPECT_EQ("second", std::string(buffer, 6));
}
}
