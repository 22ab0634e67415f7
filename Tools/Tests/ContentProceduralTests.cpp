/*
 * A small procedural package, its material and two output textures are built into a data folder,
 * and the stored objects are compared with what the package's graph declares. The fixture writes
 * the source files, and its helpers produce a valid description that the tests alter in one place
 * at a time. The success test follows the links between package, material and textures, then the
 * inputs and the hash taken from package and values. The fault test builds broken variants and
 * expects each to fail with one message that names the place in the JSON.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Tools/Content/ProceduralContent.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
// An input line holds identifier, name, type and default values; an output line holds identifier,
// name, operation and the inputs it uses. So "tint" feeds outputs 10 and 11, while "cell" feeds
// only 11. The tests below depend on these numbers.
const char kPackage[] = "orvun-package 1\n"
                        "graph tile\n"
                        "input 1 tint 3 1 0 0 1\n"
                        "input 2 cell 4 2\n"
                        "input 3 $outputsize 8 3 3\n"
                        "output 10 diffuse fill tint\n"
                        "output 11 pattern checker tint tint cell\n";

// The package and shader files exist before each test body, so a description only has to name
// them.
class ContentProceduralTest : public ContentTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before its folder is written to. A failed ASSERT in SetUp
        // makes the framework skip the test body, so no test runs without its source files.
        ContentTest::SetUp();
        // strlen leaves out the terminating null: the file holds exactly the text that the stored
        // package is compared with later.
        ASSERT_TRUE(WriteBytesToFile(kPackage, strlen(kPackage), m_Folder / "Tiles.package"));
        const std::string shader =
            "Shader \"Plain\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { } } }";
        ASSERT_TRUE(WriteBytesToFile(shader.data(), shader.size(), m_Folder / "Plain.shader"));
    }

    // The first level's assets: the package, a shader, a material and its two outputs.
    static json WithMaterial(const json& procedural, const json& extraFields = json::object())
    {
        // The order of the pushes matters. Tests address the archive as assets[0] and the material
        // as assets[2], and load the objects at path IDs counted from 2: the archive at 2, the
        // material at 4, the textures at 5 and 6.
        json description = MinimalDescription();
        json& assets = description["levels"][0]["assets"];
        assets.push_back({{"class", "SubstanceArchive"}, {"id", "tiles"}, {"package", "Tiles.package"}});
        assets.push_back({{"class", "Shader"}, {"id", "plain"}, {"source", "Plain.shader"}});
        // Loading behaviour 4 is read back as kProceduralLoadGenerateCached.
        json fields = {{"m_Name", "Tile"}, {"m_LoadingBehavior", 4}};
        // update overwrites keys of the same name, so a caller can replace a field as well as add
        // one.
        fields.update(extraFields);
        // The material refers to "colour" and "pattern", which are listed after it: a reference
        // may point forward.
        assets.push_back({{"class", "ProceduralMaterial"},
                          {"id", "tile"},
                          {"shader", {{"ref", "plain"}}},
                          {"properties", {{"_MainTex", {{"texture", {{"ref", "colour"}}}}}}},
                          {"procedural", procedural},
                          {"fields", fields}});
        // Only this texture sets Format, so the other one shows the default of 0.
        assets.push_back({{"class", "ProceduralTexture"}, {"id", "colour"}, {"fields", {{"m_Name", "Colour"}, {"Format", 1}}}});
        assets.push_back({{"class", "ProceduralTexture"}, {"id", "pattern"}, {"fields", {{"m_Name", "Pattern"}}}});
        return description;
    }

    static json Procedural()
    {
        // The double braces matter: {{"ref", "tiles"}} is a JSON object, while {"ref", "tiles"}
        // would be an array of two strings. "tint" gets three of its four values on purpose; the
        // last one has to come from the package.
        return {{"package", {{"ref", "tiles"}}},
                {"prototype", "tile"},
                {"outputs", {{"diffuse", {{"ref", "colour"}}}, {"pattern", {{"ref", "pattern"}}}}},
                {"inputs", {{"tint", {0, 0.5, 1}}}}};
    }

    // Holds the messages logged during a test, both for the fault checks and to explain an
    // unexpected build failure.
    LogCapture m_Log;
};

TEST_F(ContentProceduralTest, APackageAMaterialAndItsOutputsAreStoredFromTheGraph)
{
    ASSERT_TRUE(Build(WithMaterial(Procedural()))) << testing::PrintToString(m_Log.Messages());

    SubstanceArchive* archive = CheckedObjectCast<SubstanceArchive>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, archive);
    // The stored size is used to make the string, so missing or extra bytes at the end would show
    // up.
    EXPECT_EQ(std::string(kPackage), std::string(reinterpret_cast<const char*>(archive->GetPackageData()),
                                                 archive->GetPackageDataSize()));
    ProceduralTexture* colour = CheckedObjectCast<ProceduralTexture>(Load("sharedassets0.assets", 5));
    ProceduralTexture* pattern = CheckedObjectCast<ProceduralTexture>(Load("sharedassets0.assets", 6));
    ProceduralMaterial* material = CheckedObjectCast<ProceduralMaterial>(Load("sharedassets0.assets", 4));
    ASSERT_NE(nullptr, colour);
    ASSERT_NE(nullptr, pattern);
    ASSERT_NE(nullptr, material);

    EXPECT_EQ(archive->GetInstanceID(), material->GetPackageReference().GetInstanceID());
    EXPECT_EQ("tile", material->GetPrototypeName());
    EXPECT_EQ(kProceduralLoadGenerateCached, material->GetLoadingBehavior());
    ASSERT_EQ(2u, material->GetTextureReferences().size());
    // The links are checked in both directions: the material lists its textures, with "diffuse"
    // first, and each texture carries the ID of its output in the package.
    EXPECT_EQ(colour->GetInstanceID(), material->GetTextureReferences()[0].GetInstanceID());
    EXPECT_EQ(pattern->GetInstanceID(), material->GetTextureReferences()[1].GetInstanceID());
    EXPECT_EQ(material->GetInstanceID(), colour->GetMaterialReference().GetInstanceID());
    EXPECT_EQ(10u, colour->GetPackageOutputID());
    EXPECT_EQ(10u, colour->GetLinkedOutputID());
    EXPECT_EQ(11u, pattern->GetPackageOutputID());
    EXPECT_EQ(1, colour->GetFormat());
    EXPECT_EQ(0, pattern->GetFormat());

    const std::vector<SubstanceInput>& inputs = material->GetInputs();
    ASSERT_EQ(3u, inputs.size());
    // "tint" is {0, 0.5, 1} from the description plus the package's fourth default, 1. "cell" is
    // not in the description and keeps the package's 2. Components an input does not have are
    // expected to be 0.
    const struct
    {
        const char* name;
        int internalType, kind;
        uint32_t identifier;
        std::set<uint32_t> altered;
        float values[4];
    } expected[] = {{"tint", 3, 4, 1, {10, 11}, {0, 0.5f, 1, 1}},
                    {"cell", 4, 1, 2, {11}, {2, 0, 0, 0}},
                    {"$outputsize", 8, 2, 3, {10, 11}, {3, 3, 0, 0}}};
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, inputs[i].name);
        EXPECT_EQ(expected[i].internalType, inputs[i].internalType);
        EXPECT_EQ(expected[i].kind, inputs[i].type);
        // The index is the position in the list, from 0, and differs from the package's
        // identifier: "tint" has index 0 and identifier 1.
        EXPECT_EQ(uint32_t(i), inputs[i].internalIndex);
        EXPECT_EQ(expected[i].identifier, inputs[i].internalIdentifier);
        EXPECT_EQ(expected[i].altered, inputs[i].alteredTexturesUID);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(expected[i].values[k], inputs[i].value.scalar[k]) << k;
    }
    // A proper hash may contain a zero byte by chance, so at least nine non-zero bytes are asked
    // for instead of all of them.
    const ProceduralHash128 hash = material->GetHash();
    int nonZero = 0;
    for (uint8_t byte : hash.bytes)
        nonZero += byte != 0;
    EXPECT_LT(8, nonZero) << "the cache folder's name comes from the package, graph and values";

    // Other values, another graph or another package name another cache folder; the same name the same.
    auto hashOf = [](const json& procedural, const std::string& package) {
        // This goes straight to the field writer without a build. packageID and outputs are there
        // because the calls take them; only m_Hash is used, dumped as text so that two results
        // compare easily.
        std::string packageID;
        std::vector<uint32_t> outputs;
        return ProceduralMaterialFields(ReadProceduralDescription(procedural, "p", packageID), package, "p", outputs)
            .at("m_Hash")
            .dump();
    };
    // Only the values differ here, with the same graph and package text.
    json other = Procedural();
    other["inputs"]["tint"] = {1, 1, 1};
    const std::string first = hashOf(Procedural(), kPackage);
    EXPECT_EQ(first, hashOf(Procedural(), kPackage));
    EXPECT_NE(first, hashOf(other, kPackage));
    // One line appended to the package text is enough to change the hash.
    EXPECT_NE(first, hashOf(Procedural(), std::string(kPackage) + "# changed\n"));
    // Ties the direct calls to the built material: its first hash byte is the same. "bytes[0]" is
    // a literal key of the object, not an index into an array.
    EXPECT_EQ(uint32_t(hash.bytes[0]), json::parse(first).at("bytes[0]").get<uint32_t>());
}

TEST_F(ContentProceduralTest, FaultsNameTheirPlace)
{
    // 16 is the length of the text without its terminating null. Only the number in the header
    // differs from the valid package.
    ASSERT_TRUE(WriteBytesToFile("orvun-package 2\n", 16, m_Folder / "Old.package"));
    const auto withPackage = [](const char* file) {
        json description = WithMaterial(Procedural());
        description["levels"][0]["assets"][0]["package"] = file;
        return description;
    };
    // Replaces one whole key inside "procedural"; a null value removes the key instead. Passing
    // "inputs" therefore drops the default "tint" as well, leaving only the input under test.
    const auto with = [](const char* key, const json& value) {
        json procedural = Procedural();
        if (value.is_null())
            procedural.erase(key);
        else
            procedural[key] = value;
        return WithMaterial(procedural);
    };
    // "stray" is a valid texture entry that no material lists among its outputs.
    json unlisted = WithMaterial(Procedural());
    unlisted["levels"][0]["assets"].push_back({{"class", "ProceduralTexture"}, {"id", "stray"}});
    json twice = WithMaterial(Procedural());
    // The copy gets an ID of its own, so the IDs do not clash, but it still claims "colour" and
    // "pattern" as its outputs.
    json second = twice["levels"][0]["assets"][2];
    second["id"] = "tile2";
    twice["levels"][0]["assets"].push_back(second);
    const struct
    {
        const char* name;
        json description;
        const char* message;
    } cases[] = {
        {"a package the kit refuses", withPackage("Old.package"),
         "Invalid content description at levels[0].assets[0].package: the file '"},
        {"a missing package", withPackage("None.package"),
         "Invalid content description at levels[0].assets[0].package: the file 'None.package' was not found"},
        {"no procedural object", [] {
             // The helper above edits only inside "procedural", so removing the key itself is done
             // by hand.
             json d = WithMaterial(Procedural());
             d["levels"][0]["assets"][2].erase("procedural");
             return d;
         }(),
         "Invalid content description at levels[0].assets[2]: a ProceduralMaterial needs \"procedural\""},
        {"an unknown key", with("seed", 3),
         "Invalid content description at levels[0].assets[2].procedural: has no key 'seed'"},
        {"a package of another class", with("package", {{"ref", "plain"}}),
         "Invalid content description at levels[0].assets[2].procedural.package: must be {\"ref\": ID} of a "
         "SubstanceArchive"},
        {"an unknown graph", with("prototype", "wall"),
         "Invalid content description at levels[0].assets[2].procedural.prototype: names no graph of the package: "
         "'wall'"},
        {"an unknown output", with("outputs", {{"normal", {{"ref", "colour"}}}}),
         "Invalid content description at levels[0].assets[2].procedural.outputs.normal: names no output"},
        {"an output of another class", with("outputs", {{"diffuse", {{"ref", "plain"}}}}),
         "Invalid content description at levels[0].assets[2].procedural.outputs.diffuse: must be {\"ref\": ID} of a "
         "ProceduralTexture"},
        {"no outputs", with("outputs", nullptr), "procedural.outputs: must map the graph's output names"},
        {"an unknown input", with("inputs", {{"glow", {1}}}),
         "Invalid content description at levels[0].assets[2].procedural.inputs.glow: names no input"},
        {"too many values", with("inputs", {{"cell", {1, 2}}}),
         "procedural.inputs.cell: must be an array of 1 to 1 numbers"},
        {"a value of text", with("inputs", {{"tint", {"red"}}}), "procedural.inputs.tint: must hold numbers only"},
        {"inputs given as fields", WithMaterial(Procedural(), {{"m_Inputs", json::array()}}),
         "Invalid content description at levels[0].assets[2].fields.m_Inputs: is set by \"procedural\""},
        {"a texture of no material", unlisted, "is the output of no ProceduralMaterial"},
        {"a texture of two materials", twice, "a ProceduralTexture belongs to one material"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, messages of earlier cases would be counted too. A count of 1 also requires
        // that a fault is reported once, not repeated.
        m_Log.Clear();
        EXPECT_FALSE(Build(c.description));
        EXPECT_EQ(1, m_Log.Count(c.message)) << testing::PrintToString(m_Log.Messages());
    }
}
}  // namespace
