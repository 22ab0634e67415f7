/*
 * Feeds SerializedFile with files built by hand and checks what it accepts, what it refuses and
 * what it logs. A test takes the raw description of a one-asset file, changes a field or a byte,
 * writes the result to disk and opens it, with a LogCapture to compare the messages. The tests
 * cover the header, the version and platform checks, the object table, cut metadata and random bit
 * flips, and then the reading of single objects. Two layouts matter throughout: from version 9 the
 * metadata follows the header, before that it follows the object data.
 */
#include <random>

#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Loading/Testing/RawSerializedFile.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/SerializedFile.h"

namespace
{
class SerializedFileTest : public LoadingTest
{
protected:
    // The bytes as a file on disk, opened directly with the given options.
    bool Open(const std::vector<UInt8>& bytes, int options = 0)
    {
        m_Path = PathOf("raw.assets");
        WriteBytes(m_Path, bytes);
        // A new reader each time, so nothing from an earlier open in the same test is carried
        // over.
        m_File.reset(new SerializedFile);
        return m_File->OpenFromFile(m_Path, nullptr, kFileCacheBlockSize, 2, options, 0);
    }
    // Uses the path set by Open, so it gives the expected text only after Open was called.
    std::string CorruptedMessage() const
    {
        return FormatString("Failed to read file '%s' because it is corrupted.", m_Path.c_str());
    }
    // A file with one TestAsset at path ID 1.
    static RawSerializedFile OneAssetFile(UInt32 version)
    {
        RawSerializedFile raw;
        raw.version = version;
        raw.data = TestAssetBytes(42, 0, 0);
        // From version 9 the stored start counts from the data section, before that from the start
        // of the file. So 0 and 20 name the same place, and both are read back as DataStart().
        const SInt32 start = version >= 9 ? 0 : 20;
        raw.entries.push_back(RawEntry{1, start, SInt32(raw.data.size()), TestAsset::kClassID, TestAsset::kClassID, 0});
        return raw;
    }

    std::string m_Path;
    std::unique_ptr<SerializedFile> m_File;
};

// The tests use it on the header: the metadata size is at offset 0, the file size at 4, the
// version at 8 and the data offset at 12.
void SetBigEndianWord(std::vector<UInt8>& bytes, size_t offset, UInt32 value)
{
    RawSerializedFile::PutBigEndian(bytes, offset, value);
}
}  // namespace

TEST_F(SerializedFileTest, ReadsHeaderMetadataAndObjectOfEveryVersion)
{
    for (UInt32 version : {9u, 8u})
    {
        SCOPED_TRACE(version);
        RawSerializedFile raw = OneAssetFile(version);
        RawExternal external;
        external.pathName = "sharedassets0.assets";
        external.type = 3;
        // Different values in the first and last word, so that a shifted or shortened GUID would
        // show.
        external.guid[0] = 0x11111111;
        external.guid[3] = 0x44444444;
        raw.externals.push_back(external);
        LogCapture log;
        ASSERT_TRUE(Open(raw.Build()));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(version, m_File->GetHeader().version);
        EXPECT_EQ("4.3.1f1", m_File->GetEngineVersion());
        EXPECT_EQ(9, m_File->GetTargetPlatform());
        ASSERT_EQ(1u, m_File->GetExternals().Size());
        EXPECT_EQ("sharedassets0.assets", m_File->GetExternals()[0].pathName);
        EXPECT_EQ(3, m_File->GetExternals()[0].type);
        EXPECT_EQ(0x44444444u, m_File->GetExternals()[0].guid[3]);
        EXPECT_EQ(SInt32(raw.DataStart()), m_File->FindEntry(1)->byteStart);
        EXPECT_EQ(TestAsset::kClassID, m_File->GetClassID(1));

        // Reads path ID 1 as instance ID 2, which the lookup below relies on.
        Object* object = m_File->ReadObject(1, 2, kCreateObjectDefault, true, nullptr);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(42, static_cast<TestAsset*>(object)->m_Value);
        EXPECT_TRUE(object->IsPersistent());
        EXPECT_EQ(object, Object::IDToPointer(2));
        // Frees instance ID 2 for the next version in the loop.
        DestroyObjectLocked(object);
    }
}

