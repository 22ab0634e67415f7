#include <gtest/gtest.h>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/FileCacherRead.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/StreamReadCursor.h"
#include "Runtime/Core/Serialize/StreamWriteCursor.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "SerializeTestSupport.h"

namespace
{
dynamic_array<UInt8> Counting(size_t size)
{
    dynamic_array<UInt8> data;
    for (size_t i = 0; i < size; ++i)
        data.push_back(static_cast<UInt8>(i));
    return data;
}

TEST(StreamReadCursorTest, ValueAcrossABlockEdgeReadsFromBothBlocks)
{
    const dynamic_array<UInt8> data = Counting(512);
    MemoryCacheReader reader(data);
    StreamReadCursor cursor;
    cursor.Init(reader, 0, data.size());
    cursor.Skip(254);
    UInt32 value = 0;
    cursor.Read(value);
    EXPECT_EQ(0x0100FFFEu, value);
    EXPECT_EQ(258u, cursor.GetPosition());
    EXPECT_EQ(258u, cursor.Complete());
    EXPECT_EQ(0, reader.GetLockCount());
}

TEST(StreamReadCursorTest, ReadOnePastTheWindowIsReportedOnceAndYieldsZeros)
{
    const dynamic_array<UInt8> data = Counting(600);
    MemoryCacheReader reader(data);
    LogCapture capture;
    StreamReadCursor cursor;
    cursor.Init(reader, 8, 4);
    UInt32 inside = 0;
    cursor.Read(inside);
    EXPECT_EQ(0x0B0A0908u, inside);
    UInt8 past = 0xFF;
    cursor.Read(past);
    EXPECT_EQ(0, past);
    EXPECT_EQ(12u, cursor.GetPosition());
    // A later read that would cross into the next block also yields zeros, without a new report.
    cursor.Skip(200);
    UInt64 crossing = 1;
    cursor.Read(crossing);
    EXPECT_EQ(0u, crossing);
    EXPECT_TRUE(cursor.HasFailed());
    EXPECT_EQ(std::vector<std::string>{CorruptedMessage("MemoryStream", 13, ">", 12)}, capture.Messages());
}

TEST(StreamReadCursorTest, ReadBeforeTheWindowStartIsReported)
{
    const dynamic_array<UInt8> data = Counting(600);
    MemoryCacheReader reader(data);
    LogCapture capture;
    StreamReadCursor cursor;
    cursor.Init(reader, 300, 10);
    // A skip by a wrapped negative distance lands before the window start.
    cursor.Skip(static_cast<size_t>(-20));
    EXPECT_EQ(std::vector<std::string>{CorruptedMessage("MemoryStream", 280, "<", 300)}, capture.Messages());
    EXPECT_TRUE(cursor.HasFailed());
}

// A count is held against the nearer of the window's end and the source's end, whichever the
// window claims; reaching exactly that end is still inside.
TEST(StreamReadCursorTest, CountsAreBoundedByTheWindowAndTheSource)
{
    struct Case
    {
        size_t start, size;
        SInt32 count;
        bool fits;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {500, 100, 100, true, {}},
        {500, 100, 101, false,
         {CorruptedMessage("MemoryStream", 601, ">", 600), CorruptedMessage("MemoryStream", 601, ">", 600)}},
        {500, 200, 100, true, {}},
        {500, 200, 101, false, {CorruptedMessage("MemoryStream", 601, ">", 600)}},
        {500, 200, 150, false, {CorruptedMessage("MemoryStream", 650, ">", 600)}},
        {100, 50, 50, true, {}},
        {100, 50, 51, false, {CorruptedMessage("MemoryStream", 151, ">", 150)}},
        {100, 50, -1, false, {CorruptedMessage("MemoryStream", 100 + 0xFFFFFFFFull, ">", 600),
                              CorruptedMessage("MemoryStream", 100 + 0xFFFFFFFFull, ">", 150)}},
    };
    const dynamic_array<UInt8> data = Counting(600);
    for (const Case& c : cases)
    {
        MemoryCacheReader reader(data);
        LogCapture capture;
        StreamReadCursor cursor;
        cursor.Init(reader, c.start, c.size);
        EXPECT_EQ(c.fits, cursor.CheckCount(c.count, 1)) << c.start << "+" << c.size << " count " << c.count;
        EXPECT_EQ(c.messages, capture.Messages()) << c.start << "+" << c.size << " count " << c.count;
        EXPECT_EQ(!c.fits, cursor.HasFailed());
    }
}

TEST(StreamReadCursorTest, LaterBlocksAreNotClippedToTheWindow)
{
    const dynamic_array<UInt8> data = Counting(600);
    MemoryCacheReader reader(data);
    LogCapture capture;
    StreamReadCursor cursor;
    cursor.Init(reader, 0, 300);
    cursor.Skip(298);
    UInt32 beyond = 0;
    cursor.Read(beyond);
    EXPECT_EQ(0x2D2C2B2Au, beyond);
    EXPECT_TRUE(capture.Entries().empty());
    // Only the closing check sees that the walk went past the window.
    EXPECT_EQ(302u, cursor.Complete());
    EXPECT_EQ(std::vector<std::string>{CorruptedMessage("MemoryStream", 302, ">", 300)}, capture.Messages());
}

TEST(StreamReadCursorTest, ReadDirectOfAFileRunBypassesTheCache)
{
    std::vector<UInt8> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<UInt8>(i * 13);
    TempFile file(bytes.data(), bytes.size());
    FileCacherRead reader(file.Path(), 64, 2);
    StreamReadCursor cursor;
    cursor.Init(reader, 0, bytes.size());
    cursor.Skip(10);
    std::vector<UInt8> out(4000);
    cursor.ReadDirect(out.data(), out.size());
    EXPECT_EQ(0, memcmp(out.data(), bytes.data() + 10, out.size()));
    EXPECT_EQ(4010u, cursor.GetPosition());
    EXPECT_LE(reader.GetCachedBlockCount(), 2u);
    UInt16 next = 0;
    cursor.Read(next);
    EXPECT_EQ(bytes[4010] | bytes[4011] << 8, next);
}

TEST(StreamWriteCursorTest, WriteEndingAtTheBlockEndMovesToTheNextBlock)
{
    dynamic_array<UInt8> data;
    MemoryCacheWriter writer(data);
    StreamWriteCursor cursor;
    cursor.Init(writer);
    std::vector<UInt8> head(252, 1);
    cursor.WriteDirect(head.data(), head.size());
    EXPECT_EQ(256u, data.size());
    cursor.Write(SInt32(-1));
    EXPECT_EQ(512u, data.size());
    EXPECT_EQ(256u, cursor.GetPosition());
    cursor.Write(UInt8(9));
    EXPECT_TRUE(cursor.Complete());
    ASSERT_EQ(257u, data.size());
    EXPECT_EQ(0xFF, data[255]);
    EXPECT_EQ(9, data[256]);
}

TEST(StreamWriteCursorTest, AlignPadsToFourWithZeros)
{
    struct Case
    {
        int bytes;
        size_t alignedLength;
    };
    for (Case c : {Case{5, 8}, Case{8, 8}, Case{0, 0}, Case{255, 256}, Case{257, 260}})
    {
        SCOPED_TRACE(c.bytes);
        dynamic_array<UInt8> data;
        MemoryCacheWriter writer(data);
        StreamWriteCursor cursor;
        cursor.Init(writer);
        for (int i = 0; i < c.bytes; ++i)
            cursor.Write(UInt8(0xAA));
        cursor.Align();
        EXPECT_EQ(c.alignedLength, cursor.GetPosition());
        cursor.Complete();
        ASSERT_EQ(c.alignedLength, data.size());
        for (size_t i = c.bytes; i < c.alignedLength; ++i)
            EXPECT_EQ(0, data[i]);
    }
}

// Writes a few words, then runs a read visitor over them.
class BinaryReadFixture : public ::testing::Test
{
protected:
    template <class T>
    void Put(const T& value)
    {
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Data.push_back(bytes[i]);
    }
    BinaryReadTransfer& StartReading(int options = kNoTransferOptions)
    {
        m_Transfer = std::make_unique<BinaryReadTransfer>(options);
        m_Transfer->GetCursor().Init(m_Reader, 0, m_Data.size());
        return *m_Transfer;
    }

