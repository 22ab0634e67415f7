// Packing textures into an atlas: placement, growth and reduction, the atlas format, and the
// pixels and blocks copied.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "TextureFixture.h"

namespace
{
// Adds input builders and a pixel reader to the texture fixture. The builders write straight into
// the image data without uploading, since packing works from the CPU copy.
class TextureAtlasTest : public TextureTest
{
protected:
    // A texture of one colour (RGBA32 bytes), every level.
    Texture2D* Solid(int width, int height, uint32_t rgba, int flags = 0)
    {
        // The colour is copied as a 32 bit value, so on a little endian machine its lowest byte is
        // red: 0xFF0000FF is opaque red and 0xFF00FF00 opaque green. The loop runs over the
        // complete size and so reaches the smaller levels too.
        Texture2D* texture = MakeTexture(width, height, kTexFormatRGBA32, flags);
        uint8_t* data = texture->GetImageData();
        for (int pixel = 0; pixel < texture->GetCompleteImageSize() / 4; ++pixel)
            std::memcpy(data + pixel * 4, &rgba, 4);
        return texture;
    }

    // DXT blocks all holding `fill`, so that copies can be told apart.
    Texture2D* Blocks(int size, TextureFormat format, uint8_t fill, int flags = 0)
    {
        Texture2D* texture = MakeTexture(size, size, format, flags);
        std::memset(texture->GetImageData(), fill, size_t(texture->GetCompleteImageSize()));
        return texture;
    }

    // Puts the first byte in memory into the lowest bits. In an ARGB32 atlas that byte is alpha,
    // so opaque red (FF, FF, 00, 00) reads as 0x0000FFFF. It works only for formats of 4 bytes per
    // pixel. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    static uint32_t AtlasPixel(Texture2D& atlas, int x, int y)
    {
        ImageView view;
        EXPECT_TRUE(atlas.GetImageView(view, 0, 0));
        uint8_t* pixel = view.GetRow(y) + x * 4;
        return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 | uint32_t(pixel[3]) << 24;
    }
};

TEST_F(TextureAtlasTest, FourSquaresFillAnAtlasTwiceTheirSide)
{
    gGraphicsCaps.maxTextureSize = 2048;
    Texture2D* inputs[4] = {Solid(64, 64, 0xFF0000FFu), Solid(64, 64, 0xFF00FF00u), Solid(64, 64, 0xFFFF0000u),
                            Solid(64, 64, 0xFFFFFFFFu)};
    Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
    Rectf rects[4];
    // The atlas starts as a 4 x 4 RGBA32 placeholder; packing gives it a new size and format in
    // place, so the same reference is read afterwards.
    ASSERT_TRUE(PackTextures(atlas, 2048, 4, inputs, rects, 0, false, false));
    EXPECT_EQ(128, atlas.ImageWidth());
    EXPECT_EQ(128, atlas.ImageHeight());
    EXPECT_EQ(kTexFormatARGB32, atlas.GetTextureFormat());
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        // Rectangles are fractions of the atlas, not pixels: 64 of 128 is 0.5. The test multiplies
        // by 128 to get back to pixels.
        EXPECT_FLOAT_EQ(0.5f, rects[index].width);
        EXPECT_FLOAT_EQ(0.5f, rects[index].height);
        // Each input's colour lands in its rectangle (ARGB bytes: alpha first).
        const uint32_t pixel = AtlasPixel(atlas, int(rects[index].x * 128) + 10, int(rects[index].y * 128) + 10);
        // Inputs are stored as R, G, B, A but the atlas as A, R, G, B, so the alpha byte moves to
        // the front and the others shift by one.
        uint8_t expected[4];
        const uint8_t* rgba = inputs[index]->GetImageData();
        expected[0] = rgba[3];
        expected[1] = rgba[0];
        expected[2] = rgba[1];
        expected[3] = rgba[2];
        uint32_t argb = 0;
        std::memcpy(&argb, expected, 4);
        EXPECT_EQ(argb, pixel);
    }
    // All four rectangles have the same size, so two placed on the same spot would share both
    // corner coordinates.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(rects[a].x == rects[b].x && rects[a].y == rects[b].y) << a << " and " << b << " overlap";
}

