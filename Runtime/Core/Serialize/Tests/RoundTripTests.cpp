#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/FileCacherRead.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "SerializeTestSupport.h"

namespace
{
// Reads a record through the cursor over [0, size) of any source; returns the position reached.
size_t ReadRecord(CacheReaderBase& source, size_t size, SerializeTestRecord& record)
{
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(source, 0, size);
    transfer.Transfer(record, "Base");
    return transfer.GetCursor().Complete();
}

struct SourceCase
{
    const char* name;
    // Makes the source over the written bytes; the file or block table lives in keep.
    std::unique_ptr<CacheReaderBase> (*make)(const dynamic_array<UInt8>& data, std::shared_ptr<void>& keep);
};

const SourceCase kSources[] = {
    {"memory array", [](const dynamic_array<UInt8>& data, std::shared_ptr<void>&) -> std::unique_ptr<CacheReaderBase> {
         return std::make_unique<MemoryCacheReader>(data);
     }},
    {"memory blocks of 256", [](const dynamic_array<UInt8>& data, std::shared_ptr<void>& keep) -> std::unique_ptr<CacheReaderBase> {
         auto table = std::make_shared<BlockTable>(data, 256);
         keep = table;
         return std::make_unique<MemoryCacherReadBlocks>(table->Table(), data.size(), 256);
     }},
    {"memory blocks of 102400", [](const dynamic_array<UInt8>& data, std::shared_ptr<void>& keep) -> std::unique_ptr<CacheReaderBase> {
         auto table = std::make_shared<BlockTable>(data, 102400);
         keep = table;
         return std::make_unique<MemoryCacherReadBlocks>(table->Table(), data.size(), 102400);
     }},
    {"file, 64-byte blocks, 2 cached", [](const dynamic_array<UInt8>& data, std::shared_ptr<void>& keep) -> std::unique_ptr<CacheReaderBase> {
         auto file = std::make_shared<TempFile>(data.data(), data.size());
         keep = file;
         return std::make_unique<FileCacherRead>(file->Path(), 64, 2);
     }},
    {"file, 7168-byte blocks", [](const dynamic_array<UInt8>& data, std::shared_ptr<void>& keep) -> std::unique_ptr<CacheReaderBase> {
         auto file = std::make_shared<TempFile>(data.data(), data.size());
         keep = file;
         return std::make_unique<FileCacherRead>(file->Path(), 7168, 4);
     }},
};

TEST(SerializeRoundTripTest, EveryFieldReadsBackEqualThroughEverySource)
{
    LogCapture capture;
    // Name lengths 0..259 move every later field across every offset of a 256-byte block.
    for (size_t nameLength = 0; nameLength < 260; ++nameLength)
    {
        const SerializeTestRecord written = MakeSampleRecord(nameLength);
        dynamic_array<UInt8> data;
        SerializeTestRecord source = written;
        WriteObjectToMemory(source, data, kNoTransferOptions);
        for (const SourceCase& c : kSources)
        {
            SCOPED_TRACE(std::string(c.name) + ", name length " + std::to_string(nameLength));
            std::shared_ptr<void> keep;
            std::unique_ptr<CacheReaderBase> reader = c.make(data, keep);
            SerializeTestRecord read;
            EXPECT_EQ(data.size(), ReadRecord(*reader, data.size(), read));
            ASSERT_TRUE(read == written);
        }
    }
    EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
}

TEST(SerializeRoundTripTest, RecordInsideALargerFileReadsThroughItsWindow)
{
    const SerializeTestRecord written = MakeSampleRecord(33);
    SerializeTestRecord source = written;
    dynamic_array<UInt8> data;
    WriteObjectToMemory(source, data, kNoTransferOptions);
    // Objects of a file start 4-aligned, with other objects' bytes before and after them.
    std::vector<UInt8> file(1000 + data.size() + 5000, 0x66);
    memset(file.data(), 0x77, 1000);
    memcpy(file.data() + 1000, data.data(), data.size());
    TempFile onDisk(file.data(), file.size());
    FileCacherRead reader(onDisk.Path(), 7168, 2);
    LogCapture capture;
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 1000, data.size());
    SerializeTestRecord read;
    transfer.Transfer(read, "Base");
    EXPECT_EQ(1000 + data.size(), transfer.GetCursor().Complete());
    EXPECT_TRUE(read == written);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(SerializeRoundTripTest, DefaultRecordWithEmptyArraysRoundTrips)
{
    SerializeTestRecord empty;
    dynamic_array<UInt8> data;
    WriteObjectToMemory(empty, data, kNoTransferOptions);
    // 48 bytes of values, 4 of name, 12 of position, 4 counts, 8 of reference, 4 count, 4 byte count, tail.
    EXPECT_EQ(48u + 4 + 12 + 4 * 4 + 8 + 4 + 4 + 4, data.size());
    SerializeTestRecord read = MakeSampleRecord(9);
    EXPECT_TRUE(ReadObjectFromMemory(read, data, kNoTransferOptions));
    EXPECT_TRUE(read == empty);
}

TEST(SerializeRoundTripTest, WrittenLengthIsAMultipleOfFourAndCapacityIsTrimmed)
{
    SerializeTestRecord record = MakeSampleRecord(5);
    dynamic_array<UInt8> data;
    WriteObjectToMemory(record, data, kNoTransferOptions);
    EXPECT_EQ(0u, data.size() % 4);
    EXPECT_EQ(data.size(), data.capacity());
}

TEST(SerializeRoundTripTest, StoredPrefixFollowsTheLayoutRules)
{
    SerializeTestRecord record = MakeSampleRecord(3);
    dynamic_array<UInt8> data;
    WriteObjectToMemory(record, data, kNoTransferOptions);
    // bool, UInt8, char, one byte of padding; SInt8, SInt16, UInt16, three bytes of padding.
    const UInt8 expected[] = {1, 0xAB, 'q', 0, 0xF9, 0xC7, 0xCF, 0x31, 0xD4, 0, 0, 0};
    ASSERT_LE(sizeof(expected), data.size());
    EXPECT_EQ(0, memcmp(expected, data.data(), sizeof(expected)));
    // The name: SInt32 length, its bytes with no terminator, padding to 4.
    const size_t nameAt = 12 + 4 + 4 + 8 + 8 + 4 + 8;
    SInt32 length;
    memcpy(&length, data.data() + nameAt, 4);
    EXPECT_EQ(3, length);
    EXPECT_EQ(0, memcmp("abc\0", data.data() + nameAt + 4, 4));
}

TEST(SerializeRoundTripTest, ReadingPastTheEndReportsCorruptionOnceAndKeepsWhatWasRead)
{
    SerializeTestRecord record = MakeSampleRecord(4);
    dynamic_array<UInt8> data;
    WriteObjectToMemory(record, data, kNoTransferOptions);
    const size_t cut = 48;
    dynamic_array<UInt8> truncated;
    truncated.assign(data.data(), data.data() + cut);

    LogCapture capture;
    SerializeTestRecord read;
    EXPECT_FALSE(ReadObjectFromMemory(read, truncated, kNoTransferOptions));
    // The name's length at 48 is the first read outside the data: past the source and past the window.
    ASSERT_EQ(2u, capture.Messages().size());
    EXPECT_EQ(CorruptedMessage("MemoryStream", cut + 4, ">", cut), capture.Messages()[0]);
    EXPECT_EQ(capture.Messages()[0], capture.Messages()[1]);
    EXPECT_EQ(record.m_Double, read.m_Double);
    EXPECT_EQ(record.m_SInt64, read.m_SInt64);
    EXPECT_TRUE(read.m_Name.empty());
    EXPECT_TRUE(read.m_Ints.empty());
    EXPECT_TRUE(read.m_Bytes.empty());
}

TEST(SerializeRoundTripTest, DamagedArrayCountFailsTheReadWithoutAllocatingOrFillingLaterFields)
{
    SerializeTestRecord record = MakeSampleRecord(3);
    dynamic_array<UInt8> data;
    WriteObjectToMemory(record, data, kNoTransferOptions);
    // The name ("abc" padded to 4) ends at 56 and the position's three floats at 68: m_Ints' count.
    const size_t countAt = 68;
    SInt32 count;
    memcpy(&count, data.data() + countAt, 4);
    ASSERT_EQ(100, count);
    count = 0x40000000;
    memcpy(data.data() + countAt, &count, 4);

    LogCapture capture;
    SerializeTestRecord read;
    read.m_Texture.m_InstanceID = 5;
    EXPECT_FALSE(ReadObjectFromMemory(read, data, kNoTransferOptions));
    const std::string message = CorruptedMessage("MemoryStream", countAt + 4 + size_t(0x40000000) * 4, ">", data.size());
    EXPECT_EQ(std::vector<std::string>({message, message}), capture.Messages());
    EXPECT_EQ(record.m_Name, read.m_Name);
    EXPECT_TRUE(read.m_Position == record.m_Position);
    EXPECT_EQ(0u, read.m_Ints.capacity());
    // Every field after the damaged count reads as zeros, not as the bytes that followed it.
    EXPECT_TRUE(read.m_Floats.empty());
    EXPECT_TRUE(read.m_Names.empty());
    EXPECT_TRUE(read.m_Points.empty());
    EXPECT_EQ(0, read.m_Texture.GetInstanceID());
    EXPECT_TRUE(read.m_Textures.empty());
    EXPECT_TRUE(read.m_Bytes.empty());
    EXPECT_EQ(0, read.m_Tail);
}
}