    dynamic_array<UInt8> m_Data;
    MemoryCacheReader m_Reader{m_Data};
    std::unique_ptr<BinaryReadTransfer> m_Transfer;
    LogCapture m_Capture;
};

TEST_F(BinaryReadFixture, EmptyTypelessDataReadsNothingAndDoesNotAlign)
{
    Put(SInt32(0));
    Put(UInt8(7));
    BinaryReadTransfer& transfer = StartReading();
    UInt32 count = 99;
    transfer.TransferTypeless(&count, "m_Data");
    EXPECT_EQ(0u, count);
    transfer.TransferTypelessData(count, nullptr);
    UInt8 next = 0;
    transfer.Transfer(next, "m_Next");
    EXPECT_EQ(7, next);
}

TEST_F(BinaryReadFixture, TypelessDataAlignsAndANullDestinationSkips)
{
    Put(SInt32(3));
    Put(UInt32(0x00CCBBAA));
    Put(SInt32(42));
    BinaryReadTransfer& transfer = StartReading();
    UInt32 count = 0;
    transfer.TransferTypeless(&count, "m_Data");
    transfer.TransferTypelessData(count, nullptr);
    SInt32 next = 0;
    transfer.Transfer(next, "m_Next");
    EXPECT_EQ(42, next);
}

TEST_F(BinaryReadFixture, AnyNonZeroByteReadsAsTrue)
{
    Put(UInt8(0));
    Put(UInt8(1));
    Put(UInt8(0x80));
    BinaryReadTransfer& transfer = StartReading();
    bool values[3] = {true, false, false};
    for (bool& value : values)
        transfer.Transfer(value, "m_Flag");
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]);
}

