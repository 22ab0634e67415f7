/*
 * Checks the map from shaders to names: lookup by name, renaming, storage and the rules for
 * choosing between shaders that share a name. Tests fill a ScriptMapper through AddShader with
 * references to shader objects of one file, then compare the instance IDs of what the lookups
 * return. FindShader tries the map first and then the current name of an old built-in shader,
 * while FindShaderInMap stays with the map. Lookups pass over references that do not resolve, so
 * the shader objects must be in memory before a name is looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
class ScriptMapperTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        // The shader classes are announced before the base SetUp, the same order the shader
        // fixture keeps.
        AnnounceShaderClasses();
        PlayerTest::SetUp();
    }
    // A reference to a shader object of the shaders' file, made on first use: lookups resolve what
    // they find.
    ShaderReference Shader(int pathID)
    {
        // The ID follows from path and path ID, so repeated calls name the same shader. After an
        // unload the ID no longer resolves, and the next call makes the object again under it.
        const int instanceID = GetPersistentManager()->InstanceIdForPathAndPathId(PathOf("shaders"), pathID);
        // Inside this class the plain name Shader means this method, so the type needs the leading
        // ::.
        if (!ResolveInstanceID(instanceID))
            MakeInFile<::Shader>(PathOf("shaders"), pathID);
        return ShaderReference(instanceID);
    }
    // Null becomes 0, so a failed lookup shows up as an ID mismatch and not as a crash.
    static int IDOf(const ::Shader* shader) { return shader ? shader->GetInstanceID() : 0; }
};

TEST_F(ScriptMapperTest, NamesLookUpTheShadersGivenThemAndRenamingMovesTheName)
{
    ScriptMapper& mapper = *Create<ScriptMapper>();
    // Shader 3 is added before shader 1, so the expected winner follows the order of adding and
    // not the highest ID.
    mapper.AddShader(Shader(3), "Diffuse");
    mapper.AddShader(Shader(1), "Diffuse");
    mapper.AddShader(Shader(2), "Specular");
    EXPECT_EQ(Shader(1).GetInstanceID(), IDOf(mapper.FindShader("Diffuse"))) << "the last one given the name";
    EXPECT_EQ(Shader(2).GetInstanceID(), IDOf(mapper.FindShader("Specular")));
    EXPECT_EQ(nullptr, mapper.FindShader("diffuse")) << "names compare byte by byte";

    // Renaming shader 1 takes it off "Diffuse", and shader 3, which kept that name all along, is
    // found again.
    mapper.AddShader(Shader(1), "Unlit");
    EXPECT_EQ(Shader(3).GetInstanceID(), IDOf(mapper.FindShader("Diffuse")));
    EXPECT_EQ(Shader(1).GetInstanceID(), IDOf(mapper.FindShader("Unlit")));
    ASSERT_EQ(3u, mapper.GetShaders().size()) << "one name per shader";
    // Compares neighbours with a strict less-than, which also rules out the same shader appearing
    // twice.
    for (size_t i = 1; i < mapper.GetShaders().size(); ++i)
        EXPECT_TRUE(mapper.GetShaders()[i - 1].first < mapper.GetShaders()[i].first) << "ordered by shader";
}

TEST_F(ScriptMapperTest, TheMapReadsBackFromAWrittenFileWithItsLookups)
{
    const std::string path = PathOf("globalgamemanagers");
    ScriptMapper* mapper = MakeInFile<ScriptMapper>(path, 1);
    // The ID is kept because the pointer is dead after UnloadAllObjects; the map is loaded again
    // by ID.
    const int id = mapper->GetInstanceID();
    mapper->AddShader(Shader(7), "Particles/Additive");
    mapper->AddShader(Shader(4), "VertexLit");
    ASSERT_TRUE(WriteToDisk(path, {mapper}));
    UnloadAllObjects();

    ScriptMapper* loaded = static_cast<ScriptMapper*>(GetPersistentManager()->LoadObjectNow(id));
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2u, loaded->GetShaders().size());
    // The shaders were unloaded with the map; they are in memory again before the lookups.
    const ShaderReference vertexLit = Shader(4);
    const ShaderReference additive = Shader(7);
    EXPECT_EQ(vertexLit.GetInstanceID(), IDOf(loaded->FindShader("VertexLit")));
    EXPECT_EQ(additive.GetInstanceID(), IDOf(loaded->FindShader("Particles/Additive")));
}

TEST_F(ScriptMapperTest, TheStoredFormIsAMapFromShaderToName)
{
    ScriptMapper& mapper = *Create<ScriptMapper>();
    // Only the map from shader to name is stored. The lookup from name to shader is not in this
    // layout, so a loaded map has to work it out from these pairs.
    const std::vector<std::string> expected = {
        "Base: ScriptMapper size=-1 flags=0x8000",
        "  m_Shaders: NameToObjectMap size=-1 flags=0x8000",
        "    m_ObjectToName: map size=-1 flags=0x8000",
        "      Array: Array size=-1 flags=0x8000",
        "        size: int size=4",
        "        data: pair size=-1 flags=0x8000",
        "          first: PPtr<Shader> size=8",
        "            m_FileID: int size=4 flags=0x1",
        "            m_PathID: int size=4 flags=0x1",
        "          second: string size=-1 flags=0x8000",
        "            Array: Array size=-1 flags=0x4001",
        "              size: int size=4 flags=0x1",
        "              data: char size=1 flags=0x1",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(mapper)));
}
}  // namespace

namespace
{
TEST_F(ScriptMapperTest, AnOldBuiltinShaderNameFindsTheShaderUnderItsCurrentName)
{
    ScriptMapper& mapper = *Create<ScriptMapper>();
    mapper.AddShader(Shader(1), "Specular");
    mapper.AddShader(Shader(2), "Nature/Terrain/Diffuse");
    // The leading space is part of the old name; without it the lookup below finds nothing.
    EXPECT_EQ(Shader(1).GetInstanceID(), IDOf(mapper.FindShader(" Glossy")));
    EXPECT_EQ(Shader(2).GetInstanceID(), IDOf(mapper.FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass")));
    EXPECT_EQ(nullptr, mapper.FindShader("Glossy")) << "old names match byte for byte";
    EXPECT_EQ(nullptr, mapper.FindShaderInMap(" Glossy"));

    // Now the old name is itself in the map, so it no longer leads to shader 1 through "Specular".
    mapper.AddShader(Shader(3), " Glossy");
    EXPECT_EQ(Shader(3).GetInstanceID(), IDOf(mapper.FindShader(" Glossy"))) << "the map comes first";
    EXPECT_STREQ("Legacy Shaders/Diffuse Fast", GetAlternativeShaderName(" Diffuse (fast)"));
    EXPECT_EQ(nullptr, GetAlternativeShaderName("Specular"));
}

TEST_F(ScriptMapperTest, AHiddenBuiltinShaderNeverReplacesOneFoundBeforeIt)
{
    ScriptMapper& mapper = *Create<ScriptMapper>();
    const ShaderReference visible = Shader(1);
    const ShaderReference hidden = Shader(2);
    // The flags are set before the shader enters any of the maps below.
    CheckedObjectCast<::Shader>(hidden.Resolve())->SetHideFlags(::Shader::kHiddenBuiltinFlags);
    mapper.AddShader(visible, "Diffuse");
    // By the ordinary rule the last shader added would win; the hidden flags stop that here. The
    // second map adds the two the other way round and expects the same answer.
    mapper.AddShader(hidden, "Diffuse");
    EXPECT_EQ(visible.GetInstanceID(), IDOf(mapper.FindShaderInMap("Diffuse")));

    ScriptMapper& reversed = *Create<ScriptMapper>();
    reversed.AddShader(hidden, "Diffuse");
    reversed.AddShader(visible, "Diffuse");
    EXPECT_EQ(visible.GetInstanceID(), IDOf(reversed.FindShaderInMap("Diffuse")));

    ScriptMapper& unresolved = *Create<ScriptMapper>();
    // No object is ever made for this file and path ID, so the reference stays unresolved and the
    // hidden shader has nothing to give way to.
    unresolved.AddShader(ShaderReference(GetPersistentManager()->InstanceIdForPathAndPathId(PathOf("none"), 9)),
                         "Diffuse");
    unresolved.AddShader(hidden, "Diffuse");
    EXPECT_EQ(hidden.GetInstanceID(), IDOf(unresolved.FindShaderInMap("Diffuse"))) << "what does not resolve is skipped";
}

TEST_F(ScriptMapperTest, AProgramAssetIsATextAssetDeclaringItsName)
{
    CGProgram* program = Create<CGProgram>();
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(ClassID::CGProgram, program->GetClassID());
    EXPECT_TRUE(program->GetDeclaredName().empty());
    program->SetDeclaredName("Lighting");
    EXPECT_EQ("Lighting", program->GetDeclaredName());
    program->SetScriptBytes("#define X 1");

    CGProgram* read = Create<CGProgram>();
    // Writes one program out and reads the other from it. The script survives, but the declared
    // name has to be set anew on a loaded asset.
    ASSERT_TRUE(CopyThroughStoredForm(*program, *read));
    EXPECT_EQ("#define X 1", read->GetScript());
    EXPECT_TRUE(read->GetDeclaredName().empty()) << "the declared name is not stored";
}
}  // namespace
