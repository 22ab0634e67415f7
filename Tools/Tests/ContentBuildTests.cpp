/*
 * Builds whole content folders from JSON descriptions and checks them from three sides: objects
 * loaded through the persistent manager, raw bytes at an object's stored offset, and the text of
 * the serialized file dump. Most tests start from TwoLevels or MinimalDescription, change a few
 * keys and call the inherited Build. The expectations lean on the path IDs the build gives out:
 * managers come first in mainData, the preload data comes first in a shared assets file, and
 * objects follow in the order they are declared. A change to that numbering therefore shows up in
 * many tests at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
// Two levels: the first in "mainData" with the managers and a game object with a script
// component, the second with a small hierarchy and a shared asset.
json TwoLevels()
{
    // An "id" is a name that a "ref" elsewhere in the description can use, even across files: the
    // component in mainData refers to dancerScript, which is stored in sharedassets0.assets. The
    // empty second assembly name is an entry like the others, so the script manager test expects a
    // count of 3. Stage has no id, yet a later test refers to it by its name.
    return json::parse(R"({
        "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"},
                    {"file": "ContentTestScripts.dll", "source": "ContentTestScripts.dll"}],
        "managers": {
            "PlayerSettings": {"productName": "Floor"},
            "TimeManager": {"m_TimeScale": 0.5},
            "MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll", "", "ContentTestScripts.dll"]}
        },
        "levels": [
            {
                "scene": "Assets/Scenes/Boot.scene",
                "objects": [{"name": "Session", "id": "session", "components": [
                    {"class": "MonoBehaviour", "fields": {"m_Script": {"ref": "dancerScript"}}}
                ]}],
                "assets": [
                    {"class": "MonoScript", "id": "dancerScript",
                     "fields": {"m_Name": "Dancer", "m_ClassName": "Dancer", "m_Namespace": "Game",
                                "m_AssemblyName": "ContentTestScripts.dll"}}
                ]
            },
            {
                "scene": "Assets/Scenes/Stage.scene",
                "objects": [
                    {"name": "Stage", "layer": 3, "children": [
                        {"name": "Dancer", "id": "dancer",
                         "transform": {"fields": {"m_LocalPosition": [1, 2, 3]}}},
                        {"name": "Floor", "active": false}
                    ]}
                ],
                "assets": [
                    {"class": "TextAsset", "id": "chart", "fields": {"m_Name": "Chart", "m_Script": "steps"}}
                ]
            }
        ]
    })");
}

// Reads a 32-bit word in the host's byte order. The caller must leave at least four bytes after
// the offset, as nothing here checks it.
SInt32 WordAt(const std::string& bytes, size_t offset)
{
    SInt32 value = 0;
    // memcpy because the offset need not be aligned for an SInt32, which a cast pointer would
    // require.
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
}  // namespace

// The global managers this build can create fill mainData's first path IDs, in slot order.
constexpr int kManagerCount = 17;

TEST_F(ContentTest, LevelsReadBackWithTheirHierarchyThroughThePersistentManager)
{
    ASSERT_TRUE(Build(TwoLevels()));
    // The second level is the file level0, as the first one is stored in mainData. It has no
    // managers, so its numbering starts with Stage at path ID 1 and its transform at 2.
    Orvun::GameObject* stage = CheckedObjectCast<Orvun::GameObject>(Load("level0", 1));
    ASSERT_NE(nullptr, stage);
    EXPECT_STREQ("Stage", stage->GetName());
    EXPECT_EQ(3u, stage->GetLayer());
    Transform* root = stage->QueryComponent<Transform>();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->GetParent());
    // An ASSERT, because the child lookups below need both children to exist.
    ASSERT_EQ(2, root->GetChildrenCount());
    Transform* dancer = root->GetChild(0);
    ASSERT_NE(nullptr, dancer);
    EXPECT_EQ(root, dancer->GetParent());
    EXPECT_STREQ("Dancer", dancer->GetGameObject()->GetName());
    EXPECT_FLOAT_EQ(1.0f, dancer->GetLocalPosition().x);
    EXPECT_FLOAT_EQ(2.0f, dancer->GetLocalPosition().y);
    EXPECT_FLOAT_EQ(3.0f, dancer->GetLocalPosition().z);
    // Dancer declares no components, so the single one is the transform that each game object
    // gets.
    EXPECT_EQ(1, dancer->GetGameObject()->GetComponentCount());
    Orvun::GameObject* floor = root->GetChild(1)->GetGameObject();
    EXPECT_STREQ("Floor", floor->GetName());
    // This is the object's own flag. Floor was declared inactive, while Stage gives no "active"
    // and defaults to true.
    EXPECT_FALSE(floor->IsSelfActive());
    EXPECT_TRUE(stage->IsSelfActive());
}

TEST_F(ContentTest, MainDataHoldsTheGlobalManagersAndTheFirstLevel)
{
    json description = TwoLevels();
    // A map is given as its pairs.
    description["managers"]["BuildSettings"] =
        json::parse(R"({"runtimeClassHashes": [{"first": 1, "second": 123}, {"first": 4, "second": 456}]})");
    ASSERT_TRUE(Build(description));
    SerializedFile* file = Open("mainData");
    ASSERT_NE(nullptr, file);
    // A manager's path ID is its place in this list plus one: class 5 is the eighth entry and is
    // loaded from path ID 8 below, and class 141 is the eleventh. After the seventeen managers the
    // level's objects take 18, 19 and 20. The MonoScript asset is absent because it goes to the
    // shared assets file.
    std::vector<int> classes;
    for (const ObjectEntry& entry : file->GetObjects())
        classes.push_back(entry.classID);
    // The managers in slot order, then the level's game object and its transform.
    EXPECT_EQ((std::vector<int>{129, 13, 78, 11, 94, 116, 30, 5, 98, 55, 141, 47, 147, 149, 155, 126, 19, 1, 4, 114}),
              classes);

    PlayerSettings* player = CheckedObjectCast<PlayerSettings>(Load("mainData", 1));
    ASSERT_NE(nullptr, player);
    EXPECT_EQ("Floor", player->productName);
    TimeManager* time = CheckedObjectCast<TimeManager>(Load("mainData", 8));
    ASSERT_NE(nullptr, time);
    EXPECT_FLOAT_EQ(0.5f, time->GetTimeScale());
    BuildSettings* build = CheckedObjectCast<BuildSettings>(Load("mainData", 11));
    ASSERT_NE(nullptr, build);
    // The description's BuildSettings gives no levels; the build fills the list from the "scene"
    // of each level, in order.
    EXPECT_EQ((std::vector<std::string>{"Assets/Scenes/Boot.scene", "Assets/Scenes/Stage.scene"}), build->levels);
    // Level 0 is mainData, so the file number is one less than the level's index: index 1 is
    // level0.
    EXPECT_EQ("level0", build->GetLevelPathName(1));
    EXPECT_EQ(123u, build->GetRuntimeClassHash(1));
    EXPECT_EQ(456u, build->GetRuntimeClassHash(4));
    for (const char* name : {"mainData", "sharedassets0.assets", "level0", "sharedassets1.assets"})
        EXPECT_TRUE(IsRegularFile(DataPath(name))) << name;
}

TEST_F(ContentTest, SharedAssetsStartWithTheirPreloadData)
{
    ASSERT_TRUE(Build(TwoLevels()));
    PreloadData* data = CheckedObjectCast<PreloadData>(Load("sharedassets1.assets", 1));
    ASSERT_NE(nullptr, data);
    // The level has no "preload" key, so the list is filled with its own asset, the chart.
    ASSERT_EQ(1u, data->GetAssets().size());
    // Resolve turns the stored reference into the object, which shows that the reference points at
    // the chart and not just that an entry exists.
    TextAsset* chart = CheckedObjectCast<TextAsset>(data->GetAssets()[0].Resolve());
    ASSERT_NE(nullptr, chart);
    EXPECT_STREQ("Chart", chart->GetName());
    EXPECT_EQ("steps", chart->GetScript());
}

TEST_F(ContentTest, ReferencesToOtherFilesBecomeExternalReferences)
{
    json description = TwoLevels();
    // The level's preload list names an asset of the first level's shared file, and the chart
    // names a built-in resource.
    description["levels"][1]["preload"] = json::array({json{{"ref", "chart"}}, json{{"ref", "dancerScript"}}});
    description["builtin"] = json::parse(R"([{"class": "TextAsset", "pathID": 12000, "fields": {"m_Name": "Terrain"}}])");
    // This adds a second PreloadData, which gets path ID 3 after the automatic one at 1 and the
    // chart at 2. Its first reference names a file and path ID outright; its second finds Stage by
    // name and picks that object's Transform.
    description["levels"][1]["assets"].push_back(json::parse(R"({"class": "PreloadData", "fields": {"m_Assets": [
        {"file": "Library/orvun default resources", "pathID": 12000}, {"ref": "Stage", "component": "Transform"}]}})"));
    ASSERT_TRUE(Build(description));

    SerializedFile* shared = Open("sharedassets1.assets");
    ASSERT_NE(nullptr, shared);
    // The externals are listed in the order they are first needed: the script in the automatic
    // preload list, then the two references of the added object. The chart is in this same file
    // and needs no external.
    ASSERT_EQ(3u, shared->GetExternals().Size());
    EXPECT_EQ("sharedassets0.assets", shared->GetExternals()[0].pathName);
    EXPECT_EQ("Library/orvun default resources", shared->GetExternals()[1].pathName);
    EXPECT_EQ("level0", shared->GetExternals()[2].pathName);

    PreloadData* data = CheckedObjectCast<PreloadData>(Load("sharedassets1.assets", 1));
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(2u, data->GetAssets().size());
    // Comparing instance IDs checks file and path ID together without loading the target. The
    // script is at path ID 2, behind the preload data of its file.
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId("sharedassets0.assets", 2), data->GetAssets()[1].GetInstanceID());
    PreloadData* other = CheckedObjectCast<PreloadData>(Load("sharedassets1.assets", 3));
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(2u, other->GetAssets().size());
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId("Library/orvun default resources", 12000),
              other->GetAssets()[0].GetInstanceID());
    // Path ID 2 is Stage's transform; its game object, at 1, would be the wrong result.
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId("level0", 2), other->GetAssets()[1].GetInstanceID());
    // References use the name with the "Library/" prefix, but the file itself is written directly
    // into the data folder.
    EXPECT_TRUE(IsRegularFile(DataPath("orvun default resources")));
}

TEST_F(ContentTest, ScriptComponentsStoreTheirBehaviourPartScriptAndName)
{
    json description = TwoLevels();
    // A reference into the description, so the two assignments below change what Build receives.
    json& fields = description["levels"][0]["objects"][0]["components"][0]["fields"];
    fields["m_Enabled"] = false;
    fields["m_Name"] = "Moves";
    ASSERT_TRUE(Build(description));
    SerializedFile* file = Open("mainData");
    ASSERT_NE(nullptr, file);
    // The script component is the last object of the first level, after the game object and its
    // transform, which makes its path ID 17 + 3 = 20.
    const ObjectEntry& component = file->GetObjects().back();
    ASSERT_EQ(114, component.classID);
    ASSERT_EQ(kManagerCount + 3, component.pathID);
    EXPECT_EQ("sharedassets0.assets", file->GetExternals()[0].pathName);
    // Game object (0, its path ID), enabled 0 and padding, script (file 1, path 2), name "Moves" padded.
    ASSERT_EQ(32, component.byteSize);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, DataPath("mainData")));
    // byteStart is used as an offset into the whole file, with no header size added.
    const size_t at = static_cast<size_t>(component.byteStart);
    EXPECT_EQ(0, WordAt(bytes, at));
    // A reference is a file ID followed by a path ID. File ID 0 means the same file, and 18 is the
    // game object after the managers.
    EXPECT_EQ(kManagerCount + 1, WordAt(bytes, at + 4));
    EXPECT_EQ(0, bytes[at + 8]);
    // File ID 1 is the first external, checked above to be sharedassets0.assets.
    EXPECT_EQ(1, WordAt(bytes, at + 12));
    EXPECT_EQ(2, WordAt(bytes, at + 16));
    EXPECT_EQ(5, WordAt(bytes, at + 20));
    EXPECT_EQ("Moves", bytes.substr(at + 24, 5));
}

TEST_F(ContentTest, TheScriptManagerListsTheDeclaredScripts)
{
    json description = TwoLevels();
    ASSERT_TRUE(Build(description));
    SerializedFile* file = Open("mainData");
    ASSERT_NE(nullptr, file);
    // Index 5 is path ID 6. The class check after it stops the test if the order of the managers
    // changes, before unrelated bytes are read as the script list.
    const ObjectEntry& manager = file->GetObjects()[5];
    ASSERT_EQ(116, manager.classID);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, DataPath("mainData")));
    const size_t at = static_cast<size_t>(manager.byteStart);
    // The one script, in the first shared file (file ID 1) after its preload data; then the names.
    EXPECT_EQ(1, WordAt(bytes, at));
    EXPECT_EQ(1, WordAt(bytes, at + 4));
    EXPECT_EQ(2, WordAt(bytes, at + 8));
    EXPECT_EQ(3, WordAt(bytes, at + 12));
    EXPECT_EQ(15, WordAt(bytes, at + 16));
    EXPECT_EQ("OrvunEngine.dll", bytes.substr(at + 20, 15));
}

// The engine's own scripts are found by name through the list, so the built-in ones are in it after
// the levels'; a bundle's are not, as its file is not open at start-up.
TEST_F(ContentTest, TheScriptManagerListsTheBuiltInScriptsButNotABundles)
{
    json description = TwoLevels();
    description["builtin"] = json::parse(R"([{"class": "MonoScript", "pathID": 11999,
        "fields": {"m_Name": "UserAuthorizationDialog", "m_ClassName": "UserAuthorizationDialog",
                   "m_Namespace": "OrvunEngine", "m_AssemblyName": "OrvunEngine.dll"}}])");
    description["bundles"] = json::parse(R"([{"name": "props", "file": "CAB-props", "assets": [
        {"class": "MonoScript", "id": "bundled", "fields": {"m_Name": "Dancer", "m_ClassName": "Dancer",
         "m_Namespace": "Game", "m_AssemblyName": "ContentTestScripts.dll"}}],
        "names": {"Dancer": {"ref": "bundled"}}}])");
    ASSERT_TRUE(Build(description));
    SerializedFile* file = Open("mainData");
    ASSERT_NE(nullptr, file);
    // File ID 0 stands for the file itself, so it can serve here as "not found".
    int builtinFileID = 0;
    // The file's place among the externals is looked up, since the test does not depend on their
    // order; the file ID is the index plus one.
    for (size_t i = 0; i < file->GetExternals().Size(); ++i)
        if (file->GetExternals()[i].pathName == "Library/orvun default resources")
            builtinFileID = static_cast<int>(i) + 1;
    ASSERT_NE(0, builtinFileID) << "mainData refers to the built-in file";
    const ObjectEntry& manager = file->GetObjects()[5];
    ASSERT_EQ(116, manager.classID);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, DataPath("mainData")));
    const size_t at = static_cast<size_t>(manager.byteStart);
    // A listed bundle script would make this 3.
    EXPECT_EQ(2, WordAt(bytes, at)) << "the level's script and the built-in one";
    EXPECT_EQ(1, WordAt(bytes, at + 4));
    EXPECT_EQ(2, WordAt(bytes, at + 8));
    // The second pair starts 12 bytes in: 4 for the count and 8 for the first pair.
    EXPECT_EQ(builtinFileID, WordAt(bytes, at + 12));
    EXPECT_EQ(11999, WordAt(bytes, at + 16));
}

TEST_F(ContentTest, TagsAndLayersMayBeGivenByName)
{
    json description = MinimalDescription();
    // Adds one tag and names layer 9, so that the second object below can use both names while the
    // first uses names that exist without any declaration.
    description["managers"] = json::parse(R"({"TagManager": {"tags": ["Dancer"], "User Layer 9": "Stage"}})");
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Camera", "tag": "MainCamera", "layer": "Water"},
        {"name": "Dancer", "tag": "Dancer", "layer": "Stage"}
    ])");
    ASSERT_TRUE(Build(description));
    // The number given to a declared tag is asked for instead of written down; the names are known
    // to this process once the build has run. A negative result would mean the tag was not
    // registered.
    const int dancerTag = StringToTag("Dancer");
    ASSERT_GE(dancerTag, 0);
    // Each object takes two path IDs, its own and its transform's, so Camera is at 18 and Dancer
    // at 20.
    Orvun::GameObject* camera = CheckedObjectCast<Orvun::GameObject>(Load("mainData", kManagerCount + 1));
    Orvun::GameObject* dancer = CheckedObjectCast<Orvun::GameObject>(Load("mainData", kManagerCount + 3));
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, dancer);
    EXPECT_EQ(5, camera->GetTag());
    EXPECT_EQ(4u, camera->GetLayer());
    EXPECT_EQ(dancerTag, dancer->GetTag());
    EXPECT_EQ(9u, dancer->GetLayer());
}

TEST_F(ContentTest, AnArrayTakesTheGivenLengthAndKeepsWhatItsElementsDoNotGive)
{
    json description = MinimalDescription();
    // Two entries here and fourteen from the loop make sixteen, one more than the defaults hold.
    // Only the first gives any values.
    json axes = json::array({json{{"m_Name", "Dance"}, {"gravity", 5}}, json::object()});
    for (int i = 0; i < 14; ++i)
        axes.push_back(json::object());
    description["managers"]["InputManager"]["m_Axes"] = axes;
    ASSERT_TRUE(Build(description));
    InputManager* input = CheckedObjectCast<InputManager>(Load("mainData", 2));
    ASSERT_NE(nullptr, input);
    const std::vector<InputAxis>& stored = input->GetAxes();
    // The defaults hold fifteen axes; the sixteenth is new and starts from zero.
    ASSERT_EQ(16u, stored.size());
    // The first axis takes the two given values and keeps its default sensitivity of 3, so
    // elements are merged field by field.
    EXPECT_EQ("Dance", stored[0].m_Name);
    EXPECT_FLOAT_EQ(5.0f, stored[0].gravity);
    EXPECT_FLOAT_EQ(3.0f, stored[0].sensitivity);
    // An empty object changes nothing: the second default axis keeps its name.
    EXPECT_EQ("Vertical", stored[1].m_Name);
    EXPECT_EQ("", stored[15].m_Name);
    EXPECT_FLOAT_EQ(0.0f, stored[15].sensitivity);
    EXPECT_FLOAT_EQ(0.0f, stored[15].dead);
}

TEST_F(ContentTest, AnotherBuildReplacesTheWholeFolderOfAnEarlierBuild)
{
    ASSERT_TRUE(Build(TwoLevels()));
    // A folder named with a trailing slash is the same folder.
    ASSERT_TRUE(BuildContentFromText(MinimalDescription().dump(), m_Sources, m_Data + "/"));
    // The first build's level0, sharedassets1.assets and Managed folder must be gone, so the new
    // build does not merge into the old folder.
    EXPECT_EQ((std::vector<std::string>{"mainData", "orvun-content.manifest", "sharedassets0.assets"}), List(m_Data));
    // Nothing else may remain beside the data folder, such as a temporary or set-aside folder.
    EXPECT_EQ((std::vector<std::string>{"Data"}), List(m_Folder / "Bundle"));
    // A file the tool did not make is never deleted with the folder.
    ASSERT_TRUE(WriteBytesToFile("x", 1, DataPath("notes")));
    LogCapture log;
    // The build is refused as a whole: the list below is that of the earlier, smaller build plus
    // the added file, with nothing written from TwoLevels.
    EXPECT_FALSE(Build(TwoLevels()));
    EXPECT_EQ((std::vector<std::string>{"mainData", "notes", "orvun-content.manifest", "sharedassets0.assets"}),
              List(m_Data));
}

TEST_F(ContentTest, ManagedAssembliesAreCopiedFromTheSearchFolders)
{
    const std::string library = m_Folder / "lib";
    ASSERT_TRUE(CreateDirectory(library));
    // The contents are short marker texts, not real assemblies, so the test also shows that the
    // files are copied byte for byte. The lengths leave out the terminating NUL.
    ASSERT_TRUE(WriteBytesToFile("MZ-engine", 9, library + "/Engine.dll"));
    ASSERT_TRUE(WriteBytesToFile("MZ-game", 7, m_Folder / "Game.dll"));
    // Game.dll is not in this list's only folder but in m_Folder, and must be found as well.
    m_Sources.searchFolders = {library};
    json description = MinimalDescription();
    // "source" is the file to look for and "file" the name it gets under Managed, so Engine.dll
    // arrives there as OrvunEngine.dll.
    description["managed"] = json::parse(R"([{"file": "OrvunEngine.dll", "source": "Engine.dll"},
                                             {"file": "Game.dll", "source": "Game.dll"}])");
    ASSERT_TRUE(Build(description));
    std::string engine;
    std::string game;
    ASSERT_TRUE(ReadWholeFile(engine, DataPath("Managed/OrvunEngine.dll")));
    ASSERT_TRUE(ReadWholeFile(game, DataPath("Managed/Game.dll")));
    EXPECT_EQ("MZ-engine", engine);
    EXPECT_EQ("MZ-game", game);
}

TEST_F(ContentTest, TheDumpShowsTheBuiltFiles)
{
    ASSERT_TRUE(Build(TwoLevels()));
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("level0"), text));
    // Path ID 3 is the first child's game object, after Stage at 1 and its transform at 2.
    EXPECT_NE(std::string::npos, text.find("  path ID 3: GameObject (class 1, type 1)"));
    EXPECT_NE(std::string::npos, text.find("  m_Name (string) = \"Dancer\"\n"));
    // The parent reference of a child: file ID 0 is the same file and path ID 2 is Stage's
    // transform.
    EXPECT_NE(std::string::npos, text.find("  m_Father (PPtr<Transform>)\n"
                                           "    m_FileID (int) = 0\n"
                                           "    m_PathID (int) = 2\n"));
    // Emptied so that the search below cannot match text from the first file.
    text.clear();
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets1.assets"), text));
    EXPECT_NE(std::string::npos, text.find("Object path ID 1: PreloadData\n"
                                           "  m_Name (string) = \"\"\n"
                                           "  m_Assets (vector) size 1\n"
                                           "    [0] (PPtr<Object>)\n"
                                           "      m_FileID (int) = 0\n"
                                           "      m_PathID (int) = 2\n"));
}

TEST_F(ContentTest, ABuiltLevelLoadsWithItsPreloadedAssets)
{
    ASSERT_TRUE(Build(TwoLevels()));
    // The load rebuilds the manager table, making from code the managers that are not in memory;
    // a script manager made so would load the script assemblies, which needs the scripting runtime
    // this test does not run. One that is never awakened stands in.
    ASSERT_NE(nullptr, CreateObjectFromClassId(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    // The load names its files without a folder, so they are looked up under this one.
    SetBaseFolder(m_Data);
    LogCapture log;
    PreloadLevelOperation* load =
        QueueLevelLoad("level0", "sharedassets1.assets", 1, PreloadLevelOperation::kMainData, true);
    // One update is enough to complete the queued load, which the next check relies on.
    GetPreloadManager().UpdatePreloadingPerFrame();
    ASSERT_TRUE(load->IsDone());
    EXPECT_FALSE(load->HasFailed());
    // The operation is asked for its result before this gives up the test's hold on it, and the
    // preload manager is destroyed only afterwards.
    load->Release();
    DestroyPreloadManager();
    // Every object of the files was produced and read as stored.
    EXPECT_EQ(0, log.Count("Could not produce class")) << log.AllText();
    EXPECT_EQ(0, log.Count("Mismatched serialization")) << log.AllText();
    EXPECT_EQ(0, log.Count("could not be opened")) << log.AllText();

    std::vector<Object*> objects;
    Object::FindObjectsOfType(Orvun::GameObject::kClassID, &objects, true);
    std::vector<std::string> names;
    for (Object* object : objects)
        names.push_back(object->GetName());
    // Sorted because the order in which the objects are found is not part of the check. Session
    // belongs to the first level and must not appear, since only level0 was loaded.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Dancer", "Floor", "Stage"}), names);
    objects.clear();
    Object::FindObjectsOfType(TextAsset::kClassID, &objects, true);
    // The level file does not contain the chart; it can only be here because sharedassets1.assets
    // was loaded with it.
    ASSERT_EQ(1u, objects.size());
    EXPECT_STREQ("Chart", objects[0]->GetName());
}

TEST_F(ContentTest, TexturesAreWrittenWithTheirPixelsAndDumped)
{
    json description = MinimalDescription();
    // Two pixels of four bytes each give the m_CompleteImageSize of 8, and the byte list has the
    // same length. The last byte is 128, unlike the 255 of the first pixel, so that a cut or
    // shifted copy is noticed.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Texture2D", "id": "swatch", "pathID": 2,
         "fields": {"m_Name": "Swatch", "m_Width": 2, "m_Height": 1, "m_CompleteImageSize": 8,
                    "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
                    "m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1},
                    "image data": [255, 0, 0, 255, 0, 0, 255, 128]}}
    ])");
    // Captures from before the build to after the load, so a message from either one fails the
    // check further down.
    LogCapture log;
    ASSERT_TRUE(Build(description));
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find(": Texture2D\n"
                                           "  m_Name (string) = \"Swatch\"\n"
                                           "  m_Width (int) = 2\n"
                                           "  m_Height (int) = 1\n"
                                           "  m_CompleteImageSize (int) = 8\n"
                                           "  m_TextureFormat (int) = 4\n")) << text;
    EXPECT_NE(std::string::npos, text.find("    m_FilterMode (int) = 0\n")) << text;
    // Objects left in memory are dropped first, so that the texture below is read from the file.
    UnloadAllObjects();
    Texture2D* texture = CheckedObjectCast<Texture2D>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_NE(nullptr, texture->GetImageData());
    // Index 7 is the last of the 8 bytes, so the pixels were read to their end.
    EXPECT_EQ(128, texture->GetImageData()[7]);
    EXPECT_EQ(1, texture->GetWrapMode());
}

TEST_F(ContentTest, RenderTexturesAreWrittenByTheirSettingsAndDumped)
{
    json description = MinimalDescription();
    // Only settings are given, as this class stores no pixels. The mip and sRGB flags are left out
    // on purpose, and the dump below shows the defaults written for them.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "RenderTexture", "id": "mirror", "pathID": 2,
         "fields": {"m_Name": "Mirror", "m_Width": 256, "m_Height": 128, "m_AntiAliasing": 2,
                    "m_DepthFormat": 1, "m_ColorFormat": 4, "m_TextureSettings": {"m_FilterMode": 0}}}
    ])");
    LogCapture log;
    ASSERT_TRUE(Build(description));
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find(": RenderTexture\n"
                                           "  m_Name (string) = \"Mirror\"\n"
                                           "  m_Width (int) = 256\n"
                                           "  m_Height (int) = 128\n"
                                           "  m_AntiAliasing (int) = 2\n"
                                           "  m_DepthFormat (int) = 1\n"
                                           "  m_ColorFormat (int) = 4\n"
                                           "  m_MipMap (bool) = false\n"
                                           "  m_GenerateMips (bool) = true\n"
                                           "  m_SRGB (bool) = false\n")) << text;
    // As with the texture above, this forces a fresh read from the file.
    UnloadAllObjects();
    RenderTexture* texture = CheckedObjectCast<RenderTexture>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_EQ(256, texture->GetWidth());
    EXPECT_EQ(2, texture->GetAntiAliasing());
    EXPECT_EQ(0, texture->GetFilterMode());
    // The description gives a filter mode but no wrap mode, so clamp is the default that was kept.
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode());
    // Loading restores the settings only; the render target itself is not made yet.
    EXPECT_FALSE(texture->IsCreated());
}