TEST_F(SerializedFileTest, RejectsDamagedHeadersWithTheCorruptedMessage)
{
    const std::vector<UInt8> good = OneAssetFile(9).Build();
    const std::vector<UInt8> old = OneAssetFile(8).Build();
    struct Case
    {
        const char* name;
        std::vector<UInt8> bytes;
    };
    std::vector<Case> cases;
    // One byte short of the 20-byte header.
    cases.push_back({"19 bytes", std::vector<UInt8>(good.begin(), good.begin() + 19)});
    cases.push_back({"metadata size all ones", good});
    SetBigEndianWord(cases.back().bytes, 0, 0xFFFFFFFF);
    cases.push_back({"version 1", good});
    SetBigEndianWord(cases.back().bytes, 8, 1);
    cases.push_back({"version 10", good});
    SetBigEndianWord(cases.back().bytes, 8, 10);
    cases.push_back({"file size beyond the source", good});
    SetBigEndianWord(cases.back().bytes, 4, UInt32(good.size() + 1));
    cases.push_back({"data offset beyond the file", good});
    SetBigEndianWord(cases.back().bytes, 12, UInt32(good.size() + 1));
    cases.push_back({"metadata beyond the file", good});
    // The size alone would fit, but the metadata starts behind the header and so would end 20
    // bytes past the file.
    SetBigEndianWord(cases.back().bytes, 0, UInt32(good.size()));
    cases.push_back({"metadata reaching into the object data", good});
    // DataStart() - 20 is the room between the header and the data; 4 more bytes reach into the
    // first object.
    SetBigEndianWord(cases.back().bytes, 0, UInt32(OneAssetFile(9).DataStart() - 20 + 4));
    cases.push_back({"byte order 2", good});
    // Byte 16 holds the byte order, where 0 and 1 are the known values; 1 is refused with a
    // message of its own in the next test.
    cases.back().bytes[16] = 2;
    cases.push_back({"version 8 without metadata", old});
    SetBigEndianWord(cases.back().bytes, 0, 0);
    cases.push_back({"version 8 metadata larger than the file", old});
    SetBigEndianWord(cases.back().bytes, 0, UInt32(old.size() + 1));
    // The header still states the full size, which is now one byte more than the file has.
    cases.push_back({"truncated file", std::vector<UInt8>(good.begin(), good.end() - 1)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Open(c.bytes));
        // Exactly one message: the damage is reported once and nothing else is logged.
        EXPECT_EQ(std::vector<std::string>{CorruptedMessage()}, log.Messages());
    }
}

TEST_F(SerializedFileTest, RejectsBigEndianFilesInsteadOfLeavingObjectsUnread)
{
    for (UInt32 version : {9u, 8u})
    {
        SCOPED_TRACE(version);
        RawSerializedFile raw = OneAssetFile(version);
        raw.endianness = 1;
        LogCapture log;
        EXPECT_FALSE(Open(raw.Build()));
        // The whole log is compared, so the message about corruption must not follow: the file is
        // sound but not readable here.
        EXPECT_EQ(std::vector<std::string>{FormatString(
                      "The file '%s' was written in big-endian byte order, which this platform cannot read.",
                      m_Path.c_str())},
                  log.Messages());
    }
}

TEST_F(SerializedFileTest, RejectsAnotherBuildTarget)
{
    RawSerializedFile raw = OneAssetFile(9);
    // The undamaged file names target platform 9. Here the reason is logged first and the general
    // message second.
    raw.targetPlatform = 8;
    LogCapture log;
    EXPECT_FALSE(Open(raw.Build()));
    const std::vector<std::string> expected = {
        "The file can not be loaded because it was created for another build target that is not compatible with this "
        "platform.\nPlease make sure to build asset bundles using the build target platform that it is used by.\n"
        "File's Build target is: 8\n",
        CorruptedMessage()};
    EXPECT_EQ(expected, log.Messages());
}

