#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
class ScriptMapperTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceShaderClasses();
        PlayerTest::SetUp();
    }
    // A reference to an object of the shaders' file, which need not be loaded to be named.
    ShaderReference Shader(int pathID)
    {
        return ShaderReference(GetPersistentManager()->InstanceIdForPathAndPathId(PathOf("shaders"), pathID));
    }
};

TEST_F(ScriptMapperTest, NamesLookUpTheFirstShaderGivenThemAndRenamingMovesTheName)
{
    ScriptMapper& mapper = *Create<ScriptMapper>();
    mapper.AddShader(Shader(3), "Diffuse");
    mapper.AddShader(Shader(1), "Diffuse");
    mapper.AddShader(Shader(2), "Specular");
    EXPECT_EQ(Shader(3).GetInstanceID(), mapper.FindShader("Diffuse").GetInstanceID()) << "equal names keep the order they were added in";
    EXPECT_EQ(Shader(2).GetInstanceID(), mapper.FindShader("Specular").GetInstanceID());
    EXPECT_EQ(ShaderReference().GetInstanceID(), mapper.FindShader("diffuse").GetInstanceID()) << "names compare byte by byte";

    mapper.AddShader(Shader(3), "Unlit");
    EXPECT_EQ(Shader(1).GetInstanceID(), mapper.FindShader("Diffuse").GetInstanceID());
    EXPECT_EQ(Shader(3).GetInstanceID(), mapper.FindShader("Unlit").GetInstanceID());
    ASSERT_EQ(3u, mapper.GetShaders().size()) << "one name per shader";
    for (size_t i = 1; i < mapper.GetShaders().size(); ++i)
        EXPECT_TRUE(mapper.GetShaders()[i - 1].first < mapper.GetShaders()[i].first) << "ordered by shader";
}

TEST_F(ScriptMapperTest, TheMapReadsBackFromAWrittenFileWithItsLookups)
{
    const std::string path = PathOf("globalgamemanagers");
    ScriptMapper* mapper = MakeInFile<ScriptMapper>(path, 1);
    const int id = mapper->GetInstanceID();
    mapper->AddShader(Shader(7), "Particles/Additive");
    mapper->AddShader(Shader(4), "VertexLit");
    ASSERT_TRUE(WriteToDisk(path, {mapper}));
    UnloadAllObjects();

    ScriptMapper* loaded = static_cast<ScriptMapper*>(GetPersistentManager()->LoadObjectNow(id));
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2u, loaded->GetShaders().size());
    EXPECT_EQ(Shader(4).GetInstanceID(), loaded->FindShader("VertexLit").GetInstanceID());
    EXPECT_EQ(Shader(7).GetInstanceID(), loaded->FindShader("Particles/Additive").GetInstanceID());
}

TEST_F(ScriptMapperTest, TheStoredFormIsAMapFromShaderToName)
{
    ScriptMapper& mapper = *Create<ScriptMapper>();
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
    EXPECT_EQ(Shader(1).GetInstanceID(), mapper.FindShader(" Glossy").GetInstanceID());
    EXPECT_EQ(Shader(2).GetInstanceID(),
              mapper.FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass").GetInstanceID());
    EXPECT_EQ(0, mapper.FindShader("Glossy").GetInstanceID()) << "old names match byte for byte";
    EXPECT_EQ(0, mapper.FindShaderInMap(" Glossy").GetInstanceID());

    mapper.AddShader(Shader(3), " Glossy");
    EXPECT_EQ(Shader(3).GetInstanceID(), mapper.FindShader(" Glossy").GetInstanceID()) << "the map comes first";
    EXPECT_STREQ("Legacy Shaders/Diffuse Fast", GetAlternativeShaderName(" Diffuse (fast)"));
    EXPECT_EQ(nullptr, GetAlternativeShaderName("Specular"));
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
    ASSERT_TRUE(CopyThroughStoredForm(*program, *read));
    EXPECT_EQ("#define X 1", read->GetScript());
    EXPECT_TRUE(read->GetDeclaredName().empty()) << "the declared name is not stored";
}
}  // namespace
