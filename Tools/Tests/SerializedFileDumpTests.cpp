/*
 * Checks the text dump of serialized files in two ways: by calling DumpSerializedFile in this
 * process, and by running the dump program and reading its exit status and output. Files come
 * either from live objects written to disk and then unloaded, or from raw bytes where a test needs
 * contents that the classes would not write. The two ways know different classes: the fixtures
 * register test classes, the program does not, and several tests rest on that difference. Full
 * dumps are compared as whole strings, so a change to the layout of a class or the format of a
 * line shows up here.
 */
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Loading/Testing/RawSerializedFile.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ToolPrograms.h"

namespace
{
class SerializedFileDumpTest : public LoadingTest
{
protected:
    // Two files: the level refers to an asset of the shared file.
    void WriteFiles()
    {
        m_Shared = PathOf("shared.assets");
        m_Level = PathOf("level.assets");
        TestAsset* shared = MakeAsset(m_Shared, 1, 8);
        TestAsset* asset = MakeAsset(m_Level, 1, 3);
        TestManager* manager = Make<TestManager>(m_Level, 2);
        manager->m_Setting = -6;
        asset->m_Other = PPtr<Object>(manager->GetInstanceID());
        asset->m_Refs = {PPtr<Object>(shared->GetInstanceID()), PPtr<Object>(0)};
        asset->m_Name = "say \"hi\"";
        ASSERT_TRUE(WriteToDisk(m_Shared, {shared}));
        ASSERT_TRUE(WriteToDisk(m_Level, {asset, manager}));
        UnloadAllObjects();
    }

    std::string m_Shared;
    std::string m_Level;
};

// The engine's own scene classes beside the test classes.
class SceneFileDumpTest : public SerializedFileDumpTest
{
protected:
    // The interned names are set up before the base fixture and destroyed after it, so they
    // outlast whatever the base creates. The registry must exist before BuildMessageHandlers fills
    // in the handlers.
    void SetUp() override
    {
        InternedNames::StaticInitialize();
        SerializedFileDumpTest::SetUp();
        InitializeMessageRegistry();
        BuildMessageHandlers();
    }
    void TearDown() override
    {
        SerializedFileDumpTest::TearDown();
        InternedNames::StaticDestroy();
    }
    void RegisterClasses() override
    {
        // The base call keeps the test classes registered too; a later test writes a TestAsset
        // beside scene objects.
        SerializedFileDumpTest::RegisterClasses();
        ClassRegistry::RegisterClassCallbacks(Orvun::GameObject::kClassID, ClassRegistrationOf<Orvun::GameObject>(),
                                              &Orvun::GameObject::InitializeClass, nullptr,
                                              &Orvun::GameObject::CleanupClass);
        ClassRegistry::RegisterClassCallbacks(Transform::kClassID, ClassRegistrationOf<Transform>(), nullptr, nullptr,
                                              nullptr);
    }
};
}  // namespace

TEST_F(SerializedFileDumpTest, PrintsTheTablesAndEveryField)
{
    WriteFiles();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), m_Level, text));
    // The metadata holds the shared file's path, which lies in the temporary folder: the sizes
    // follow its length. The data starts 4-aligned after the 20-byte header and the metadata.
    const int metadata = 91 + static_cast<int>(m_Shared.size());
    // With a path of 30 characters the metadata is 121 bytes and ends at 141, so the data starts
    // at 144.
    const int data = (20 + metadata + 3) & ~3;
    // The first object's 68 bytes are 4 for m_Value, 8 for m_Other, 4 + 2 * 8 for m_Refs, 4 + 8
    // for the name, 4 for m_Scale, 4 for the padded flag and 4 + 3 * 4 for m_Values. The second
    // adds 4, so the file ends at data + 72. File ID 0 means the file itself, so external files
    // count from 1.
    const std::string expected = FormatString(
        "Serialized file '%s'\n"
        "Format version 9, metadata %d bytes, file %d bytes, data at %d, little-endian\n"
        "Engine version \"4.3.1f1\", target platform 9\n"
        "Objects: 2\n"
        "  path ID 1: TestAsset (class 230, type 230), 68 bytes at %d\n"
        "  path ID 2: TestManager (class 232, type 232), 4 bytes at %d\n"
        "External references: 1\n"
        "  file ID 1: \"%s\" (type 0, GUID 00000000000000000000000000000000)\n"
        "\n"
        "Object path ID 1: TestAsset\n"
        "  m_Value (int) = 3\n"
        "  m_Other (PPtr<Object>)\n"
        "    m_FileID (int) = 0\n"
        "    m_PathID (int) = 2\n"
        "  m_Refs (vector) size 2\n"
        "    [0] (PPtr<Object>)\n"
        "      m_FileID (int) = 1\n"
        "      m_PathID (int) = 1\n"
        "    [1] (PPtr<Object>)\n"
        "      m_FileID (int) = 0\n"
        "      m_PathID (int) = 0\n"
        "  m_Name (string) = \"say \\\"hi\\\"\"\n"
        "  m_Scale (float) = 1.5\n"
        "  m_Flag (bool) = true\n"
        "  m_Values (vector) size 3\n"
        "    30 31 32\n"
        "\n"
        "Object path ID 2: TestManager\n"
        "  m_Setting (int) = -6\n",
        m_Level.c_str(), metadata, data + 72, data, data, data + 68, m_Shared.c_str());
    EXPECT_EQ(expected, text);
}

