/*
 * Checks that PNG and JPEG bytes loaded into a texture give the right pixels, format, size and mip
 * maps, and that damaged input gives a fixed error image and one log message. PNG results are
 * compared with pixels computed from the options the test file was written with, JPEG results with
 * a separate reference decode. File rows run from the top and texture rows from the bottom, so
 * comparisons with file pixels flip the row. The later tests encode textures to PNG and back, and
 * check when a compress request really yields blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <png.h>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Testing/TestImageFiles.h"
#include "Testing/TempFolder.h"
#include "Tests/TextureFixture.h"

namespace
{
// Channels are held as int so that differences can go below zero without wrapping.
struct Argb
{
    int a, r, g, b;
};

// The pixel the decoder must give for file pixel (x, y) of a PNG written with these options.
Argb ExpectedPngPixel(const TestPngOptions& o, int x, int y)
{
    const auto sample = [&](int c) { return TestSample(x, y, c, o.bitDepth); };
    // Brings a sample to 8 bits: 16-bit samples keep their high byte, and shallower ones are
    // stretched to the full range. At 2 bits, 1 becomes 1 * 255 / 3 = 85; at 4 bits, 7 becomes 7 *
    // 255 / 15 = 119.
    const auto to8 = [&](uint32_t v) {
        return o.bitDepth == 16 ? int(v >> 8) : o.bitDepth < 8 ? int(v * 255 / ((1u << o.bitDepth) - 1)) : int(v);
    };
    Argb p{255, 0, 0, 0};
    switch (o.colorType)
    {
    case PNG_COLOR_TYPE_PALETTE:
    {
        // The modulo keeps the index inside the palette, which may have fewer entries than the bit
        // depth allows.
        const uint32_t index = sample(0) % uint32_t(o.palette.size() / 3);
        p.r = o.palette[index * 3];
        p.g = o.palette[index * 3 + 1];
        p.b = o.palette[index * 3 + 2];
        // The alpha list may be shorter than the palette; entries past its end stay opaque.
        if (index < o.paletteAlpha.size())
            p.a = o.paletteAlpha[index];
        return p;
    }
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        p.r = p.g = p.b = to8(sample(0));
        if (o.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            p.a = to8(sample(1));
        // The key is compared with the raw sample, not the 8-bit result. At 16 bits, two samples
        // with the same high byte become the same grey, yet only the exact match turns
        // transparent.
        if (o.colorKey && sample(0) == o.key[0])
            p.a = 0;
        return p;
    default:
        p.r = to8(sample(0));
        p.g = to8(sample(1));
        p.b = to8(sample(2));
        if (o.colorType == PNG_COLOR_TYPE_RGB_ALPHA)
            p.a = to8(sample(3));
        // All three raw samples have to match the key; the colour itself is kept and only alpha
        // drops to 0.
        if (o.colorKey && sample(0) == o.key[0] && sample(1) == o.key[1] && sample(2) == o.key[2])
            p.a = 0;
        return p;
    }
}

// Makes RGB triples that differ from entry to entry, the first two being (5, 255, 0) and (42, 244,
// 97). The casts wrap modulo 256 for larger entries: red for entry 7 is 264, stored as 8.
std::vector<uint8_t> Palette(int entries)
{
    std::vector<uint8_t> palette;
    for (int i = 0; i < entries; ++i)
    {
        palette.push_back(uint8_t(i * 37 + 5));
        palette.push_back(uint8_t(255 - i * 11));
        palette.push_back(uint8_t(i * 97 % 256));
    }
    return palette;
}

class ImageDecodingTest : public TextureTest
{
protected:
    // Starts from a 2 x 2 RGBA32 texture, which fits none of the expected results, so size and
    // format have to come from the load. The two flags passed as false are the compress request
    // and the one that makes the texture non-readable.
    Texture2D* Load(const std::vector<uint8_t>& bytes, bool expected = true)
    {
        Texture2D* texture = MakeTexture(2, 2, kTexFormatRGBA32);
        EXPECT_EQ(expected, LoadMemoryImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false));
        return texture;
    }

    // File row k is texture row height - 1 - k.
    void ExpectPngPixels(const TestPngOptions& o, Texture2D& texture, int tolerance = 0)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(kTexFormatARGB32, texture.GetTextureFormat());
        ASSERT_EQ(o.width, texture.ImageWidth());
        ASSERT_EQ(o.height, texture.ImageHeight());
        ImageView view;
        ASSERT_TRUE(texture.GetImageView(view, 0, 0));
        int mismatches = 0;
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x)
            {
                // ARGB32 stores alpha first, so p[0] is alpha and p[1] to p[3] are red, green and
                // blue.
                const uint8_t* p = view.GetRow(o.height - 1 - y) + x * 4;
                Argb e = ExpectedPngPixel(o, x, y);
                if (o.gamma > 0.0)
                {
                    const auto correct = [&](int v) {
                        // The file gamma is combined with a display gamma of 2.0. For 1 / 2.2 the
                        // exponent is 2.2 / 2 = 1.1, which takes 128 to 119. Alpha is left out of
                        // the correction.
                        return int(std::lround(255.0 * std::pow(v / 255.0, 1.0 / (o.gamma * 2.0))));
                    };
                    e.r = correct(e.r);
                    e.g = correct(e.g);
                    e.b = correct(e.b);
                }
                if (std::abs(p[0] - e.a) > tolerance || std::abs(p[1] - e.r) > tolerance ||
                    std::abs(p[2] - e.g) > tolerance || std::abs(p[3] - e.b) > tolerance)
                    ++mismatches;
            }
        // Mismatches are counted and reported once, so a bad image gives one failure instead of
        // one for each pixel.
        EXPECT_EQ(0, mismatches) << "colour type " << o.colorType << " depth " << o.bitDepth << " interlaced "
                                 << o.interlaced;
    }

    void ExpectErrorImage(Texture2D& texture)
    {
        EXPECT_EQ(kTexFormatRGB24, texture.GetTextureFormat());
        EXPECT_EQ(8, texture.ImageWidth());
        EXPECT_EQ(8, texture.ImageHeight());
        EXPECT_FALSE(texture.HasMipMap());
        ImageView view;
        ASSERT_TRUE(texture.GetImageView(view, 0, 0));
        // Row 7 is WWRRRRWW.
        EXPECT_EQ(255, view.GetRow(7)[2 * 3]);
        // Pixel 2 has full red and no green, so it is red; pixel 0 has full green too, as white
        // must.
        EXPECT_EQ(0, view.GetRow(7)[2 * 3 + 1]);
        EXPECT_EQ(255, view.GetRow(7)[0 + 1]);
    }
};

// Runs 15 pairs of colour type and depth, each with and without transparency and each plain and
// interlaced, 60 images in all.
TEST_F(ImageDecodingTest, EveryColourTypeAndBitDepthDecodesPlainAndInterlaced)
{
    const std::vector<std::pair<int, int>> pairs = {
        {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_RGB, 8},
        {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_PALETTE, 1},    {PNG_COLOR_TYPE_PALETTE, 2},
        {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},    {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
    LogCapture log;
    for (const auto& pair : pairs)
        for (bool transparency : {false, true})
        {
            TestPngOptions o;
            // Neither side is a multiple of 8, so Adam7 passes end in part blocks, and at 1 bit a
            // row of 13 pixels ends inside its second byte.
            o.width = 13;
            o.height = 11;
            o.colorType = pair.first;
            o.bitDepth = pair.second;
            if (o.colorType == PNG_COLOR_TYPE_PALETTE)
            {
                // At 8 bits the palette stops at 200 entries instead of 256, which makes the
                // palette shorter than the index range.
                o.palette = Palette(std::min(1 << o.bitDepth, 200));
                if (transparency)
                {
                    o.paletteAlpha = {0, 128, 255, 77};
                    // PNG allows no more alpha entries than palette entries, so the list is cut to
                    // two at 1 bit.
                    o.paletteAlpha.resize(std::min<size_t>(size_t(1) << o.bitDepth, 4));
                }
            }
            else if (transparency && (o.colorType == PNG_COLOR_TYPE_GRAY || o.colorType == PNG_COLOR_TYPE_RGB))
            {
                o.colorKey = true;
                // Taking the key from pixel (0, 0) ensures that at least one pixel matches it.
                for (int c = 0; c < 3; ++c)
                    o.key[c] = uint16_t(TestSample(0, 0, c, o.bitDepth));
            }
            o.ancillary = transparency;
            std::vector<uint8_t> pixels[2];
            for (bool interlaced : {false, true})
            {
                o.interlaced = interlaced;
                Texture2D* texture = Load(WriteTestPng(o));
                ExpectPngPixels(o, *texture);
                ImageView view;
                ASSERT_TRUE(texture->GetImageView(view, 0, 0));
                // The bool picks the slot, 0 for plain and 1 for interlaced. Copying the image as
                // one run counts on rows without padding, 13 * 4 bytes each.
                pixels[interlaced].assign(view.GetData(), view.GetData() + 13 * 11 * 4);
            }
            EXPECT_EQ(pixels[0], pixels[1]) << "Adam7 differs from its plain twin";
        }
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

// The image with a gamma value may be off by one from rounding the power function, while the sRGB
// one has to match exactly.
TEST_F(ImageDecodingTest, GammaRunsOnlyForAStoredGammaChunk)
{
    TestPngOptions o;
    o.colorType = PNG_COLOR_TYPE_RGB;
    o.gamma = 1.0 / 2.2;
    ExpectPngPixels(o, *Load(WriteTestPng(o)), 1);
    TestPngOptions srgb;
    srgb.colorType = PNG_COLOR_TYPE_RGB;
    srgb.srgb = true;
    ExpectPngPixels(srgb, *Load(WriteTestPng(srgb)));
}

TEST_F(ImageDecodingTest, SameSizeTextureKeepsItsBufferAndMipMaps)
{
    TestPngOptions o;
    o.width = 8;
    o.height = 8;
    // ARGB32 at 8 x 8 is just what this PNG decodes to, as RGB24 at 16 x 8 is for the JPEG below.
    // With both size and format equal, the load has to write into the existing buffer, so its
    // address must not change.
    Texture2D* texture = MakeTexture(8, 8, kTexFormatARGB32, Texture2D::kMipMapFlag);
    const uint8_t* buffer = texture->GetImageData();
    const std::vector<uint8_t> png = WriteTestPng(o);
    EXPECT_TRUE(LoadMemoryImageIntoTexture(*texture, png.data(), png.size(), false, false));
    EXPECT_EQ(buffer, texture->GetImageData());
    EXPECT_TRUE(texture->HasMipMap());
    ExpectPngPixels(o, *texture);

    TestJpegOptions j;
    j.width = 16;
    j.height = 8;
    Texture2D* rgb = MakeTexture(16, 8, kTexFormatRGB24, Texture2D::kMipMapFlag);
    const uint8_t* rgbBuffer = rgb->GetImageData();
    const std::vector<uint8_t> jpeg = WriteTestJpeg(j);
    EXPECT_TRUE(LoadMemoryImageIntoTexture(*rgb, jpeg.data(), jpeg.size(), false, false));
    EXPECT_EQ(rgbBuffer, rgb->GetImageData());
    EXPECT_TRUE(rgb->HasMipMap());
    // Made non-readable, the pixels live on the device only.
    EXPECT_TRUE(LoadMemoryImageIntoTexture(*rgb, jpeg.data(), jpeg.size(), false, true));
    EXPECT_FALSE(rgb->IsReadable());
    EXPECT_EQ(nullptr, rgb->GetImageData());
}

// The decoded bytes have to equal the reference exactly, with no tolerance for rounding, in each
// of the six variants.
TEST_F(ImageDecodingTest, JpegVariantsDecodeAsTheLibraryDecodesThemBottomRowFirst)
{
    struct Case
    {
        const char* name;
        int components;
        bool progressive;
        bool subsampled;
        int restart;
    };
    const Case cases[] = {{"baseline", 3, false, true, 0},
                          {"progressive", 3, true, true, 0},
                          {"grey", 1, false, true, 0},
                          {"not subsampled", 3, false, false, 0},
                          {"restart markers", 3, false, true, 2},
                          {"progressive grey with restarts", 1, true, true, 3}};
    LogCapture log;
    for (const Case& c : cases)
    {
        TestJpegOptions o;
        // Neither 37 nor 21 is a multiple of 8, so the last blocks on the right and at the bottom
        // are only partly used.
        o.width = 37;
        o.height = 21;
        o.components = c.components;
        o.progressive = c.progressive;
        o.subsampled = c.subsampled;
        o.restartInterval = c.restart;
        const std::vector<uint8_t> jpeg = WriteTestJpeg(o);
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> reference = DecodeJpegReference(jpeg, width, height);
        Texture2D* texture = Load(jpeg);
        ASSERT_EQ(kTexFormatRGB24, texture->GetTextureFormat()) << c.name;
        ASSERT_EQ(37, texture->ImageWidth());
        ImageView view;
        ASSERT_TRUE(texture->GetImageView(view, 0, 0));
        int mismatches = 0;
        // Compares whole rows and counts those that differ: reference row 0, the top one, belongs
        // to texture row 20.
        for (int y = 0; y < height; ++y)
            mismatches += std::memcmp(view.GetRow(height - 1 - y), &reference[size_t(y) * width * 3], width * 3) != 0;
        EXPECT_EQ(0, mismatches) << c.name;
        if (c.components == 1)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = view.GetRow(0) + x * 3;
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << c.name;
            }
        else
        {
            // Red on the left, blue on the right: the channels are in place.
            const uint8_t* left = view.GetRow(5) + 3 * 3;
            const uint8_t* right = view.GetRow(5) + 33 * 3;
            // Wide thresholds are enough here, as exact values were compared above; this only
            // shows that red and blue were not swapped in both decodes alike.
            EXPECT_GT(left[0], 180);
            EXPECT_LT(left[2], 80);
            EXPECT_GT(right[2], 180);
            EXPECT_LT(right[0], 80);
        }
    }
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

// Each damaged input has to fail the load, leave the error image and log exactly one message
// containing the given text.
TEST_F(ImageDecodingTest, DamagedFilesEndAsTheErrorImageWithOneError)
{
    TestPngOptions o;
    o.width = 6;
    o.height = 4;
    const std::vector<uint8_t> png = WriteTestPng(o);
    // The signature has 8 bytes, and IHDR has 4 for its length, 4 for its type, 13 of data and 4
    // of checksum, 25 together. The next chunk thus starts at 33 and its type at 37.
    const size_t idat = 8 + 25; // the first chunk after IHDR is IDAT here
    ASSERT_EQ(0, std::memcmp(&png[idat + 4], "IDAT", 4));
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases;
    // Covers every shorter length, from no bytes at all to one byte missing. Below 8 bytes the
    // signature is incomplete, so the file is not even taken for a PNG.
    for (size_t length = 0; length < png.size(); ++length)
        cases.push_back({"PNG cut to " + std::to_string(length),
                         std::vector<uint8_t>(png.begin(), png.begin() + length),
                         length < 8 ? "neither a PNG nor a JPEG" : "Could not decode the PNG image: "});
    // Flips one bit in a copy and leaves the stored checksums alone, so damage inside a chunk
    // shows up as a mismatch. Offset png.size() - 3 falls in the checksum of IEND itself, which is
    // the last 4 bytes.
    const auto flipped = [&](size_t at) {
        std::vector<uint8_t> bytes = png;
        bytes[at] ^= 0x10;
        return bytes;
    };
    cases.push_back({"IHDR byte", flipped(8 + 8 + 2), "Could not decode the PNG image: IHDR: CRC error"});
    cases.push_back({"IDAT byte", flipped(idat + 8 + 3), "Could not decode the PNG image: IDAT: "});
    cases.push_back({"IEND byte", flipped(png.size() - 3), "Could not decode the PNG image: IEND: CRC error"});
    cases.push_back({"signature", flipped(1), "neither a PNG nor a JPEG"});
    std::vector<uint8_t> huge = png;
    huge[8 + 8 + 1] = 0x4E; // width 0x4E06 = 19974
    // The header checksum is made to match again; otherwise this case would fail like the IHDR
    // byte case and never get as far as the size.
    FixPngChunkCrc(huge, 8);
    cases.push_back({"oversized header", huge, "Could not decode the PNG image: "});
    cases.push_back({"seven random bytes", {0x12, 0x9A, 0x00, 0xFF, 0x3C, 0x77, 0x01}, "neither a PNG nor a JPEG"});

    TestJpegOptions j;
    const std::vector<uint8_t> jpeg = WriteTestJpeg(j);
    cases.push_back({"JPEG cut in its scan", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
                     "Could not decode the JPEG image: Premature end of JPEG file"});
    cases.push_back({"JPEG cut in its header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40),
                     "Could not decode the JPEG image: "});
    // Changes the shared options only after the three-component file was written and its cuts were
    // taken.
    j.components = 4;
    cases.push_back({"CMYK JPEG", WriteTestJpeg(j),
                     "Could not decode the JPEG image: images of 4 colour components are not supported"});

    for (const Case& c : cases)
    {
        LogCapture log;
        Texture2D* texture = Load(c.bytes, false);
        ExpectErrorImage(*texture);
        // An ASSERT, because the next line reads the first message and needs it to exist.
        ASSERT_EQ(1u, log.Messages().size()) << c.name << ": " << log.AllText();
        EXPECT_NE(std::string::npos, log.Messages()[0].find(c.message)) << c.name << ": " << log.Messages()[0];
    }
}

// PNG is lossless, so an ARGB32 texture encoded and decoded again has to give the same bytes,
// alpha included.
TEST_F(ImageDecodingTest, EncodedPngsDecodeToTheSamePixels)
{
    Texture2D* source = MakeTexture(9, 5, kTexFormatARGB32);
    ImageView view;
    ASSERT_TRUE(source->GetImageView(view, 0, 0));
    // Steps of 31 modulo 256 give neighbouring bytes different values, so swapped channels or
    // shifted rows would show.
    for (int i = 0; i < 9 * 5 * 4; ++i)
        view.GetData()[i] = uint8_t(i * 31 + 7);
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(source->EncodeToPNG(png));
    Texture2D* decoded = Load(std::vector<uint8_t>(png.begin(), png.end()));
    ImageView result;
    ASSERT_TRUE(decoded->GetImageView(result, 0, 0));
    EXPECT_EQ(0, std::memcmp(view.GetData(), result.GetData(), 9 * 5 * 4));

    // RGB565 is written as RGB (colour type 2), Alpha8 as RGB with alpha (6), DXT1 not at all.
    for (const auto& pair : {std::make_pair(kTexFormatRGB565, 2), std::make_pair(kTexFormatAlpha8, 6)})
    {
        ASSERT_TRUE(MakeTexture(4, 4, pair.first)->EncodeToPNG(png));
        // Byte 25 is the colour type: after the 8-byte signature and the 8-byte chunk head come
        // width and height, 4 bytes each, then the bit depth.
        EXPECT_EQ(pair.second, png[8 + 8 + 9]);
    }
    // Saved files hold the encoded bytes; a file that cannot be written is a failure.
    TempFolder folder("png");
    ASSERT_TRUE(SaveImageAsPNG(view, folder / "saved.png"));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(saved, folder / "saved.png"));
    dynamic_array<uint8_t> encoded;
    ASSERT_TRUE(EncodeImageToPNG(view, encoded));
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), saved);
    LogCapture log;
    // The folder "missing" was not created, so the file cannot be opened; the call has to return
    // false and log the path once.
    EXPECT_FALSE(SaveImageAsPNG(view, folder / "missing/saved.png"));
    EXPECT_EQ(1, log.Count("Failed to open file at path: " + (folder / "missing/saved.png")));
    // Drops the file message, so the list compared below holds only what the DXT1 attempt logs.
    log.Clear();
    EXPECT_FALSE(MakeTexture(4, 4, kTexFormatDXT1)->EncodeToPNG(png));
    EXPECT_EQ((std::vector<std::string>{"Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"}),
              log.Messages());
}

// A 16 x 16 PNG whose colours and alphas lie along one line, as block compression can keep them.
std::vector<uint8_t> RampPng()
{
    Image ramp(16, 16, kTexFormatRGBA32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Ranges from 0 to 30 * 8 = 240, so no channel wraps: red runs 0 to 240, green 64 to
            // 184, blue 255 to 15 and alpha 255 to 135.
            const int t = (x + y) * 8;
            uint8_t* p = ramp.GetRow(y) + x * 4;
            p[0] = uint8_t(t);
            p[1] = uint8_t(64 + t / 2);
            p[2] = uint8_t(255 - t);
            p[3] = uint8_t(255 - t / 2);
        }
    dynamic_array<uint8_t> png;
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_TRUE(EncodeImageToPNG(ramp, png));
    return std::vector<uint8_t>(png.begin(), png.end());
}

// The largest difference of a single channel, and the average over all channels of all pixels.
struct Difference
{
    int largest = 0;
    double mean = 0.0;
};

// Channel differences between two textures' decoded levels.
Difference Compare(const Texture2D& a, const Texture2D& b, int level)
{
    // Each level halves the sides but never below one pixel: level 4 of a 16 x 16 texture is 1 x
    // 1. Both textures must have the same size, since the count comes from the first alone.
    const int count = std::max(a.ImageWidth() >> level, 1) * std::max(a.ImageHeight() >> level, 1);
    std::vector<ColorRGBABytes> pa(static_cast<size_t>(count));
    std::vector<ColorRGBABytes> pb(static_cast<size_t>(count));
    EXPECT_TRUE(a.GetPixels32(level, pa.data()));
    EXPECT_TRUE(b.GetPixels32(level, pb.data()));
    Difference difference;
    for (int i = 0; i < count; ++i)
        for (const int d : {pa[i].r - pb[i].r, pa[i].g - pb[i].g, pa[i].b - pb[i].b, pa[i].a - pb[i].a})
        {
            difference.largest = std::max(difference.largest, std::abs(d));
            // Dividing by four channels times the pixel count as it adds makes the sum end as the
            // mean.
            difference.mean += std::abs(d) / (4.0 * count);
        }
    return difference;
}

// A compress request takes effect only if the device supports the DXT formats. The PNG, which has
// alpha, then becomes DXT5 and the JPEG DXT1; otherwise the pixels have to equal the uncompressed
// load, as the limits of 0 demand.
TEST_F(ImageDecodingTest, ACompressRequestStoresBlocksOnlyWhereTheDeviceSamplesThem)
{
    TestJpegOptions j;
    j.width = 16;
    j.height = 16;
    const std::vector<uint8_t> files[] = {RampPng(), WriteTestJpeg(j)};
    struct Case
    {
        const char* name;
        int file; // 0 the PNG, 1 the JPEG
        bool request;
        bool s3tc;
        TextureFormat expected;
        // Against the uncompressed load: per channel on level 0, on average on every level.
        int largest;
        double mean;
    } cases[] = {
        {"PNG on an S3TC device", 0, true, true, kTexFormatDXT5, 10, 12},
        {"JPEG on an S3TC device", 1, true, true, kTexFormatDXT1, 48, 12},
        {"PNG without S3TC", 0, true, false, kTexFormatARGB32, 0, 0},
        {"JPEG without S3TC", 1, true, false, kTexFormatRGB24, 0, 0},
        {"PNG without a request", 0, false, true, kTexFormatARGB32, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (TextureFormat format : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5})
            gGraphicsCaps.textureFormatSupported[format] = c.s3tc;
        const std::vector<uint8_t>& file = files[c.file];
        // Loaded without a request, this is the reference for the comparison. It has to be loaded
        // before the texture under test, because the upload check below looks at the last upload.
        Texture2D* plain = MakeTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag);
        ASSERT_TRUE(LoadMemoryImageIntoTexture(*plain, file.data(), file.size(), false, false));
        // Starts as DXT5, so a case expecting ARGB32 or RGB24 also shows that the old format is
        // not kept.
        Texture2D* loaded = MakeTexture(4, 4, kTexFormatDXT5, Texture2D::kMipMapFlag);
        ASSERT_TRUE(LoadMemoryImageIntoTexture(*loaded, file.data(), file.size(), c.request, false));
        EXPECT_EQ(c.expected, loaded->GetTextureFormat());
        EXPECT_EQ(16, loaded->ImageWidth());
        EXPECT_TRUE(loaded->HasMipMap());
        // Sides of 16, 8, 4, 2 and 1 make five levels.
        ASSERT_EQ(5, loaded->CountMipmaps());
        // The tight bound on single channels holds for level 0 only; smaller levels are held to
        // the average below.
        EXPECT_LE(Compare(*loaded, *plain, 0).largest, c.largest);
        for (int level = 0; level < 5; ++level)
            EXPECT_LE(Compare(*loaded, *plain, level).mean, c.mean) << "level " << level;
        // The blocks themselves reach the device, every level of them.
        const RecordingGfxDevice::TextureUpload& upload = m_Device->GetTextureUploads().back();
        EXPECT_EQ(loaded->GetTextureID(), upload.texture);
        EXPECT_EQ(c.expected, upload.format);
        EXPECT_EQ(5, upload.mipCount);
        // Compares the device's bytes with the complete image, all levels in one run, so a missing
        // or reordered level would fail.
        EXPECT_EQ(std::vector<uint8_t>(loaded->GetImageData(), loaded->GetImageData() + loaded->GetCompleteImageSize()),
                  upload.data);
    }
    // Bytes that are no image keep the uncompressed error image, compress request or not.
    LogCapture log;
    // The last case left the DXT formats supported, so compression is possible here and still must
    // not be applied to the error image.
    Texture2D* error = MakeTexture(4, 4, kTexFormatDXT5);
    const uint8_t junk[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(LoadMemoryImageIntoTexture(*error, junk, sizeof(junk), true, false));
    EXPECT_EQ(kTexFormatRGB24, error->GetTextureFormat());
    EXPECT_EQ(8, error->ImageWidth());
    EXPECT_EQ(1u, log.Messages().size());
}
}  // namespace
