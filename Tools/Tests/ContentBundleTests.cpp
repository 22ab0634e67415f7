#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ClassIDs.h"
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
        ASSERT_TRUE(WriteBytesToFile(shader.data(), shader.size(), m_Folder / "Plain.shader"));
    }

    static json Description(const json& bundleChanges = json::object())
    {
        json description = MinimalDescription();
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
        bundle.update(bundleChanges);
        description["bundles"] = json::array({bundle});
        description["managers"] = {{"BuildSettings", {{"runtimeClassHashes", {{{"first", 49}, {"second", 1234}}}}}}};
        return description;
    }
};
}  // namespace

TEST_F(ContentBundleTest, TheBundleFileHoldsItsCatalogueWithRunsAndCompatibility)
{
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
        const AssetBundle::range stone = bundle->GetContainerRange("STONE");
        ASSERT_EQ(1, stone.second - stone.first);
        EXPECT_EQ("stone", stone.first->first) << "stored in lower case";
        // The material's run is its shader.
        ASSERT_EQ(1, stone.first->second.preloadSize);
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

TEST_F(ContentBundleTest, PackedIntoAnArchiveItLoadsAsABundle)
{
    struct Case
    {
        bool preloadData;
        const char* compression;
    };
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
        WebArchiveStream* stream = new WebArchiveStream("", 0, 0);
        stream->Retain();
        stream->Feed(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), true);
        stream->WaitAndUpdate();
        AssetBundle* bundle = AssetBundle::CreateFromArchive(stream, "Props.orvun3d", true);
        ASSERT_NE(nullptr, bundle);
        EXPECT_EQ(Manager().InstanceIdForPathAndPathId("CAB-props", c.preloadData ? 2 : 1), bundle->GetInstanceID());
        std::vector<Object*> all;
        bundle->LoadAllOfType(BundleArchive::AnyAsset(), all);
        EXPECT_EQ(2u, all.size());
        TextAsset* text = CheckedObjectCast<TextAsset>(bundle->LoadNamed("ReadMe", BundleArchive::AnyAsset()));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("read me", text->GetScript());
        EXPECT_EQ(text, bundle->GetMainAsset());
        UnloadAssetBundle(*bundle, true);
        stream->Release();
        UnloadAllObjects();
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
    const ProgramRun dump = RunDump(DataPath("CAB-props"));
    ASSERT_EQ(0, dump.status) << dump.output;
    for (const char* field : {"m_PreloadTable", "m_Container", "m_MainAsset", "m_ScriptCompatibility",
                              "m_ClassCompatibility", "m_RuntimeCompatibility", "stone", "readme"})
        EXPECT_NE(std::string::npos, dump.output.find(field)) << field;
}