struct ArrayCountCase
{
    const char* name;
    SInt32 count;
    size_t messageEnd;
};

TEST_F(BinaryReadFixture, AbsurdArrayCountsFailBeforeAnythingIsAllocated)
{
    const ArrayCountCase cases[] = {
        {"count far beyond the data", 0x7FFFFFFF, 4 + size_t(0x7FFFFFFF) * 4},
        {"negative count", -1, 4 + size_t(0xFFFFFFFFu) * 4},
        {"one element more than remains", 3, 4 + 3 * 4},
    };
    for (const ArrayCountCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Data.clear();
        Put(c.count);
        Put(SInt32(5));
        Put(SInt32(6));
        m_Capture.Clear();
        BinaryReadTransfer& transfer = StartReading();
        std::vector<SInt32> values = {1, 2, 3};
        transfer.Transfer(values, "m_Values");
        EXPECT_TRUE(values.empty());
        EXPECT_TRUE(transfer.GetCursor().HasFailed());
        // The data ends where the window ends, so both checks report.
        const std::string message = CorruptedMessage("MemoryStream", c.messageEnd, ">", 12);
        EXPECT_EQ(std::vector<std::string>({message, message}), m_Capture.Messages());
        SInt32 after = 1;
        transfer.Transfer(after, "m_After");
        transfer.Transfer(after, "m_After");
        transfer.Transfer(after, "m_After");
        EXPECT_EQ(0, after);
    }
}

// A string's characters replace what it held, whether they lie inside one block, end on its last
// byte, cross into the next or are none at all; the field after it is read from its aligned place.
TEST_F(BinaryReadFixture, StringsReadTheirCharactersWhereverTheyLie)
{
    struct Case
    {
        size_t lead;
        std::string text;
    };
    const Case cases[] = {{0, "inside the first block"}, {228, "ends on the block's last"},
                          {236, "reaches into the next block"}, {252, ""}, {100, std::string(300, 'x')}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lead);
        m_Data.clear();
        for (size_t i = 0; i < c.lead; ++i)
            m_Data.push_back(UInt8(i));
        Put(SInt32(c.text.size()));
        for (char character : c.text)
            m_Data.push_back(UInt8(character));
        while (m_Data.size() % 4)
            m_Data.push_back(0);
        Put(SInt32(0x5EED));
        BinaryReadTransfer& transfer = StartReading();
        std::vector<UInt8> lead(c.lead);
        if (c.lead)
            transfer.ReadDirect(lead.data(), lead.size());
        std::string text = "held before the read";
        transfer.Transfer(text, "m_Text");
        SInt32 after = 0;
        transfer.Transfer(after, "m_After");
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(0x5EED, after);
        EXPECT_EQ(m_Data.size(), transfer.GetCursor().Complete());
        EXPECT_TRUE(m_Capture.Messages().empty());
    }
}

