/*
 * Builds shaders and materials from a content description and checks both the stored result and
 * the messages for faulty input. The fixture writes one shader source beside the description, and
 * WithMaterial adds that shader and a material using it to the first level. The round trip test
 * loads both assets again, reads the file through the dump program and finds the shader by name in
 * the script mapper. The fault test runs Build on a table of broken descriptions and expects one
 * message for each, all through the fixture's single log capture.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ToolPrograms.h"

using nlohmann::json;

namespace
{
// Declares one property each of the colour, number and texture kinds, so that a material can set
// or misuse each of them. The error for an undeclared property lists these names in this order.
const char kTintSource[] = "Shader \"Test/Tint\" {\n"
                           "Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Cutoff (\"Cut\", Range(0,1)) = 0.5\n"
                           " _MainTex (\"Base\", 2D) = \"white\" {} }\n"
                           "SubShader { Pass { SetTexture [_MainTex] { combine texture } } }\n"
                           "}\n";

// Holds the shader source, the description helper and the log for both tests.
class ContentShaderTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        WriteSource("Tint.shader", kTintSource);
    }

    // Returns nothing because ASSERT_TRUE needs a void function. A failed write marks the test as
    // failed but leaves only this helper, so the caller carries on. An existing source of the same
    // name is meant to be replaced by giving it a new name instead, as Copy.shader does.
    void WriteSource(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), m_Folder / name));
    }

    // A description whose first level's shared assets hold the shader and a material on it.
    static json WithMaterial(const json& material)
    {
        // The shader becomes assets[0] and the material assets[1], the indices found in the
        // expected messages. In sharedassets0.assets they are path IDs 2 and 3.
        json description = MinimalDescription();
        json& assets = description["levels"][0]["assets"];
        assets.push_back({{"class", "Shader"}, {"id", "tint"}, {"source", "Tint.shader"}});
        json entry = {{"class", "Material"}, {"id", "mat"}, {"shader", {{"ref", "tint"}}},
                      {"fields", {{"m_Name", "Mat"}}}};
        // WithMaterial({}) passes a null value, on which update would throw, so the plain entry is
        // kept. For an object, update replaces whole keys: giving "fields" drops the default
        // m_Name along with the old object.
        if (material.is_object())
            entry.update(material);
        assets.push_back(entry);
        return description;
    }

    // Captures from the fixture's construction to the end of the test, so a test with several
    // builds has to clear it between them.
    LogCapture m_Log;
};

// Sets one property of each kind, a keyword and a render queue, then looks for them in the loaded
// objects and in the dumped text.
TEST_F(ContentShaderTest, AShaderAndAMaterialRoundTripAndTheShaderIsNamedInTheMap)
{
    json description = WithMaterial(
        {{"properties", {{"_Color", {1, 0, 0, 0.5}}, {"_Cutoff", 0.25}, {"_MainTex", {{"scale", {2, 2}}}}}},
         {"keywords", {"TINT_ON"}},
         {"renderQueue", 2450}});
    ASSERT_TRUE(Build(description)) << testing::PrintToString(m_Log.Messages());

    Shader* shader = CheckedObjectCast<Shader>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(kTintSource, shader->GetScript());
    Orvun::Material* material = CheckedObjectCast<Orvun::Material>(Load("sharedassets0.assets", 3));
    ASSERT_NE(nullptr, material);
    // The material's reference must resolve to the very shader that was loaded from path ID 2, not
    // merely to one with the same source.
    EXPECT_EQ(shader->GetInstanceID(), material->GetShaderPPtr().GetInstanceID());
    EXPECT_EQ((std::vector<std::string>{"TINT_ON"}), material->GetShaderKeywords());
    EXPECT_EQ(2450, material->GetCustomRenderQueue());
    // Saved properties lie in separate colour, number and texture maps, keyed by the index of the
    // property's name. A value put in the wrong map would not be found here.
    const OrvunPropertySheet& saved = material->GetSavedProperties();
    ASSERT_NE(nullptr, saved.m_Colors.Find(FastPropertyName("_Color").index));
    EXPECT_EQ(ColorRGBA(1, 0, 0, 0.5f), *saved.m_Colors.Find(FastPropertyName("_Color").index));
    EXPECT_EQ(0.25f, *saved.m_Floats.Find(FastPropertyName("_Cutoff").index));
    EXPECT_EQ(Vector2f(2, 2), saved.m_TexEnvs.Find(FastPropertyName("_MainTex").index)->m_Scale);

    const ProgramRun dumped = RunDump(DataPath("sharedassets0.assets"));
    ASSERT_EQ(0, dumped.status) << dumped.output;
    // Each text is searched for on its own, so the order of the fields is not checked. The leading
    // spaces pin how deep a field is nested, and the newline pins the end of its value: size 1
    // cannot match size 10.
    for (const char* expected :
         {"  m_Name (string) = \"Test/Tint\"\n", "  m_Dependencies (vector) size 0\n", "  m_ShaderIsBaked (bool) = false\n",
          "  m_Shader (PPtr<Shader>)\n", "  m_ShaderKeywords (vector) size 1\n", "  m_CustomRenderQueue (int) = 2450\n",
          "  m_SavedProperties (OrvunPropertySheet)\n", "    m_TexEnvs (map) size 1\n", "second (OrvunTexEnv)\n",
          "m_Texture (PPtr<Texture>)\n", "m_Scale (Vector2f)\n", "first (FastPropertyName)\n",
          "name (string) = \"_Cutoff\"\n", "second (ColorRGBA)\n"})
        EXPECT_NE(std::string::npos, dumped.output.find(expected)) << expected << dumped.output;

    // The mapper's path ID is not fixed by the description, so the object table is searched by
    // class ID.
    ScriptMapper* mapper = nullptr;
    for (const ObjectEntry& entry : Open("mainData")->GetObjects())
        if (entry.classID == ScriptMapper::kClassID)
            mapper = CheckedObjectCast<ScriptMapper>(Load("mainData", entry.pathID));
    ASSERT_NE(nullptr, mapper);
    // Compares pointers: the map in mainData has to lead to the shader object already loaded from
    // the shared assets.
    EXPECT_EQ(shader, mapper->FindShaderInMap("Test/Tint"));
}

TEST_F(ContentShaderTest, FaultsOfShadersAndMaterialsNameWhatIsWrong)
{
    // The bad Blend value stands on the third line of this text, which gives the
    // "Broken.shader:3:" of the expected message.
    WriteSource("Broken.shader", "Shader \"Broken\" {\nSubShader {\nPass { Blend Bogus }\n}\n}\n");
    WriteSource("Other.shader", "Shader \"Test/Other\" {\nSubShader { Pass { } }\n}\n");
    // The same name in another file, with other properties.
    WriteSource("Copy.shader", "Shader \"Test/Tint\" {\nSubShader { Pass { } }\n}\n");
    // Some messages are cut short where the rest does not matter. The render queue case uses the
    // largest unsigned 64-bit number, which would turn into -1, an allowed value, if it were read
    // as signed. The value 1e39 fits a double but exceeds the largest float, about 3.4e38.
    const struct
    {
        const char* name;
        json description;
        const char* message;
    } cases[] = {
        {"a syntax error", [] {
             json d = MinimalDescription();
             d["levels"][0]["assets"].push_back({{"class", "Shader"}, {"source", "Broken.shader"}});
             return d;
         }(),
         "Invalid content description at levels[0].assets[0].source: Broken.shader:3: "},
        {"a missing source", [] {
             json d = MinimalDescription();
             d["levels"][0]["assets"].push_back({{"class", "Shader"}, {"source", "None.shader"}});
             return d;
         }(),
         "Invalid content description at levels[0].assets[0].source: the file 'None.shader' was not found"},
        {"no source", [] {
             json d = MinimalDescription();
             d["levels"][0]["assets"].push_back({{"class", "Shader"}});
             return d;
         }(),
         "Invalid content description at levels[0].assets[0]: a Shader needs \"source\""},
        {"an undeclared property", WithMaterial({{"properties", {{"_Glow", 1}}}}),
         "Invalid content description at levels[0].assets[1].properties._Glow: the shader 'Test/Tint' declares no "
         "property of that name; it declares _Color, _Cutoff, _MainTex"},
        {"a colour of three", WithMaterial({{"properties", {{"_Color", {1, 0, 0}}}}}),
         "Invalid content description at levels[0].assets[1].properties._Color: is a colour and takes 4 numbers"},
        {"a texture of a number", WithMaterial({{"properties", {{"_MainTex", 1}}}}),
         "Invalid content description at levels[0].assets[1].properties._MainTex: a texture property takes"},
        {"a number of a string", WithMaterial({{"properties", {{"_Cutoff", "half"}}}}),
         "Invalid content description at levels[0].assets[1].properties._Cutoff: is a number property"},
        {"a queue past 64 bits", WithMaterial({{"renderQueue", 18446744073709551615ull}}),
         "Invalid content description at levels[0].assets[1].renderQueue: must be an integer from -1"},
        {"a number past a float", WithMaterial({{"properties", {{"_Cutoff", 1e39}}}}),
         "Invalid content description at levels[0].assets[1]"},
        {"a colour past a float", WithMaterial({{"properties", {{"_Color", {1e39, 0, 0, 1}}}}}),
         "Invalid content description at levels[0].assets[1]"},
        {"stored fields given", WithMaterial({{"fields", {{"m_Shader", nullptr}}}}),
         "Invalid content description at levels[0].assets[1].fields.m_Shader: is set by"},
        {"a shader that is not one", [] {
             // The material refers to itself here: the ID exists, but it belongs to a Material, so
             // the class is what must be refused.
             json d = WithMaterial({});
             d["levels"][0]["assets"][1]["shader"] = {{"ref", "mat"}};
             return d;
         }(),
         "Invalid content description at levels[0].assets[1].shader: must be {\"ref\": ID} of a Shader"},
        {"one source twice", [] {
             // The same file is named by assets[0] and assets[2]. The later entry is the one at
             // fault, and the message points back to the earlier one.
             json d = WithMaterial({});
             d["levels"][0]["assets"].push_back({{"class", "Shader"}, {"source", "Tint.shader"}});
             return d;
         }(),
         "Invalid content description at levels[0].assets[2].source: declares the shader 'Test/Tint' that "
         "levels[0].assets[0].source declares too (shaders are found by that name)"},
        {"two sources of one name in other files", [] {
             // Other.shader declares a name of its own and must raise no complaint. The clash is
             // between Copy.shader in the builtin list and Tint.shader in the level, which shows
             // that names are compared across the files being written.
             json d = WithMaterial({});
             d["levels"][0]["assets"].push_back({{"class", "Shader"}, {"source", "Other.shader"}});
             d["builtin"] = json::array({{{"class", "Shader"}, {"source", "Copy.shader"}}});
             return d;
         }(),
         "Invalid content description at builtin[0].source: declares the shader 'Test/Tint' that "
         "levels[0].assets[0].source declares too (shaders are found by that name)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The capture is shared by all cases, so older messages have to go before the count below
        // means anything.
        m_Log.Clear();
        EXPECT_FALSE(Build(c.description));
        EXPECT_EQ(1, m_Log.Count(c.message)) << testing::PrintToString(m_Log.Messages());
    }
}
}  // namespace
