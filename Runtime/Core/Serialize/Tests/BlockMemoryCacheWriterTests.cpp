/*
 * Writes byte patterns through StreamWriteCursor into a BlockMemoryCacheWriter and reads them back
 * through a MemoryCacherReadBlocks over the same blocks. One writer serves all rounds, so a round
 * also shows that nothing of the previous one remains.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/StreamWriteCursor.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
std::vector<UInt8> Pattern(size_t size, int seed)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UInt8>(i * 7 + seed);
    return bytes;
}

std::vector<UInt8> ReadBack(const BlockMemoryCacheWriter& writer)
{
    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetLength(), BlockMemoryCacheWriter::kBlockSize);
    std::vector<UInt8> bytes(writer.GetLength());
    if (!bytes.empty())
        reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

// An empty input still runs Init and Complete, which is what sets the length back to 0. The
// assertion leaves this helper only, not the calling test.
void Write(BlockMemoryCacheWriter& writer, const std::vector<UInt8>& bytes)
{
    StreamWriteCursor cursor;
    cursor.Init(writer);
    if (!bytes.empty())
        cursor.WriteDirect(bytes.data(), bytes.size());
    ASSERT_TRUE(cursor.Complete());
}

TEST(BlockMemoryCacheWriterTest, WritesAcrossBlocksAndIsReusedFromTheStart)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ("MemoryStream", writer.GetPathName());
    EXPECT_EQ(256u, writer.GetCacheSize());
    struct Case
    {
        size_t size;
        size_t blocks;
    };
    // Longer, then shorter: surplus blocks are freed, exactly size / 256 + 1 kept.
    const Case cases[] = {{1000, 4}, {3000, 12}, {256, 2}, {10, 1}, {0, 1}};
    int seed = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        // A new seed each round changes the byte at every position, so leftovers from the round
        // before would show up.
        const std::vector<UInt8> bytes = Pattern(c.size, seed++);
        Write(writer, bytes);
        EXPECT_EQ(c.size, writer.GetLength());
        // 256 bytes fill block 0 exactly, and the cursor then moves on to block 1, which gives two
        // blocks. Writing nothing still keeps the one locked by Init.
        EXPECT_EQ(c.blocks, writer.GetBlockCount());
        EXPECT_EQ(bytes, ReadBack(writer));
        EXPECT_EQ(0, writer.GetLockCount());
    }
}

TEST(BlockMemoryCacheWriterTest, HasNoSingleMemoryRange)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    LogCapture capture;
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    EXPECT_EQ((std::vector<std::string>{"GetAddressOfMemory called on CacheWriterBase which does not support it"}),
              capture.Messages());
}
}  // namespace