TEST_F(SerializedFileTest, ChecksTheEngineVersionOfFilesWithObjects)
{
    struct Case
    {
        const char* version;
        bool withObjects;
        int options;
        bool accepted;
    };
    // With a line break in the version, the part after it decides: "1" is accepted whatever stands
    // before, while "2" or nothing is refused even after the right version. Files without objects
    // and built-in resource files skip the check.
    const Case cases[] = {
        {"4.3.1f1", true, 0, true},          {"4.3.1f2", true, 0, false},
        {"", true, 0, false},                {"anything\n1", true, 0, true},
        {"4.3.1f1\n2", true, 0, false},      {"4.3.1f1\n", true, 0, false},
        {"5.0.0", false, 0, true},           {"5.0.0", true, kBuiltinResourceTransfer, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        RawSerializedFile raw = OneAssetFile(9);
        raw.engineVersion = c.version;
        if (!c.withObjects)
            raw.entries.clear();
        LogCapture log;
        EXPECT_EQ(c.accepted, Open(raw.Build(), c.options));
        if (c.accepted)
            EXPECT_TRUE(log.Messages().empty());
        else
            EXPECT_EQ((std::vector<std::string>{
                          FormatString("Invalid serialized file version. File: \"%s\". Expected version: 4.3.1f1. "
                                       "Actual version: %s.",
                                       m_Path.c_str(), c.version),
                          CorruptedMessage()}),
                      log.Messages());
    }
}

TEST_F(SerializedFileTest, OlderVersionsStoreFewerFields)
{
    // Version 6 has no version string, so a file with objects fails the check unless built in.
    RawSerializedFile six = OneAssetFile(6);
    {
        LogCapture log;
        EXPECT_FALSE(Open(six.Build()));
        EXPECT_TRUE(log.Contains("Actual version: ."));
    }
    // The same bytes open once the built-in option takes the version check away.
    EXPECT_TRUE(Open(six.Build(), kBuiltinResourceTransfer));
    // -2 is what the reader gives when the file stores no target platform.
    EXPECT_EQ(-2, m_File->GetTargetPlatform());

    // Version 7 has the string but no target platform.
    RawSerializedFile seven = OneAssetFile(7);
    seven.externals.push_back(RawExternal{"other.assets", 2, {1, 2, 3, 4}});
    ASSERT_TRUE(Open(seven.Build()));
    EXPECT_EQ(-2, m_File->GetTargetPlatform());
    EXPECT_EQ("other.assets", m_File->GetExternals()[0].pathName);
    EXPECT_EQ(4u, m_File->GetExternals()[0].guid[3]);

    // Version 5 externals have no leading string; below 5 only the path name.
    for (UInt32 version : {5u, 4u})
    {
        SCOPED_TRACE(version);
        RawSerializedFile raw = OneAssetFile(version);
        raw.externals.push_back(RawExternal{"a.assets", 7, {9, 9, 9, 9}});
        // A second external shows that the reader used up exactly the bytes of the first: a wrong
        // field count would spoil this path name.
        raw.externals.push_back(RawExternal{"b.assets", 0, {}});
        ASSERT_TRUE(Open(raw.Build(), kBuiltinResourceTransfer));
        ASSERT_EQ(2u, m_File->GetExternals().Size());
        EXPECT_EQ("b.assets", m_File->GetExternals()[1].pathName);
        // Version 5 stores the type, here 7; version 4 does not, so it stays 0.
        EXPECT_EQ(version == 5 ? 7 : 0, m_File->GetExternals()[0].type);
    }
}

TEST_F(SerializedFileTest, DecodesTableDetails)
{
    RawSerializedFile raw = OneAssetFile(9);
    raw.longPathIDs = 1;
    raw.entries[0].pathID = 5;
    // Class and type ID are stored as 1012 and must both come out as 1011.
    raw.entries[0].classID = 1012;
    raw.entries[0].typeID = 1012;
    // Only the flag is set; it leads to a warning and the file still opens.
    raw.typeTrees = 1;
    LogCapture log;
    ASSERT_TRUE(Open(raw.Build()));
    EXPECT_EQ(std::vector<std::string>{"Serialized file contains typetrees but the target can't use them. Will ignore "
                                       "typetrees."},
              log.Messages());
    const ObjectEntry* entry = m_File->FindEntry(5);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1011, entry->classID);
    EXPECT_EQ(1011, entry->typeID);
    EXPECT_EQ(5, m_File->GetHighestID());
}

TEST_F(SerializedFileTest, AcceptsADataOffsetAtTheFileEnd)
{
    RawSerializedFile raw;
    std::vector<UInt8> bytes = raw.Build();
    // An offset equal to the file size leaves an empty data section, which is valid without
    // objects; one byte more is refused in the damaged header test.
    SetBigEndianWord(bytes, 12, UInt32(bytes.size()));
    EXPECT_TRUE(Open(bytes));
    EXPECT_TRUE(m_File->GetObjects().empty());
}

