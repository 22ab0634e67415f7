#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Tests/TextureFixture.h"

namespace
{
const char kUnsupportedRead[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// The RGBA32 bytes of pixel (x, y) of level 0.
std::vector<int> Bytes(Texture2D& texture, int x, int y)
{
    ImageView view;
    EXPECT_TRUE(texture.GetImageView(view, 0, 0));
    const uint8_t* p = view.GetRow(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

class TexturePixelsTest : public TextureTest
{
protected:
    void TearDown() override
    {
        GetGraphicsHooks() = GraphicsHooks();
        TextureTest::TearDown();
    }
};

TEST_F(TexturePixelsTest, SetPixelWrapsOrClampsAndConvertsFloats)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    ImageView view;
    ASSERT_TRUE(texture->GetImageView(view, 0, 0));
    view.Clear(0, 0, 0, 0, 15);
    texture->SetWrapMode(0);
    texture->SetPixel(0, 5, -1, ColorRGBA(0.5f, 1.2f, -0.1f, 1.0f));
    EXPECT_EQ((std::vector<int>{128, 255, 0, 255}), Bytes(*texture, 1, 3));
    texture->SetWrapMode(1);
    texture->SetPixel(0, 5, -1, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 255}), Bytes(*texture, 3, 0));

    // RGB565: red 0.5 is 16 in the 5-bit field.
    Texture2D* packed = MakeTexture(1, 1, kTexFormatRGB565);
    packed->SetPixel(0, 0, 0, ColorRGBA(0.5f, 0, 0, 1));
    const uint16_t word = uint16_t(packed->GetImageData()[0] | packed->GetImageData()[1] << 8);
    EXPECT_EQ(16, word >> 11);

    LogCapture log;
    texture->SetPixel(1, 0, 0, ColorRGBA());
    texture->SetPixel(-1, 0, 0, ColorRGBA());
    EXPECT_EQ(2, log.Count("SetPixel called on an undefined image (valid values are 0 - 0"));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 255}), Bytes(*texture, 3, 0));
    log.Clear();
    MakeTexture(4, 4, kTexFormatDXT1)->SetPixel(0, 0, 0, ColorRGBA());
    MakeTexture(4, 4, kTexFormatARGB4444)->SetPixel(0, 0, 0, ColorRGBA());
    EXPECT_EQ((std::vector<std::string>{"Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8",
                                        "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"}),
              log.Messages());
}

TEST_F(TexturePixelsTest, EveryReadableFormatReadsItsChannels)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
        ColorRGBABytes expected;
    };
    const Case cases[] = {
        {kTexFormatAlpha8, {0x40}, {255, 255, 255, 0x40}},
        {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatRGB565, {0x00, 0x80}, {132, 0, 0, 255}}, // r5 = 16
        // Every nibble widens by 17: an opaque word reads as opaque white.
        {kTexFormatARGB4444, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatARGB4444, {0x21, 0x43}, {51, 34, 17, 68}},
        {kTexFormatRGBA4444, {0x21, 0x43}, {68, 51, 34, 17}},
    };
    for (const Case& c : cases)
    {
        const ColorRGBABytes p = GetImagePixel32(c.bytes.data(), 1, 1, c.format, true, 0, 0);
        EXPECT_EQ(c.expected.GetUInt32(), p.GetUInt32()) << "format " << c.format;
    }
    LogCapture log;
    const uint8_t alpha16[2] = {1, 2};
    EXPECT_EQ(0xFFFFFFFFu, GetImagePixel32(alpha16, 1, 1, kTexFormatAlpha16, true, 0, 0).GetUInt32());
    EXPECT_EQ((std::vector<std::string>{kUnsupportedRead}), log.Messages());
}