TEST_F(BinaryReadFixture, AbsurdStringAndTypelessCountsFailToo)
{
    Put(SInt32(1000));
    Put(SInt32(0));
    BinaryReadTransfer& transfer = StartReading();
    std::string name = "kept?";
    transfer.Transfer(name, "m_Name");
    EXPECT_TRUE(name.empty());
    const std::string message = CorruptedMessage("MemoryStream", 1004, ">", 8);
    EXPECT_EQ(std::vector<std::string>({message, message}), m_Capture.Messages());

    m_Data.clear();
    Put(SInt32(-5));
    m_Capture.Clear();
    BinaryReadTransfer& typeless = StartReading();
    UInt32 count = 77;
    typeless.TransferTypeless(&count, "m_Data");
    EXPECT_EQ(0u, count);
    EXPECT_EQ(2u, m_Capture.Messages().size());
}

TEST_F(BinaryReadFixture, ArrayOfRecordsCountIsBoundedByTheSmallestStoredElement)
{
    // Five strings need at least twenty bytes; only sixteen follow.
    Put(SInt32(5));
    for (int i = 0; i < 4; ++i)
        Put(SInt32(0));
    BinaryReadTransfer& transfer = StartReading();
    std::vector<std::string> names;
    transfer.Transfer(names, "m_Names");
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(CorruptedMessage("MemoryStream", 24, ">", 20), m_Capture.Messages().at(0));
}

void InstanceToLocal(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    fileID = 1;
    pathID = instanceID * 10;
}
SInt32 LocalToInstance(SInt32 fileID, SInt32 pathID)
{
    return fileID == 1 ? pathID / 10 : 0;
}

TEST(ReferenceTransferTest, InMemoryReferenceIsTheInstanceIdThenZero)
{
    dynamic_array<UInt8> data;
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(writer);
    TestObjectRef ref{-1234};
    transfer.Transfer(ref, "m_Ref");
    transfer.GetCursor().Complete();
    ASSERT_EQ(8u, data.size());
    SInt32 words[2];
    memcpy(words, data.data(), 8);
    EXPECT_EQ(-1234, words[0]);
    EXPECT_EQ(0, words[1]);
}

TEST(ReferenceTransferTest, SerializedFileReferencesGoThroughTheInstalledConversion)
{
    SetLocalIdentifierConversion(InstanceToLocal, LocalToInstance);
    dynamic_array<UInt8> data;
    {
        MemoryCacheWriter writer(data);
        BinaryWriteTransfer transfer(kSerializedFileTransfer);
        transfer.GetCursor().Init(writer);
        TestObjectRef ref{42};
        transfer.Transfer(ref, "m_Ref");
        transfer.GetCursor().Complete();
    }
    SInt32 words[2];
    memcpy(words, data.data(), 8);
    EXPECT_EQ(1, words[0]);
    EXPECT_EQ(420, words[1]);

    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(kSerializedFileTransfer);
    transfer.GetCursor().Init(reader, 0, data.size());
    TestObjectRef read;
    transfer.Transfer(read, "m_Ref");
    EXPECT_EQ(42, read.GetInstanceID());

    // Without a persistent manager every reference maps to zeros.
    SetLocalIdentifierConversion(nullptr, nullptr);
    SInt32 fileID = 5, pathID = 5;
    InstanceIdToLocalIdentifier(42, fileID, pathID);
    EXPECT_EQ(0, fileID);
    EXPECT_EQ(0, pathID);
    EXPECT_EQ(0, LocalIdentifierToInstanceId(1, 420));
}
}