TEST_F(SerializedFileTest, RejectsDamagedObjectTables)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*damage)(RawSerializedFile&);
    };
    const Case cases[] = {
        {"negative start", [](RawSerializedFile& r) { r.entries[0].byteStart = -4; }},
        {"negative size", [](RawSerializedFile& r) { r.entries[0].byteSize = -1; }},
        {"past the data end", [](RawSerializedFile& r) { r.entries[0].byteSize += 1; }},
        {"path ID 0", [](RawSerializedFile& r) { r.entries[0].pathID = 0; }},
        {"repeated path ID", [](RawSerializedFile& r) { r.entries.push_back(r.entries[0]); }},
        {"object inside the metadata of version 8", [](RawSerializedFile& r) {
             r.version = 8;
             // Moved from 20 to 24 with its size kept, the object ends 4 bytes later, inside the
             // metadata that version 8 puts after the data.
             r.entries[0].byteStart = 24;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RawSerializedFile raw = OneAssetFile(9);
        c.damage(raw);
        LogCapture log;
        EXPECT_FALSE(Open(raw.Build()));
        EXPECT_EQ(std::vector<std::string>{CorruptedMessage()}, log.Messages());
    }
}

// A zeroed object count leaves the table's bytes to be read as the externals: the metadata is
// then not used up as written, and the file is refused instead of opening with no objects.
TEST_F(SerializedFileTest, RejectsAZeroedObjectCount)
{
    for (size_t objects : {1u, 2u})
    {
        SCOPED_TRACE(objects);
        RawSerializedFile raw = OneAssetFile(9);
        if (objects == 2)
            raw.entries.push_back(RawEntry{2, 0, raw.entries[0].byteSize, TestAsset::kClassID, TestAsset::kClassID, 0});
        raw.externals.push_back(RawExternal{"library/orvun default resources", 0, {}});
        std::vector<UInt8> bytes = raw.Build();
        // After the header, the engine version, the target platform, the type tree and long-ID flags.
        const size_t count = 20 + raw.engineVersion.size() + 1 + 3 * sizeof(SInt32);
        // For the version "4.3.1f1" the offset is 20 + 7 + 1 + 12 = 40. The check proves that it
        // is the low byte of the count, so that clearing this single byte makes the count 0.
        ASSERT_EQ(UInt8(objects), bytes[count]);
        bytes[count] = 0;
        LogCapture log;
        EXPECT_FALSE(Open(bytes));
        EXPECT_EQ(std::vector<std::string>{CorruptedMessage()}, log.Messages());
    }
}

// Every cut of the metadata short of its end must be refused, never read past.
TEST_F(SerializedFileTest, RejectsMetadataCutAtAnyByte)
{
    // Version 9 has its metadata in front of the data; 8 and 5 have it at the end, with fewer
    // fields in 5.
    for (UInt32 version : {9u, 8u, 5u})
    {
        RawSerializedFile raw = OneAssetFile(version);
        raw.externals.push_back(RawExternal{"some/other/file.assets", 1, {1, 2, 3, 4}});
        const std::vector<UInt8> metadata = raw.Metadata();
        // The last external's path and the trailing string may be cut anywhere (a string reads to
        // the end of the block); no cut before them may be accepted.
        const size_t lastStrings = raw.externals.back().pathName.size() + 1 + (version >= 5 ? 9 : 0);
        // The last path has 22 characters, so 22 + 1 + 9 = 32 bytes at the end are left out of the
        // cuts. The sum on the left avoids an unsigned subtraction that could wrap.
        for (size_t length = 0; length + lastStrings < metadata.size(); ++length)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " metadata cut to " << length);
            std::vector<UInt8> bytes = raw.Build();
            // In the older layout one byte for the byte order stands between the data and the
            // metadata, and the stored size counts it, hence the + 1 here and in the next line.
            const size_t start = version >= 9 ? 20 : raw.DataStart() + raw.data.size() + 1;
            const UInt32 size = UInt32(version >= 9 ? length : length + 1);
            if (version >= 9)
                SetBigEndianWord(bytes, 0, size);
            else
            {
                // Here the metadata ends the file, so the file itself is cut. The file size is
                // corrected too, or the header check would refuse the file before its metadata was
                // read.
                bytes.resize(start + length);
                SetBigEndianWord(bytes, 0, size);
                SetBigEndianWord(bytes, 4, UInt32(bytes.size()));
            }
            LogCapture log;
            // The built-in option switches the version check off, so a refusal has to come from
            // reading the metadata.
            EXPECT_FALSE(Open(bytes, kBuiltinResourceTransfer));
            EXPECT_TRUE(log.Contains(CorruptedMessage()));
        }
    }
}

