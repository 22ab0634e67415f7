/*
 * Creates the built-in textures under chosen device capabilities and checks their pixels, their
 * settings and the names they are bound to. The fixture replaces the graphics hook that receives
 * each binding with one that records it in a map, and the tests take textures without a getter
 * from there. Capabilities must be set before CreateBuiltinTextures, which picks formats and skips
 * the volume texture by them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/TextureFixture.h"

namespace
{
// A function's static rather than a member, because the hook's lambda captures nothing and has no
// fixture to reach. It outlives a test, so SetUp empties it.
std::map<std::string, Texture*>& Bound()
{
    static std::map<std::string, Texture*> s_Bound;
    return s_Bound;
}

class BuiltinTexturesTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        Bound().clear();
        GetGraphicsHooks().setBuiltinTexture = [](const char* name, const char* texelSizeName, Texture* texture) {
            // Runs for every binding, so a texel size name that does not match its texture fails
            // whichever test made it.
            EXPECT_EQ(std::string(name) + "_TexelSize", texelSizeName);
            Bound()[name] = texture;
        };
    }
    void TearDown() override
    {
        // The hooks are global: back to the defaults, or later tests would still record into this
        // map.
        GetGraphicsHooks() = GraphicsHooks();
        TextureTest::TearDown();
    }

    static const uint8_t* Pixel(Texture2D& texture, int x, int y)
    {
        // Offset of a texel in the first image: y whole rows plus x texels, both sized by the
        // texture's own format.
        const TextureFormat format = texture.GetTextureFormat();
        return texture.GetImageData() + size_t(y) * TextureFormatRowBytes(texture.ImageWidth(), format) +
               x * TextureFormatBytesPerPixel(format);
    }
};

TEST_F(BuiltinTexturesTest, GeneratorsGiveThePinnedPixels)
{
    gGraphicsCaps.hasVolumeTextures = true;
    gGraphicsCaps.textureFormatSupported[kTexFormatAlpha16] = true;
    CreateBuiltinTextures();
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(nullptr, white);
    EXPECT_EQ(13, white->GetHideFlags());
    EXPECT_EQ(0, white->GetAnisoLevel());
    EXPECT_EQ(255, Pixel(*white, 3, 3)[2]);
    EXPECT_EQ(GetBuiltinBlackTexture()->GetTextureID(), GetBuiltinBlackTextureID());

    Texture2D* ramp = static_cast<Texture2D*>(Bound()["grayscaleRamp"]);
    ASSERT_NE(nullptr, ramp);
    EXPECT_EQ((std::vector<int>{200, 200, 200, 200}),
              std::vector<int>(Pixel(*ramp, 200, 1), Pixel(*ramp, 200, 1) + 4));
    EXPECT_EQ(1, ramp->GetWrapMode());

    Texture2D* disc = GetAttenuationDiscTexture();
    EXPECT_EQ(255, Pixel(*disc, 32, 32)[0]);
    EXPECT_EQ(0, Pixel(*disc, 0, 0)[0]);
    EXPECT_EQ(0, Pixel(*disc, 63, 63)[0]);

    Texture2D* table = GetAttenuationTableTexture();
    ASSERT_EQ(kTexFormatAlpha16, table->GetTextureFormat());
    // Two bytes per texel, the low one first: the table starts at its full value, 65535. At texel
    // 512 it holds 4854, which is 65535 / 13.5 = 4854.4 rounded.
    EXPECT_EQ(65535, Pixel(*table, 0, 0)[0] | Pixel(*table, 0, 0)[1] << 8);
    // f(0.5) = 1 / 13.5.
    EXPECT_EQ(int(65535 / 13.5f + 0.5f), Pixel(*table, 512, 0)[0] | Pixel(*table, 512, 0)[1] << 8);

    // The random rotation comes from a fixed generator: its bytes are pinned by their hash.
    Texture2D* rotation = static_cast<Texture2D*>(Bound()["orvun_RandomRotation16"]);
    ASSERT_NE(nullptr, rotation);
    // FNV-1a over the 1024 bytes; the unsigned product wraps at 32 bits, as the hash intends.
    uint32_t hash = 2166136261u;
    for (int i = 0; i < 16 * 16 * 4; ++i)
        hash = (hash ^ rotation->GetImageData()[i]) * 16777619u;
    EXPECT_EQ(2482612401u, hash);
    // The first number of the generator is 0.58413 (angle 3.6702).
    const uint8_t* first = Pixel(*rotation, 0, 0);
    // The bytes agree with cos, -sin, sin, cos of that angle, mapped from -1..1 to 0..255. The
    // cosine is -0.8635, so (1 - 0.8635) / 2 * 255 = 17.4 gives 17; -sin is 0.5043 and gives
    // 191.8, stored as 192.
    EXPECT_EQ((std::vector<int>{17, 192, 63, 17}), std::vector<int>(first, first + 4));

    Texture3D* dither = static_cast<Texture3D*>(Bound()["_DitherMaskLOD"]);
    ASSERT_NE(nullptr, dither);
    const uint8_t* slices = dither->GetImageData();
    // Slice 1 opens the pixel of order 0 only; slice 14 is its complement.
    EXPECT_EQ(255, slices[16 * 1 + 0]);
    EXPECT_EQ(0, slices[16 * 1 + 8]);
    EXPECT_EQ(0, slices[16 * 14 + 0]);
    EXPECT_EQ(255, slices[16 * 14 + 8]);
    EXPECT_EQ(0, dither->GetFilterMode());

    EXPECT_EQ(GetBuiltinBlackTexture(), Bound()["orvun_LightmapThird"]);
    EXPECT_EQ(Bound()["gray"], Bound()["grey"]);
    // Counts names, not textures: gray and grey are two entries for one texture.
    EXPECT_EQ(14u, Bound().size());
    EXPECT_EQ(4, GetDefaultTextureForDimension(4)->GetTextureDimension());
    EXPECT_EQ(3, GetDefaultTextureForDimension(3)->GetTextureDimension());
    EXPECT_EQ(GetDefaultTextureForDimension(2), GetDefaultTextureForDimension(5));

    // A second call makes nothing new.
    CreateBuiltinTextures();
    EXPECT_EQ(white, GetBuiltinWhiteTexture());
}

TEST_F(BuiltinTexturesTest, WithoutVolumeTexturesTheMaskIsBoundToNothing)
{
    gGraphicsCaps.hasVolumeTextures = false;
    gGraphicsCaps.textureFormatSupported[kTexFormatAlpha16] = false;
    CreateBuiltinTextures();
    // Must come before the lookup below: operator[] adds a null entry for a missing name, which
    // would then pass even if the mask had never been bound.
    ASSERT_EQ(1u, Bound().count("_DitherMaskLOD"));
    EXPECT_EQ(nullptr, Bound()["_DitherMaskLOD"]);
    EXPECT_EQ(nullptr, GetDefaultTextureForDimension(3));
    EXPECT_EQ(kTexFormatAlpha8, GetAttenuationTableTexture()->GetTextureFormat());
    EXPECT_EQ(255, Pixel(*GetAttenuationTableTexture(), 0, 0)[0]);
}
}  // namespace
