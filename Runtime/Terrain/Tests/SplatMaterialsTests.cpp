/*
 * Checks how SplatMaterials turns a terrain's layers into pass materials and a base map material:
 * which shaders it picks, which textures, tiling and render queue a pass gets, and what it logs
 * when shaders are missing or layers are too many. A test gives the terrain its layers with
 * SetLayers, which also makes a new SplatMaterials, and then reads the materials through Passes.
 * Shaders are made from source text and registered by name in a ScriptMapper, so a test steers the
 * choice by adding or renaming entries. The main fixture draws on a recording device, and a
 * derived one compiles the content shaders on an OpenGL ES 2.0 device.
 */
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "TerrainFixture.h"

using Orvun::Material;

namespace
{
// The slots one pass of four layers fills: a control map, four layer textures and four normal
// maps, with the base map in _MainTex.
const char kLayerProperties[] =
    "_MainTex (\"b\", 2D) = \"white\" {} _Control (\"c\", 2D) = \"red\" {}"
    " _Splat0 (\"s\", 2D) = \"white\" {} _Splat1 (\"s\", 2D) = \"white\" {} _Splat2 (\"s\", 2D) = \"white\" {}"
    " _Splat3 (\"s\", 2D) = \"white\" {} _Normal0 (\"n\", 2D) = \"bump\" {} _Normal1 (\"n\", 2D) = \"bump\" {}"
    " _Normal2 (\"n\", 2D) = \"bump\" {} _Normal3 (\"n\", 2D) = \"bump\" {}";

// A shader of the layer properties with the tags and the text after its subshader.
std::string LayerShader(const std::string& name, const std::string& tags, const std::string& after = "")
{
    // The tags land inside the subshader, so an empty string gives a shader with no SplatCount.
    // The last text lands at shader level, where a Dependency line has to stand.
    return "Shader \"" + name + "\" { Properties { " + kLayerProperties + " } SubShader { Tags { " + tags +
           " } Pass { } } " + after + " }";
}
}  // namespace

class SplatMaterialsTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        AnnounceShaderClasses();
        TerrainTest::SetUp();
        m_Runtime.Start([this] { return MakeDevice(); });
        m_Mapper = &Install<ScriptMapper>(kScriptMapperSlot);
        m_Terrain = NewTerrain(33);
        // Width and length differ, so tiling that mixed up the axes would show: 64 / 8 and 32 / 4
        // both give 8, while 64 / 4 would give 16.
        m_Terrain->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 32.0f));
        m_Diffuse = MakeShader("Shader \"Diffuse\" { Properties { _MainTex (\"b\", 2D) = \"white\" {} } SubShader "
                               "{ Pass { } } }");
        // Found through the built-in first pass's alternative name.
        m_FirstPass = MakeShader(LayerShader("Nature/Terrain/Diffuse", "\"SplatCount\" = \"4\" \"Queue\" = \"Geometry-100\""));
        // Its queue is one above the first pass's, so the added layers draw over the first four.
        m_AddPass = MakeShader(LayerShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
                                           "\"SplatCount\" = \"4\" \"Queue\" = \"Geometry-99\""));
        // Drops whatever the setup logged, so a test can ask for an empty log or an exact count.
        m_Log.Clear();
    }

    void TearDown() override
    {
        // The materials go first, while the terrain data, shaders and device they were used with
        // still exist.
        m_Materials.reset();
        m_Runtime.StopShaderLab();
        TerrainTest::TearDown();
        m_Runtime.Stop();
    }

    // Called from SetUp, when the test object is fully constructed, so an override in a derived
    // fixture decides the device.
    virtual GfxDevice* MakeDevice() { return new RecordingGfxDevice(); }

    Shader* MakeShader(const std::string& source)
    {
        Shader* shader = Create<Shader>();
        // The source has to be set before the shader is registered, because the name given to the
        // mapper is read back from the shader.
        shader->SetScriptText(source);
        m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
        return shader;
    }

    // Layers of their own solid textures; layer i tiles by (8, 4) offset by (2, 1).
    void SetLayers(int count)
    {
        std::vector<SplatPrototype> layers(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // The layer index is the red value here and the green value in the normal map, so
            // layers differ in colour. The largest count used, 130, still fits a byte.
            layers[i].texture = PPtr<Texture2D>(Solid(4, ColorRGBABytes(static_cast<UInt8>(i), 0, 0, 255)));
            layers[i].normalMap = PPtr<Texture2D>(Solid(4, ColorRGBABytes(0, static_cast<UInt8>(i), 0, 255)));
            layers[i].tileSize = Vector2f(8.0f, 4.0f);
            layers[i].tileOffset = Vector2f(2.0f, 1.0f);
        }
        m_Terrain->GetSplatDatabase().SetSplatPrototypes(layers);
        // A new SplatMaterials for each call keeps materials made for an earlier layer count out
        // of the next row of a test.
        m_Materials.reset(new SplatMaterials(PPtr<TerrainData>(m_Terrain)));
    }

    // Resolves the references to plain pointers at once. They hold only until a call with another
    // template, which destroys the materials behind them.
    std::vector<Material*> Passes(Material* templateMaterial = nullptr)
    {
        int count = 0;
        const PPtr<Material>* materials = m_Materials->GetSplatMaterials(templateMaterial, count);
        std::vector<Material*> passes;
        for (int pass = 0; pass < count; ++pass)
            passes.push_back(materials[pass].Get());
        return passes;
    }

    Texture* Slot(Material& material, const char* name) { return material.GetTexture(FastPropertyName(name)); }
    // The layer must be below the count last given to SetLayers.
    Texture2D* LayerTexture(int layer) { return m_Terrain->GetSplatDatabase().GetSplatPrototypes()[layer].texture.Get(); }

    TestShaderRuntime m_Runtime;
    ScriptMapper* m_Mapper = nullptr;
    TerrainData* m_Terrain = nullptr;
    Shader* m_Diffuse = nullptr;
    Shader* m_FirstPass = nullptr;
    Shader* m_AddPass = nullptr;
    std::unique_ptr<SplatMaterials> m_Materials;
};

