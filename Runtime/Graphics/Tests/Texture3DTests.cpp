/*
 * Checks Texture3D on its own terms: the size of the level chain, pixel access per level, uploads
 * that depend on volume texture support, and reading back serialized data. Refused calls are
 * expected to log and leave the earlier state alone. Damaged serialized data, in contrast, must
 * leave the texture without image data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Tests/TextureFixture.h"

namespace
{
TEST_F(TextureTest, Texture3DSizesTheWholeChain)
{
    Texture3D* texture = Create<Texture3D>();
    ASSERT_TRUE(texture->InitTexture(32, 32, 32, kTexFormatARGB32, true));
    // The levels hold 32768 + 4096 + 512 + 64 + 8 + 1 = 37449 pixels, at 4 bytes each 149796. All
    // three sides halve together, so each level has an eighth of the pixels of the one before.
    EXPECT_EQ(149796u, texture->GetDataSize());
    EXPECT_EQ(6, texture->GetMipLevelCount());
    // The extra bytes past the chain are there and filled too.
    EXPECT_EQ(0xCD, texture->GetImageData()[149796 + 3]);

    LogCapture log;
    EXPECT_FALSE(texture->InitTexture(2048, 2, 2, kTexFormatARGB32, false));
    EXPECT_FALSE(texture->InitTexture(24, 32, 32, kTexFormatARGB32, false));
    EXPECT_FALSE(texture->InitTexture(4, 4, 4, kTexFormatRGBA4444, false));
    EXPECT_EQ((std::vector<std::string>{"Texture3D has out of range width / height / depth",
                                        "Texture3D has non-power of two size", "Invalid texture format for Texture3D"}),
              log.Messages());
    // None of the three refused calls has touched the 32 x 32 x 32 texture.
    EXPECT_EQ(32, texture->ImageWidth());
}

TEST_F(TextureTest, Texture3DLevelsRoundTripAndStayOffTheES2Device)
{
    Texture3D* texture = Create<Texture3D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, 8, kTexFormatARGB32, true));
    // Level 1 of an 8 x 8 x 8 texture is 4 x 4 x 4, hence 64 colours.
    std::vector<ColorRGBA> colors(64);
    for (int i = 0; i < 64; ++i)
        colors[i] = ColorRGBA(i / 63.0f, 1.0f - i / 63.0f, 0.5f, 1.0f);
    texture->SetPixels(64, colors.data(), 1);
    std::vector<ColorRGBA> back(64);
    ASSERT_TRUE(texture->GetPixels(back.data(), 1));
    // Channels are stored in 8 bits, so rounding to the nearest of 255 steps may move a value by
    // half a step at most.
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(colors[i].r, back[i].r, 0.5f / 255) << i;

    LogCapture log;
    // Levels run from 0 to 3 (8, 4, 2, 1), so 4 is the first one past the end; -1 tests the other
    // side.
    texture->SetPixels(64, colors.data(), 4);
    EXPECT_FALSE(texture->GetPixels(back.data(), -1));
    EXPECT_EQ((std::vector<std::string>{"Invalid mip level", "Invalid mip level"}), log.Messages());

    gGraphicsCaps.hasVolumeTextures = false;
    // Without volume texture support Apply must not reach the device at all. The same call counts
    // once support is back.
    texture->Apply(true);
    EXPECT_EQ(0, m_Device->CountCalls("UploadTexture3D"));
    gGraphicsCaps.hasVolumeTextures = true;
    texture->Apply(false);
    EXPECT_EQ(1, m_Device->CountCalls("UploadTexture3D"));
    EXPECT_NE(nullptr, texture->GetImageData()) << "the data stays after the upload";
}

TEST_F(TextureTest, Texture3DStoredSizeMustBeTheLevels)
{
    Texture3D* source = Create<Texture3D>();
    source->SetName("abc");
    ASSERT_TRUE(source->InitTexture(4, 2, 2, kTexFormatRGB24, false));
    // The highest value is 47 * 5 = 235, so nothing wraps and all 48 bytes differ, which lets the
    // comparison catch shifted data.
    for (uint32_t i = 0; i < source->GetDataSize(); ++i)
        const_cast<uint8_t*>(source->GetImageData())[i] = uint8_t(i * 5);
    dynamic_array<UInt8> good(kMemSerialization);
    WriteObjectToMemory(*source, good, 0);
    Texture3D* copy = Create<Texture3D>();
    ReadObjectFromMemory(*copy, good, 0);
    ASSERT_EQ(48u, copy->GetDataSize());
    EXPECT_EQ(0, std::memcmp(source->GetImageData(), copy->GetImageData(), 48));

    // After the name (8 bytes): width, height, depth, format, mip flag (aligned), then the size.
    const size_t dataSizeAt = 8 + 4 * 4 + 4;
    // The offset comes to 28. Finding 48 there proves the layout before the cases below overwrite
    // fields by offset.
    uint32_t stored = 0;
    std::memcpy(&stored, &good[dataSizeAt], 4);
    ASSERT_EQ(48u, stored);
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {{"recorded size", dataSizeAt, 0xFFFFFFF0u},
                          {"depth not a power of two", 8 + 8, 3},
                          {"width above the largest", 8, 4096},
                          {"format", 8 + 12, 13}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from the intact bytes each time, so a case carries just its own damage.
        dynamic_array<UInt8> damaged = good;
        std::memcpy(&damaged[c.offset], &c.value, 4);
        Texture3D* read = Create<Texture3D>();
        LogCapture log;
        ReadObjectFromMemory(*read, damaged, 0);
        EXPECT_EQ(nullptr, read->GetImageData());
        ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
        // The name is stored ahead of the damaged fields, so it is still readable and can appear
        // in the message.
        EXPECT_NE(std::string::npos, log.Messages()[0].find("Texture3D 'abc' is damaged"));
    }
}
}  // namespace
