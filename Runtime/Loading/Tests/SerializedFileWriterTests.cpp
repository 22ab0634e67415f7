/*
 * Stores small sets of objects with the serialized file writer and checks the result by reading
 * them back, by comparing bytes, or by matching the exact messages of refused writes. The round
 * trip builds its objects, writes them, unloads them and loads them again by instance ID, so those
 * IDs are the link between what was stored and what returns. The same objects also go to disk and
 * to memory, and both outputs must hold equal bytes. Where a path is read and then written again,
 * the file has to be closed in between, because the writer refuses an open one.
 */
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/SerializedFileWriter.h"

namespace
{
class SerializedFileWriterTest : public LoadingTest, public testing::WithParamInterface<UInt32>
{
protected:
    // Two files: "shared" holds a texture-like asset; "level" holds assets and a component that
    // refer to each other and to the shared one, and a manager.
    void BuildScene()
    {
        m_Shared = PathOf("shared.assets");
        m_Level = PathOf("level.assets");
        TestAsset* shared = MakeAsset(m_Shared, 3, 30);
        TestAsset* first = MakeAsset(m_Level, 1, 11);
        TestAsset* second = MakeAsset(m_Level, 2, 24);
        TestComponent* component = Make<TestComponent>(m_Level, 7);
        TestManager* manager = Make<TestManager>(m_Level, 9);
        // The references cover several forms the writer has to store: one to another object of the
        // same file (path ID 1 to 2), one into the other file, a null one, and one from an object
        // to itself.
        first->m_Other = PPtr<Object>(second->GetInstanceID());
        first->m_Refs = {PPtr<Object>(shared->GetInstanceID()), PPtr<Object>(0), PPtr<Object>(first->GetInstanceID())};
        second->m_Other = PPtr<Object>(shared->GetInstanceID());
        component->m_GameObject = PPtr<Object>(first->GetInstanceID());
        component->m_Position = -2.5f;
        component->m_Enabled = 0;
        manager->m_Setting = 77;
        m_SharedObjects = {shared};
        // Listed with path IDs 9, 7, 2, 1, the reverse of the order used for the rewrite in the
        // round-trip test; equal bytes there show that the order of the list does not reach the
        // file.
        m_LevelObjects = {manager, component, second, first};
    }

    std::string m_Shared;
    std::string m_Level;
    std::vector<Object*> m_SharedObjects;
    std::vector<Object*> m_LevelObjects;
};
}  // namespace

TEST_P(SerializedFileWriterTest, WrittenFilesReadBackEqualAndRewriteToTheSameBytes)
{
    const UInt32 version = GetParam();
    BuildScene();
    ASSERT_TRUE(WriteToDisk(m_Shared, m_SharedObjects, version));
    ASSERT_TRUE(WriteToDisk(m_Level, m_LevelObjects, version));
    const std::vector<UInt8> firstBytes = ReadBytes(m_Level);

    // Keep the expected fields, then drop every object: what comes back is read from the files.
    std::vector<int> ids;
    // The IDs keep the order of m_LevelObjects, so ids[0] is the manager and ids[3] the first
    // asset. The pointers themselves cannot be used once the objects are unloaded.
    for (Object* object : m_LevelObjects)
        ids.push_back(object->GetInstanceID());
    TestAsset expectedFirst(kMemBaseObject);
    expectedFirst.CopyFieldsFrom(*static_cast<TestAsset*>(m_LevelObjects[3]));
    const int sharedID = m_SharedObjects[0]->GetInstanceID();
    UnloadAllObjects();

    LogCapture log;
    TestManager* manager = dynamic_cast<TestManager*>(ReadObjectByInstanceId(ids[0]));
    TestComponent* component = dynamic_cast<TestComponent*>(ReadObjectByInstanceId(ids[1]));
    TestAsset* second = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(ids[2]));
    TestAsset* first = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(ids[3]));
    ASSERT_TRUE(manager && component && second && first);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(77, manager->m_Setting);
    EXPECT_EQ(first->GetInstanceID(), component->m_GameObject.GetInstanceID());
    EXPECT_EQ(0, component->m_Enabled);
    EXPECT_EQ(-2.5f, component->m_Position);
    EXPECT_TRUE(first->SameFields(expectedFirst));
    EXPECT_EQ(sharedID, second->m_Other.GetInstanceID());
    TestAsset* shared = dynamic_cast<TestAsset*>(ReadObjectByInstanceId(sharedID));
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(30, shared->m_Value);

    // The level file lists the shared file as its only external reference.
    SerializedFile* level = Manager().OpenFileByName(m_Level);
    ASSERT_NE(nullptr, level);
    // Two references lead to the shared file, one from the first asset and one from the second,
    // yet they have to share a single entry.
    ASSERT_EQ(1u, level->GetExternals().Size());
    EXPECT_EQ(m_Shared, level->GetExternals()[0].pathName);
    for (const ObjectEntry& entry : level->GetObjects())
        EXPECT_EQ(0, entry.byteStart % 4) << "path ID " << entry.pathID;

    // The rewrite needs the path closed; the pointer to the open file must not be used after this.
    Manager().CloseFile(m_Level);
    dynamic_array<UInt8> secondBytes;
    ASSERT_TRUE(WriteToMemory(m_Level, {first, second, component, manager}, secondBytes, version));
    EXPECT_EQ(firstBytes, std::vector<UInt8>(secondBytes.begin(), secondBytes.end()));
}

// Both versions the writer accepts run through the whole round trip; version 7 is refused in a
// test below.
INSTANTIATE_TEST_SUITE_P(Versions, SerializedFileWriterTest, testing::Values(9u, 8u));

