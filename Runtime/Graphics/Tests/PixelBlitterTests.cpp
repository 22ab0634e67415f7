/*
 * These tests check the pixel format descriptions and the blitter that copies, converts, scales,
 * clears and flips images through surfaces of width, height, pitch, format and pixel pointer. A
 * blit between equal formats and sizes copies bytes, one between different formats needs a
 * converter, and the mode decides whether and how sizes are matched. Most images start with a
 * known fill byte and some have padding behind each row, so a write outside the intended pixels
 * shows up. Refused operations must log their message and leave the destination bytes alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/TestImage.h"

namespace
{
const PixelFormat kL8(8, 0xFF, 0, kPixelFormatInteger);
const PixelFormat kL16(16, 0xFFFF, 0, kPixelFormatInteger);
// An integer format too wide for the converters, used to reach the refusal paths. The half-float
// format below has the same 64 bits, so the two differ in kind and masks but not in size.
const PixelFormat kInteger64(64, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelFormatInteger);
const PixelFormat kHalf4(64, 2, 4, 8, 1, kPixelFormatFloat16);

PixelFormat Tex(int textureFormat)
{
    return PixelFormatForTextureFormat(textureFormat);
}

const char* const kFloatBlitError = "Float blitting is not supported in the standalone player";

TEST(PixelFormatTest, TextureFormatDescriptions)
{
    struct Case
    {
        int textureFormat;
        uint32_t format, red, green, blue, alpha;
    };
    const uint32_t masked = kPixelFormatInteger | kPixelFormatMasked;
    // Masks apply to the pixel read as one number, not to the order of letters in the format's
    // name. ARGB32 has alpha in the lowest eight bits and blue in the highest, which makes alpha
    // the first byte in memory on a little-endian machine. The last two format numbers yield a
    // description that is zero throughout.
    const Case cases[] = {
        {kTexFormatAlpha8, 8 | kPixelFormatInteger | kPixelFormatLuminance, 0, 0, 0, 0xFF},
        {kTexFormatARGB4444, 16 | masked, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {kTexFormatRGB24, 24 | masked, 0xFF, 0xFF00, 0xFF0000, 0},
        {kTexFormatRGBA32, 32 | masked, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {kTexFormatARGB32, 32 | masked, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
        {kTexFormatARGBFloat, 128 | kPixelFormatFloat32 | kPixelFormatMasked, 2, 4, 8, 1},
        {kTexFormatRGB565, 16 | masked, 0xF800, 0x07E0, 0x001F, 0},
        {kTexFormatRGB24Alt, 24 | masked, 0xFF, 0xFF00, 0xFF0000, 0},
        {kTexFormatRGBA4444, 16 | masked, 0xF000, 0x0F00, 0x00F0, 0x000F},
        {kTexFormatBGRA32, 32 | masked, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {9, 0, 0, 0, 0, 0},
        {10, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textureFormat);
        const PixelFormat f = Tex(c.textureFormat);
        EXPECT_EQ(c.format, f.format);
        EXPECT_EQ(c.red, f.redMask);
        EXPECT_EQ(c.green, f.greenMask);
        EXPECT_EQ(c.blue, f.blueMask);
        EXPECT_EQ(c.alpha, f.alphaMask);
    }
}

TEST(PixelFormatTest, DerivedBitPositionsAreBlueGreenRedAlpha)
{
    const PixelFormat f = Tex(kTexFormatRGB565);
    // The arrays run blue, green, red, alpha. Blue 0x001F covers bits 0 to 4, green 0x07E0 bits 5
    // to 10 and red 0xF800 bits 11 to 15. RGB565 has no alpha mask, which gives 0 as lowest and
    // 255 as highest bit.
    const uint8_t lowest[4] = {0, 5, 11, 0};
    const uint8_t highest[4] = {4, 10, 15, 255};
    EXPECT_EQ(0, std::memcmp(lowest, f.lowestBit, 4));
    EXPECT_EQ(0, std::memcmp(highest, f.highestBit, 4));

    const PixelFormat alpha8 = Tex(kTexFormatAlpha8);
    const uint8_t alphaLowest[4] = {0, 0, 0, 0};
    // Empty masks do not share one marker for the highest bit: blue gives 255 here, green and red
    // give 0. Whether a channel exists has to be read from its mask.
    const uint8_t alphaHighest[4] = {255, 0, 0, 7};
    EXPECT_EQ(0, std::memcmp(alphaLowest, alpha8.lowestBit, 4));
    EXPECT_EQ(0, std::memcmp(alphaHighest, alpha8.highestBit, 4));
}

TEST(PixelFormatTest, EqualityIgnoresDerivedBytes)
{
    PixelFormat a = Tex(kTexFormatRGBA32);
    PixelFormat b = a;
    b.lowestBit[0] = 99;
    EXPECT_TRUE(PixelFormat::Equals(a, b));
    b.alphaMask = 0;
    EXPECT_FALSE(PixelFormat::Equals(a, b));
    // The two RGB24 formats have different numbers but the same description, so they compare equal
    // and a blit between them needs no conversion.
    EXPECT_TRUE(PixelFormat::Equals(Tex(kTexFormatRGB24), Tex(kTexFormatRGB24Alt)));
    EXPECT_FALSE(PixelFormat::Equals(Tex(kTexFormatRGBA32), Tex(kTexFormatBGRA32)));
}

// Both pixel values are raw numbers in the layout of their own format, so the same colour can look
// quite different on the two sides.
struct ConversionCase
{
    const char* name;
    PixelFormat source;
    uint32_t sourcePixel;
    PixelFormat destination;
    uint32_t expected;
};

TEST(PixelBlitterTest, ConvertsBetweenFormats)
{
    // Take 0xA040C080 in RGBA32: red 0x80, green 0xC0, blue 0x40, alpha 0xA0. RGB565 keeps the top
    // bits, 0x10, 0x30 and 0x08, which pack to 0x8608. Luminance adds whole-number shares of the
    // channels, 38 + 112 + 7 = 157, and the rounding down makes white 254 instead of 255. A source
    // without alpha becomes opaque, while Alpha8 has no colour to give and leaves the colour
    // channels at zero.
    const ConversionCase cases[] = {
        // Generic rule: a 4-bit channel lands at the top of its byte with zeros below.
        {"ARGB4444 to RGBA32", Tex(kTexFormatARGB4444), 0xF8C4, Tex(kTexFormatRGBA32), 0xF040C080},
        {"ARGB4444 white to RGBA32", Tex(kTexFormatARGB4444), 0xFFFF, Tex(kTexFormatRGBA32), 0xF0F0F0F0},
        // Both standard: the specialised converter replicates alpha.
        {"ARGB4444 to BGRA32", Tex(kTexFormatARGB4444), 0xF8C4, Tex(kTexFormatBGRA32), 0xFF80C040},
        {"RGB24 to RGBA32 is opaque", Tex(kTexFormatRGB24), 0x563412, Tex(kTexFormatRGBA32), 0xFF563412},
        {"RGBA32 white to 8-bit luminance", Tex(kTexFormatRGBA32), 0xFFFFFFFF, kL8, 254},
        {"RGBA32 colour to 8-bit luminance", Tex(kTexFormatRGBA32), 0xA040C080, kL8, 38 + 112 + 7},
        {"RGBA32 white to 16-bit luminance", Tex(kTexFormatRGBA32), 0xFFFFFFFF, kL16, 0xFE00},
        {"Alpha8 to RGBA32", Tex(kTexFormatAlpha8), 0x7B, Tex(kTexFormatRGBA32), 0x7B000000},
        {"Alpha8 to RGB24", Tex(kTexFormatAlpha8), 0x7B, Tex(kTexFormatRGB24), 0},
        {"RGBA32 to Alpha8", Tex(kTexFormatRGBA32), 0xA040C080, Tex(kTexFormatAlpha8), 0xA0},
        {"L8 to RGBA32", kL8, 0x64, Tex(kTexFormatRGBA32), 0xFF646464},
        {"RGBA32 to ARGB32", Tex(kTexFormatRGBA32), 0xA040C080, Tex(kTexFormatARGB32), 0x40C080A0},
        {"ARGB32 to RGBA32", Tex(kTexFormatARGB32), 0x40C080A0, Tex(kTexFormatRGBA32), 0xA040C080},
        {"RGBA32 to RGB565", Tex(kTexFormatRGBA32), 0xA040C080, Tex(kTexFormatRGB565), 0x8608},
        {"RGB565 to RGBA32", Tex(kTexFormatRGB565), 0xFFFF, Tex(kTexFormatRGBA32), 0xFFF8FCF8},
        {"RGBA4444 to RGBA32", Tex(kTexFormatRGBA4444), 0x1234, Tex(kTexFormatRGBA32), 0x40302010},
        {"RGBA32 to RGBA4444", Tex(kTexFormatRGBA32), 0xA040C080, Tex(kTexFormatRGBA4444), 0x8C4A},
        {"ARGB4444 to RGB565", Tex(kTexFormatARGB4444), 0xF8C4, Tex(kTexFormatRGB565), 0x8608},
        {"RGB565 to ARGB4444", Tex(kTexFormatRGB565), 0x8608, Tex(kTexFormatARGB4444), 0xF8C4},
        {"BGRA32 to RGB24", Tex(kTexFormatBGRA32), 0x80123456, Tex(kTexFormatRGB24), 0x563412},
        {"RGB24 to BGRA32", Tex(kTexFormatRGB24), 0x563412, Tex(kTexFormatBGRA32), 0xFF123456},
    };
    for (const ConversionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestImage source(1, 1, c.source);
        source.SetPixel(0, 0, c.sourcePixel);
        // The fill byte makes a pixel that was never written, or written only in part, differ from
        // the expected value.
        TestImage destination(1, 1, c.destination, 0xEE);
        PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeCopy);
        EXPECT_EQ(c.expected, destination.Pixel(0, 0));
    }
}

TEST(PixelBlitterTest, EqualFormatsAndSizesCopyBytes)
{
    // The list includes float formats and the wide integer format, for which no converter exists.
    // They pass because equal formats and sizes are copied as plain bytes, even though the
    // filtered mode is asked for.
    const PixelFormat formats[] = {Tex(kTexFormatAlpha8), Tex(kTexFormatRGB24), Tex(kTexFormatRGBA32),
                                   Tex(kTexFormatARGBFloat), kHalf4, kInteger64};
    for (const PixelFormat& format : formats)
    {
        SCOPED_TRACE(format.format);
        TestImage source(3, 2, format);
        // Since 7 is odd, the values do not repeat within 256 bytes although the cast wraps, so a
        // shifted copy would not match.
        for (size_t i = 0; i < source.Bytes().size(); ++i)
            source.Bytes()[i] = static_cast<uint8_t>(i * 7 + 1);
        // Five bytes of padding follow each destination row. The copy has to step by each
        // surface's own pitch and must leave those bytes at 0xEE.
        TestImage destination(3, 2, format, 0xEE, 5);
        LogCapture capture;
        PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeFiltered);
        EXPECT_TRUE(capture.Entries().empty());
        const size_t rowBytes = 3 * format.BytesPerPixel();
        for (int y = 0; y < 2; ++y)
        {
            EXPECT_EQ(0, std::memcmp(&destination.Bytes()[y * destination.Pitch()], &source.Bytes()[y * source.Pitch()],
                                     rowBytes));
            for (int pad = 0; pad < 5; ++pad)
                EXPECT_EQ(0xEE, destination.Bytes()[y * destination.Pitch() + rowBytes + pad]);
        }
    }
}

TEST(PixelBlitterTest, UnscaledBlitCopiesOnlyTheCommonRectangle)
{
    // The first pair takes the path for equal formats, the second goes through a converter; both
    // have to clip in the same way.
    const PixelFormat formats[][2] = {{Tex(kTexFormatRGBA32), Tex(kTexFormatRGBA32)},
                                      {Tex(kTexFormatRGBA32), Tex(kTexFormatBGRA32)}};
    for (const auto& pair : formats)
    {
        TestImage source(2, 3, pair[0]);
        // The values only touch the top byte, which is alpha in both RGBA32 and BGRA32, so one
        // expected number serves both pairs. The source is 2 x 3 and the destination 3 x 2: the
        // third source row is dropped and the third destination column keeps its fill.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                source.SetPixel(x, y, 0x11000000u * (1 + x + 2 * y));
        TestImage destination(3, 2, pair[1], 0xEE);
        PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeCopy);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(0x11000000u * (1 + x + 2 * y), destination.Pixel(x, y));
            EXPECT_EQ(0xEEEEEEEEu, destination.Pixel(2, y));
        }
    }
}

TEST(PixelBlitterTest, UnknownModesDoNotScale)
{
    TestImage source(2, 1, kL8);
    source.SetPixel(0, 0, 10);
    source.SetPixel(1, 0, 20);
    TestImage destination(4, 1, kL8, 0xEE);
    // Mode 3 is treated like a plain copy: the two source pixels land at the left and the rest of
    // the wider row stays as it was.
    PixelBlitter::Blit(destination.Surface(), source.Surface(), 3);
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 0xEE, 0xEE}), destination.Row(0));
}

struct ScaleCase
{
    const char* name;
    PixelFormat format;
    int mode;
    int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    std::vector<uint32_t> source; // row by row
    std::vector<uint32_t> expected;
};

TEST(PixelBlitterTest, ScaledPositions)
{
    const PixelFormat alpha8 = Tex(kTexFormatAlpha8); // generic filtering
    // Nearest sampling maps the centre of each destination pixel into the source: for 3 to 5 the
    // positions are 0.3, 0.9, 1.5, 2.1 and 2.7, giving pixels 0, 0, 1, 2, 2. Filtering picks
    // positions in two ways. Enlarging lines up the first and last pixels, so 2 to 4 steps by 1/3.
    // Shrinking works from the centres less half a pixel, so 4 to 2 samples at 0.5 and 2.5, and 3
    // to 2 at 0.25 and 1.75. Blends are rounded down, as 12.5 to 12.
    const ScaleCase cases[] = {
        {"nearest halving takes pixel centres", kL8, kBlitModeNearest, 4, 1, 2, 1, {10, 20, 30, 40}, {20, 40}},
        {"nearest doubling", kL8, kBlitModeNearest, 2, 1, 4, 1, {10, 20}, {10, 10, 20, 20}},
        {"nearest 3 to 2", kL8, kBlitModeNearest, 3, 1, 2, 1, {10, 20, 30}, {10, 30}},
        {"nearest 3 to 5", kL8, kBlitModeNearest, 3, 1, 5, 1, {10, 20, 30}, {10, 10, 20, 30, 30}},
        {"nearest rows", kL8, kBlitModeNearest, 1, 4, 1, 2, {10, 20, 30, 40}, {20, 40}},
        // Steps 0x5555: positions 0, 0x5555, 0xAAAA, 0xFFFF with 16-bit weights.
        {"filtered doubling, 16-bit weights", alpha8, kBlitModeFiltered, 2, 1, 4, 1, {0, 200}, {0, 66, 133, 199}},
        // The same positions with 8-bit weights (0, 0x55, 0xAA, 0xFF).
        {"filtered doubling, 8-bit weights", kL8, kBlitModeFiltered, 2, 1, 4, 1, {0, 200}, {0, 66, 132, 199}},
        {"filtered halving samples between pairs", alpha8, kBlitModeFiltered, 4, 1, 2, 1, {0, 100, 200, 250},
         {50, 225}},
        {"filtered 3 to 2", alpha8, kBlitModeFiltered, 3, 1, 2, 1, {10, 20, 30}, {12, 27}},
        // The last position falls exactly on the last pixel (step 0x8000): the right sample has no
        // weight and must not be read past the row's end.
        {"filtered enlarging ends on the last pixel, 8-bit weights", kL8, kBlitModeFiltered, 3, 1, 5, 1, {0, 100, 200},
         {0, 50, 100, 150, 200}},
        {"filtered enlarging ends on the last pixel, 16-bit weights", alpha8, kBlitModeFiltered, 3, 1, 5, 1,
         {0, 100, 200}, {0, 50, 100, 150, 200}},
        {"filtered rows end on the last row", alpha8, kBlitModeFiltered, 1, 2, 1, 3, {0, 200}, {0, 100, 200}},
        {"filtered in both directions", alpha8, kBlitModeFiltered, 2, 2, 3, 3, {0, 100, 100, 200},
         {0, 50, 100, 50, 100, 150, 100, 150, 200}},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestImage source(c.sourceWidth, c.sourceHeight, c.format);
        for (int i = 0; i < c.sourceWidth * c.sourceHeight; ++i)
            source.SetPixel(i % c.sourceWidth, i / c.sourceWidth, c.source[i]);
        TestImage destination(c.destinationWidth, c.destinationHeight, c.format, 0xEE);
        PixelBlitter::Blit(destination.Surface(), source.Surface(), c.mode);
        // The rows are joined so that one comparison covers the whole image in the same row-by-row
        // order as the table.
        std::vector<uint32_t> result;
        for (int y = 0; y < c.destinationHeight; ++y)
            for (uint32_t value : destination.Row(y))
                result.push_back(value);
        EXPECT_EQ(c.expected, result);
    }
}

TEST(PixelBlitterTest, FilteredModeBetweenFormatsSamplesNearest)
{
    TestImage source(2, 1, Tex(kTexFormatRGBA32));
    // Black and grey have equal red and blue, so their numbers are the same in both formats and
    // only the sampling can alter the result. Blending would produce greys between 0x00 and 0xC8
    // in the middle; instead each source pixel appears twice.
    source.SetPixel(0, 0, 0xFF000000);
    source.SetPixel(1, 0, 0xFFC8C8C8);
    TestImage destination(4, 1, Tex(kTexFormatBGRA32));
    PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeFiltered);
    EXPECT_EQ((std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFC8C8C8, 0xFFC8C8C8}), destination.Row(0));
}

TEST(PixelBlitterTest, EmptySurfacesAreIgnoredQuietly)
{
    TestImage image(2, 2, Tex(kTexFormatRGBA32), 0xEE);
    uint8_t other[16] = {};
    // Zero width, zero height, missing pixels and a negative width each count as empty. The last
    // surface shows that the size test must cover values below zero and not just zero itself.
    const BlitSurface empties[] = {
        BlitSurface(0, 2, 8, Tex(kTexFormatRGBA32), other),
        BlitSurface(2, 0, 8, Tex(kTexFormatRGBA32), other),
        BlitSurface(2, 2, 8, Tex(kTexFormatRGBA32), nullptr),
        BlitSurface(-2, 2, 8, Tex(kTexFormatRGBA32), other),
    };
    LogCapture capture;
    for (const BlitSurface& empty : empties)
    {
        // Each surface is tried as source and as destination, and then with the in-place
        // operations. None of these calls may log, so callers can pass empty surfaces without
        // checking first.
        PixelBlitter::Blit(image.Surface(), empty, kBlitModeFiltered);
        PixelBlitter::Blit(empty, image.Surface(), kBlitModeNearest);
        PixelBlitter::Clear(empty, 0xFFFFFFFF, 3);
        PixelBlitter::FlipVertical(empty);
    }
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), image.Bytes());
    EXPECT_EQ(std::vector<uint8_t>(16, 0), std::vector<uint8_t>(other, other + 16));
}

TEST(PixelBlitterTest, FloatImagesAreNotConverted)
{
    TestImage floats(2, 2, Tex(kTexFormatARGBFloat), 0x3F);
    struct Case
    {
        const char* name;
        TestImage destination;
        int mode;
        bool floatSource;
    };
    // The third case has equal formats, yet it fails because the sizes differ: floats can be
    // copied as bytes but not resampled.
    Case cases[] = {
        {"float to integer", TestImage(2, 2, Tex(kTexFormatRGBA32), 0xEE), kBlitModeCopy, true},
        {"integer to float", TestImage(2, 2, Tex(kTexFormatARGBFloat), 0xEE), kBlitModeCopy, false},
        {"float scaled", TestImage(4, 4, Tex(kTexFormatARGBFloat), 0xEE), kBlitModeFiltered, true},
    };
    TestImage integers(2, 2, Tex(kTexFormatRGBA32), 0x11);
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Comparing with a copy taken before the call proves that the refusal comes before the
        // first write.
        const std::vector<uint8_t> before = c.destination.Bytes();
        LogCapture capture;
        PixelBlitter::Blit(c.destination.Surface(), c.floatSource ? floats.Surface() : integers.Surface(), c.mode);
        EXPECT_EQ(std::vector<std::string>{kFloatBlitError}, capture.Messages());
        EXPECT_EQ(before, c.destination.Bytes());
    }
}

TEST(PixelBlitterTest, WideIntegerFormatsGetNoConverter)
{
    TestImage source(2, 1, kInteger64, 0x11);
    TestImage destination(2, 1, Tex(kTexFormatRGBA32), 0xEE);
    LogCapture capture;
    PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeCopy);
    EXPECT_EQ(std::vector<std::string>{"Blitting is not supported between pixel formats of 64 and 32 bits per pixel"},
              capture.Messages());
    EXPECT_EQ(std::vector<uint8_t>(8, 0xEE), destination.Bytes());

    BlitConverter converter;
    // The preset value shows that a failed selection resets the converter to kind 0 with no
    // function, so nothing from an earlier selection survives.
    converter.kind = 99;
    PixelBlitter::SelectConverter(converter, Tex(kTexFormatRGBA32), kInteger64, kBlitConverted);
    EXPECT_EQ(nullptr, converter.convert);
    EXPECT_EQ(0, converter.kind);
}

TEST(PixelBlitterTest, ScalingRefusesSourcesBeyondFixedPointRange)
{
    std::vector<uint8_t> wide(32768, 0x11);
    // Scaled positions carry 16 fraction bits, as the step 0x5555 for one third shows. A width of
    // 32768 shifted up by 16 is 2 to the power of 31, one more than a signed 32-bit number can
    // hold. A plain copy computes no such positions, so the limit does not apply to it.
    const BlitSurface source(32768, 1, 32768, kL8, wide.data());
    TestImage destination(2, 1, kL8, 0xEE);
    LogCapture capture;
    PixelBlitter::Blit(destination.Surface(), source, kBlitModeNearest);
    EXPECT_EQ(std::vector<std::string>{"Cannot scale an image of 32768 x 1 pixels: scaled sources must be smaller "
                                       "than 32768 pixels on each side"},
              capture.Messages());
    EXPECT_EQ(std::vector<uint8_t>(2, 0xEE), destination.Bytes());

    // Without scaling the same source is fine.
    PixelBlitter::Blit(destination.Surface(), source, kBlitModeCopy);
    EXPECT_EQ(std::vector<uint8_t>(2, 0x11), destination.Bytes());
}

// The channel number is a set of bits: 1 selects the colour, 2 the alpha, 3 both and 0 neither.
// The before and expected values are raw pixels in the format of the image, unlike the clear
// colour.
struct ClearCase
{
    const char* name;
    PixelFormat format;
    uint32_t colour; // ARGB8888
    int channels;
    uint32_t before;
    uint32_t expected;
};

TEST(PixelBlitterTest, ClearsChannels)
{
    // The colour 0xFF8040C0 has red 0x80, green 0x40 and blue 0xC0. RGBA32 stores it as
    // 0xFFC04080, and RGB565 keeps 16, 16 and 24, which pack to 0x8218. Channels that are not
    // selected keep their old bits, so clearing only alpha turns 0x1234 into 0x1238 in RGBA4444. A
    // format without the selected channel stays unchanged.
    const ClearCase cases[] = {
        {"RGBA32 all channels", Tex(kTexFormatRGBA32), 0xFF8040C0, 3, 0, 0xFFC04080},
        {"RGBA32 colour keeps alpha", Tex(kTexFormatRGBA32), 0xFF8040C0, 1, 0x11223344, 0x11C04080},
        {"RGBA32 alpha only", Tex(kTexFormatRGBA32), 0xFF8040C0, 2, 0x11223344, 0xFF223344},
        {"no channels", Tex(kTexFormatRGBA32), 0xFF8040C0, 0, 0x11223344, 0x11223344},
        {"Alpha8 colour changes nothing", Tex(kTexFormatAlpha8), 0x80FFFFFF, 1, 0x5A, 0x5A},
        {"Alpha8 alpha", Tex(kTexFormatAlpha8), 0x80FFFFFF, 2, 0x5A, 0x80},
        {"RGB565 keeps top bits", Tex(kTexFormatRGB565), 0xFF8040C0, 3, 0, 0x8218},
        {"ARGB4444", Tex(kTexFormatARGB4444), 0x80FF0010, 3, 0, 0x8F01},
        {"RGBA4444 alpha only", Tex(kTexFormatRGBA4444), 0x80FF0010, 2, 0x1234, 0x1238},
        {"RGB24", Tex(kTexFormatRGB24), 0xFF8040C0, 3, 0, 0xC04080},
        {"ARGB32", Tex(kTexFormatARGB32), 0xFF8040C0, 3, 0, 0xC04080FF},
        {"BGRA32", Tex(kTexFormatBGRA32), 0xFF8040C0, 3, 0, 0xFF8040C0},
        {"luminance of white", kL8, 0xFFFFFFFF, 1, 0, 254},
        {"16-bit luminance", kL16, 0xFFFFFFFF, 1, 0x00FF, 0xFE00},
    };
    for (const ClearCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three bytes of padding behind each row start at zero and are checked below, because a
        // clear that filled whole rows by pitch would overwrite them.
        TestImage image(3, 2, c.format, 0, 3);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.SetPixel(x, y, c.before);
        PixelBlitter::Clear(image.Surface(), c.colour, c.channels);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(c.expected, image.Pixel(x, y));
            for (int pad = 0; pad < 3; ++pad)
                EXPECT_EQ(0, image.Bytes()[y * image.Pitch() + 3 * c.format.BytesPerPixel() + pad]);
        }
    }
}

TEST(PixelBlitterTest, ClearRefusesFloatImages)
{
    TestImage image(2, 2, Tex(kTexFormatARGBFloat), 0x3F);
    LogCapture capture;
    // The refusal holds although all channels are selected, and the image keeps its fill bytes.
    PixelBlitter::Clear(image.Surface(), 0xFFFFFFFF, 3);
    EXPECT_EQ(std::vector<std::string>{"Clearing float images not supported in player"}, capture.Messages());
    EXPECT_EQ(std::vector<uint8_t>(image.Bytes().size(), 0x3F), image.Bytes());
}

TEST(PixelBlitterTest, FlipsRowsInPlace)
{
    struct Case
    {
        const char* name;
        PixelFormat format;
        int rows;
    };
    // Odd and even row counts both matter: with three rows the middle one stays in place, and a
    // single row has no partner to swap with. Float formats are allowed here because flipping
    // moves whole pixels and never interprets them.
    const Case cases[] = {
        {"one row", Tex(kTexFormatRGBA32), 1},         {"three rows of RGB24", Tex(kTexFormatRGB24), 3},
        {"four rows of RGB565", Tex(kTexFormatRGB565), 4}, {"Alpha8", Tex(kTexFormatAlpha8), 5},
        {"32-bit floats", Tex(kTexFormatARGBFloat), 3}, {"16-bit floats", kHalf4, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestImage image(3, c.rows, c.format, 0, 2);
        // The largest image has 3 rows of 50 bytes, so the values stay below 256 and no two bytes
        // are alike. A row taken from the wrong place cannot match by accident.
        for (size_t i = 0; i < image.Bytes().size(); ++i)
            image.Bytes()[i] = static_cast<uint8_t>(i + 1);
        const std::vector<uint8_t> before = image.Bytes();
        PixelBlitter::FlipVertical(image.Surface());
        const size_t rowBytes = 3 * c.format.BytesPerPixel();
        for (int y = 0; y < c.rows; ++y)
        {
            const int from = c.rows - 1 - y;
            EXPECT_EQ(0, std::memcmp(&image.Bytes()[y * image.Pitch()], &before[from * image.Pitch()], rowBytes));
            // Row padding stays where it was.
            EXPECT_EQ(0, std::memcmp(&image.Bytes()[y * image.Pitch() + rowBytes], &before[y * image.Pitch() + rowBytes],
                                     2));
        }
    }
}

TEST(PixelBlitterTest, FlipRefusesUnknownLayouts)
{
    // The 64-bit integer format is refused although half floats of the same size can be flipped,
    // so the decision rests on the kind of format and not only on its size. The default format
    // stands for a description that was never filled in.
    const PixelFormat unknown[] = {kInteger64, PixelFormat()};
    for (const PixelFormat& format : unknown)
    {
        std::vector<uint8_t> bytes(16);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i);
        const std::vector<uint8_t> before = bytes;
        LogCapture capture;
        // Two rows of one 8-byte pixel fill the 16 bytes exactly, and a swap would be visible
        // because every byte differs.
        PixelBlitter::FlipVertical(BlitSurface(1, 2, 8, format, bytes.data()));
        EXPECT_EQ(1u, capture.Messages().size());
        EXPECT_TRUE(capture.Contains("Flipping images is not supported for the pixel format"));
        EXPECT_EQ(before, bytes);
    }
}
} // namespace
