/*
 * Installs layer textures and weights on a small terrain and checks the base map that the splat
 * database blends from them, down to the exact integer results. Weights go in and out as floats
 * but are kept as bytes in alphamap textures, four layers to a texture. After SetSplatPrototypes
 * the base map can be read at once, while the tests that paint weights with SetAlphamaps
 * recalculate it first. Questionable input is expected to leave a message in the log, so several
 * tests compare the log as well as the texels.
 */
#include <cmath>
#include <vector>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "TerrainFixture.h"

class SplatDatabaseTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_Terrain = NewTerrain(33);
        m_Terrain->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 64.0f));
        // Points into the terrain data, so it is usable only as long as m_Terrain is.
        m_Splats = &m_Terrain->GetSplatDatabase();
    }
    // One prototype per texture, in order, with everything else at its default. A null entry gives
    // a layer without a texture.
    std::vector<SplatPrototype> Layers(std::vector<Texture2D*> textures)
    {
        std::vector<SplatPrototype> layers(textures.size());
        for (size_t i = 0; i < textures.size(); ++i)
            layers[i].texture = PPtr<Texture2D>(textures[i]);
        return layers;
    }
    ColorRGBABytes BaseTexel(int x, int y) const
    {
        // Copies the whole top level for one texel, row by row, so x and y must lie below the base
        // map's resolution; nothing checks them.
        std::vector<ColorRGBABytes> pixels(static_cast<size_t>(m_Splats->GetBaseMapResolution()) *
                                           m_Splats->GetBaseMapResolution());
        m_Splats->GetBasemap()->GetPixels32(0, pixels.data());
        return pixels[static_cast<size_t>(y) * m_Splats->GetBaseMapResolution() + x];
    }

    TerrainData* m_Terrain = nullptr;
    SplatDatabase* m_Splats = nullptr;
};