TEST_F(LoadingTest, WriterPinsItsFormat)
{
    const std::string path = PathOf("pinned.assets");
    TestAsset* asset = MakeAsset(path, 1, 3);
    TestManager* manager = Make<TestManager>(path, 2);
    manager->m_Setting = -1;
    dynamic_array<UInt8> bytes;
    ASSERT_TRUE(WriteToMemory(path, {asset, manager}, bytes));
    // Header: metadata size, file size, version 9, data offset (4-aligned after the metadata).
    const std::vector<UInt8> header(bytes.begin(), bytes.begin() + 20);
    // The fields are big-endian. 20 header bytes and 69 of metadata end at 89, which rounds up to
    // the data offset 92; the remaining 148 - 92 = 56 bytes are the data of the two objects.
    const std::vector<UInt8> expectedHeader = {0, 0, 0, 69, 0, 0, 0, 148, 0, 0, 0, 9, 0, 0, 0, 92, 0, 0, 0, 0};
    EXPECT_EQ(expectedHeader, header);
    // Eight bytes for seven characters: the terminating zero is compared too.
    EXPECT_EQ(0, memcmp(bytes.data() + 20, "4.3.1f1", 8));
    // The whole file, pinned so that a change of the stored form cannot pass unnoticed.
    EXPECT_EQ(2820282186u, MurmurHash2A(bytes.data(), bytes.size(), 0)) << "update only with a format change";
}

TEST_F(LoadingTest, WriterRefusesWhatItCannotStore)
{
    const std::string path = PathOf("refused.assets");
    TestAsset* stray = MakeAsset(PathOf("elsewhere.assets"), 1, 1);
    // Created with instance ID 0 and no path, so the object gets an ID that belongs to no file.
    TestAsset* runtime = static_cast<TestAsset*>(
        CreateObjectFromClassId(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TestAsset* asset = MakeAsset(path, 1, 2);
    struct Case
    {
        const char* name;
        std::vector<Object*> objects;
        UInt32 version;
        std::string message;
    };
    const Case cases[] = {
        {"object of another file", {asset, stray}, 9,
         FormatString("Cannot write object %d to '%s': its instance ID has no path ID in that file.",
                      stray->GetInstanceID(), path.c_str())},
        {"runtime object", {runtime}, 9,
         FormatString("Cannot write object %d to '%s': its instance ID has no path ID in that file.",
                      runtime->GetInstanceID(), path.c_str())},
        {"object twice", {asset, asset}, 9,
         FormatString("Cannot write '%s': object %d is listed twice.", path.c_str(), asset->GetInstanceID())},
        {"version 7", {asset}, 7,
         FormatString("Cannot write '%s' in format version 7: only versions 8 and 9 are written.", path.c_str())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        dynamic_array<UInt8> bytes;
        EXPECT_FALSE(WriteToMemory(path, c.objects, bytes, c.version));
        // Comparing the whole vector also rules out a second message. The check after it makes
        // sure that a refused write does not leave the path open.
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
        EXPECT_FALSE(Manager().IsFileOpen(path));
    }
}

TEST_F(LoadingTest, WriterRefusesAFileThatIsOpenForReading)
{
    const std::string path = PathOf("open.assets");
    TestAsset* asset = MakeAsset(path, 1, 2);
    ASSERT_TRUE(WriteToDisk(path, {asset}));
    // The same write succeeded just before, so the open file is the one thing that can make the
    // next one fail.
    ASSERT_NE(nullptr, Manager().OpenFileByName(path));
    LogCapture log;
    EXPECT_FALSE(WriteToDisk(path, {asset}));
    EXPECT_EQ(std::vector<std::string>{FormatString(
                  "Cannot write the serialized file '%s' while it is open for reading; close it first.", path.c_str())},
              log.Messages());
}

TEST_F(LoadingTest, FileSinkReportsAPathItCannotWrite)
{
    const std::string path = PathOf("missing-folder/file.assets");
    TestAsset* asset = MakeAsset(path, 1, 2);
    LogCapture log;
    EXPECT_FALSE(WriteToDisk(path, {asset}));
    // One failure gives two messages, one about opening the path and one about the write as a
    // whole. The second names the path twice because the file's name and its destination are the
    // same here.
    EXPECT_TRUE(log.Contains("Failed to open file at path: " + path));
    EXPECT_TRUE(log.Contains(FormatString("Failed to write the serialized file '%s' to '%s'.", path.c_str(),
                                          path.c_str())));
}

TEST_F(LoadingTest, FileSinkWritesAcrossManyBlocks)
{
    const std::string path = PathOf("large.assets");
    std::vector<Object*> objects;
    for (int i = 1; i <= 300; ++i)
    {
        TestAsset* asset = MakeAsset(path, i, i);
        // The arrays are 51 to 350 long, 60150 values in all, so the objects differ in size and do
        // not line up with the blocks in a regular pattern.
        asset->m_Values.assign(50 + i, i);
        objects.push_back(asset);
    }
    ASSERT_TRUE(WriteToDisk(path, objects));
    dynamic_array<UInt8> inMemory;
    Manager().CloseFile(path);
    ASSERT_TRUE(WriteToMemory(path, objects, inMemory));
    // Without this size check the comparison below could pass on a file too small to cross a block
    // border.
    EXPECT_GT(inMemory.size(), 10 * kFileCacheBlockSize);
    EXPECT_EQ(std::vector<UInt8>(inMemory.begin(), inMemory.end()), ReadBytes(path));
}