// Five layers split as 4 + 1, so both the first pass and the add pass shader have to be found.
TEST_F(SplatMaterialsTest, WithoutATemplateTheShadersAreFoundByName)
{
    SetLayers(5);
    const std::vector<Material*> passes = Passes();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0]->GetShader(), m_FirstPass);
    EXPECT_EQ(passes[1]->GetShader(), m_AddPass);
    EXPECT_EQ(passes[0]->GetHideFlags(), 13);
    EXPECT_EQ(m_Materials->GetBasemapMaterial(nullptr)->GetShader(), m_Diffuse);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(SplatMaterialsTest, LayersFillPassesOfFourWithTheirAlphamapTilingAndNormals)
{
    struct Row
    {
        int layers;
        size_t passes;
    };
    // The pass count is the layer count divided by four and rounded up, but at least one: no
    // layers still give a pass that carries the base map.
    for (const Row& row : {Row{0, 1}, Row{4, 1}, Row{5, 2}})
    {
        SCOPED_TRACE(row.layers);
        SetLayers(row.layers);
        const std::vector<Material*> passes = Passes();
        ASSERT_EQ(passes.size(), row.passes);
        Texture2D* baseMap = m_Terrain->GetSplatDatabase().GetBasemap();
        ASSERT_NE(baseMap, nullptr);
        EXPECT_EQ(Slot(*passes[0], "_MainTex"), baseMap);
        for (size_t b = 0; b < passes.size(); ++b)
        {
            Material& pass = *passes[b];
            // The comparison is false only in the row without layers, where pass 0 has no alphamap
            // to show.
            EXPECT_EQ(Slot(pass, "_Control"),
                      static_cast<int>(b) < row.layers ? m_Terrain->GetSplatDatabase().GetAlphamapTexture(b) : nullptr);
            // The Geometry queue is 2000, so the tags give 1900 and 1901, and the pass index is
            // added on top: pass 0 draws at 1900 and pass 1 at 1901 + 1 = 1902.
            EXPECT_EQ(pass.GetActualRenderQueue(), (b == 0 ? 1900 : 1901) + static_cast<int>(b)) << "after the pass before";
        }
        // Unused slots are set to null. The row ends here because the checks below read layer 1,
        // which an empty list does not have.
        if (row.layers == 0)
        {
            EXPECT_EQ(Slot(*passes[0], "_Splat0"), nullptr);
            EXPECT_EQ(Slot(*passes[0], "_Normal0"), nullptr);
            continue;
        }
        Material& first = *passes[0];
        EXPECT_EQ(Slot(first, "_Splat3"), row.layers >= 4 ? LayerTexture(3) : nullptr);
        // Scale is terrain size over tile size: 64 / 8 = 8 across and 32 / 4 = 8 along.
        EXPECT_EQ(first.GetTextureScale(FastPropertyName("_Splat0")), Vector2f(8.0f, 8.0f));
        // Offset is the tile offset over the tile size: 2 / 8 and 1 / 4 both give 0.25.
        EXPECT_EQ(first.GetTextureOffset(FastPropertyName("_Splat0")), Vector2f(0.25f, 0.25f));
        EXPECT_EQ(Slot(first, "_Normal1"), m_Terrain->GetSplatDatabase().GetSplatPrototypes()[1].normalMap.Get());
        if (row.layers == 5)
        {
            // Only slot 0 of the second pass is walked.
            EXPECT_EQ(Slot(*passes[1], "_Splat0"), LayerTexture(4));
            EXPECT_NE(Slot(*passes[1], "_Splat1"), LayerTexture(1));
        }
    }
}

