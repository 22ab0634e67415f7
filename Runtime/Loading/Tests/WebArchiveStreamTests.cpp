/*
 * Feeds web archives to streams in pieces and checks what the stream shows while a worker decodes
 * them and after it has ended. Bytes enter through Feed, sometimes from a second thread; the
 * worker decodes them in the background, and the results reach the caller when a frame update or
 * WaitAndUpdate runs on the test's thread. Tests therefore poll with a deadline instead of
 * expecting results right after a call. Damaged archives must end in a definite error rather than
 * a wait. Live streams, pooled buffers and the shared dictionary are process-wide, so tests
 * compare counts with those taken before, or expect nothing left over.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/Testing/WebArchiveTesting.h"
#include "Runtime/Loading/WebArchiveStream.h"

using namespace WebArchiveTesting;

namespace
{
// A stream with the one reference its creator holds, released at the end of the scope.
struct StreamHandle
{
    // A CRC of 0 stands for no check: such a stream counts as done as soon as it is ready, as the
    // test with an expected CRC shows.
    StreamHandle(uint32_t crc = 0) : stream(new WebArchiveStream("", 0, crc)) { stream->Retain(); }
    ~StreamHandle()
    {
        if (stream)
            stream->Release();
    }
    // A copy would release the same single reference a second time.
    StreamHandle(const StreamHandle&) = delete;
    WebArchiveStream* operator->() const { return stream; }
    WebArchiveStream* stream;
};

uint32_t CrcOfFiles(const WebArchiveLayout& layout)
{
    // Calling crc32 with Z_NULL returns the starting value. The sum then runs over the contents of
    // the files in layout order, without names or headers, so another order of files gives another
    // result.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const WebArchiveFile& file : layout.files)
        crc = crc32(crc, file.bytes.data(), uInt(file.bytes.size()));
    return uint32_t(crc);
}

// Larger files than the file-stream tests, so that the download spans many buffers.
WebArchiveLayout FiveFiles(bool compressed)
{
    WebArchiveLayout layout;
    layout.compressed = compressed;
    // The sizes are 300000, 350000, 400000, 450000 and 500000 bytes, 2000000 in all.
    for (uint32_t i = 0; i < 5; ++i)
        layout.files.push_back({"CAB-part" + std::to_string(i), FileBytes(10 + i, 300000 + 50000 * i)});
    // Four levels over the five files: the first holds one file and the second two. With two
    // levels needed, the stream is ready once the first three files are in.
    layout.levelFileCounts = {1, 2, 1, 1};
    layout.levelsNeeded = 2;
    return layout;
}

// Runs frames until the condition holds; false after the deadline.
template <class Condition>
bool RunFramesUntil(Condition condition, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame. The short sleep leaves the worker time between updates.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        UpdateWebArchiveStreams();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace

class WebArchiveStreamProducerTest : public testing::TestWithParam<std::tuple<bool, uint32_t>>
{
};

TEST_P(WebArchiveStreamProducerTest, LevelsAndProgressGrowFrameByFrameAndOnlyCompleteFilesAreListed)
{
    const bool compressed = std::get<0>(GetParam());
    const WebArchiveLayout layout = FiveFiles(compressed);
    const std::vector<uint8_t> archive = Write(layout);
    // Taken before the stream exists. The comparison at the end therefore shows that a finished
    // stream has left the list although the handle still holds it.
    const int livesBefore = WebArchiveStream::CountLiveStreams();
    StreamHandle stream(CrcOfFiles(layout));
    std::atomic<int> mostOutstanding{0};
    std::atomic<bool> produced{false};
    // The producer feeds a piece only after a frame has looked at the last one, however busy the
    // machine, so the frames see the stream between arrivals.
    std::atomic<int> frames{0};
    std::thread producer([&] {
        std::mt19937 random(std::get<1>(GetParam()));
        std::uniform_int_distribution<size_t> piece(1, 90000);
        for (size_t position = 0; position < archive.size();)
        {
            // A piece is 1 to 90000 bytes, cut to what is left for the last one. Only the piece
            // that reaches the end of the archive carries the end flag.
            const size_t count = std::min(piece(random), archive.size() - position);
            stream->Feed(archive.data() + position, count, position + count == archive.size());
            position += count;
            // Loading and storing separately is enough because only this thread writes the value;
            // the test reads it after the join.
            mostOutstanding = std::max(mostOutstanding.load(), stream->GetOutstandingBuffers());
            // Read after Feed, so the wait ends with a frame counted after this point. The limit
            // of five seconds lets the thread finish even when no more frames come, as after the
            // last piece.
            const int seen = frames.load();
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (frames.load() == seen && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        produced = true;
    });
    int levels = 0;
    float progress = 0.0f;
    int framesWithPartialListing = 0;
    ASSERT_TRUE(RunFramesUntil([&] {
        EXPECT_GE(stream->GetLevelsComplete(), levels);
        levels = stream->GetLevelsComplete();
        // Progress is compared only once the header is parsed, and from then on it must not fall.
        if (stream->IsHeaderParsed())
        {
            const float now = stream->GetProgress();
            EXPECT_GE(now, progress);
            progress = now;
        }
        if (FileStream* files = stream->GetFileStream())
        {
            // A listed file must lie wholly within the bytes processed so far, so a reader can
            // never be given one whose end is still to come.
            const std::vector<FileEntry> entries = files->GetEntries();
            for (const FileEntry& entry : entries)
                EXPECT_LE(entry.end, files->GetProcessedBytes());
            // Adds 1 for a frame that sees some of the files but not all. The check after the loop
            // wants at least one, or the test would prove nothing about partial listings.
            framesWithPartialListing += !entries.empty() && entries.size() < layout.files.size();
        }
        EXPECT_LE(WebArchiveStream::CountPooledBuffers(), kMaxPooledWebStreamBuffers);
        // With a CRC it is done only once the check ran, whatever the levels say.
        if (stream->IsDone())
        {
            EXPECT_TRUE(stream->IsComplete());
        }
        // Counted after the checks, since the change of this number is what lets the producer send
        // its next piece.
        ++frames;
        // The level count was read at the start of the frame, so the loop may run once more after
        // the stream is done, until a frame has seen all four levels.
        return stream->IsDone() && levels == 4;
    }));
    producer.join();
    EXPECT_TRUE(produced);
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_GT(framesWithPartialListing, 0) << "files were listed while the rest was arriving";
    EXPECT_FLOAT_EQ(1.0f, stream->GetProgress());
    EXPECT_LE(mostOutstanding.load(), kMaxOutstandingWebStreamBuffers);
    const std::vector<FileEntry> entries = stream->GetFileStream()->GetEntries();
    ASSERT_EQ(layout.files.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_TRUE(ReadEntry(entries[i]) == layout.files[i].bytes) << layout.files[i].name;
    EXPECT_EQ(livesBefore, WebArchiveStream::CountLiveStreams()) << "a stream with every level leaves the list";
}

// Two kinds of archive with three seeds each give six runs, and each seed cuts the download at
// other places.
INSTANTIATE_TEST_SUITE_P(KindsAndSeeds, WebArchiveStreamProducerTest,
                         testing::Combine(testing::Bool(), testing::Values(1u, 2u, 3u)));

TEST(WebArchiveStreamTest, WithAnExpectedCrcItIsNotDoneBeforeTheCheckEvenWhenReady)
{
    const WebArchiveLayout layout = FiveFiles(false);
    const std::vector<uint8_t> archive = Write(layout);
    const ArchiveHeader header = ParseWritten(archive);
    StreamHandle checked(CrcOfFiles(layout));
    StreamHandle unchecked;
    // The first two levels and a full buffer more; the last bytes wait.
    const size_t part = header.headerSize + header.levels[1].second + kWebStreamBufferSize;
    for (WebArchiveStream* stream : {checked.stream, unchecked.stream})
        stream->Feed(archive.data(), part, false);
    // Both streams got the same bytes and both are ready, so the expected CRC is the one
    // difference behind the two answers below.
    ASSERT_TRUE(RunFramesUntil([&] { return checked->IsReady() && unchecked->IsReady(); }));
    EXPECT_TRUE(unchecked->IsDone());
    EXPECT_FALSE(checked->IsDone());
    checked->Feed(archive.data() + part, archive.size() - part, true);
    checked->WaitAndUpdate();
    EXPECT_TRUE(checked->IsComplete());
    EXPECT_TRUE(checked->IsDone());
    EXPECT_FALSE(checked->HasError()) << checked->GetError();
}

TEST(WebArchiveStreamTest, EndsOfDamagedDownloads)
{
    struct Case
    {
        const char* name;
        bool compressed;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* error;
    };
    const Case cases[] = {
        // All in by its first buffer: refused on its header's sizes before its decoder starts.
        {"a truncated LZMA archive", true,
         [](std::vector<uint8_t>& a) {
             // The header then declares 100000 payload bytes, and dropping 5000 from the end
             // leaves the 95000 that the message names.
             CutPayload(a, 100000);
             a.resize(a.size() - 5000);
         },
         "Invalid Orvun Web File (its header declares 100000 payload bytes; 95000 came)."},
        {"a truncated stored archive", false, [](std::vector<uint8_t>& a) { a.resize(a.size() - 5000); },
         "Bad file length."},
        {"bytes after the LZMA end", true, [](std::vector<uint8_t>& a) { a.insert(a.end(), 300, 1); },
         "Invalid Orvun Web File (Decompression Failure)."},
        {"a stored archive longer than its header says", false, [](std::vector<uint8_t>& a) { a.push_back(1); },
         "Bad file length."},
        // Blocks come as bytes do: a total near 4 GiB costs only its pointer table.
        {"a stored archive announcing 4 GiB", false, [](std::vector<uint8_t>& a) {
             const ArchiveHeader header = ParseWritten(a);
             // Sets the big-endian file size in the header to 0xffffffff, one byte short of 4 GiB,
             // while the archive itself stays small.
             for (size_t i = 0; i < 4; ++i)
                 a[header.headerSize - 8 + i] = 0xff;
         },
         "Bad file length."},
        {"no archive", false, [](std::vector<uint8_t>& a) { a[0] = '{'; }, "Invalid Orvun Web File (Can't parse header)."},
        {"nothing at all", false, [](std::vector<uint8_t>& a) { a.clear(); }, "Invalid Orvun Web File (Can't parse header)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> archive = Write(ThreeFiles(c.compressed));
        // Each case damages a freshly written archive, so no damage carries over to the next case.
        c.damage(archive);
        StreamHandle stream;
        LogCapture log;
        stream->Feed(archive.data(), archive.size(), true);
        stream->WaitAndUpdate();
        EXPECT_TRUE(stream->HasError());
        EXPECT_EQ(c.error, stream->GetError());
        // A failed stream counts as done, so code that waits for the end does not wait for ever.
        EXPECT_TRUE(stream->IsDone());
    }
}

TEST(WebArchiveStreamTest, FeedingAfterAnErrorStopsAtTheBufferLimit)
{
    StreamHandle stream;
    // Exactly one buffer long, so that it goes to the worker at once without the end of the
    // download being announced.
    const std::vector<uint8_t> junk(kWebStreamBufferSize, 'x');
    stream->Feed(junk.data(), junk.size(), false);
    ASSERT_TRUE(RunFramesUntil([&] { return stream->HasError(); }));
    // Far more than the limit: the producer gives up instead of waiting for ever.
    for (int i = 0; i < 30; ++i)
        stream->Feed(junk.data(), junk.size(), false);
    EXPECT_LE(stream->GetOutstandingBuffers(), kMaxOutstandingWebStreamBuffers);
    EXPECT_EQ("Invalid Orvun Web File (Can't parse header).", stream->GetError());
    // The header was never accepted, so none of the junk may have been counted as payload.
    EXPECT_EQ(0u, stream->GetPayloadBytesFed());
}

TEST(WebArchiveStreamTest, DestroyedMidDownloadItStopsItsWorkerAndLeavesTheList)
{
    const std::vector<uint8_t> archive = Write(FiveFiles(true));
    const int livesBefore = WebArchiveStream::CountLiveStreams();
    {
        StreamHandle stream;
        stream->Feed(archive.data(), archive.size() / 2, false);
        // Waits until payload bytes have reached the decoder, so that the handle's destructor
        // meets a worker in the middle of its work. Only half of the archive was fed, so the
        // stream cannot have finished by then.
        ASSERT_TRUE(RunFramesUntil([&] { return stream->GetFileStream() && stream->GetPayloadBytesFed() > 0; }));
        EXPECT_EQ(livesBefore + 1, WebArchiveStream::CountLiveStreams());
    }
    EXPECT_EQ(livesBefore, WebArchiveStream::CountLiveStreams());
    EXPECT_LE(WebArchiveStream::CountPooledBuffers(), kMaxPooledWebStreamBuffers);
    // A compressed archive is used because its decoder needs a dictionary; one left lent out here
    // would be missing for the next stream.
    EXPECT_FALSE(SharedDictionaryBuffer::IsLent()) << "the decoder gave its dictionary back";
}

TEST(WebArchiveStreamTest, LessThanOneBufferWaitsForTheEndOfTheDownload)
{
    WebArchiveLayout layout;
    layout.compressed = false;
    layout.files = {{"CAB-tiny", FileBytes(4, 300)}};
    const std::vector<uint8_t> archive = Write(layout);
    StreamHandle stream;
    stream->Feed(archive.data(), archive.size(), false);
    // Gives the worker time to take the bytes too early. Without the pause the check below could
    // pass merely because the worker had not run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    UpdateWebArchiveStreams();
    EXPECT_FALSE(stream->IsHeaderParsed());
    // An empty piece may carry the end flag alone, and that is what releases the bytes already
    // waiting.
    stream->Feed(nullptr, 0, true);
    stream->WaitAndUpdate();
    EXPECT_TRUE(stream->IsDone());
    ASSERT_EQ(1u, stream->GetFileStream()->GetEntries().size());
    EXPECT_TRUE(ReadEntry(stream->GetFileStream()->GetEntries()[0]) == layout.files[0].bytes);
}

TEST(WebArchiveStreamTest, AWorkerIsBusyOnlyWithBytesItCanDecodeAndOnceIdleOneUpdateFinishesTheStream)
{
    const std::vector<uint8_t> archive = Write(FiveFiles(true));
    StreamHandle stream;
    // This asks about all streams in the process, so it also relies on earlier tests having left
    // no busy worker behind.
    EXPECT_FALSE(WebArchiveStream::AnyWorkerBusy()) << "nothing fed";
    stream->Feed(archive.data(), 1000, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_FALSE(stream->IsWorkerBusy()) << "part of a buffer waits for the producer, not for the worker";
    EXPECT_FALSE(WebArchiveStream::AnyWorkerBusy());
    // The pointer moves on by the 1000 bytes already fed, and the end flag means that the last,
    // partly filled buffer is decoded too.
    stream->Feed(archive.data() + 1000, archive.size() - 1000, true);
    // What a headless frame does: wait until no worker is busy, then update once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (WebArchiveStream::AnyWorkerBusy())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Checked before any update: the worker alone completes the decoding, while the single update
    // that follows brings the done state and all four levels.
    EXPECT_TRUE(stream->IsComplete()) << "idle only once every byte was decoded";
    UpdateWebArchiveStreams();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(4, stream->GetLevelsComplete());
}

TEST(WebArchiveStreamTest, ProgressOfLevelsOutOfRangeAndOfALevelEndingAtThePayloadStart)
{
    WebArchiveLayout layout;
    layout.compressed = false;
    layout.files = {{"CAB-one", FileBytes(5, 200)}};
    layout.levelsNeeded = 0;
    std::vector<uint8_t> archive = Write(layout);
    const ArchiveHeader header = ParseWritten(archive);
    // The level's compressed end (0) and uncompressed end (beyond the payload, so it never
    // completes), then the file size: the payload is empty.
    const size_t level = header.headerSize - 16;
    // Big-endian again: the first four bytes make a compressed end of 0, the next four 0x00000080,
    // an uncompressed end of 128, which an empty payload cannot reach.
    for (size_t i = 0; i < 8; ++i)
        archive[level + i] = i == 7 ? 0x80 : 0;
    archive.resize(header.headerSize);
    // Writes the new file size with its high byte first: the shifts are 24, 16, 8 and 0. It has to
    // match the shortened archive, or the stream would report a bad length.
    for (size_t i = 0; i < 4; ++i)
        archive[header.headerSize - 8 + i] = uint8_t(header.headerSize >> (24 - 8 * i));
    StreamHandle stream;
    stream->Feed(archive.data(), archive.size(), true);
    stream->WaitAndUpdate();
    ASSERT_TRUE(stream->IsHeaderParsed()) << stream->GetError();
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(0u, stream->GetPayloadBytesFed());
    // The level waits for 0 compressed bytes, so there is no fraction to work out, and the answer
    // is 1 although the level itself never completes.
    EXPECT_EQ(1.0f, stream->GetProgressForLevel(0)) << "nothing to wait for";
    LogCapture log;
    EXPECT_EQ(0.0f, stream->GetProgressForLevel(1));
    EXPECT_EQ(0.0f, stream->GetProgressForLevel(-1));
    // Levels needed 0 asks for level -1.
    EXPECT_EQ(0.0f, stream->GetProgress());
    // One message each for level 1, just past the single level, for level -1, and for the -1 that
    // GetProgress asks for.
    EXPECT_EQ(3, log.Count("GetProgressForLevel level index is out of range"));
}

TEST(WebArchiveStreamTest, TwoStreamsDecodeAtOnceEachWithItsOwnDictionary)
{
    const WebArchiveLayout layout = FiveFiles(true);
    const std::vector<uint8_t> archive = Write(layout);
    StreamHandle first;
    StreamHandle second;
    // The first stream is fed from a second thread so that the two downloads overlap. The join
    // comes before the waits, so both streams have their end flag by then.
    std::thread producer([&] { first->Feed(archive.data(), archive.size(), true); });
    second->Feed(archive.data(), archive.size(), true);
    producer.join();
    first->WaitAndUpdate();
    second->WaitAndUpdate();
    for (WebArchiveStream* stream : {first.stream, second.stream})
    {
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
        const std::vector<FileEntry> entries = stream->GetFileStream()->GetEntries();
        ASSERT_EQ(layout.files.size(), entries.size());
        // The last file is compared because it comes out of the decoder after all the others, so a
        // dictionary disturbed at any earlier point would be likely to show in it.
        EXPECT_TRUE(ReadEntry(entries[4]) == layout.files[4].bytes);
    }
}

namespace
{
// The nice values of the process's threads, from /proc.
std::multiset<int> ThreadNiceValues()
{
    // A multiset, because several threads usually share a nice value and the test needs to know
    // how many have it.
    std::multiset<int> values;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return values;
    while (dirent* entry = readdir(tasks))
    {
        // Skips the entries for the directory itself and its parent; the other names are thread
        // IDs.
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command's closing parenthesis; the nice value is field 19.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        // Skips the parenthesis and the space after it, so the first word read is field 3, and the
        // loop counts on from there to 19.
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 19 && fields >> field; ++i)
            if (i == 19)
                values.insert(std::stoi(field));
    }
    closedir(tasks);
    return values;
}
}  // namespace

TEST(WebArchiveStreamTest, ALowPriorityWorkerRunsTenNiceStepsBelowTheProcess)
{
    // The system stops at 19: a process started nice already (a niced test run) ends there.
    const int low = std::min(getpriority(PRIO_PROCESS, 0) + 10, 19);
    // Taken before the stream exists, since other threads may already run at that value. If the
    // process itself is at 19, the new worker still adds one to the count.
    const std::multiset<int> before = ThreadNiceValues();
    StreamHandle stream;
    stream->SetThreadPriority(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The worker may reach its priority some time after the call returns, so the count is polled
    // until it changes. When the deadline passes first, the check below reports the failure.
    while (ThreadNiceValues().count(low) == before.count(low) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(before.count(low) + 1, ThreadNiceValues().count(low));
}
