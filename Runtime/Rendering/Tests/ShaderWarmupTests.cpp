// The shader warm-up over the sample's shaders, loaded from the built sample, on Mesa's OpenGL ES
// 2.0 device.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Rendering/ShaderWarmup.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
class ShaderWarmupTestBase : public ShaderRuntimeRenderingTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeRenderingTest::SetUp();
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
    }
    void TearDown() override
    {
        ShaderRuntimeRenderingTest::TearDown();
        ClearBaseFolder();
    }
};

class ShaderWarmupTest : public ShaderWarmupTestBase
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        ShaderWarmupTestBase::SetUp();
    }
};

// The recording device runs every program, so variants of any text are kept.
class ShaderWarmupVariantsTest : public ShaderWarmupTestBase
{
protected:
    Shader* MakeShader(const std::string& source)
    {
        Shader* shader = Create<Shader>();
        shader->SetScriptText(source);
        return shader;
    }
    static std::string Variants(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += " SubProgram \"gles \" { Keywords { \"WARM_" + std::to_string(i) +
                    "\" } \"!!GLES\n#ifdef VERTEX\n#endif\n\" }";
        return text;
    }
};

TEST_F(ShaderWarmupVariantsTest, ThePassIsDrawnWithEveryVariantOfItsLargerProgram)
{
    ASSERT_TRUE(MakeShader("Shader \"Two\" { SubShader { Pass { Program \"vp\" {" + Variants(2) +
                           " } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }")
                    ->GetRuntimeShader());
    ASSERT_TRUE(MakeShader("Shader \"Three\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                           "\"!!GLES\" } } Program \"fp\" {" + Variants(3) + " } } } }")
                    ->GetRuntimeShader());
    ASSERT_TRUE(MakeShader("Shader \"Fixed\" { SubShader { Pass { } Pass { } } }")->GetRuntimeShader());
    LogCapture log;
    GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("LIGHTMAP_ON"));
    const ShaderKeywordSet before = GetGlobalShaderKeywordSet();
    WarmupAllShaders();
    ASSERT_EQ(1u, log.Messages().size());
    // 2 + 3 variants, and each fixed-function pass once.
    EXPECT_EQ(0u, log.Messages()[0].find("Shader warmup: 3 shaders 7 combinations ")) << log.Messages()[0];
    EXPECT_EQ(before, GetGlobalShaderKeywordSet());
}

TEST_F(ShaderWarmupTest, EverySampleShaderIsDrawnOnceAndTheLineCountsThem)
{
    const int shaders = LoadSampleShaders();
    ASSERT_EQ(6, shaders) << "the sample's unlit, diffuse, transparent diffuse, copy, skybox and projector shaders";
    LogCapture log;
    GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("LIGHTMAP_ON"));
    const ShaderKeywordSet before = GetGlobalShaderKeywordSet();
    WarmupAllShaders();
    // One combination for each of the unlit, transparent, copy and projector shaders' single passes
    // and the skybox's six; Diffuse's base pass with and without vertex lights, unshadowed and
    // shadowed, its additive pass for point lights and for spot lights, unshadowed and shadowed, its
    // caster pass for depth and for cube distances, its deferred base pass and final pass (LDR and
    // HDR) and its vertex-lit pass. The
    // native shadow-sampler variants need an extension this device lacks, so they are not drawn.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(0u, log.Messages()[0].find("Shader warmup: 6 shaders 24 combinations ")) << log.Messages()[0];
    EXPECT_EQ(before, GetGlobalShaderKeywordSet()) << "the keywords are put back";
}

TEST_F(ShaderWarmupTest, TheDeviceMatricesArePutBack)
{
    LoadSampleShaders();
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    m_Device->SetProjectionMatrix(projection);
    LogCapture log;
    WarmupAllShaders();
    EXPECT_TRUE(CompareApproximately(projection, m_Device->GetProjectionMatrix()));
}
TEST(ShaderWarmupRefusalTest, NoRoomForTheTriangleMeansNoWarmup)
{
    RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    device.GetRecordingDynamicVBO().RefuseNextChunk();
    LogCapture log;
    WarmupAllShaders();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(device.GetRecordingDynamicVBO().GetDraws().empty());
    SetCurrentGfxDevice(nullptr);
}
}  // namespace