TEST_F(SplatMaterialsTest, ATemplatesShaderAndItsDependenciesChooseThePasses)
{
    // The add pass is registered before the shader whose Dependency line names it, so the name can
    // be found whenever it is resolved.
    Shader* add = MakeShader(LayerShader("Custom/Add", "\"SplatCount\" = \"4\""));
    Shader* first = MakeShader(LayerShader("Custom/First", "\"SplatCount\" = \"4\"", "Dependency \"AddPassShader\" = \"Custom/Add\""));
    Material* templateMaterial = Material::CreateWithShader(first, 0);
    SetLayers(6);
    const std::vector<Material*> passes = Passes(templateMaterial);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0]->GetShader(), first);
    EXPECT_EQ(passes[1]->GetShader(), add);
    // No "BaseMapShader": the base map draws with "Diffuse", the same material on every call.
    Material* baseMaterial = m_Materials->GetBasemapMaterial(templateMaterial);
    EXPECT_EQ(baseMaterial->GetShader(), m_Diffuse);
    EXPECT_EQ(m_Materials->GetBasemapMaterial(templateMaterial), baseMaterial);
    EXPECT_EQ(Slot(*baseMaterial, "_MainTex"), m_Terrain->GetSplatDatabase().GetBasemap());

    // Another template (none) makes every material anew.
    const int oldPass = passes[0]->GetInstanceID();
    const std::vector<Material*> again = Passes(nullptr);
    // The old pass is looked up by instance ID and not through its pointer, since the call above
    // has destroyed it.
    EXPECT_EQ(Object::IDToPointer(oldPass), nullptr);
    EXPECT_EQ(again[0]->GetShader(), m_FirstPass);
}

// Eight layers would fill two passes of four, so a single pass shows that the layer count is left
// out of account here.
TEST_F(SplatMaterialsTest, AFirstPassWithoutSplatCountFourDrawsOnePassWithTheBaseMapOnly)
{
    for (const char* tags : {"", "\"SplatCount\" = \"2\""})
    {
        SCOPED_TRACE(tags);
        // An empty tag string starts with its terminating zero, so the two rows register different
        // names, "Custom/CountNone" and "Custom/Count2".
        Shader* shader = MakeShader(LayerShader(std::string("Custom/Count") + (tags[0] ? "2" : "None"), tags));
        Material* templateMaterial = Material::CreateWithShader(shader, 0);
        SetLayers(8);
        const std::vector<Material*> passes = Passes(templateMaterial);
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(Slot(*passes[0], "_MainTex"), m_Terrain->GetSplatDatabase().GetBasemap());
        EXPECT_NE(Slot(*passes[0], "_Control"), m_Terrain->GetSplatDatabase().GetAlphamapTexture(0));
        EXPECT_NE(Slot(*passes[0], "_Splat0"), LayerTexture(0));
    }
}

TEST_F(SplatMaterialsTest, MissingShadersFallBackToDiffuseWithOneError)
{
    // Registering the same shader under another name takes its old name away, which leaves
    // "Diffuse" as the one to fall back on.
    m_Mapper->AddShader(ShaderReference(m_FirstPass->GetInstanceID()), "Elsewhere/First");
    m_Mapper->AddShader(ShaderReference(m_AddPass->GetInstanceID()), "Elsewhere/Add");
    SetLayers(5);
    const std::vector<Material*> passes = Passes();
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes[0]->GetShader(), m_Diffuse);
    // Neither terrain shader can be found, yet the message comes once.
    EXPECT_EQ(m_Log.Count("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                          "shader in Graphics settings."),
              1);
}

