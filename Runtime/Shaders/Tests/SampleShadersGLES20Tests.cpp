// The sample's shaders and materials, loaded from the built sample, drawing on Mesa's OpenGL ES
// 2.0 device: each shader runs, and what it draws is read back from the framebuffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "ShaderLabFixture.h"

using Orvun::Material;

namespace
{
// The target is a square of kSize pixels a side, and the Checker test pairs each pixel with one
// texel. Its expected bytes, 16 * x + 8, fit a byte up to x = 15, which gives 248.
constexpr int kSize = GLES20TestContext::kDefaultSize;

struct RGBA
{
    int r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest, so 0xFFFF00FF unpacks to (255, 0, 255,
// 255).
RGBA Unpack(uint32_t word)
{
    return RGBA{int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF), int(word >> 24)};
}

// Clamps before scaling, as the framebuffer does, so 1.2 gives 255 and not 306; then rounds to the
// nearest byte, so 0.672 gives 171.36 and so 171.
int ToByte(float value)
{
    return int(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

// Runs the shared shader fixture on a real OpenGL ES device instead of the recording one. A test
// loads a material from the built sample, sets the built-in parameters its shader reads, draws one
// quad and compares pixels.
class SampleShadersTest : public ShaderLabTestOn<GfxDeviceGLES20>
{
protected:
    // The shared context is bound with its default state before the device is made on it. The base
    // fixture takes ownership of the returned device.
    GfxDeviceGLES20* MakeDevice() override
    {
        GLES20TestContext::Shared().BindWithDefaultState();
        return CreateGLES20Device(GLES20PlatformInfo());
    }

    void SetUp() override
    {
        // A failure here returns from SetUp, and gtest then skips the test body, so nothing draws
        // without a working context.
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        ShaderLabTestOn::SetUp();
        // Comes after the base SetUp, which makes the device current.
        CreateBuiltinTextures();
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
        // Drops what the set-up logged, so the messages printed by a failed IsSupported check come
        // from the test's own loading.
        m_Log.Clear();
    }

    void TearDown() override
    {
        // The base folder outlives the objects loaded from it: it is cleared only after the base
        // has torn them down.
        ShaderLabTestOn::TearDown();
        ClearBaseFolder();
    }

    // The first object of the class in the file, loaded.
    template <class T>
    T* LoadFirst(const std::string& file, int skip = 0)
    {
        PersistentManager& manager = *GetPersistentManager();
        // The lock is held only while the file is opened; the search and the load below run after
        // it is released.
        manager.Lock();
        SerializedFile* opened = manager.OpenFileByName(file);
        manager.Unlock();
        if (!opened)
            return nullptr;
        // The count goes down only on entries of the right class, because && stops before it on
        // others. With skip = 1 the first match compares 1 with 0 and fails, and the second
        // compares 0 with 0 and is loaded.
        for (const ObjectEntry& entry : opened->GetObjects())
            if (entry.classID == T::kClassID && skip-- == 0)
                return CheckedObjectCast<T>(manager.LoadObjectNow(manager.InstanceIdForPathAndPathId(file, entry.pathID)));
        return nullptr;
    }

    // Walks the file's materials by index until the name matches. The loop needs no bound: past
    // the last material LoadFirst returns null, which is also the answer for an unknown name.
    Material* LoadMaterial(const char* name)
    {
        for (int i = 0;; ++i)
        {
            Material* material = LoadFirst<Material>("sharedassets0.assets", i);
            if (!material || std::string(material->GetName()) == name)
                return material;
        }
    }

    // A quad over the whole target through the material's first pass, the target cleared first.
    void DrawQuad(Material& material, const ColorRGBA& clear)
    {
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->Clear(kGfxClearAll, clear, 1.0f, 0);
        // With all three matrices identity the corners are already clip coordinates, so -1 to 1
        // spans the whole viewport.
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->SetViewMatrix(Matrix4x4f::identity);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        // The pass has to be set before the immediate drawing that uses it. A failed assertion
        // returns from this helper alone, not from the test that called it.
        ASSERT_TRUE(material.SetPass(0, material.GetShader()->GetActiveSubShaderIndex()));
        m_Device->ImmediateBegin(kImmediateQuads);
        // Clockwise: the engine's front faces, which the shaders' back-face culling keeps.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& corner : corners)
        {
            // Normal and texture coordinate come before the vertex, which is sent with the values
            // current at that moment.
            m_Device->ImmediateNormal(0, 0, 1);
            // Maps -1..1 to 0..1, so coordinate (0, 0) lies at the bottom left pixel.
            m_Device->ImmediateTexCoordEveryUnit((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
            m_Device->ImmediateVertex(corner[0], corner[1], 0);
        }
        m_Device->ImmediateEnd();
    }

    static RGBA Pixel(int x, int y) { return Unpack(GLES20TestContext::Shared().ReadPixel(x, y)); }

    // The tolerance is in byte steps per channel, and 0 asks for equality. EXPECT rather than
    // ASSERT lets one bad pixel report all its channels.
    static void ExpectNear(const RGBA& expected, const RGBA& actual, int tolerance, const std::string& where)
    {
        SCOPED_TRACE(where);
        EXPECT_NEAR(expected.r, actual.r, tolerance);
        EXPECT_NEAR(expected.g, actual.g, tolerance);
        EXPECT_NEAR(expected.b, actual.b, tolerance);
        EXPECT_NEAR(expected.a, actual.a, tolerance);
    }

};

TEST_F(SampleShadersTest, TheDefaultMaterialUsesTheSamplesDiffuse)
{
    ScriptMapper* mapper = LoadFirst<ScriptMapper>("mainData");
    ASSERT_NE(nullptr, mapper);
    // The mapper goes into its slot before the default material is asked for, so that the sample's
    // own map of names is the one in use.
    SetGameManager(kScriptMapperSlot, mapper);
    Material* material = Material::GetDefaultMaterial();
    ASSERT_NE(nullptr, material);
    // Rules out the fallback: a material on the default shader would also be non-null.
    ASSERT_NE(GetDefaultShader(), material->GetShader());
    EXPECT_STREQ("Diffuse", material->GetShader()->GetName());
    EXPECT_TRUE(material->GetShader()->IsSupported());
    // Empties the global slot again, so that it does not point at an object of this test after
    // tear-down.
    SetGameManager(kScriptMapperSlot, nullptr);
}

TEST_F(SampleShadersTest, TheUnlitMaterialDrawsItsTexelsExactly)
{
    Material* material = LoadMaterial("Checker");
    ASSERT_NE(nullptr, material);
    ASSERT_TRUE(material->GetShader()->IsSupported()) << testing::PrintToString(m_Log.Messages());
    EXPECT_STREQ("Unlit/Texture", material->GetShader()->GetName());
    DrawQuad(*material, ColorRGBA(0, 0, 0, 1));
    // The image's row r from the top holds (16c + 8, 16r + 8, 16((c ^ r) & 15), 255); textures keep
    // the bottom row first, as the framebuffer does.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Framebuffer rows count from the bottom and image rows from the top. On a 16-pixel
            // target, pixel (3, 0) is row 15 and expects (56, 248, 192, 255), as 3 ^ 15 is 12.
            const int row = kSize - 1 - y;
            const RGBA expected{16 * x + 8, 16 * row + 8, 16 * ((x ^ row) & 15), 255};
            ExpectNear(expected, Pixel(x, y), 0, "pixel " + std::to_string(x) + "," + std::to_string(y));
        }
}

TEST_F(SampleShadersTest, DiffuseLightsByItsOwnFormula)
{
    Material* material = LoadMaterial("Dancer");
    ASSERT_NE(nullptr, material);
    ASSERT_TRUE(material->GetShader()->IsSupported()) << testing::PrintToString(m_Log.Messages());
    EXPECT_EQ(2000, material->GetActualRenderQueue());
    BuiltinShaderParamValues& builtins = m_Device->GetBuiltinParamValues();
    // The ambient as the constant term of the spherical harmonics, the rest of them zero.
    const Vector4f ambient(0.2f, 0.1f, 0.3f, 1);
    const Vector4f direction(0, 0.6f, 0.8f, 0);
    const Vector4f light(0.4f, 0.3f, 0.2f, 1);
    // Relies on the seven harmonics vectors having consecutive indices. The first three take
    // ambient x, y and z in their w; with x, y and z of each left zero, the ambient does not vary
    // with the normal.
    for (int k = 0; k < 7; ++k)
        builtins.SetVectorParam(kShaderVecSHAr + k, Vector4f(0, 0, 0, k < 3 ? (&ambient.x)[k] : 0.0f));
    // The direction has unit length (0.36 + 0.64 = 1), so its dot product with the normal (0, 0,
    // 1) is simply its z.
    builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, direction);
    builtins.SetVectorParam(kShaderVecPixelLightColor0, light);
    DrawQuad(*material, ColorRGBA(0, 0, 0, 1));
    // Texture white, colour (0.8, 0.6, 0.4, 1), normal (0, 0, 1): N.L = 0.8, the light doubled.
    const float color[3] = {0.8f, 0.6f, 0.4f};
    // 1.6 is 2 * 0.8. Red comes to 0.8 * (0.2 + 0.64) = 0.672, byte 171; green to 0.348, byte 89;
    // blue to 0.248, byte 63.
    const float lit[3] = {ambient.x + light.x * 1.6f, ambient.y + light.y * 1.6f, ambient.z + light.z * 1.6f};
    const RGBA expected{ToByte(color[0] * lit[0]), ToByte(color[1] * lit[1]), ToByte(color[2] * lit[2]), 255};
    // Normal, light and texture are the same over the whole quad, so three points on the diagonal
    // stand for it. One step of tolerance allows for rounding in the shader.
    for (const auto& at : {std::pair<int, int>{0, 0}, {8, 8}, {15, 15}})
        ExpectNear(expected, Pixel(at.first, at.second), 1, std::to_string(at.first) + "," + std::to_string(at.second));
}

TEST_F(SampleShadersTest, TransparentDiffuseBlendsOverTheClearColour)
{
    Material* material = LoadMaterial("Glass");
    ASSERT_NE(nullptr, material);
    ASSERT_TRUE(material->GetShader()->IsSupported()) << testing::PrintToString(m_Log.Messages());
    EXPECT_EQ(3000, material->GetActualRenderQueue());
    BuiltinShaderParamValues& builtins = m_Device->GetBuiltinParamValues();
    // Three neighbouring parameters are written: black, a vector along the quad's normal, and
    // white. Together they leave the material's colour unchanged by lighting, which the expected
    // value relies on.
    builtins.SetVectorParam(kShaderVecLightModelAmbient, Vector4f(0, 0, 0, 1));
    builtins.SetVectorParam(kShaderVecLightModelAmbient + 1, Vector4f(0, 0, 1, 0));
    builtins.SetVectorParam(kShaderVecLightModelAmbient + 2, Vector4f(1, 1, 1, 1));
    const ColorRGBA clear(0, 0.2f, 1, 1);
    DrawQuad(*material, clear);
    // Colour (1, 0.5, 0.25, 0.5) fully lit, blended by its alpha over the clear colour.
    const float alpha = 0.5f;
    // Alpha is blended with the same factors as colour, hence alpha * alpha: 0.25 + 0.5 = 0.75,
    // byte 191. Red is 0.5, or 127.5 before rounding, so the tolerance of 1 matters here.
    const RGBA expected{ToByte(1 * alpha + clear.r * (1 - alpha)), ToByte(0.5f * alpha + clear.g * (1 - alpha)),
                        ToByte(0.25f * alpha + clear.b * (1 - alpha)), ToByte(alpha * alpha + clear.a * (1 - alpha))};
    ExpectNear(expected, Pixel(4, 4), 1, "centre");
}

TEST_F(SampleShadersTest, AShaderWithASyntaxErrorDrawsMagenta)
{
    Shader* shader = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader,
                                                                  kCreateObjectDefault));
    ASSERT_NE(nullptr, shader);
    // Bogus is no blend factor, so the text is refused and the shader object stays, unsupported.
    EXPECT_FALSE(shader->SetScriptText("Shader \"Typo\" { SubShader { Pass { Blend Bogus } } }"));
    EXPECT_FALSE(shader->IsSupported());
    // A material can still be made on the unsupported shader, and DrawQuad still expects its pass
    // to be set: the failure shows on screen instead of stopping the draw.
    Material* material = Material::CreateWithShader(shader, 0);
    DrawQuad(*material, ColorRGBA(0, 0, 0, 1));
    EXPECT_EQ(0xFFFF00FFu, GLES20TestContext::Shared().ReadPixel(8, 8));
}
}  // namespace

namespace
{
TEST_F(SampleShadersTest, AShadowCastersHashFollowsTheUniformsItsProgramReads)
{
    // Only _Color is a uniform of the program; _Other is declared as a property and read nowhere.
    // The text under "vp" holds both stages, and "fp" is a stub with just the prefix.
    const char kSource[] =
        "Shader \"Caster\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Other (\"o\", Float) = 0 }"
        " SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" }"
        " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\n"
        "attribute vec4 _glesVertex;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n\" } }"
        " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
    Shader* shader = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader,
                                                                  kCreateObjectDefault));
    ASSERT_TRUE(shader->SetScriptText(kSource)) << testing::PrintToString(m_Log.Messages());
    ASSERT_NE(nullptr, shader->GetShaderShadowCasterPass());
    EXPECT_TRUE(shader->GetShaderShadowCasterPass()->UsesProperty(ID("_Color")));
    Material* material = Material::CreateWithShader(shader, 0);
    // Taken before any change, as the reference for both comparisons below.
    const uint32_t before = material->GetShadowCasterHash();
    EXPECT_NE(0u, before);
    material->SetFloat(FastPropertyName("_Other"), 3);
    EXPECT_EQ(before, material->GetShadowCasterHash()) << "a property the pass does not read";
    // Changes the default white to green, a value the pass does read, so the hash has to move.
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(0, 1, 0, 1));
    EXPECT_NE(before, material->GetShadowCasterHash());
}
}  // namespace