TEST_F(SerializedFileDumpTest, ReportsObjectsWhoseBytesDoNotMatchTheirClass)
{
    RawSerializedFile raw;
    raw.data = TestAssetBytes(5, 0, 0);
    // With its arrays and name empty, a TestAsset takes 32 bytes. Four more are added and the
    // entry claims all 36, so reading ends early with 4 bytes over.
    raw.data.resize(raw.data.size() + 4, 0);
    raw.entries.push_back(RawEntry{1, 0, SInt32(raw.data.size()), TestAsset::kClassID, TestAsset::kClassID, 0});
    const std::string path = PathOf("long.assets");
    WriteBytes(path, raw.Build());
    std::string text;
    LogCapture log;
    // The dump returns false yet still fills the text, which names the place where reading
    // stopped.
    EXPECT_FALSE(DumpSerializedFile(Manager(), path, text));
    EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class 'TestAsset'. (Read 32 bytes but expected "
                             "36 bytes)"));
    EXPECT_NE(std::string::npos, text.find("  error at byte 32 of 36: 4 stored bytes are left over after the last "
                                           "field\n"));
}

// The program registers the engine's classes only: objects of two classes the engine does not
// have, in a file naming another.
TEST_F(SerializedFileDumpTest, ProgramPrintsWrittenFiles)
{
    // Neither 240 nor 242 is a class the program knows. It lists such objects by number and size
    // and still exits with 0, because an unknown class alone is no failure.
    constexpr UInt16 kUnknownClass = 240;
    RawSerializedFile raw;
    raw.data = TestAssetBytes(5, 0, 0);
    raw.entries.push_back(RawEntry{1, 0, SInt32(raw.data.size()), kUnknownClass, kUnknownClass, 0});
    raw.data.resize(raw.data.size() + 4, 0);
    // An entry's offset counts from the start of the data, so the second object begins where the
    // first one's bytes end.
    raw.entries.push_back(RawEntry{2, raw.entries[0].byteSize, 4, kUnknownClass + 2, kUnknownClass + 2, 0});
    // This file is never written: external references are listed from the table, without the file
    // having to exist.
    const std::string shared = PathOf("shared.assets");
    raw.externals.push_back(RawExternal{shared});
    const std::string path = PathOf("level.assets");
    WriteBytes(path, raw.Build());
    const ProgramRun run = RunDump(path);
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Objects: 2\n"));
    EXPECT_NE(std::string::npos, run.output.find(FormatString("  file ID 1: \"%s\"", shared.c_str())));
    EXPECT_NE(std::string::npos,
              run.output.find(FormatString("Object path ID 1: \n  (class 240 has no native class in this program: its "
                                           "%d bytes are not shown)\n",
                                           raw.entries[0].byteSize)))
        << run.output;
}

TEST_F(SerializedFileDumpTest, ProgramFailsOnDamagedFiles)
{
    WriteFiles();
    std::vector<UInt8> bytes = ReadBytes(m_Level);
    // Cutting 10 bytes removes the 4 of the second object and the last 6 of the first, while the
    // tables still describe both in full.
    bytes.resize(bytes.size() - 10);
    const std::string damaged = PathOf("damaged.assets");
    WriteBytes(damaged, bytes);
    const std::string sound = PathOf("Click.wav");
    // The explicit length of 24 is needed because the text holds zero bytes, at which a plain C
    // string would end.
    const std::string riff = std::string("RIFF\x24\x08\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24);
    WriteBytes(sound, std::vector<UInt8>(riff.begin(), riff.end()));
    const struct
    {
        std::string path;
        std::string message;
    } cases[] = {
        {damaged, FormatString("Failed to read file '%s' because it is corrupted.", damaged.c_str())},
        {PathOf("missing.assets"), FormatString("'%s' does not exist.", PathOf("missing.assets").c_str())},
        {PathOf(""), FormatString("'%s' is a folder, not a serialized file.", PathOf("").c_str())},
        {"/dev/null", "'/dev/null' is a device, not a serialized file."},
        {sound, FormatString("'%s' is not a serialized file: it does not start with a serialized file's header.",
                             sound.c_str())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const ProgramRun run = RunDump(c.path);
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.message)) << run.output;
        // Only the shortened file may be called corrupted; the other paths were never serialized
        // files and need a message that says so.
        EXPECT_EQ(c.path == damaged, run.output.find("corrupted") != std::string::npos) << run.output;
        // The tools' own errors end with no file and line of the engine's.
        EXPECT_EQ(std::string::npos, run.output.find("(Filename:")) << run.output;
    }
}