// Random damage to a real file: opening and reading either works or fails with a report.
TEST_F(SerializedFileTest, SurvivesBitFlips)
{
    TestAsset* a = MakeAsset(PathOf("flip.assets"), 1, 7);
    TestAsset* b = MakeAsset(PathOf("flip.assets"), 2, 12);
    // Gives the file a reference between its two objects, so that the flips can hit one as well.
    a->m_Refs = {PPtr<Object>(b->GetInstanceID())};
    dynamic_array<UInt8> written;
    ASSERT_TRUE(WriteToMemory(PathOf("flip.assets"), {a, b}, written));
    const std::vector<UInt8> original(written.begin(), written.end());
    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 random(1234);
    int opened = 0;
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<UInt8> bytes = original;
        // One to four flips; two may hit the same bit and cancel each other.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] ^= static_cast<UInt8>(1u << (random() % 8));
        LogCapture log;
        if (!Open(bytes))
        {
            // A refused file must say why; failing in silence counts as an error.
            EXPECT_FALSE(log.Messages().empty()) << "round " << round;
            continue;
        }
        ++opened;
        for (const ObjectEntry& entry : m_File->GetObjects())
            if (Object* object = m_File->ReadObject(entry.pathID, 0, kCreateObjectDefault, false, nullptr))
                DestroyObjectLocked(object);
    }
    // If no damaged file opened, the reading of objects above would never have been tried.
    EXPECT_GT(opened, 0);
}

TEST_F(SerializedFileTest, MarkDestroyedKeepsTheTableSorted)
{
    RawSerializedFile raw = OneAssetFile(9);
    raw.entries[0].pathID = 4;
    ASSERT_TRUE(Open(raw.Build()));
    EXPECT_TRUE(m_File->MarkDestroyed(4));
    EXPECT_FALSE(m_File->IsAvailable(4));
    // 2 and 9 are not in the table, so the answer is false, yet both are entered as destroyed, one
    // before and one after the existing 4.
    EXPECT_FALSE(m_File->MarkDestroyed(2));
    EXPECT_FALSE(m_File->MarkDestroyed(9));
    EXPECT_FALSE(m_File->IsAvailable(2));
    EXPECT_TRUE(m_File->IsDirty());
    std::vector<SInt32> order;
    for (const ObjectEntry& entry : m_File->GetObjects())
        order.push_back(entry.pathID);
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ((std::vector<SInt32>{2, 4, 9}), order);
    std::vector<SInt32> available;
    m_File->GetAllObjectIDs(available);
    // Destroyed entries stay in the table but are no longer listed, and reading one gives null.
    EXPECT_TRUE(available.empty());
    EXPECT_EQ(nullptr, m_File->ReadObject(4, 0, kCreateObjectDefault, true, nullptr));
}

// The report names the object's file and path ID, or a damaged file would go unnamed.
TEST_F(SerializedFileTest, ReportsObjectsThatReadFewerBytesThanStored)
{
    RawSerializedFile raw = OneAssetFile(9);
    // The data and the entry's size grow by the same 4 bytes, so the file opens normally and only
    // the object reads less than is stored.
    raw.data.resize(raw.data.size() + 4, 0);
    raw.entries[0].byteSize += 4;
    ASSERT_TRUE(Open(raw.Build()));
    LogCapture log;
    Object* object = m_File->ReadObject(1, 0, kCreateObjectDefault, true, nullptr);
    // A mismatch is reported but the object is still returned.
    ASSERT_NE(nullptr, object);
    const int stored = raw.entries[0].byteSize;
    EXPECT_EQ(std::vector<std::string>{FormatString(
                  "Mismatched serialization in the builtin class 'TestAsset'. (Read %d bytes but expected %d bytes)\n"
                  "(the object with path ID 1 in '%s')",
                  stored - 4, stored, m_Path.c_str())},
              log.Messages());
    DestroyObjectLocked(object);
}

TEST_F(SerializedFileTest, ReportsClassesThatCannotBeMade)
{
    RawSerializedFile raw = OneAssetFile(9);
    // No class is registered under this ID. The file still opens, and the failure shows only when
    // the object is read.
    raw.entries[0].classID = 200;
    ASSERT_TRUE(Open(raw.Build()));
    LogCapture log;
    EXPECT_EQ(nullptr, m_File->ReadObject(1, 0, kCreateObjectDefault, true, nullptr));
    EXPECT_EQ(std::vector<std::string>{"Could not produce class with ID 200"}, log.Messages());
}

TEST_F(SerializedFileTest, MarksObjectsOfBuiltinResourceFiles)
{
    ASSERT_TRUE(Open(OneAssetFile(9).Build(), kBuiltinResourceTransfer));
    Object* object = m_File->ReadObject(1, 0, kCreateObjectDefault, true, nullptr);
    ASSERT_NE(nullptr, object);
    // The hide flags come from the option the file was opened with, not from the stored object.
    EXPECT_EQ(0xF, object->GetHideFlags());
    DestroyObjectLocked(object);
}