TEST_F(TextureAtlasTest, DuplicatesShareOneRectangleAndMissingInputsGetNone)
{
    Texture2D* texture = Solid(16, 16, 0xFF0000FFu);
    Texture2D* other = Solid(8, 8, 0xFF00FF00u);
    // The repeated entry is the same pointer, not an equal copy. The null entry keeps its slot, so
    // the indices of rects still match those of inputs.
    Texture2D* inputs[4] = {texture, nullptr, texture, other};
    Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
    Rectf rects[4];
    ASSERT_TRUE(PackTextures(atlas, 256, 4, inputs, rects, 0, false, false));
    EXPECT_EQ(rects[0].x, rects[2].x);
    EXPECT_EQ(rects[0].y, rects[2].y);
    EXPECT_EQ(rects[0].width, rects[2].width);
    EXPECT_EQ(0.0f, rects[1].x + rects[1].y + rects[1].width + rects[1].height);
    EXPECT_GT(rects[3].width, 0.0f);
    // Only two distinct areas: 16 x 16 and 8 x 8 fit 32 x 16 or less.
    EXPECT_LE(atlas.ImageWidth() * atlas.ImageHeight(), 32 * 32);
}

TEST_F(TextureAtlasTest, SidesAboveTheMaximumAreHalved)
{
    Texture2D* inputs[1] = {Solid(300, 300, 0xFF0000FFu)};
    Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
    Rectf rect;
    ASSERT_TRUE(PackTextures(atlas, 100, 1, inputs, &rect, 0, false, false));
    // The atlas takes the limit itself and is not rounded to a power of two, so the rectangle is
    // 75 / 100 of its side.
    EXPECT_EQ(100, atlas.ImageWidth());
    EXPECT_EQ(100, atlas.ImageHeight()) << "the atlas never passes the maximum";
    EXPECT_FLOAT_EQ(0.75f, rect.width) << "300 halves to 150, then 75";
    // Pixel 70, 70 lies close to the far corner of the 75 pixel rectangle, yet still inside it.
    EXPECT_EQ(0x0000FFFFu, AtlasPixel(atlas, 70, 70)) << "scaled into the smaller rectangle (ARGB bytes)";
}

TEST_F(TextureAtlasTest, ShrinksInputsUntilTheyFit)
{
    gGraphicsCaps.maxTextureSize = 64;
    Texture2D* inputs[3] = {Solid(64, 64, 0xFF0000FFu), Solid(64, 64, 0xFF00FF00u), Solid(64, 64, 0xFFFF0000u)};
    Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
    Rectf rects[3];
    // The device limit of 64 overrides the 2048 passed in. Three 64 pixel squares cannot share a
    // 64 x 64 atlas, so they go down to 32 or less, which is at most half its side.
    ASSERT_TRUE(PackTextures(atlas, 2048, 3, inputs, rects, 0, false, false));
    EXPECT_EQ(64, atlas.ImageWidth());
    EXPECT_EQ(64, atlas.ImageHeight());
    for (const Rectf& rect : rects)
        EXPECT_LE(rect.width, 0.5f);
}

