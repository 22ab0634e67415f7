// Glyphs written into a font texture on Mesa's OpenGL ES 2.0, read back by sampling the texture
// over a target of its own size: on both update paths a padded glyph's texels start p texels
// inside its uv rectangle, and the rest of the texture stays clear.

#include <memory>
#include <vector>

#include <GLES2/gl2.h>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/TextureSampler.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/WideText.h"
#include "TextFixture.h"

namespace
{
// The sampling target, the read-back buffers and the uv arithmetic share this size, so one texel
// is a uv step of 1/256.
constexpr int kTextureSize = 256;
} // namespace

// The parameter goes into gGraphicsCaps.dynamicFontTexturesKeepImage before the test body makes
// its font, so the same checks run once for each update path.
class GlyphUploadGLES20Test : public TextTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        ASSERT_EQ("", TextGLContext().Error());
        // The context has to be current before the device is created, since GL calls act on the
        // calling thread's current context.
        TextGLContext().Bind();
        GLES20PlatformInfo platform;
        platform.systemMemoryMB = 1024;
        m_GLDevice.reset(CreateGLES20Device(platform));
        SetCurrentGfxDevice(m_GLDevice.get());
        gGraphicsCaps.dynamicFontTexturesKeepImage = GetParam();
    }

    void TearDown() override
    {
        // The base fixture cleans up while the device still exists; the device goes last.
        TextTest::TearDown();
        m_GLDevice.reset();
    }

    // The texture's alpha, row 0 first, as the GPU samples it.
    std::vector<uint8_t> ReadBack(Texture2D& texture)
    {
        SampleProgram sampler;
        TextGLContext().Bind();
        sampler.Draw(GLuint(m_GLDevice->GetNativeTexturePointer(texture.GetDeviceTextureHandle())), 0.0f, false);
        std::vector<uint8_t> rgba(size_t(kTextureSize) * kTextureSize * 4);
        // A row is 256 * 4 = 1024 bytes, a multiple of the default pack alignment of 4, so the
        // rows are stored without gaps and pixel i has its alpha at byte 4 * i + 3.
        glReadPixels(0, 0, kTextureSize, kTextureSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> alpha(size_t(kTextureSize) * kTextureSize);
        for (size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = rgba[i * 4 + 3];
        return alpha;
    }

    std::unique_ptr<GfxDeviceGLES20> m_GLDevice;
};

TEST_P(GlyphUploadGLES20Test, PaddedGlyphTexelsLieInsideTheirUvRectangle)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 32);
    font->SetCharacterPadding(2);
    ASSERT_TRUE(font->RebuildDynamicTexture());
    const WideText text = Utf8ToWide("IH");
    ASSERT_TRUE(font->RequestGlyphsForText(WideData(text), int(text.size()), 0, 0, {}));
    // Checked before the read-back, so that an error here comes from the glyph work and not from
    // the sampling.
    ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const std::vector<uint8_t> alpha = ReadBack(*TextureOf(*font));

    std::vector<bool> inGlyph(alpha.size(), false);
    for (const CharacterInfo& glyph : font->GetCharacterRects())
    {
        SCOPED_TRACE(char(glyph.index));
        ASSERT_FALSE(glyph.flipped);
        const int x0 = int(glyph.uv.x * kTextureSize + 0.5f);
        // uv.height is negative, so the lowest row is uv.y + uv.height. With uv.y = 40/256 and
        // uv.height = -30/256 the box starts at row 10 and is 30 rows high; adding 0.5 rounds to
        // the nearest texel.
        const int y0 = int((glyph.uv.y + glyph.uv.height) * kTextureSize + 0.5f);
        const int w = int(glyph.uv.width * kTextureSize + 0.5f);
        const int h = int(-glyph.uv.height * kTextureSize + 0.5f);
        int inkInPadding = 0, fullInk = 0;
        for (int y = y0; y < y0 + h; ++y)
        {
            for (int x = x0; x < x0 + w; ++x)
            {
                inGlyph[size_t(y) * kTextureSize + x] = true;
                // The outer two texels on each side, to match SetCharacterPadding(2): with x0 = 10
                // and w = 12 they are columns 10, 11, 20 and 21.
                const bool padding = x < x0 + 2 || x >= x0 + w - 2 || y < y0 + 2 || y >= y0 + h - 2;
                const uint8_t texel = alpha[size_t(y) * kTextureSize + x];
                inkInPadding += padding && texel != 0;
                fullInk += !padding && texel == 255;
            }
        }
        EXPECT_EQ(0, inkInPadding);
        // Without this a blank texture would pass, as its padding holds no ink either.
        EXPECT_GT(fullInk, 0);
    }
    int strayInk = 0;
    for (size_t i = 0; i < alpha.size(); ++i)
        strayInk += !inGlyph[i] && alpha[i] != 0;
    EXPECT_EQ(0, strayInk);
}

INSTANTIATE_TEST_SUITE_P(BothUpdatePaths, GlyphUploadGLES20Test, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CpuImage") : std::string("SubRectangleUploads");
                         });
