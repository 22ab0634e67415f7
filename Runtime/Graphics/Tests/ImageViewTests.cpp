/*
 * Checks pixel views laid over memory the caller holds, the image that owns its buffer, blits
 * between formats, and mip chain generation. Small byte arrays are filled with known values,
 * passed through the call, and read back byte by byte, so the expectations pin channel order and
 * row layout as well as values. Null data is the sign of an unusable view or image throughout:
 * compressed formats, empty sizes and sub-views with nothing left all end there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImageView.h"

namespace
{
TEST(ImageViewTest, KeepsDataOnlyForBlittableFormatsAndPositiveSizes)
{
    // 64 bytes is what the largest case could span: 4 rows of 4 x 4 bytes.
    uint8_t pixels[64] = {};
    struct Case
    {
        const char* name;
        int width, height;
        TextureFormat format;
        bool hasData;
    };
    const Case cases[] = {
        {"RGBA32", 2, 2, kTexFormatRGBA32, true}, {"BGRA32", 2, 2, kTexFormatBGRA32, true},
        {"DXT1", 4, 4, kTexFormatDXT1, false},    {"Alpha16", 2, 2, kTexFormatAlpha16, false},
        {"format 0", 2, 2, 0, false},             {"0 x 2", 0, 2, kTexFormatRGBA32, false},
        {"2 x -1", 2, -1, kTexFormatRGBA32, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ImageView view(c.width, c.height, c.width * 4, c.format, pixels);
        EXPECT_EQ(c.hasData, view.GetData() != nullptr);
    }
    // A view without data blits nothing, in either role.
    uint8_t target[16];
    // The filler differs from the zeroed `pixels`, so a copy out of the DXT1 view would show up in
    // `target`.
    std::memset(target, 0x55, sizeof(target));
    // The destination comes first and the source second: here the source has no data, in the next
    // call the destination has none.
    BlitImage(ImageView(2, 2, 8, kTexFormatRGBA32, target), ImageView(4, 4, 8, kTexFormatDXT1, pixels), 0);
    BlitImage(ImageView(2, 2, 8, kTexFormatAlpha16, pixels), ImageView(2, 2, 8, kTexFormatRGBA32, target), 0);
    for (uint8_t byte : target)
        EXPECT_EQ(0x55, byte);
}

TEST(ImageViewTest, SubViewClipsToTheParent)
{
    uint32_t pixels[16] = {};
    const ImageView parent(4, 4, 16, kTexFormatRGBA32, pixels);
    // The request runs from -5 up to 5 on both axes; cutting it to 0..4 leaves the full 4 x 4 and
    // the parent's own start address.
    const ImageView whole = ImageView::SubView(parent, -5, -5, 10, 10);
    EXPECT_EQ(4, whole.GetWidth());
    EXPECT_EQ(4, whole.GetHeight());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(pixels), whole.GetData());
    // From column 3 only 4 - 3 = 1 column remains, and from row 2 only 2 rows. The row stride must
    // stay the parent's 16 bytes, or the second row would be read from the wrong place.
    const ImageView corner = ImageView::SubView(parent, 3, 2, 5, 5);
    EXPECT_EQ(1, corner.GetWidth());
    EXPECT_EQ(2, corner.GetHeight());
    EXPECT_EQ(16, corner.GetRowBytes());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&pixels[2 * 4 + 3]), corner.GetData());
    // Column 4 is one past the last, so no columns remain; the negative width below is empty as
    // well.
    EXPECT_EQ(nullptr, ImageView::SubView(parent, 4, 0, 2, 2).GetData());
    EXPECT_EQ(nullptr, ImageView::SubView(parent, 1, 1, -3, 2).GetData());
}

TEST(ImageViewTest, ClearFlipAndConvertingBlit)
{
    uint8_t rgba[2 * 2 * 4] = {};
    const ImageView view(2, 2, 8, kTexFormatRGBA32, rgba);
    // The view is const but its pixels are not: the clear writes straight through to `rgba`.
    view.Clear(10, 20, 30, 40, 3);
    EXPECT_EQ(10, rgba[0]);
    EXPECT_EQ(20, rgba[1]);
    EXPECT_EQ(30, rgba[2]);
    EXPECT_EQ(40, rgba[3]);
    // After the clear both rows are equal and a flip would be invisible, so one byte is marked.
    // Row 1 starts at byte 8, where the mark must land.
    rgba[0] = 99; // row 0
    view.FlipVertically();
    EXPECT_EQ(10, rgba[0]);
    EXPECT_EQ(99, rgba[8]);
    uint8_t argb[2 * 2 * 4] = {};
    // The pixel 10, 20, 30, 40 becomes 40, 10, 20, 30 with alpha first.
    BlitImage(ImageView(2, 2, 8, kTexFormatARGB32, argb), view, 0);
    EXPECT_EQ(40, argb[0]);
    EXPECT_EQ(10, argb[1]);
    EXPECT_EQ(30, argb[3]);
}

TEST(ImageTest, OwnsItsBufferAndReformats)
{
    Image image(64, 64, kTexFormatRGBA32);
    ASSERT_NE(nullptr, image.GetData());
    EXPECT_EQ(256, image.GetRowBytes());
    uint8_t* const first = image.GetData();
    // Shrinking with false keeps the same allocation, but the stride is recomputed: 32 x 4 = 128.
    image.Reformat(32, 32, kTexFormatRGBA32, false);
    EXPECT_EQ(first, image.GetData());
    EXPECT_EQ(128, image.GetRowBytes());
    // With true the address may differ, so only its presence is checked.
    image.Reformat(32, 32, kTexFormatRGBA32, true);
    ASSERT_NE(nullptr, image.GetData());
    image.Reformat(8, 8, kTexFormatDXT5, false);
    EXPECT_EQ(nullptr, image.GetData());
    EXPECT_EQ(nullptr, Image(0, 4, kTexFormatRGBA32).GetData());
}

TEST(ImageTest, ReformatWithBlitConvertsAndScales)
{
    Image image(2, 1, kTexFormatRGBA32);
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::memcpy(image.GetData(), pixels, sizeof(pixels));
    // Dropping alpha packs two pixels into 6 bytes: red, then blue.
    image.ReformatIfChanged(2, 1, kTexFormatRGB24, 0);
    ASSERT_EQ(kTexFormatRGB24, image.GetFormat());
    const uint8_t expected[6] = {255, 0, 0, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(expected, image.GetData(), 6));
    image.ReformatIfChanged(4, 2, kTexFormatRGB24, 2);
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(255, image.GetData()[0]);
}

TEST(CreateMipMapTest, WritesEveryLevelOfA2DChain)
{
    // Height 4 gives levels 4 x 4, 2 x 2, 1 x 1; height 1 gives 4 x 1, 2 x 1, 1 x 1, where only
    // columns can be averaged.
    for (const int height : {4, 1})
    {
        SCOPED_TRACE(height);
        // 0xCD is 205, which none of the inputs or averages below equal, so a byte still holding
        // it was not written.
        std::vector<uint8_t> chain(size_t(CalculateMipChainSize(4, height, kTexFormatRGBA32)), 0xCD);
        for (int i = 0; i < 4 * height; ++i)
        {
            // The width is even, so red alternates by column in each row: 100 and 200 average to
            // 150 at level 1 and stay there down to the last pixel.
            chain[4 * i + 0] = uint8_t(i % 2 ? 200 : 100);
            chain[4 * i + 1] = 0;
            chain[4 * i + 2] = 50;
            chain[4 * i + 3] = 255;
        }
        CreateMipMap(chain.data(), 4, height, 1, kTexFormatRGBA32);
        const size_t last = chain.size() - 4;
        EXPECT_EQ(150, chain[last + 0]);
        EXPECT_EQ(50, chain[last + 2]);
        EXPECT_EQ(255, chain[last + 3]);
        for (uint8_t byte : chain)
            EXPECT_NE(0xCD, byte);
    }
}

TEST(CreateMipMapTest, AveragesSlicePairsOf3DLevels)
{
    // 2 x 2 x 3: level 1 is 1 x 1 x 1 from slices 0 and 1; slice 2 is not used.
    const int slice = 2 * 2 * 4;
    // Level 0 takes 3 x 16 = 48 bytes and level 1 the last 4. Averaging slices 0 and 1 gives 150;
    // including slice 2 would give 100.
    std::vector<uint8_t> chain(size_t(slice) * 3 + 4, 0xCD);
    std::memset(&chain[0], 100, slice);
    std::memset(&chain[slice], 200, slice);
    std::memset(&chain[2 * slice], 0, slice);
    CreateMipMap(chain.data(), 2, 2, 3, kTexFormatRGBA32);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(150, chain[3 * slice + i]);
}
}  // namespace