TEST_F(TextureAtlasTest, AtlasFormatFollowsTheInputs)
{
    // The atlas stays compressed in the cases where both inputs are DXT and agree on having
    // mipmaps, and one DXT5 input is enough to make it DXT5. A mipmap mismatch or an uncompressed
    // input turns it into ARGB32.
    const struct
    {
        const char* name;
        TextureFormat first, second;
        int firstFlags, secondFlags;
        TextureFormat atlas;
    } cases[] = {
        {"all DXT1", kTexFormatDXT1, kTexFormatDXT1, 0, 0, kTexFormatDXT1},
        {"DXT1 and DXT5", kTexFormatDXT1, kTexFormatDXT5, 0, 0, kTexFormatDXT5},
        {"mipmapped and not", kTexFormatDXT5, kTexFormatDXT5, Texture2D::kMipMapFlag, 0, kTexFormatARGB32},
        {"both mipmapped", kTexFormatDXT1, kTexFormatDXT1, Texture2D::kMipMapFlag, Texture2D::kMipMapFlag,
         kTexFormatDXT1},
        {"DXT and RGBA", kTexFormatDXT1, kTexFormatRGBA32, 0, 0, kTexFormatARGB32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* inputs[2] = {Blocks(16, c.first, 0x11, c.firstFlags), Blocks(16, c.second, 0x22, c.secondFlags)};
        Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
        Rectf rects[2];
        ASSERT_TRUE(PackTextures(atlas, 256, 2, inputs, rects, 0, false, false));
        EXPECT_EQ(c.atlas, atlas.GetTextureFormat());
    }
}

TEST_F(TextureAtlasTest, CompressedAtlasesCopyBlocks)
{
    // A DXT1 input goes into a DXT5 atlas behind an opaque alpha half.
    Texture2D* inputs[2] = {Blocks(8, kTexFormatDXT5, 0x55), Blocks(8, kTexFormatDXT1, 0x11)};
    Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
    Rectf rects[2];
    ASSERT_TRUE(PackTextures(atlas, 256, 2, inputs, rects, 0, false, false));
    ASSERT_EQ(kTexFormatDXT5, atlas.GetTextureFormat());
    // Block formats are addressed in units of 4 x 4 pixels, so the row length and both coordinates
    // are divided by 4. In an atlas 16 pixels wide, for example, an x of 0.5 is pixel 8 and thus
    // block 2.
    const int blocksPerRow = atlas.ImageWidth() / 4;
    for (int index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const int bx = int(rects[index].x * atlas.ImageWidth()) / 4;
        const int by = int(rects[index].y * atlas.ImageHeight()) / 4;
        // A DXT5 block has 16 bytes: alpha in the first 8, colour in the last 8. The DXT1 input
        // supplies just the colour half, which is why its fill is looked for at byte 8.
        const uint8_t* block = atlas.GetImageData() + (by * blocksPerRow + bx) * 16;
        if (index == 0)
            EXPECT_EQ(0x55, block[0]);
        else
        {
            EXPECT_EQ(0xFF, block[0]);
            EXPECT_EQ(0x11, block[8]);
        }
    }
}

TEST_F(TextureAtlasTest, CompressedInputsWithoutPixelsAreReported)
{
    Texture2D* readable = Blocks(8, kTexFormatDXT1, 0x11);
    Texture2D* unreadable = Blocks(8, kTexFormatDXT1, 0x22);
    // Applying with true as the second argument frees the pixels, leaving a texture that still has
    // a size and format but nothing to copy.
    unreadable->Apply(false, true);
    ASSERT_EQ(nullptr, unreadable->GetImageData());
    Texture2D* inputs[2] = {readable, unreadable};
    LogCapture log;
    Texture2D& atlas = *MakeTexture(4, 4, kTexFormatRGBA32);
    Rectf rects[2];
    // An input without pixels does not fail the packing. It still gets its rectangle, and the
    // other input is packed as usual.
    ASSERT_TRUE(PackTextures(atlas, 256, 2, inputs, rects, 0, false, false));
    EXPECT_EQ(1, log.Count("Could not read texture data for texture 'test'"));
    const int bx = int(rects[1].x * atlas.ImageWidth()) / 4;
    const int by = int(rects[1].y * atlas.ImageHeight()) / 4;
    // The atlas is DXT1 here, with 8 bytes per block instead of 16. Zero differs from both fills
    // and from the 0xCD found in newly made textures, so it shows the area was cleared.
    EXPECT_EQ(0, atlas.GetImageData()[(by * atlas.ImageWidth() / 4 + bx) * 8]) << "its area stays zero";
}
}
