/*
 * Builds asset bundles from a JSON description, loads them back, and checks what they hold and
 * when the loader refuses them. A test takes Description(), which is the fixture's minimal
 * description plus one bundle stored as "CAB-props", overrides some keys and passes it to Build.
 * The result is then read directly with Load, or given to LoadDownloaded as the bytes of an
 * archive. The compatibility test takes a longer path: it loads the game's data, alters the built
 * bundle object through RewrittenBundleFile, packs the new file and downloads that. Loaded objects
 * and open files outlast one round of a loop, so tests that load in a loop unload the objects, and
 * where needed close the files, before the next build.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ToolPrograms.h"

using nlohmann::json;

namespace
{
// A bundle of a shader, a material using it and a text asset; "Stone" names the material,
// "Readme" the text, which is also the main asset.
class ContentBundleTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        const std::string shader = "Shader \"Plain\" { SubShader { Pass { } } }";
        // The bundle's shader asset takes its source from this file, so it must exist before a
        // test calls Build. A fatal failure in SetUp makes gtest skip the test body, so a failed
        // write is not reported a second time as a failed build.
        ASSERT_TRUE(WriteBytesToFile(shader.data(), shader.size(), m_Folder / "Plain.shader"));
    }

    // Each call makes a new description, so a test may go on changing the result before it builds,
    // as the archive test does with "archives" and the compatibility test with "levels".
    static json Description(const json& bundleChanges = json::object())
    {
        json description = MinimalDescription();
        // The IDs (plain, stone, readme) are what a "ref" points at, while the keys of "names" are
        // what the catalogue is searched by. The shader has an ID but no name: the bundle stores
        // three assets and lists two.
        json bundle = json::parse(R"({
            "name": "props", "file": "CAB-props",
            "assets": [
                {"class": "Shader", "id": "plain", "source": "Plain.shader"},
                {"class": "Material", "id": "stone", "shader": {"ref": "plain"}, "fields": {"m_Name": "Stone"}},
                {"class": "TextAsset", "id": "readme", "fields": {"m_Name": "Readme", "m_Script": "read me"}}
            ],
            "main": {"ref": "readme"},
            "names": {"Stone": {"ref": "stone"}, "Readme": {"ref": "readme"}}
        })");
        // update() replaces the whole value of a top-level key. A changed "names" drops both Stone
        // and Readme instead of adding to them, and a key absent above, such as "preloadData", is
        // added.
        bundle.update(bundleChanges);
        description["bundles"] = json::array({bundle});
        // 49 is the class ID of TextAsset and 1234 the hash given to it. The bundle has to record
        // this pair; the compatibility test meets the same number in hexadecimal, as 000004d2.
        description["managers"] = {{"BuildSettings", {{"runtimeClassHashes", {{{"first", 49}, {"second", 1234}}}}}}};
        return description;
    }

    // The archive's bytes as a download delivers them, made into a bundle as the player's download
    // does; null (logged) when that fails.
    AssetBundle* LoadDownloaded(const std::vector<uint8_t>& archive, const std::string& name, bool check)
    {
        WebArchiveStream* stream = new WebArchiveStream("", 0, 0);
        // This function's own hold on the stream. It lasts until the Release below, so the stream
        // stays valid through CreateFromArchive whether a bundle comes back or null.
        stream->Retain();
        stream->Feed(archive.data(), archive.size(), true);
        stream->WaitAndUpdate();
        AssetBundle* bundle = AssetBundle::CreateFromArchive(stream, name, check);
        // A bundle holds the stream while it lives.
        stream->Release();
        return bundle;
    }

    // The built bundle file read back object by object, its bundle object changed by the call (or
    // left out when the call answers false), written again by the serialized-file writer.
    std::vector<uint8_t> RewrittenBundleFile(const std::function<bool(AssetBundle&)>& change)
    {
        SerializedFile* file = Open("CAB-props");
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the function then leaves by hand with no bytes.
        EXPECT_NE(nullptr, file);
        if (!file)
            return {};
        // The path IDs are copied out first, so the loop that loads the objects does not walk the
        // file's own table while Load works on the same file.
        std::vector<SInt32> pathIDs;
        for (const ObjectEntry& entry : file->GetObjects())
            pathIDs.push_back(entry.pathID);
        std::vector<Object*> objects;
        for (SInt32 pathID : pathIDs)
        {
            Object* object = Load("CAB-props", pathID);
            EXPECT_NE(nullptr, object) << pathID;
            if (!object)
                continue;
            // The callback runs for the bundle object alone; other objects pass through unchanged.
            // When it answers false the object is destroyed and never reaches the list, so the new
            // file is written without it.
            if (AssetBundle* bundle = dynamic_cast<AssetBundle*>(object); bundle && !change(*bundle))
            {
                DestroyObjectLocked(bundle);
                continue;
            }
            objects.push_back(object);
        }
        // The writer refuses an open target; the objects keep their path IDs in it.
        Manager().CloseFile("CAB-props");
        std::vector<uint8_t> bytes = BundleArchive::WriteStored("CAB-props", objects);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }

    // The game's data as the player starts with it: the build settings of "mainData" and the
    // script assets of the first level's shared assets.
    void LoadGameData()
    {
        // A failed ASSERT in here ends this helper only; the test that called it goes on, with the
        // failure recorded.
        SetBaseFolder(m_Data);
        // PreloadGlobalManagers answers with an error text, so the empty string means success.
        ASSERT_EQ("", PreloadGlobalManagers("mainData"));
        SerializedFile* shared = Open("sharedassets0.assets");
        ASSERT_NE(nullptr, shared);
        std::vector<SInt32> scripts;
        for (const ObjectEntry& entry : shared->GetObjects())
            if (entry.classID == MonoScript::kClassID)
                scripts.push_back(entry.pathID);
        // Without a loaded script the script hash of a bundle would have nothing to be compared
        // with, so an empty list is a failure of the setup.
        ASSERT_FALSE(scripts.empty());
        for (SInt32 pathID : scripts)
            ASSERT_NE(nullptr, Load("sharedassets0.assets", pathID));
    }
};

// The stored file with the object at path ID 1 ending 4 bytes early: the form of a class before
// its last field was added. The writer's table: header, engine version, platform, type-tree and
// path-ID flags, count, then 20 bytes an object (path ID, start, size, ...).
std::vector<uint8_t> WithoutLastFieldOfFirstObject(std::vector<uint8_t> bytes)
{
    // Finds the object count: 20 bytes of header, the version string with its NUL, then 12 bytes
    // of platform and flags. With a version of 5 characters the count is at 20 + 5 + 1 + 12 = 38,
    // and the first table entry at 42.
    size_t at = 20 + strlen(reinterpret_cast<const char*>(&bytes[20])) + 1 + 12;
    SInt32 count = 0;
    // Copied with memcpy because the offset follows a string of any length and need not be aligned
    // for an SInt32.
    memcpy(&count, &bytes[at], 4);
    for (at += 4; count > 0; --count, at += 20)
    {
        SInt32 pathID = 0;
        memcpy(&pathID, &bytes[at], 4);
        if (pathID != 1)
            continue;
        SInt32 size = 0;
        memcpy(&size, &bytes[at + 8], 4);
        // Only the size in the table shrinks, for example from 100 to 96. The object's last 4
        // bytes stay in the file, so no other object moves and no other entry has to be corrected.
        size -= 4;
        memcpy(&bytes[at + 8], &size, 4);
        return bytes;
    }
    // Reached when the table is empty or lists no such object. The bytes go back unchanged, but
    // the test is already marked as failed.
    ADD_FAILURE() << "no object at path ID 1";
    return bytes;
}
}  // namespace

TEST_F(ContentBundleTest, TheBundleFileHoldsItsCatalogueWithRunsAndCompatibility)
{
    // The bundle is built both ways because a preload list takes path ID 1 and moves the bundle
    // object to path ID 2. The rest of the catalogue must come out the same.
    for (bool preloadData : {false, true})
    {
        SCOPED_TRACE(preloadData ? "behind a preload list" : "catalogue first");
        ASSERT_TRUE(Build(Description({{"preloadData", preloadData}})));
        if (preloadData)
        {
            EXPECT_NE(nullptr, CheckedObjectCast<PreloadData>(Load("CAB-props", 1)));
        }
        AssetBundle* bundle = CheckedObjectCast<AssetBundle>(Load("CAB-props", preloadData ? 2 : 1));
        ASSERT_NE(nullptr, bundle);
        EXPECT_STREQ("props", bundle->GetName());
        EXPECT_EQ(1u, bundle->GetRuntimeCompatibility());
        // The description says "Stone" and the search says "STONE": both must lead to the one
        // entry stored as "stone".
        const AssetBundle::range stone = bundle->GetContainerRange("STONE");
        // A range is a pair of iterators, so their distance is the number of entries found. This
        // has to be an ASSERT: in an empty range the first iterator may not be dereferenced, as
        // the next lines do.
        ASSERT_EQ(1, stone.second - stone.first);
        EXPECT_EQ("stone", stone.first->first) << "stored in lower case";
        // The material's run is its shader.
        ASSERT_EQ(1, stone.first->second.preloadSize);
        // preloadIndex and preloadSize mark a slice of the preload table. With a size of 1, the
        // entry at preloadIndex is the whole slice.
        Object* shader = bundle->GetPreloadTable()[stone.first->second.preloadIndex].Resolve();
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(ClassID::Shader, shader->GetClassID());
        const AssetBundle::range readme = bundle->GetContainerRange("readme");
        ASSERT_EQ(1, readme.second - readme.first);
        EXPECT_EQ(0, readme.first->second.preloadSize) << "a text refers to nothing";
        TextAsset* text = CheckedObjectCast<TextAsset>(bundle->GetMainAsset());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("read me", text->GetScript());
        bool textClassHashed = false;
        for (const AssetBundleClassInfo& entry : bundle->GetClassCompatibility())
            textClassHashed = textClassHashed || (entry.first == 49 && entry.second == 1234);
        EXPECT_TRUE(textClassHashed) << "the build settings' hash of the text class";
        EXPECT_TRUE(bundle->GetScriptCompatibility().empty()) << "the bundle holds no script";
        UnloadAllObjects();
        // Rebuilt next: the file may not stay open for reading.
        Manager().CloseFile("CAB-props");
    }
}

// A game object among a bundle's assets is a prefab: it comes with its transform and children.
TEST_F(ContentBundleTest, AGameObjectAssetIsAPrefabWithItsChildren)
{
    // "main" and "names" have to change together with "assets": their default values refer to
    // "readme" and "stone", which are gone once the asset list is replaced, and the build would
    // fail on the unknown IDs.
    json description = Description({{"assets", json::parse(R"([
        {"name": "Spark", "id": "spark", "children": [{"name": "Glow", "id": "glow"}]}
    ])")},
                                     {"main", {{"ref", "spark"}}},
                                     {"names", {{"Spark", {{"ref", "spark"}}}}}});
    ASSERT_TRUE(Build(description));
    AssetBundle* bundle = CheckedObjectCast<AssetBundle>(Load("CAB-props", 1));
    ASSERT_NE(nullptr, bundle);
    Orvun::GameObject* spark = CheckedObjectCast<Orvun::GameObject>(bundle->GetMainAsset());
    ASSERT_NE(nullptr, spark);
    EXPECT_STREQ("Spark", spark->GetName());
    Transform* transform = spark->QueryComponent<Transform>();
    ASSERT_NE(nullptr, transform);
    ASSERT_EQ(1, transform->GetChildrenCount());
    EXPECT_STREQ("Glow", transform->GetChild(0)->GetGameObject()->GetName());
    const AssetBundle::range named = bundle->GetContainerRange("spark");
    ASSERT_EQ(1, named.second - named.first);
    // The exact size is left open; what counts is that loading the prefab by name brings other
    // objects along, unlike the text asset, whose run is empty.
    EXPECT_GT(named.first->second.preloadSize, 0) << "the prefab's run holds its parts";
    UnloadAllObjects();
}

TEST_F(ContentBundleTest, PackedIntoAnArchiveItLoadsAsABundle)
{
    struct Case
    {
        bool preloadData;
        const char* compression;
    };
    // Both compressions are crossed with both object orders, since the loader has to find the
    // bundle object at path ID 1 and at path ID 2 alike.
    for (const Case& c : {Case{false, "lzma"}, Case{true, "lzma"}, Case{false, "none"}, Case{true, "none"}})
    {
        SCOPED_TRACE(std::string(c.compression) + (c.preloadData ? ", behind a preload list" : ""));
        json description = Description({{"preloadData", c.preloadData}});
        description["archives"] = {{{"file", "Props.orvun3d"},
                                    {"compression", c.compression},
                                    {"files", {{{"name", "CAB-props"}, {"from", "CAB-props"}}}}}};
        ASSERT_TRUE(Build(description));
        std::string archive;
        ASSERT_TRUE(ReadWholeFile(archive, m_Folder / "Bundle/Web/Props.orvun3d"));
        AssetBundle* bundle = LoadDownloaded(std::vector<uint8_t>(archive.begin(), archive.end()), "Props.orvun3d", true);
        ASSERT_NE(nullptr, bundle);
        // The bundle has the ID that belongs to its place in "CAB-props", which shows that it was
        // read from the file and not made at run time.
        EXPECT_EQ(Manager().InstanceIdForPathAndPathId("CAB-props", c.preloadData ? 2 : 1), bundle->GetInstanceID());
        std::vector<Object*> all;
        bundle->LoadAllOfType(BundleArchive::AnyAsset(), all);
        // The material and the text are counted. The shader is stored too, but has no name in the
        // catalogue.
        EXPECT_EQ(2u, all.size());
        TextAsset* text = CheckedObjectCast<TextAsset>(bundle->LoadNamed("ReadMe", BundleArchive::AnyAsset()));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("read me", text->GetScript());
        // The same pointer is expected: loading by name and asking for the main asset must give
        // one object, not two copies of it.
        EXPECT_EQ(text, bundle->GetMainAsset());
        UnloadAssetBundle(*bundle, true);
        UnloadAllObjects();
    }
}

TEST_F(ContentBundleTest, TheChecksRefuseABundleBuiltAgainstOtherScriptsClassesOrRuntime)
{
    const char kScripts[] = "could not be loaded because it references scripts that are not compatible with the "
                            "currently loaded ones.";
    const char kClasses[] = "could not be loaded because it contains run-time classes of incompatible version.";
    const char kNewer[] = "could not be loaded because it is not compatible with this newer version of the Orvun runtime.";
    struct Case
    {
        const char* name;
        std::function<bool(AssetBundle&)> change;  // false: the bundle object is left out
        bool withoutLastField;
        bool check;
        const char* error;  // empty: the bundle loads
        const char* line;
    };
    // Each row changes one thing in a good bundle and names the outcome. The callback edits the
    // bundle object before it is stored again, withoutLastField shortens it afterwards, and check
    // is passed on to the loader. The supported hash in a message comes from the game's data and
    // the loading one from the bundle.
    const Case cases[] = {
        // Shader and Material are not in the build settings (hash 0), so they never fail.
        {"as built", [](AssetBundle&) { return true; }, false, true, "", ""},
        {"script hash differs",
         [](AssetBundle& bundle) {
             bundle.GetScriptCompatibility().at(0).hash = 0x4321;
             return true;
         },
         false, true, kScripts,
         "AssetBundle loading failed because the Game.Dancer script serialization hash does not match. Supported: "
         "00001234, loading: 00004321"},
        {"class hash differs",
         [](AssetBundle& bundle) {
             for (AssetBundleClassInfo& entry : bundle.GetClassCompatibility())
                 if (entry.first == ClassID::TextAsset)
                     entry.second = 0xF00D;
             return true;
         },
         false, true, kClasses,
         "AssetBundle loading failed because the TextAsset class serialization hash does not match. Supported: "
         "000004d2, loading: 0000f00d"},
        {"no bundle object, checks on", [](AssetBundle&) { return false; }, false, true, kNewer, ""},
        {"no bundle object, checks off", [](AssetBundle&) { return false; }, false, false, "", ""},
        {"stored without the runtime mark", [](AssetBundle&) { return true; }, true, true, kNewer, ""},
    };
    // The checks look up the build settings and the loaded scripts through the player.
    ConnectPlayer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json description = Description();
        // The game and the bundle were built against the same script.
        const json script = json::parse(R"({"class": "MonoScript", "fields": {"m_Name": "Dancer",
            "m_ClassName": "Dancer", "m_Namespace": "Game", "m_AssemblyName": "OrvunGame.dll",
            "m_PropertiesHash": 4660}})");
        // 4660 is 0x1234, the "Supported: 00001234" of the expected message. The game's level and
        // the bundle each get their own copy of the script, so changing the hash in the bundle
        // later leaves the game's side as it was.
        description["levels"][0]["assets"] = json::array({script});
        description["bundles"][0]["assets"].push_back(script);
        description["bundles"][0]["assets"].back()["id"] = "dancer";
        ASSERT_TRUE(Build(description));
        // Has to follow the build, which writes these files, and precede the download, which is
        // checked against the managers and scripts loaded here.
        LoadGameData();
        std::vector<uint8_t> file = RewrittenBundleFile(c.change);
        if (c.withoutLastField)
            file = WithoutLastFieldOfFirstObject(file);
        // Starts after the build and the rewriting, so that it holds only what loading the bundle
        // logs. The case "as built" expects it to stay empty.
        LogCapture log;
        AssetBundle* bundle = LoadDownloaded(BundleArchive::PackFile("CAB-props", file, true), "props", c.check);
        if (*c.error)
        {
            EXPECT_EQ(nullptr, bundle);
            EXPECT_TRUE(log.Contains(std::string("The asset bundle 'props' ") + c.error +
                                     " Rebuild the AssetBundle to fix this error."))
                << log.AllText();
            if (*c.line)
            {
                EXPECT_TRUE(log.Contains(c.line)) << log.AllText();
            }
            // Nothing of it stays registered.
            EXPECT_FALSE(Manager().IsFileOpen("CAB-props"));
        }
        else
        {
            ASSERT_NE(nullptr, bundle);
            if (c.check)
            {
                // A bundle that passes the checks is the stored object itself, so it has the ID of
                // path ID 1 and its catalogue is filled.
                EXPECT_EQ(Manager().InstanceIdForPathAndPathId("CAB-props", 1), bundle->GetInstanceID());
                EXPECT_TRUE(bundle->Contains("stone"));
                EXPECT_TRUE(log.Entries().empty()) << log.AllText();
            }
            else
            {
                // Made from code: a run-time ID and an empty catalogue.
                EXPECT_LT(bundle->GetInstanceID(), 0);
                EXPECT_FALSE(bundle->Contains("stone"));
            }
            UnloadAssetBundle(*bundle, true);
        }
        UnloadAllObjects();
        // Rebuilt next: no file may stay open for reading.
        for (const char* name : {"CAB-props", "mainData", "sharedassets0.assets"})
            Manager().CloseFile(name);
    }
}

TEST_F(ContentBundleTest, DescriptionFaultsNameTheirPlace)
{
    struct Case
    {
        json changes;
        const char* path;
        const char* says;
    };
    // Each row replaces keys of the good bundle and gives the place and a part of the message.
    // "CAB/props" has a permitted beginning, so only its slash is wrong. "Stone" and "STONE" are
    // one name in the catalogue; the expected place stops at "names." and so accepts either
    // spelling as the repeated one.
    const Case cases[] = {
        {{{"file", "props"}}, "bundles[0].file", "must begin with \"CAB\", \"CustomAssetBundle\" or \"BuildPlayer-\""},
        {{{"file", "mainData"}}, "bundles[0].file", "must begin with"},
        {{{"file", "CAB/props"}}, "bundles[0].file", "must be a file name without folders"},
        {{{"names", {{"Stone", {{"ref", "stone"}}}, {"STONE", {{"ref", "readme"}}}}}}, "bundles[0].names.", "again"},
        {{{"names", {{"Root", {{"ref", "root"}}}}}}, "bundles[0].names.Root", "outside the bundle 'CAB-props'"},
        {{{"main", {{"ref", "missing"}}}}, "bundles[0].main.ref", "no object has the ID 'missing'"},
        {{{"main", "readme"}}, "bundles[0].main", "must be a reference"},
        {{{"preloadData", 1}}, "bundles[0].preloadData", "must be true or false"},
        {{{"extra", 1}}, "bundles[0]", "has no key 'extra'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.changes.dump());
        // The changes are applied to a fresh description each time, so a fault from one row cannot
        // show up in the next.
        json description = Description(c.changes);
        // A game object outside the bundle for the leaving reference to name.
        description["levels"][0]["objects"][0]["id"] = "root";
        LogCapture log;
        EXPECT_FALSE(Build(description));
        const std::string text = log.AllText();
        EXPECT_NE(std::string::npos, text.find(std::string("at ") + c.path)) << text;
        EXPECT_NE(std::string::npos, text.find(c.says)) << text;
    }
}

TEST_F(ContentBundleTest, TheDumpShowsTheCatalogue)
{
    ASSERT_TRUE(Build(Description()));
    // Runs the dump program on the built file. Its exit status is checked before its output, so a
    // crash or an error shows as such and not as a row of missing names.
    const ProgramRun dump = RunDump(DataPath("CAB-props"));
    ASSERT_EQ(0, dump.status) << dump.output;
    for (const char* field : {"m_PreloadTable", "m_Container", "m_MainAsset", "m_ScriptCompatibility",
                              "m_ClassCompatibility", "m_RuntimeCompatibility", "stone", "readme"})
        EXPECT_NE(std::string::npos, dump.output.find(field)) << field;
}
