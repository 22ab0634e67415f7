/*
 * Copies objects with CopySerialized and writes them to memory and back, then compares values and
 * logged messages. DynamicRecord adds what a fixed record cannot show: its stored fields depend on
 * the instance, and its traits let a test choose the class and count finished copies. A copy goes
 * through when class and layout match; otherwise it is reported and the destination stays as it
 * was.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "SerializeTestSupport.h"

namespace
{
TEST(CopySerializedTest, DestinationEndsWithTheSourceValues)
{
    LogCapture capture;
    SerializeTestRecord source = MakeSampleRecord(70);
    SerializeTestRecord destination = MakeSampleRecord(1);
    // The old array must be replaced as a whole, not just overwritten at the front.
    destination.m_Ints.assign(1000, 5);
    destination.m_SInt32 = 1;
    CopySerialized(source, destination);
    EXPECT_TRUE(destination == source);
    EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
}

// A record whose stored fields vary per instance, like a script component's.
struct DynamicRecord
{
    DECLARE_SERIALIZE(DynamicRecord)
    int m_ClassID = 1;
    int m_FieldCount = 1;
    SInt32 m_Fields[3] = {};
    // Not part of Transfer, so a copy cannot carry it over from the source; DidCopy alone changes
    // it.
    int m_CopiedCount = 0;
};
// Visits the first m_FieldCount fields under the names m_A, m_B and m_C. The count must stay
// within 0 to 3, the size of m_Fields.
template <class TransferFunction>
void DynamicRecord::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < m_FieldCount; ++i)
        transfer.Transfer(m_Fields[i], i == 0 ? "m_A" : i == 1 ? "m_B" : "m_C");
}
}

// A specialization has to be declared in a namespace that encloses its template, so the unnamed
// namespace is closed here and opened again below.
template <>
struct ObjectSerializeTraits<DynamicRecord>
{
    template <class TransferFunction>
    static void Transfer(DynamicRecord& object, TransferFunction& transfer)
    {
        transfer.Transfer(object, "Base");
    }
    static SInt32 GetClassSize(const DynamicRecord&) { return sizeof(DynamicRecord); }
    static bool IsSameClass(const DynamicRecord& a, const DynamicRecord& b) { return a.m_ClassID == b.m_ClassID; }
    // Marks the layout as differing between instances, so that two objects of the same class can
    // still fail to match.
    static bool HasInstanceSpecificLayout(const DynamicRecord&) { return true; }
    static void DidCopy(DynamicRecord& object) { object.m_CopiedCount++; }
};

namespace
{
TEST(CopySerializedTest, MismatchedClassesOrLayoutsLeaveTheDestinationUntouched)
{
    struct Case
    {
        const char* name;
        int sourceClass;
        int sourceFields;
    };
    // Each case breaks one condition: the first has another class with the destination's two
    // fields, the second the same class with three fields.
    const Case cases[] = {{"other class", 2, 2}, {"other field list", 1, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        DynamicRecord source;
        source.m_ClassID = c.sourceClass;
        source.m_FieldCount = c.sourceFields;
        source.m_Fields[0] = 11;
        DynamicRecord destination;
        destination.m_FieldCount = 2;
        destination.m_Fields[0] = 5;
        CopySerialized(source, destination);
        EXPECT_EQ(std::vector<std::string>{"Source and Destination Types do not match"}, capture.Messages());
        EXPECT_EQ(5, destination.m_Fields[0]);
        // A rejected copy must not be announced either.
        EXPECT_EQ(0, destination.m_CopiedCount);
    }
}

TEST(CopySerializedTest, EqualInstanceLayoutsCopyAndAnnounceIt)
{
    LogCapture capture;
    DynamicRecord source;
    source.m_FieldCount = 2;
    source.m_Fields[0] = 11;
    source.m_Fields[1] = 12;
    DynamicRecord destination;
    destination.m_FieldCount = 2;
    CopySerialized(source, destination);
    EXPECT_EQ(11, destination.m_Fields[0]);
    EXPECT_EQ(12, destination.m_Fields[1]);
    EXPECT_EQ(1, destination.m_CopiedCount);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(ObjectMemoryTest, ReadingLessThanTheWholeArrayIsNotAnError)
{
    SerializeTestRecord record = MakeSampleRecord(10);
    dynamic_array<UInt8> data;
    WriteObjectToMemory(record, data, kNoTransferOptions);
    // Reading less than the whole array is fine.
    data.push_back(0);
    data.push_back(0);
    data.push_back(0);
    data.push_back(0);
    SerializeTestRecord read;
    LogCapture capture;
    // The four added bytes lie behind the record and stay unread, and the call still succeeds
    // without a message.
    EXPECT_TRUE(ReadObjectFromMemory(read, data, kNoTransferOptions));
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_TRUE(read == record);
}

TEST(ObjectMemoryTest, WritingEmptiesTheArrayFirst)
{
    SerializeTestRecord record = MakeSampleRecord(0);
    // Starts with 5000 filler bytes, so that any left in front of or behind the record would make
    // the result differ from the fresh array.
    dynamic_array<UInt8> data(5000, 0xCC);
    WriteObjectToMemory(record, data, kNoTransferOptions);
    dynamic_array<UInt8> fresh;
    WriteObjectToMemory(record, fresh, kNoTransferOptions);
    ASSERT_EQ(fresh.size(), data.size());
    EXPECT_EQ(0, memcmp(fresh.data(), data.data(), data.size()));
}
}
