// Blits with the sample's copy shader on Mesa's OpenGL ES 2.0 device, read back from the target,
// and the pass checks on the recording device.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Rendering/Blit.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

using Orvun::Material;

namespace
{
// Sixteen texels in all, so the pattern's steps of 16 end at 15 * 16 = 240 and still fit a byte.
constexpr int kSide = 4;

class BlitTest : public ShaderRuntimeRenderingTest
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        // Checked before the base class's set-up, because that calls MakeDevice, which needs the
        // shared context.
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        ShaderRuntimeRenderingTest::SetUp();
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
        // The mapper must be in its slot before the shaders are loaded, since the copy material is
        // found through the names LoadSampleShaders enters there.
        m_Mapper = &Install<ScriptMapper>(kScriptMapperSlot);
        ASSERT_LT(0, LoadSampleShaders(m_Mapper));
    }
    void TearDown() override
    {
        // The tests leave their target active. It is let go while the device and the texture still
        // exist, before the base class takes them down.
        RenderTexture::SetActive(nullptr);
        ShaderRuntimeRenderingTest::TearDown();
        ClearBaseFolder();
    }

    // A different colour in every texel, point sampled.
    Texture2D* Pattern()
    {
        // Texel 5, for example, is (80, 175, 35, 255). Red, green and blue all change from texel
        // to texel, so a shifted, mirrored or swapped copy shows up.
        Texture2D* texture = Create<Texture2D>();
        texture->SetName("pattern");
        EXPECT_TRUE(texture->InitTexture(kSide, kSide, kTexFormatRGBA32, 0, 1, 0));
        std::vector<ColorRGBABytes> texels(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i)
            texels[i] = ColorRGBABytes(uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 7), 255);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        // Point sampling makes each target pixel take exactly one texel; blending between
        // neighbours would spoil the exact comparison.
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        m_Texels = texels;
        return texture;
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<ColorRGBABytes> m_Texels;
};

typedef RenderingTest BlitWithoutShadersTest;

TEST_F(BlitWithoutShadersTest, WithoutTheShaderNameMapTheCopyShaderIsMissing)
{
    // The plain rendering fixture installs no script mapper, so the lookup ends in null and one
    // message.
    EXPECT_EQ(nullptr, GetBlitCopyMaterial());
    EXPECT_EQ(1, m_Log.Count("The shader \"Hidden/BlitCopy\" is missing"));
}

TEST_F(BlitTest, ACopyIntoARenderTextureKeepsEveryPixel)
{
    ASSERT_TRUE(GetBlitCopyMaterial()) << "the sample ships \"Hidden/BlitCopy\"";
    Texture2D* source = Pattern();
    RenderTexture* target = NewRenderTexture(kSide, kSide, kRTFormatARGB32, 0);
    ASSERT_TRUE(target->Create());
    LogCapture log;
    BlitCopy(source, target);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    // The copy leaves its target active, and the read-back below depends on that.
    ASSERT_EQ(target, RenderTexture::GetActive());
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            // Target row y is compared with texel row y, so a copy turned upside down fails too.
            const ColorRGBABytes& want = m_Texels[y * kSide + x];
            // The word holds red in its lowest byte, then green, blue and alpha.
            const uint32_t word = GLES20TestContext::Shared().ReadPixel(x, y);
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(want.r, int(word & 0xFF));
            EXPECT_EQ(want.g, int((word >> 8) & 0xFF));
            EXPECT_EQ(want.b, int((word >> 16) & 0xFF));
            EXPECT_EQ(want.a, int(word >> 24));
        }
    }
}

TEST_F(BlitTest, APassTheMaterialLacksIsRefused)
{
    Material* copy = GetBlitCopyMaterial();
    ASSERT_TRUE(copy);
    // With a single pass, the number 5 used below is certain to be out of range.
    ASSERT_EQ(1, copy->GetPassCount());
    RenderTexture* target = NewRenderTexture(kSide, kSide, kRTFormatARGB32, 0);
    ASSERT_TRUE(target->Create());
    LogCapture log;
    Blit(Pattern(), target, copy, 5, true);
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Invalid pass number for Graphics.Blit", log.Messages()[0]);
    // Nothing was set either.
    EXPECT_NE(target, RenderTexture::GetActive());
}
}  // namespace
