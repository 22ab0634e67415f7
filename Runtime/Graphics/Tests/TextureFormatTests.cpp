#include <gtest/gtest.h>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
TEST(TextureFormatTest, ValidityAndClasses)
{
    for (int format = -1; format <= 61; ++format)
    {
        SCOPED_TRACE(format);
        const bool valid = (format >= 1 && format <= 13) || (format >= 30 && format <= 59);
        EXPECT_EQ(valid, IsValidTextureFormat(format));
        const bool compressed = (format >= 10 && format <= 12) || (format >= 30 && format <= 59 && format != 37);
        EXPECT_EQ(compressed, IsCompressedTextureFormat(format));
        const bool blittable = (format >= 1 && format <= 8) || format == 13 || format == 37;
        EXPECT_EQ(blittable, IsBlittableTextureFormat(format));
    }
}

TEST(TextureFormatTest, PixelBytesAndEdges)
{
    struct Case
    {
        TextureFormat format;
        int bytesPerPixel, blockEdge, minEdge;
    };
    const Case cases[] = {
        {kTexFormatAlpha8, 1, 1, 1},      {kTexFormatARGB4444, 2, 1, 1},   {kTexFormatRGB24, 3, 1, 1},
        {kTexFormatRGBA32, 4, 1, 1},      {kTexFormatARGBFloat, 16, 1, 1}, {kTexFormatAlpha16, 2, 1, 1},
        {kTexFormatDXT1, 0, 4, 4},        {kTexFormatDXT5, 0, 4, 4},       {kTexFormatRGBA4444, 2, 1, 1},
        {kTexFormatPVRTC_RGB2, 0, 1, 16}, {kTexFormatPVRTC_RGBA4, 0, 1, 8}, {kTexFormatETC_RGB4, 0, 4, 4},
        {kTexFormatATC_RGBA8, 0, 4, 4},   {kTexFormatBGRA32, 4, 1, 1},     {kTexFormatUnsized39, 0, 1, 1},
        {kTexFormatBlock4x4_16B, 0, 4, 4}, {kTexFormatETC2_RGBA8, 0, 4, 4}, {kTexFormatASTC_4x4, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.bytesPerPixel, TextureFormatBytesPerPixel(c.format));
        EXPECT_EQ(c.bytesPerPixel * 7, TextureFormatRowBytes(7, c.format));
        EXPECT_EQ(c.blockEdge, TextureFormatBlockEdge(c.format));
        EXPECT_EQ(c.minEdge, TextureFormatMinEdge(c.format));
    }
}

TEST(TextureFormatTest, ImageSizes)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        int bytes;
    };
    const Case cases[] = {
        {1, 1, kTexFormatDXT1, 8},          {1, 1, kTexFormatDXT5, 16},        {5, 5, kTexFormatDXT1, 32},
        {1, 1, kTexFormatPVRTC_RGB4, 32},   {1, 1, kTexFormatPVRTC_RGB2, 32},  {32, 32, kTexFormatPVRTC_RGB2, 256},
        {1, 1, kTexFormatETC_RGB4, 8},      {5, 5, kTexFormatETC_RGB4, 13},    {6, 6, kTexFormatETC2_RGB4, 18},
        {4, 4, kTexFormatETC2_RGBA8, 16},   {4, 4, kTexFormatASTC_12x12, 16},  {4, 4, kTexFormatASTC_4x4, 16},
        {13, 13, kTexFormatASTC_12x12_Alt, 64}, {5, 4, kTexFormatATC_RGB4, 16}, {256, 256, kTexFormatRGB24, 196608},
        {7, 3, kTexFormatARGBFloat, 336},   {100, 100, kTexFormatUnsized38, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        EXPECT_EQ(c.bytes, CalculateImageSize(c.width, c.height, c.format));
    }
}

TEST(TextureFormatTest, MipChains)
{
    EXPECT_EQ(349524, CalculateMipChainSize(256, 256, kTexFormatRGBA32));
    EXPECT_EQ((256 + 128 + 64 + 32 + 16 + 8 + 4 + 2 + 1) * 4, CalculateMipChainSize(256, 1, kTexFormatRGBA32));
    EXPECT_EQ(0, CalculateMipChainSizeUpTo(0, 16, kTexFormatRGBA32, 3));
    EXPECT_EQ(0, CalculateMipChainSizeUpTo(16, 16, kTexFormatRGBA32, -1));
    // The offset of level 2 in a stored chain.
    EXPECT_EQ(16 * 16 * 4 + 8 * 8 * 4, CalculateMipChainSizeUpTo(16, 16, kTexFormatRGBA32, 2));
    // Levels below a block still take a whole block each.
    EXPECT_EQ(8 * (4 + 1 + 1 + 1), CalculateMipChainSize(8, 8, kTexFormatDXT1));
}

TEST(TextureFormatTest, MipLevelCounts)
{
    EXPECT_EQ(0, MipLevelCount(0, 0, 0));
    EXPECT_EQ(1, MipLevelCount(1, 0, 0));
    EXPECT_EQ(1, MipLevelCount(1, 1, 1));
    EXPECT_EQ(9, MipLevelCount(256, 64, 1));
    EXPECT_EQ(14, MipLevelCount(10000, 3, 1));
    EXPECT_EQ(32, MipLevelCount(-1, 1, 1));
    EXPECT_EQ(6, MipLevelCount(1, 1, 32));
}

TEST(TextureFormatTest, MipLevelForSize)
{
    EXPECT_EQ(2, MipLevelForSize(256, 256, 64, 64));
    EXPECT_EQ(1, MipLevelForSize(256, 256, 100, 100));
    EXPECT_EQ(0, MipLevelForSize(64, 64, 256, 256));
    EXPECT_EQ(3, MipLevelForSize(256, 16, 32, 16));
}

TEST(TextureFormatTest, RenderTextureFormatPredicates)
{
    for (int format = 0; format < 20; ++format)
    {
        SCOPED_TRACE(format);
        EXPECT_EQ(format == 1 || format == 3, IsDepthRTFormat(format));
        EXPECT_EQ(format == 1 || format == 2 || format == 3 || format == 13 || format == 15,
                  RTFormatNeedsPointFilter(format));
    }
}
}  // namespace
