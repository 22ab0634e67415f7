#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"

namespace
{
struct RGBA
{
    int r, g, b, a;
};

RGBA PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void ExpectPixel(const RGBA& expected, const RGBA& actual)
{
    EXPECT_EQ(expected.r, actual.r);
    EXPECT_EQ(expected.g, actual.g);
    EXPECT_EQ(expected.b, actual.b);
    EXPECT_EQ(expected.a, actual.a);
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(word >> (8 * i));
}

// PVRTC blocks: modulation word, then colour word (colour B in the high half, A in the low).
std::vector<uint8_t> PVRTCBlocks(int count, uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> bytes(size_t(count) * 8);
    for (int i = 0; i < count; ++i)
    {
        PutWord(bytes, 8 * size_t(i), modulation);
        PutWord(bytes, 8 * size_t(i) + 4, colour);
    }
    return bytes;
}

// Opaque colours: B is RGB 5-5-5 with bit 31, A is RGB 5-5-4 with bit 15.
constexpr uint32_t OpaqueB(int r, int g, int b) { return 0x80000000u | (r << 26) | (g << 21) | (b << 16); }
constexpr uint32_t OpaqueA(int r, int g, int b4) { return 0x8000u | (r << 10) | (g << 5) | (b4 << 1); }

TEST(PVRTCDecoderTest, FlatColourIgnoresModulation)
{
    const std::vector<uint8_t> blocks = PVRTCBlocks(4, 0x1B1B1B1Bu, OpaqueB(31, 0, 0) | OpaqueA(31, 0, 0));
    std::vector<uint8_t> out(8 * 8 * 4, 0xCD);
    ASSERT_TRUE(DecodeCompressedImage(kTexFormatPVRTC_RGB4, 8, 8, blocks.data(), blocks.size(), 8, 8, out.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ExpectPixel({255, 0, 0, 255}, PixelAt(out, 8, x, y));
}

TEST(PVRTCDecoderTest, ModulationExtremesAndPunchThrough)
{
    // Colour A black, colour B white; every pixel of a block takes the same 2-bit value.
    const uint32_t colours = OpaqueB(31, 31, 31) | OpaqueA(0, 0, 0);
    struct Case
    {
        const char* name;
        uint32_t value;
        bool punchThroughMode;
        RGBA expected;
    };
    const Case cases[] = {
        {"weight 0", 0, false, {0, 0, 0, 255}},       {"weight 3/8", 1, false, {95, 95, 95, 255}},
        {"weight 5/8", 2, false, {159, 159, 159, 255}}, {"weight 1", 3, false, {255, 255, 255, 255}},
        {"mode 1, weight 1/2", 1, true, {127, 127, 127, 255}},
        {"mode 1, punch-through", 2, true, {127, 127, 127, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t modulation = 0;
        for (int i = 0; i < 16; ++i)
            modulation |= c.value << (2 * i);
        const std::vector<uint8_t> blocks = PVRTCBlocks(4, modulation, colours | (c.punchThroughMode ? 1u : 0u));
        std::vector<uint8_t> out(8 * 8 * 4, 0xCD);
        ASSERT_TRUE(DecompressTextureBlocks(kTexFormatPVRTC_RGBA4, 8, 8, blocks.data(), blocks.size(), 8, 8,
                                            out.data()));
        ExpectPixel(c.expected, PixelAt(out, 8, 5, 3));
    }
}

TEST(PVRTCDecoderTest, FourByFourWrapsBetweenItsTwoByTwoBlocks)
{
    // Block (0, 0) is red, the other three black; weight 1 everywhere so colour B shows.
    std::vector<uint8_t> blocks = PVRTCBlocks(4, 0xFFFFFFFFu, OpaqueB(0, 0, 0) | OpaqueA(0, 0, 0));
    PutWord(blocks, 4, OpaqueB(31, 0, 0) | OpaqueA(31, 0, 0));
    std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
    ASSERT_TRUE(DecodeCompressedImage(kTexFormatPVRTC_RGB4, 4, 4, blocks.data(), blocks.size(), 4, 4, out.data()));
    // (2, 2) is the red block's centre; (1, 2) lies a quarter of the way to the next block,
    // which wraps around; (0, 0) is equally far from all four blocks.
    ExpectPixel({255, 0, 0, 255}, PixelAt(out, 4, 2, 2));
    ExpectPixel({191, 0, 0, 255}, PixelAt(out, 4, 1, 2));
    ExpectPixel({191, 0, 0, 255}, PixelAt(out, 4, 3, 2));
    ExpectPixel({63, 0, 0, 255}, PixelAt(out, 4, 0, 0));
}

TEST(PVRTCDecoderTest, TwoBitsPerPixelModes)
{
    const uint32_t colours = OpaqueB(31, 31, 31) | OpaqueA(0, 0, 0);
    struct Case
    {
        const char* name;
        uint32_t modulation;
        uint32_t mode;
        int expected;
    };
    const Case cases[] = {
        {"one bit, all clear", 0, 0, 0},
        {"one bit, all set", 0xFFFFFFFFu, 0, 255},
        // Four-neighbour interpolation (bit 0 clear): stored values 3 leave every pixel white.
        {"interpolated, all stored 3", 0xFFFFFFFEu, 1, 255},
        {"interpolated, all stored 0", 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> blocks = PVRTCBlocks(4, c.modulation, colours | c.mode);
        std::vector<uint8_t> out(16 * 8 * 4, 0xCD);
        ASSERT_TRUE(DecompressTextureBlocks(kTexFormatPVRTC_RGB2, 16, 8, blocks.data(), blocks.size(), 16, 8,
                                            out.data()));
        for (const int x : {0, 3, 8, 15})
            EXPECT_EQ(c.expected, PixelAt(out, 16, x, 5).r) << x;
    }
}

TEST(PVRTCDecoderTest, RefusesNonPowerOfTwoAndShortData)
{
    const std::vector<uint8_t> blocks = PVRTCBlocks(64, 0, 0);
    std::vector<uint8_t> out(24 * 24 * 4, 0xCD);
    EXPECT_FALSE(DecompressTextureBlocks(kTexFormatPVRTC_RGB4, 24, 16, blocks.data(), blocks.size(), 24, 16,
                                         out.data()));
    EXPECT_FALSE(DecodeCompressedImage(kTexFormatPVRTC_RGB4, 16, 16, blocks.data(), 8 * 15, 16, 16, out.data()));
    for (uint8_t byte : out)
        ASSERT_EQ(0xCD, byte);
}

TEST(ATCDecoderTest, BothColourMethods)
{
    // Method 0: red (RGB555) to blue (RGB565) at 3/8 and 5/8; pixels 0 to 3 take indices 0 to 3.
    std::vector<uint8_t> block(8);
    block[0] = 0x00;
    block[1] = 0x7C;
    block[2] = 0x1F;
    block[3] = 0x00;
    PutWord(block, 4, 0xE4u);
    std::vector<uint8_t> out(16 * 4);
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatATC_RGB4, 4, 4, block.data(), block.size(), 4, 4, out.data()));
    ExpectPixel({255, 0, 0, 255}, PixelAt(out, 4, 0, 0));
    ExpectPixel({159, 0, 95, 255}, PixelAt(out, 4, 1, 0));
    ExpectPixel({95, 0, 159, 255}, PixelAt(out, 4, 2, 0));
    ExpectPixel({0, 0, 255, 255}, PixelAt(out, 4, 3, 0));
    // Method 1: black, c0 - c1 / 4, c0, c1 with c0 white and c1 (66, 65, 66).
    block[0] = 0xFF;
    block[1] = 0xFF;
    PutWord(block, 2, (8u << 11) | (16u << 5) | 8u);
    PutWord(block, 4, 0xE4u);
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatATC_RGB4, 4, 4, block.data(), block.size(), 4, 4, out.data()));
    ExpectPixel({0, 0, 0, 255}, PixelAt(out, 4, 0, 0));
    ExpectPixel({239, 239, 239, 255}, PixelAt(out, 4, 1, 0));
    ExpectPixel({255, 255, 255, 255}, PixelAt(out, 4, 2, 0));
    ExpectPixel({66, 65, 66, 255}, PixelAt(out, 4, 3, 0));
}

TEST(ATCDecoderTest, InterpolatedAlphaPrecedesTheColourBlock)
{
    std::vector<uint8_t> block(16, 0);
    block[0] = 255; // alpha 0; index 1 (alpha 1 = 0) everywhere
    block[1] = 0;
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(i % 3 == 0 ? 0x49 : i % 3 == 1 ? 0x92 : 0x24);
    std::vector<uint8_t> out(16 * 4);
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatATC_RGBA8, 4, 4, block.data(), block.size(), 4, 4, out.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, out[4 * i + 3]) << i;
}

TEST(ETC2DecoderTest, SixBySixImages)
{
    // Four blocks of one flat individual-mode colour (base 0x8 of 4 bits, modifier row 0, index 0).
    std::vector<uint8_t> blocks(32, 0);
    for (int i = 0; i < 4; ++i)
    {
        blocks[8 * i + 0] = 0x88;
        blocks[8 * i + 1] = 0x88;
        blocks[8 * i + 2] = 0x88;
    }
    std::vector<uint8_t> padded(8 * 8 * 4, 0xCD);
    ASSERT_TRUE(DecodeCompressedImage(kTexFormatETC2_RGB4, 6, 6, blocks.data(), blocks.size(), 8, 8, padded.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ExpectPixel({138, 138, 138, 255}, PixelAt(padded, 8, x, y));
    std::vector<uint8_t> exact(6 * 6 * 4 + 4, 0xCD);
    ASSERT_TRUE(DecodeCompressedImage(kTexFormatETC2_RGB4, 6, 6, blocks.data(), blocks.size(), 6, 6, exact.data()));
    ExpectPixel({138, 138, 138, 255}, PixelAt(exact, 6, 5, 5));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0xCD, exact[6 * 6 * 4 + i]);
    // The stored level of a 6 x 6 image is 18 bytes, short of its four blocks: refused.
    std::vector<uint8_t> untouched(8 * 8 * 4, 0xCD);
    EXPECT_FALSE(DecodeCompressedImage(kTexFormatETC2_RGB4, 6, 6, blocks.data(),
                                       size_t(CalculateImageSize(6, 6, kTexFormatETC2_RGB4)), 8, 8, untouched.data()));
    EXPECT_FALSE(DecodeETC2RGB(untouched.data(), blocks.data(), 18, 6, 6));
    for (uint8_t byte : untouched)
        ASSERT_EQ(0xCD, byte);
}

TEST(ETC2DecoderTest, PunchThroughIndexTwoIsTransparentBlack)
{
    // Opacity bit clear, differential colours, pixel 0 with index 2 (high bit set), others 0.
    const uint8_t block[8] = {0xF8, 0xF8, 0xF8, 0x00, 0x00, 0x01, 0x00, 0x00};
    uint8_t colour[64];
    uint8_t alpha[16];
    DecodeETC2Block(0xF8F8F800u, 0x00010000u, colour, alpha, true);
    EXPECT_EQ(0, colour[0]);
    EXPECT_EQ(0, colour[3]);
    EXPECT_EQ(0, alpha[0]);
    // Index 0 uses no modifier when the block is not opaque.
    EXPECT_EQ(255, colour[4]);
    EXPECT_EQ(255, alpha[1]);
    std::vector<uint8_t> out(16 * 4);
    ASSERT_TRUE(DecodeETC2RGBA1(out.data(), block, sizeof(block), 4, 4));
    EXPECT_EQ(0, out[3]);
    EXPECT_EQ(255, out[7]);
}

TEST(DecodeCompressedImageTest, LeavesOtherFormatsToTheDevice)
{
    const std::vector<uint8_t> blocks(64, 0x5A);
    for (const TextureFormat format : {kTexFormatDXT1, kTexFormatDXT5, kTexFormatETC_RGB4, kTexFormatATC_RGB4})
    {
        SCOPED_TRACE(format);
        std::vector<uint8_t> out(16 * 4, 0xCD);
        EXPECT_FALSE(DecodeCompressedImage(format, 4, 4, blocks.data(), blocks.size(), 4, 4, out.data()));
        for (uint8_t byte : out)
            ASSERT_EQ(0xCD, byte);
        EXPECT_TRUE(DecompressTextureBlocks(format, 4, 4, blocks.data(), blocks.size(), 4, 4, out.data()));
    }
    std::vector<uint8_t> out(16 * 4);
    EXPECT_FALSE(DecompressTextureBlocks(kTexFormatASTC_4x4, 4, 4, blocks.data(), blocks.size(), 4, 4, out.data()));
    // The output must be at least 4 x 4 and cover the image.
    EXPECT_FALSE(DecompressTextureBlocks(kTexFormatDXT1, 2, 2, blocks.data(), blocks.size(), 2, 2, out.data()));
}

TEST(BlockHelpersTest, CopyBlockRowsIntoALargerGrid)
{
    // 30 x 30 ETC2 RGB: 8 x 8 blocks into the 32 x 32 grid of the same blocks, and 8 x 4 DXT5 into 16 x 8.
    std::vector<uint8_t> source(2 * 1 * 16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> destination(4 * 2 * 16, 0xCD);
    ASSERT_TRUE(CopyBlockRows(kTexFormatDXT5, source.data(), source.size(), 8, 4, destination.data(),
                              destination.size(), 16, 8, true));
    EXPECT_EQ(0, std::memcmp(source.data(), destination.data(), source.size()));
    for (size_t i = source.size(); i < destination.size(); ++i)
        ASSERT_EQ(0, destination[i]) << i;
    EXPECT_FALSE(CopyBlockRows(kTexFormatETC2_RGB4, source.data(), 450, 30, 30, destination.data(), 512, 32, 32,
                               false));
    EXPECT_FALSE(CopyBlockRows(kTexFormatDXT5, source.data(), source.size(), 8, 4, destination.data(),
                               destination.size() - 1, 16, 8, true));
}

TEST(BlockHelpersTest, ExpandBlocksWithOpaqueAlpha)
{
    const uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t destination[32];
    EXPECT_EQ(source + 16, ExpandBlocksWithOpaqueAlpha(source, 8, 4, destination, 8));
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(0xFF, destination[i]);
        EXPECT_EQ(0xFF, destination[16 + i]);
        EXPECT_EQ(source[i], destination[8 + i]);
        EXPECT_EQ(source[8 + i], destination[24 + i]);
    }
}

TEST(BlockHelpersTest, ExtendImageEdges)
{
    std::vector<uint32_t> pixels(8 * 8, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pixels[y * 8 + x] = uint32_t(y * 10 + x + 1);
    ExtendImageEdges(ImageView(8, 8, 32, kTexFormatRGBA32, pixels.data()), 5, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int sourceY = y < 3 ? y : 2;
            const int sourceX = x < 5 ? x : 4;
            EXPECT_EQ(uint32_t(sourceY * 10 + sourceX + 1), pixels[y * 8 + x]) << x << "," << y;
        }
}
}  // namespace