TEST_F(SplatMaterialsTest, LayersBeyondTheThirtyTwoPassesAreLeftOutWithOneWarning)
{
    // 130 layers would need 33 passes, while 32 passes of four hold 128, so layers 128 and 129 are
    // dropped.
    SetLayers(130);
    EXPECT_EQ(Passes().size(), 32u);
    // The second call gives the same passes and must not repeat the warning.
    EXPECT_EQ(Passes().size(), 32u);
    EXPECT_EQ(m_Log.Count("Terrain data 'Hills' has 130 splat layers; only the first 128 are drawn."), 1);
}

// The content set's terrain shaders: the first pass names its add pass and "Diffuse" for the base
// map, and both take four layers a pass.
TEST_F(SplatMaterialsTest, TheTerrainContentShadersChooseEachOtherAndDrawFourLayersAPass)
{
    // The fixture's shaders hold the same names as the content files' shaders, so they are renamed
    // first and a lookup by name can only meet the content ones.
    m_Mapper->AddShader(ShaderReference(m_FirstPass->GetInstanceID()), "Elsewhere/First");
    m_Mapper->AddShader(ShaderReference(m_AddPass->GetInstanceID()), "Elsewhere/Add");
    std::string firstSource, addSource;
    ASSERT_TRUE(ReadWholeFile(firstSource, ORVUN_TERRAIN_SHADERS "/TerrainDiffuse.shader"));
    ASSERT_TRUE(ReadWholeFile(addSource, ORVUN_TERRAIN_SHADERS "/TerrainAddPass.shader"));
    Shader* add = MakeShader(addSource);
    Shader* first = MakeShader(firstSource);
    // The round without a template depends on these exact names, so a mismatch ends the test here
    // and not in a confusing check further down.
    ASSERT_EQ(std::string(first->GetName()), "Nature/Terrain/Diffuse");
    ASSERT_EQ(std::string(add->GetName()), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    SetLayers(6);
    // The first round finds the shaders by name, the second through the template's own shader and
    // its dependencies. Both have to reach the same pair.
    for (Material* templateMaterial : {static_cast<Material*>(nullptr), Material::CreateWithShader(first, 0)})
    {
        SCOPED_TRACE(templateMaterial ? "template" : "by name");
        const std::vector<Material*> passes = Passes(templateMaterial);
        ASSERT_EQ(passes.size(), 2u);
        EXPECT_EQ(passes[0]->GetShader(), first);
        EXPECT_EQ(passes[1]->GetShader(), add);
        // Layer 5 belongs to pass 5 / 4 = 1, slot 5 % 4 = 1.
        EXPECT_EQ(Slot(*passes[1], "_Splat1"), LayerTexture(5));
        EXPECT_EQ(passes[1]->GetActualRenderQueue(), 1901 + 1);
        EXPECT_EQ(m_Materials->GetBasemapMaterial(templateMaterial)->GetShader(), m_Diffuse);
    }
}

// The same shaders built for Mesa's OpenGL ES 2.0: both passes compile, link and are supported.
class SplatMaterialsMesaTest : public SplatMaterialsTest
{
protected:
    GfxDevice* MakeDevice() override
    {
        // OpenGL calls need a current context, so the shared one is bound before the device is
        // created.
        GLES20TestContext::Shared().BindWithDefaultState();
        return CreateGLES20Device(GLES20PlatformInfo());
    }
    void TearDown() override
    {
        SplatMaterialsTest::TearDown();
        // The extension table is global and outlives this test, so it is loaded again once the
        // base teardown has stopped the runtime.
        LoadGLES2ExtensionFunctions(gGLES2Ext);
    }
};

TEST_F(SplatMaterialsMesaTest, TheTerrainContentShadersRunOnMesa)
{
    // If the shared context has an error, its text is printed and the test ends before any shader
    // is built.
    ASSERT_EQ("", GLES20TestContext::Shared().Error());
    for (const char* file : {"/TerrainDiffuse.shader", "/TerrainAddPass.shader"})
    {
        SCOPED_TRACE(file);
        std::string source;
        ASSERT_TRUE(ReadWholeFile(source, std::string(ORVUN_TERRAIN_SHADERS) + file));
        Shader* shader = MakeShader(source);
        EXPECT_TRUE(shader->IsSupported());
    }
    // Each log entry becomes a failure with its own text, so compile and link messages can be read
    // in the test output.
    for (const auto& entry : m_Log.Entries())
        ADD_FAILURE() << entry.text;
}