TEST_F(SceneFileDumpTest, PrintsAGameObjectAndItsTransform)
{
    const std::string path = PathOf("scene.assets");
    Orvun::GameObject* hero = Make<Orvun::GameObject>(path, 1);
    hero->ResetDefaults();
    hero->SetName("Hero");
    hero->SetLayer(9);
    Transform* transform = Make<Transform>(path, 2);
    transform->ResetDefaults();
    hero->AddComponentInternal(transform);
    ASSERT_TRUE(WriteToDisk(path, {hero, transform}));
    UnloadAllObjects();

    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), path, text));
    // The component entry pairs class ID 4, the Transform's, with a reference to path ID 2, and
    // the Transform points back to path ID 1. Nothing in the test activates the object, so
    // m_IsActive is false.
    const std::string objects =
        "Object path ID 1: GameObject\n"
        "  m_Component (vector) size 1\n"
        "    [0] (pair)\n"
        "      first (int) = 4\n"
        "      second (PPtr<Component>)\n"
        "        m_FileID (int) = 0\n"
        "        m_PathID (int) = 2\n"
        "  m_Layer (unsigned int) = 9\n"
        "  m_Name (string) = \"Hero\"\n"
        "  m_Tag (UInt16) = 0\n"
        "  m_IsActive (bool) = false\n"
        "\n"
        "Object path ID 2: Transform\n"
        "  m_GameObject (PPtr<GameObject>)\n"
        "    m_FileID (int) = 0\n"
        "    m_PathID (int) = 1\n"
        "  m_LocalRotation (Quaternionf)\n"
        "    x (float) = 0\n"
        "    y (float) = 0\n"
        "    z (float) = 0\n"
        "    w (float) = 1\n"
        "  m_LocalPosition (Vector3f)\n"
        "    x (float) = 0\n"
        "    y (float) = 0\n"
        "    z (float) = 0\n"
        "  m_LocalScale (Vector3f)\n"
        "    x (float) = 1\n"
        "    y (float) = 1\n"
        "    z (float) = 1\n"
        "  m_Children (vector) size 0\n"
        "  m_Father (PPtr<Transform>)\n"
        "    m_FileID (int) = 0\n"
        "    m_PathID (int) = 0\n";
    // The metadata ends at 20 + 69 = 89, so the data starts at 92. The GameObject's 31 bytes end
    // at 123 and the Transform starts at the next multiple of 4, 124; its 60 bytes bring the file
    // to 184.
    const std::string expected = FormatString("Serialized file '%s'\n"
                                              "Format version 9, metadata 69 bytes, file 184 bytes, data at 92, "
                                              "little-endian\n"
                                              "Engine version \"4.3.1f1\", target platform 9\n"
                                              "Objects: 2\n"
                                              "  path ID 1: GameObject (class 1, type 1), 31 bytes at 92\n"
                                              "  path ID 2: Transform (class 4, type 4), 60 bytes at 124\n"
                                              "External references: 0\n"
                                              "\n",
                                              path.c_str()) +
                                 objects;
    EXPECT_EQ(expected, text);
    // The program, with the engine's whole class list, prints the same.
    const ProgramRun run = RunDump(path);
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ(expected, run.output);
}

// A reference the loader refuses (its target has no native class in the program) is an object
// that was not read: the program says so and fails, though every object of the file was printed.
TEST_F(SceneFileDumpTest, ProgramFailsWhenTheLoaderRefusesAReferencedObject)
{
    const std::string path = PathOf("refused.assets");
    Orvun::GameObject* hero = Make<Orvun::GameObject>(path, 1);
    hero->ResetDefaults();
    Transform* transform = Make<Transform>(path, 2);
    transform->ResetDefaults();
    hero->AddComponentInternal(transform);
    TestAsset* asset = MakeAsset(path, 3, 5);
    ASSERT_TRUE(WriteToDisk(path, {hero, transform, asset}));
    UnloadAllObjects();
    // The file already holds an object of a class the program lacks, and that alone passes. This
    // run shows that the failure below comes from the changed reference.
    const ProgramRun fine = RunDump(path);
    EXPECT_EQ(0, fine.status) << fine.output;

    // The transform's father, its last stored word, made to name the asset.
    SerializedFile* file = Manager().OpenFileByName(path);
    ASSERT_NE(nullptr, file);
    const ObjectEntry* entry = file->FindEntry(2);
    ASSERT_NE(nullptr, entry);
    // The father is stored last, as file ID then path ID, so the path ID is the final 4 bytes.
    // byteStart is used as an offset into the whole file here.
    const size_t father = size_t(entry->byteStart + entry->byteSize) - 4;
    std::vector<UInt8> bytes = ReadBytes(path);
    ASSERT_EQ(0, bytes[father]);
    // The number is little-endian and was 0, so setting its lowest byte makes it 3, the path ID of
    // the asset. The file ID before it stays 0, meaning the same file.
    bytes[father] = 3;
    const std::string damaged = PathOf("refused-father.assets");
    WriteBytes(damaged, bytes);

    const ProgramRun run = RunDump(damaged);
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(FormatString("The object with path ID 3 in '%s' was not loaded: class "
                                                              "%d has no native class in this program.",
                                                              damaged.c_str(), TestAsset::kClassID)))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\n1 objects were not loaded.\n")) << run.output;
}