TEST_F(TexturePixelsTest, DxtReadsDecodeTheContainingBlock)
{
    // Two DXT1 blocks side by side: the first all colour 0 (pure red), the second all colour 1 (blue).
    Texture2D* texture = MakeTexture(8, 4, kTexFormatDXT1);
    const uint8_t blocks[16] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0, 0, 0, 0};
    std::memcpy(texture->GetImageData(), blocks, 16);
    const ColorRGBA red = texture->GetPixel(0, 2, 3);
    EXPECT_FLOAT_EQ(1.0f, red.r);
    EXPECT_FLOAT_EQ(0.0f, red.b);
    EXPECT_FLOAT_EQ(1.0f, texture->GetPixel(0, 6, 1).b);
    std::vector<ColorRGBA> colors(4 * 2);
    ASSERT_TRUE(texture->GetPixels(2, 1, 4, 2, 0, colors.data(), 0));
    EXPECT_FLOAT_EQ(1.0f, colors[0].r);
    EXPECT_FLOAT_EQ(1.0f, colors[2].b);
    // Between the blocks the bilinear sample is the mean of red and blue.
    const ColorRGBA mean = texture->GetPixelBilinear(0, 3.5f / 8, 1.0f / 4);
    EXPECT_NEAR(0.5f, mean.r, 1e-6f);
    EXPECT_NEAR(0.5f, mean.b, 1e-6f);
    std::vector<ColorRGBABytes> pixels(32);
    ASSERT_TRUE(texture->GetPixels32(0, pixels.data()));
    EXPECT_EQ(255, pixels[0].r);
    EXPECT_EQ(255, pixels[4].b);
}

TEST_F(TexturePixelsTest, BilinearSamplesBetweenTexels)
{
    Texture2D* texture = MakeTexture(4, 2, kTexFormatRGBA32);
    ImageView view;
    ASSERT_TRUE(texture->GetImageView(view, 0, 0));
    for (int i = 0; i < 4 * 2 * 4; ++i)
        view.GetData()[i] = uint8_t(i * 8);
    texture->SetWrapMode(1);
    const ColorRGBA origin = texture->GetPixelBilinear(0, 0, 0);
    EXPECT_FLOAT_EQ(0.0f, origin.r);
    EXPECT_FLOAT_EQ(8 / 255.0f, origin.g);
    const ColorRGBA between = texture->GetPixelBilinear(0, 0.5f / 4, 0);
    EXPECT_FLOAT_EQ((0 + 32) / 2 / 255.0f, between.r);
}

TEST_F(TexturePixelsTest, RectanglesAreCheckedBeforeAnyPixelMoves)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatARGB32, Texture2D::kMipMapFlag);
    std::vector<ColorRGBA> colors(16, ColorRGBA(0.2f, 0.4f, 0.6f, 0.8f));
    LogCapture log;
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 3, 0, colors.data(), 0));
    EXPECT_FALSE(texture->GetPixels(-1, 0, 2, 2, 0, colors.data(), 0));
    EXPECT_FALSE(texture->GetPixels(3, 0, 2, 2, 0, colors.data(), 0));
    EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, 3, colors.data(), 0));
    texture->SetPixels(0, 0, 2, 2, colors.data(), 3, 0, 0);
    texture->SetPixels(0, 0, 2, 2, colors.data(), 4, 7, 0);
    EXPECT_EQ((std::vector<std::string>{"Texture rectangle is out of bounds (-1 < 0)",
                                        "Texture rectangle is out of bounds (3 + 2 > 4)", "Invalid mip level",
                                        "Array size must be at least width*height", "Invalid mip level"}),
              log.Messages());

    // Level 1 (2 x 2) round-trips to byte precision.
    texture->SetPixels(0, 0, 2, 2, colors.data(), 4, 1, 0);
    std::vector<ColorRGBA> back(4);
    ASSERT_TRUE(texture->GetPixels(0, 0, 2, 2, 1, back.data(), 0));
    EXPECT_FLOAT_EQ(FloatToByte(0.6f) / 255.0f, back[3].b);
    EXPECT_FLOAT_EQ(FloatToByte(0.8f) / 255.0f, back[3].a);
}

