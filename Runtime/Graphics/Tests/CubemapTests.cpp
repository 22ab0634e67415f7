/*
 * Checks cubemaps from creation to upload: the size rules, the stored form, the six-face check and
 * the smoothing of edges between faces. The fixture makes RGBA32 cubemaps, paints each face its
 * own red and reads that red back, so a value tells which faces were mixed. The last test calls
 * FixupCubeEdges directly on float buffers, where exact weights can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Tests/TextureFixture.h"

namespace
{
class CubemapTest : public TextureTest
{
protected:
    Cubemap* MakeCubemap(int size, bool mipMap)
    {
        Cubemap* cubemap = Create<Cubemap>();
        EXPECT_TRUE(cubemap->InitCubemap(size, size, kTexFormatRGBA32, mipMap ? Texture2D::kMipMapFlag : 0));
        return cubemap;
    }

    // Each face one colour: red = 40 x face + 10.
    static void FillFaces(Cubemap& cubemap)
    {
        // Reds run from 10 to 210 and so fit a byte. A failed ASSERT here leaves this helper, not
        // the test that called it.
        for (int f = 0; f < 6; ++f)
        {
            ImageView view;
            ASSERT_TRUE(cubemap.GetImageView(view, f, 0));
            view.Clear(uint8_t(40 * f + 10), 0, 0, 255, 15);
        }
    }

    static int Red(Cubemap& cubemap, int face, int x, int y)
    {
        ImageView view;
        EXPECT_TRUE(cubemap.GetImageView(view, face, 0));
        // Four bytes per pixel with red first, which holds for the RGBA32 cubemaps made here.
        return view.GetRow(y)[x * 4];
    }
};

TEST_F(CubemapTest, FacesMustBeSquarePowersOfTwo)
{
    Cubemap* cubemap = Create<Cubemap>();
    LogCapture log;
    EXPECT_FALSE(cubemap->InitCubemap(64, 32, kTexFormatRGBA32, 0));
    EXPECT_FALSE(cubemap->InitCubemap(48, 48, kTexFormatRGBA32, 0));
    // One message per refused call: 64 x 32 is stopped by the square check, and 48 x 48 passes
    // that and fails the next one.
    EXPECT_EQ((std::vector<std::string>{"Cubemap faces must be square", "Texture has non-power of two size"}),
              log.Messages());
    EXPECT_TRUE(cubemap->InitCubemap(8, 8, kTexFormatRGBA32, 0));
    EXPECT_EQ(6, cubemap->GetImageCount());
    EXPECT_EQ(4, cubemap->GetTextureDimension());
}

TEST_F(CubemapTest, StoredFormKeepsTheFacesAndTheirSources)
{
    Cubemap* cubemap = MakeCubemap(4, false);
    FillFaces(*cubemap);
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32);
    cubemap->GetSourceTextures()[2] = source;
    const std::vector<std::string> tree = DescribeTypeTree(BuildTypeTreeOf(*cubemap));
    EXPECT_EQ("Base: Cubemap size=-1 flags=0x8000", tree.front());
    EXPECT_NE(tree.end(), std::find(tree.begin(), tree.end(), "  m_SourceTextures: vector size=-1"));
    dynamic_array<UInt8> stored(kMemSerialization);
    WriteObjectToMemory(*cubemap, stored, 0);
    Cubemap* copy = Create<Cubemap>();
    ReadObjectFromMemory(*copy, stored, 0);
    ASSERT_EQ(6u, copy->GetSourceTextures().size());
    EXPECT_EQ(source, copy->GetSourceTextures()[2].Get());
    EXPECT_EQ(6, copy->GetImageCount());
    // Face 5 was filled with 40 * 5 + 10 = 210, so the last face's pixels survive the round trip
    // too.
    EXPECT_EQ(210, Red(*copy, 5, 3, 3));
}

TEST_F(CubemapTest, UploadTakesSixFacesAndClamps)
{
    Cubemap* cubemap = MakeCubemap(8, true);
    cubemap->SetWrapMode(0);
    EXPECT_TRUE(cubemap->UploadTexture(false));
    EXPECT_EQ(1, m_Device->CountCalls("UploadTextureCube"));
    // The upload itself changes the wrap mode from 0 to 1.
    EXPECT_EQ(1, cubemap->GetWrapMode());

    // One image is not six faces: the device would read past the data.
    Cubemap* single = Create<Cubemap>();
    ASSERT_TRUE(single->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0));
    LogCapture log;
    EXPECT_FALSE(single->UploadTexture(true));
    EXPECT_EQ((std::vector<std::string>{"GetGLWidth() != GetGLHeight() || m_ImageCount != 6"}), log.Messages());
    // Still the one call from before: the refusal comes before the device is reached.
    EXPECT_EQ(1, m_Device->CountCalls("UploadTextureCube"));
}

TEST_F(CubemapTest, SmoothingNeedsMipMaps)
{
    Cubemap* cubemap = MakeCubemap(4, false);
    FillFaces(*cubemap);
    // Without mip maps the call leaves the faces as they were filled.
    cubemap->SmoothEdges(2);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(40 * f + 10, Red(*cubemap, f, 0, 0));
}

TEST_F(CubemapTest, TinyFacesAverage)
{
    // 1 x 1: every face the mean of the six.
    Cubemap* one = MakeCubemap(1, true);
    FillFaces(*one);
    one->SmoothEdges(1);
    // (10 + 50 + 90 + 130 + 170 + 210) / 6 = 110.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(110, Red(*one, f, 0, 0));

    // 2 x 2: every pixel is a corner, the mean of the three faces meeting there.
    Cubemap* two = MakeCubemap(2, true);
    FillFaces(*two);
    two->SmoothEdges(4);
    // Cube corner 7 is face 0 (0, 0), face 2 (1, 1) and face 4 (1, 0).
    const int expected = int((10 + 90 + 170) / 3.0f + 0.5f);
    // 270 / 3 = 90, the same on all three faces, or a seam would show at the corner.
    EXPECT_EQ(expected, Red(*two, 0, 0, 0));
    EXPECT_EQ(expected, Red(*two, 2, 1, 1));
    EXPECT_EQ(expected, Red(*two, 4, 1, 0));
}

TEST_F(CubemapTest, EdgesMeetAndTheInsideMovesTowardsThem)
{
    const int s = 16;
    std::vector<float> buffers[6];
    float* faces[6];
    for (int f = 0; f < 6; ++f)
    {
        // Face 4 is all ones and the others zeros, so a value shows directly how much of face 4
        // has reached it. One float per pixel.
        buffers[f].assign(size_t(s) * s, f == 4 ? 1.0f : 0.0f);
        faces[f] = buffers[f].data();
    }
    FixupCubeEdges(faces, s, 1, 4);
    // Face 0's column x = 0 meets face 4's column x = 15, walked the same way.
    const int y = 8;
    EXPECT_FLOAT_EQ(0.5f, faces[0][y * s + 0]);
    EXPECT_FLOAT_EQ(0.5f, faces[4][y * s + 15]);
    // With t = 1 - i / 4 for a band of 4 pixels, the weights are 3t² - 2t³: t = 0.75 gives
    // 0.84375. The edge moved by 0.5, so pixel 1 of face 0 moves by 0.421875, and face 4 mirrors
    // it downwards from 1. Pixel 4 is outside the band and stays at 0.
    const float weights[3] = {0.84375f, 0.5f, 0.15625f};
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_FLOAT_EQ(weights[i - 1] * 0.5f, faces[0][y * s + i]) << i;
        EXPECT_FLOAT_EQ(1.0f - weights[i - 1] * 0.5f, faces[4][y * s + 15 - i]) << i;
    }
    EXPECT_FLOAT_EQ(0.0f, faces[0][y * s + 4]);
}
}  // namespace