TEST_F(SplatDatabaseTest, OneUnpaintedLayerWeighsFullAndScalesByTwoFiftyFiveOverTwoFiftySix)
{
    m_Splats->SetSplatPrototypes(Layers({Solid(16, ColorRGBABytes(200, 100, 255, 255))}));
    ASSERT_EQ(m_Splats->GetAlphamapTextureCount(), 1);
    Texture2D* alphamap = m_Splats->GetAlphamapTexture(0);
    ASSERT_NE(alphamap, nullptr);
    EXPECT_STREQ(alphamap->GetName(), "SplatAlpha 0");
    EXPECT_EQ(alphamap->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(alphamap->ImageWidth(), 512);
    // Nothing has been painted yet, so the first channel, which belongs to layer 0, is at full
    // weight.
    EXPECT_EQ(alphamap->GetPixel(0, 7, 9).r, 1.0f);
    // (255 * c) >> 8; alpha is not used.
    EXPECT_EQ(BaseTexel(3, 300), ColorRGBABytes(199, 99, 254, 0));
    EXPECT_EQ(BaseTexel(511, 0), ColorRGBABytes(199, 99, 254, 0));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(SplatDatabaseTest, NoLayersGiveOpaqueWhiteAndNoAlphamaps)
{
    m_Splats->SetSplatPrototypes({});
    EXPECT_EQ(m_Splats->GetAlphamapTextureCount(), 0);
    // Alpha is 255 here, unlike the 0 that a blended texel gets.
    EXPECT_EQ(BaseTexel(100, 100), ColorRGBABytes(255, 255, 255, 255));
}

TEST_F(SplatDatabaseTest, AlphamapTexturesFollowTheLayerCount)
{
    Texture2D* grey = Solid(8, ColorRGBABytes(128, 128, 128, 255));
    m_Splats->SetSplatPrototypes(Layers({grey, grey, grey, grey, grey}));
    // Four layers fill the first texture and the fifth starts another.
    ASSERT_EQ(m_Splats->GetAlphamapTextureCount(), 2);
    EXPECT_STREQ(m_Splats->GetAlphamapTexture(1)->GetName(), "SplatAlpha 1");
    std::vector<float> weights(5);
    ASSERT_TRUE(m_Splats->GetAlphamaps(10, 10, 1, 1, weights.data()));
    EXPECT_EQ(weights, (std::vector<float>{1, 0, 0, 0, 0}));

    m_Splats->SetSplatPrototypes(Layers({grey, grey, grey, grey, grey, grey, grey, grey}));
    // Keeps the ID instead of the pointer, because the texture is about to be destroyed. The ID
    // can still be looked up afterwards, and null proves that the texture is gone and not merely
    // dropped from the list.
    const int second = m_Splats->GetAlphaTextures()[1].GetInstanceID();
    m_Splats->SetSplatPrototypes(Layers({grey, grey, grey, grey}));
    EXPECT_EQ(m_Splats->GetAlphamapTextureCount(), 1);
    EXPECT_EQ(Object::IDToPointer(second), nullptr);
    // Back to five: the new texture is all zeros.
    m_Splats->SetSplatPrototypes(Layers({grey, grey, grey, grey, grey}));
    ASSERT_TRUE(m_Splats->GetAlphamaps(200, 300, 1, 1, weights.data()));
    // The fifth layer returns with no weight, while layer 0 has kept its full weight through the
    // changes.
    EXPECT_EQ(weights[4], 0.0f);
    EXPECT_EQ(weights[0], 1.0f);
}

TEST_F(SplatDatabaseTest, ResolutionsAreClampedAndResetTheWeights)
{
    // The kept resolution lies between 16 and 2048, and a value inside the range passes unchanged.
    const struct Case
    {
        int asked, kept;
    } cases[] = {{5, 16}, {4096, 2048}, {64, 64}};
    m_Splats->SetSplatPrototypes(Layers({Solid(4, ColorRGBABytes(1, 2, 3, 4))}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        m_Splats->SetBaseMapResolution(c.asked);
        EXPECT_EQ(m_Splats->GetBaseMapResolution(), c.kept);
        EXPECT_EQ(m_Splats->GetBasemap()->ImageWidth(), c.kept);
    }
    m_Splats->SetAlphamapResolution(4096);
    EXPECT_EQ(m_Splats->GetAlphamapResolution(), 2048);
    m_Splats->SetAlphamapResolution(5);
    EXPECT_EQ(m_Splats->GetAlphamapResolution(), 16);
    EXPECT_EQ(m_Splats->GetAlphamapTexture(0)->ImageWidth(), 16);
}

TEST_F(SplatDatabaseTest, GetThenSetLeavesWeightsAndOutsideRectanglesAreRefused)
{
    Texture2D* grey = Solid(8, ColorRGBABytes(128, 128, 128, 255));
    m_Splats->SetSplatPrototypes(Layers({grey, grey, grey}));
    m_Splats->SetAlphamapResolution(16);
    std::vector<float> painted(4 * 2 * 3);
    // The values cycle through 0, 0.25, 0.5, 0.75 and 1, so a texel's weights need not add up to
    // 1: the first texel has 0.75 in all, the second 1.75. They must come back as given, not
    // normalised.
    for (size_t i = 0; i < painted.size(); ++i)
        painted[i] = static_cast<float>(i % 5) / 4.0f;
    ASSERT_TRUE(m_Splats->SetAlphamaps(3, 5, 4, 2, painted.data()));
    EXPECT_TRUE(m_Splats->IsBasemapDirty());
    std::vector<float> read(painted.size());
    ASSERT_TRUE(m_Splats->GetAlphamaps(3, 5, 4, 2, read.data()));
    // The worst case is 0.5, which is 127.5 as a byte and so lands half a step off; the extra
    // hundredth leaves room for float error.
    for (size_t i = 0; i < painted.size(); ++i)
        EXPECT_NEAR(read[i], painted[i], 0.51f / 255.0f) << i;  // one byte step, rounded
    ASSERT_TRUE(m_Splats->SetAlphamaps(3, 5, 4, 2, read.data()));
    std::vector<float> again(painted.size());
    ASSERT_TRUE(m_Splats->GetAlphamaps(3, 5, 4, 2, again.data()));
    // Equality is exact this time: the values read are already whole bytes over 255, so storing
    // them again must not make them drift.
    EXPECT_EQ(again, read);

    m_Log.Clear();
    std::vector<float> untouched(3 * 4, 9.0f);
    // Columns 14 to 17 run past the 16 texel map, and the next call starts above its first row.
    // Both must be refused whole, leaving the caller's buffer as it was.
    EXPECT_FALSE(m_Splats->GetAlphamaps(14, 0, 4, 1, untouched.data()));
    EXPECT_FALSE(m_Splats->SetAlphamaps(0, -1, 1, 1, untouched.data()));
    EXPECT_EQ(untouched[0], 9.0f);
    EXPECT_EQ(m_Log.Count("GetAlphamaps: the rectangle x 14, y 0, width 4, height 1 is not inside the 16 x 16 map of "
                          "terrain data 'Hills'; nothing was read or written."),
              1);
    EXPECT_EQ(m_Log.Entries().size(), 2u);
}

TEST_F(SplatDatabaseTest, AMissingLayerTexturePaintsWhiteInProportionToItsWeight)
{
    m_Splats->SetSplatPrototypes(Layers({nullptr}));
    EXPECT_EQ(m_Log.Count("Terrain splat 0 is null."), 1);
    // White at full weight: 255 * 255 = 65025, and 65025 >> 8 = 254.
    EXPECT_EQ(BaseTexel(40, 40), ColorRGBABytes(254, 254, 254, 0));
}

TEST_F(SplatDatabaseTest, WeightsAboveOneCarryIntoTheNextChannel)
{
    Texture2D* red = Solid(4, ColorRGBABytes(255, 0, 0, 255));
    m_Splats->SetSplatPrototypes(Layers({red, red}));
    std::vector<float> both(static_cast<size_t>(512) * 512 * 2, 1.0f);
    ASSERT_TRUE(m_Splats->SetAlphamaps(0, 0, 512, 512, both.data()));
    ASSERT_TRUE(m_Splats->RecalculateBasemapIfDirty());
    // The first call cleared the dirty mark, so there is nothing left to do.
    EXPECT_FALSE(m_Splats->RecalculateBasemapIfDirty());
    // 254 + 254 = 508: red keeps 252 and green gets the carry.
    EXPECT_EQ(BaseTexel(0, 0), ColorRGBABytes(252, 1, 0, 0));
}

TEST_F(SplatDatabaseTest, AZeroOrInfiniteTileSizeCountsAsTheTerrainsSize)
{
    Texture2D* checker = Solid(4, ColorRGBABytes(10, 20, 30, 255));
    // Three sizes that cannot be divided by to any use. Only x is bad, so a single message is
    // expected for each.
    for (float size : {0.0f, INFINITY, NAN})
    {
        SCOPED_TRACE(size);
        std::vector<SplatPrototype> layers = Layers({checker});
        layers[0].tileSize = Vector2f(size, 15.0f);
        m_Log.Clear();
        m_Splats->SetSplatPrototypes(layers);
        EXPECT_EQ(m_Log.Entries().size(), 1u) << m_Log.AllText();
        // NaN equals nothing, itself included, so it is asked for by name; a comparison would let
        // it fall through to "inf".
        EXPECT_EQ(m_Log.Count(std::string("Terrain splat 0 has tile size x ") + (std::isnan(size) ? "nan" : size == 0.0f ? "0.000000" : "inf") +
                              "; the terrain's size 64.000000 is used."),
                  1)
            << m_Log.AllText();
        // 10, 20 and 30 each lose one to the shift, for example 2550 >> 8 = 9. The texture has a
        // single colour, so the result is the same wherever inside it the sample falls.
        EXPECT_EQ(BaseTexel(17, 3), ColorRGBABytes(9, 19, 29, 0));
    }
    // Tiles this small step far past 32 bits per texel; the walk still wraps inside the texture.
    std::vector<SplatPrototype> tiny = Layers({checker});
    // 64 / 1e-6 is 64 million tiles across the terrain, and ten times as many along it. The large
    // offsets, one of them negative, test the wrap from both sides.
    tiny[0].tileSize = Vector2f(1e-6f, 1e-7f);
    tiny[0].tileOffset = Vector2f(3e7f, -1e9f);
    m_Log.Clear();
    m_Splats->SetSplatPrototypes(tiny);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_EQ(BaseTexel(63, 63), ColorRGBABytes(9, 19, 29, 0));
    // And tiles far larger than the terrain: one texel's worth of it.
    tiny[0].tileSize = Vector2f(1e17f, 3e38f);
    m_Splats->SetSplatPrototypes(tiny);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_EQ(BaseTexel(5, 50), ColorRGBABytes(9, 19, 29, 0));
}

TEST_F(SplatDatabaseTest, AStoredSmallerFirstAlphamapWinsWithAWarning)
{
    m_Splats->SetSplatPrototypes(Layers({Solid(4, ColorRGBABytes(100, 100, 100, 255))}));
    // Resizes the texture without telling the database, which leaves the two in the state of a
    // stored asset whose texture and setting differ.
    m_Splats->GetAlphamapTexture(0)->Resize(256, 256, kTexFormatARGB32, true);
    m_Log.Clear();
    m_Splats->RecalculateBasemap(false);
    EXPECT_EQ(m_Log.Count("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please "
                          "resave the terrain asset."),
              1);
    // The texture's own size is taken over in place of the setting of 512.
    EXPECT_EQ(m_Splats->GetAlphamapResolution(), 256);
}

namespace
{
// FNV-1a over the bytes: a change in any texel changes it.
uint64_t Hash(const uint8_t* data, size_t size)
{
    uint64_t hash = 1469598103934665603ull;
    // Xor and multiplication by an odd number modulo 2^64 can both be undone, so changing one byte
    // is certain to change the result. The order of the bytes counts too.
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

ColorRGBABytes FixtureTexel(int layer, int x, int y)
{
    // Red follows x and green follows y, so a shifted or swapped sample changes the colour. With x
    // and y up to 15 and layers 0 and 1, the values stay between 0 and 255 and the casts do not
    // wrap.
    return ColorRGBABytes(static_cast<uint8_t>(16 * x + 7 * layer), static_cast<uint8_t>(255 - 9 * y),
                          static_cast<uint8_t>(40 * layer + 3 * (x ^ y)), 255);
}
}  // namespace

TEST_F(SplatDatabaseTest, AFixturesBaseMapIsPinnedAndNearAFloatBlend)
{
    // Two 16 x 16 layers, one tile across the terrain, a 64 x 64 base map over 16 x 16 weights.
    std::vector<Texture2D*> textures;
    for (int layer = 0; layer < 2; ++layer)
    {
        Texture2D* texture = Solid(16, ColorRGBABytes());
        std::vector<ColorRGBABytes> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(FixtureTexel(layer, x, y));
        texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
        texture->Apply(true, false);
        textures.push_back(texture);
    }
    std::vector<SplatPrototype> layers = Layers(textures);
    // The terrain is 64 units wide, so one tile spans it and each layer texel covers 4 x 4 texels
    // of the base map.
    for (SplatPrototype& layer : layers)
        layer.tileSize = Vector2f(64.0f, 64.0f);
    // The resolutions are settled before any weights are painted, since changing the alphamap's
    // would reset them.
    m_Splats->SetAlphamapResolution(16);
    m_Splats->SetBaseMapResolution(64);
    m_Splats->SetSplatPrototypes(layers);
    std::vector<float> weights(16 * 16 * 2);
    for (int p = 0; p < 256; ++p)
    {
        // p / 255 is stored as exactly the byte p, and the other layer gets 255 - p. The two add
        // up to 255, so no channel carries into the next.
        weights[2 * p] = static_cast<float>(p) / 255.0f;
        weights[2 * p + 1] = 1.0f - weights[2 * p];
    }
    ASSERT_TRUE(m_Splats->SetAlphamaps(0, 0, 16, 16, weights.data()));
    m_Splats->RecalculateBasemap(false);
    Texture2D* base = m_Splats->GetBasemap();
    ASSERT_NE(base, nullptr);
    // The whole level 0 as this build makes it; any change to the sampling or the lanes moves it.
    EXPECT_EQ(Hash(base->GetImageData(), 64 * 64 * 4), 0xd63c182bda40b263ull);

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    m_Splats->GetAlphamapBytes(bytes);
    int worst = 0;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
        {
            const ColorRGBABytes texel = BaseTexel(c, r);
            // Two bytes per weight texel, one for each layer. Base texel c = 10, r = 5 belongs to
            // column 2 of row 1, at byte (16 + 2) * 2 = 36.
            const UInt8* w = bytes.data() + ((r / 4) * 16 + c / 4) * 2;
            for (int channel = 0; channel < 3; ++channel)
            {
                float reference = 0.0f;
                for (int layer = 0; layer < 2; ++layer)
                    reference += w[layer] / 255.0f * FixtureTexel(layer, c / 4, r / 4)[channel];
                worst = std::max(worst, static_cast<int>(std::lround(std::fabs(reference - texel[channel]))));
            }
        }
    // The integer blend divides by 256 and truncates per layer, so it may fall a little below the
    // float result. With weights 18 and 237 on reds 32 and 39, the float blend gives 38.5 and the
    // shifts 2 + 36 = 38.
    EXPECT_LE(worst, 2);
}