TEST_F(TexturePixelsTest, Pixels32NeedTheLevelsCountAndDecodeCompressedLevels)
{
    Texture2D* texture = MakeTexture(4, 2, kTexFormatRGB24);
    std::vector<ColorRGBABytes> colors(8, ColorRGBABytes(10, 20, 30, 40));
    LogCapture log;
    texture->SetPixels32(0, colors.data(), 7);
    EXPECT_NE(10, texture->GetImageData()[0]);
    texture->SetPixels32(0, colors.data(), 8);
    EXPECT_EQ(10, texture->GetImageData()[0]);
    EXPECT_EQ(30, texture->GetImageData()[2]);
    EXPECT_TRUE(log.Entries().empty());

    // Level 3 of a 16 x 16 PVRTC texture is 2 x 2: decoded through an 8 x 8 image, 4 colours out.
    Texture2D* pvrtc = MakeTexture(16, 16, kTexFormatPVRTC_RGB4, Texture2D::kMipMapFlag);
    std::memset(pvrtc->GetImageData(), 0, size_t(pvrtc->GetCompleteImageSize()));
    std::vector<ColorRGBABytes> out(5, ColorRGBABytes(1, 2, 3, 4));
    EXPECT_TRUE(pvrtc->GetPixels32(3, out.data()));
    EXPECT_NE(0x04030201u, out[3].GetUInt32());
    EXPECT_EQ(0x04030201u, out[4].GetUInt32()) << "only the level's 4 colours are written";
}

TEST_F(TexturePixelsTest, ReadPixelsClipsShiftsAndFlips)
{
    Texture2D* texture = MakeTexture(8, 8, kTexFormatARGB32);
    m_Device->BeginFrame();
    GetGraphicsHooks().getWindowOrigin = [](int& x, int& y) {
        x = 10;
        y = 20;
    };
    LogCapture log;
    // From the back buffer at the window's origin; past the right edge the rectangle is cut.
    texture->ReadPixels(0, -12, 0, 6, 3, 4, 2, true, false);
    ASSERT_EQ(1u, m_Device->GetReadbacks().size());
    EXPECT_EQ((std::array<int, 6>{0, 20, 4, 3, 4, 2}), m_Device->GetReadbacks()[0]);
    // Flipped: the source's top row (20 + 2) lands in the first destination row.
    EXPECT_EQ(1 + 22, Bytes(*texture, 4, 2)[0]);
    EXPECT_EQ(1 + 20, Bytes(*texture, 4, 4)[0]);

    // Clipped to nothing: nothing is read.
    texture->ReadPixels(0, -40, 0, 6, 3, 0, 0, false, false);
    EXPECT_EQ(1u, m_Device->GetReadbacks().size());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();

    texture->ReadPixels(0, 0, 0, 2, 2, 8, 0, false, false);
    texture->ReadPixels(0, 0, 0, -2, 2, 0, 0, false, false);
    texture->ReadPixels(-1, 0, 0, 2, 2, 0, 0, false, false);
    MakeTexture(4, 4, kTexFormatRGBA32)->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    MakeTexture(4, 4, kTexFormatAlpha8)->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    EXPECT_EQ((std::vector<std::string>{"Trying to read pixels out of bounds", "Negative read pixels rectangle width",
                                        "ReadPixels called on undefined image -1 (valid values are 0 - 0",
                                        "Unsupported image format - the texture needs to be ARGB32 or RGB24"}),
              log.Messages());
    EXPECT_EQ(2u, m_Device->GetReadbacks().size());
    m_Device->EndFrame();
    log.Clear();
    texture->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    EXPECT_EQ(1, log.Count("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."));
}

TEST_F(TexturePixelsTest, ReadabilityIsCheckedWithTheTexturesName)
{
    Texture2D* texture = Create<Texture2D>();
    texture->SetName("empty");
    LogCapture log;
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), texture->GetPixel(0, 0, 0));
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{"Texture 'empty' has no data",
                                        "Texture 'empty' is not readable, the texture memory can not be accessed "
                                        "from scripts. You can make the texture readable in the Texture Import "
                                        "Settings."}),
              log.Messages());
}
}  // namespace
