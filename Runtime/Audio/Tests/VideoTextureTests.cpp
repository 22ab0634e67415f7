/*
 * Checks camera textures without a camera or a real GPU: video memory is sized, hand-built frames
 * are copied in, and what reaches a recording device is compared with worked values. The fixture
 * makes that device current and puts the global graphics capabilities back afterwards. Tests that
 * copy frames call InitVideoMemory first, because the copy writes into the buffer it makes. The
 * last two tests cover the module's walk over live textures and the shared conversion tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/IAudio.h"
#include "Tests/AudioTestFixture.h"

namespace
{
// Video textures over a recording device; the device's non-power-of-two support per test.
class VideoTextureTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Texture() overwrites a field of this global, so the whole struct is kept for TearDown;
        // otherwise one test's setting would leak into the next.
        m_SavedCaps = gGraphicsCaps;
        SetCurrentGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The base goes first, while the recording device is still current, so anything it
        // releases can still reach a device.
        AudioTest::TearDown();
        SetCurrentGfxDevice(nullptr);
        gGraphicsCaps = m_SavedCaps;
    }

    // The flag is set before the texture is created, so it holds for the constructor and for later
    // InitVideoMemory calls.
    WebCamTexture* Texture(bool npot)
    {
        gGraphicsCaps.npotSupport = npot ? kNPOTFull : kNPOTNone;
        return Create<WebCamTexture>();
    }

    RecordingGfxDevice m_Device;
    GfxCapabilities m_SavedCaps;
};

// Packs a position into an opaque pixel, so a misplaced copy shows where it came from: Pixel(2, 1)
// is 0xff000102. Both coordinates must stay below 256 to keep to their own byte.
uint32_t Pixel(int x, int y)
{
    return 0xff000000u | uint32_t(y) << 8 | uint32_t(x);
}

TEST_F(VideoTextureTest, TheTextureAndBufferFollowTheVideoAndTheDevice)
{
    // Without full support each side rounds up to a power of two, and a side that grew gets one
    // border pixel in the buffer: 320 becomes 512 with rows of 321. The UV scale is video over
    // texture size, 320 / 512 = 0.625 and 240 / 256 = 0.9375.
    struct Case
    {
        bool npot;
        int width, height;
        int textureWidth, textureHeight, rowLength, rowCount;
        float uvX, uvY;
    } cases[] = {
        {false, 320, 240, 512, 256, 321, 241, 0.625f, 0.9375f},
        {true, 320, 240, 320, 240, 320, 240, 1.0f, 1.0f},
        // A power-of-two side has no room for a border.
        {false, 256, 100, 256, 128, 256, 101, 1.0f, 100.0f / 128.0f},
    };
    for (const Case& c : cases)
    {
        WebCamTexture* texture = Texture(c.npot);
        ASSERT_TRUE(texture->InitVideoMemory(c.width, c.height));
        EXPECT_EQ(c.textureWidth, texture->GetTextureWidth()) << c.width;
        EXPECT_EQ(c.textureHeight, texture->GetTextureHeight()) << c.width;
        EXPECT_EQ(c.rowLength, texture->GetRowLength()) << c.width;
        EXPECT_EQ(c.rowCount, texture->GetRowCount()) << c.width;
        float uvX = 0, uvY = 0;
        texture->GetUVScale(uvX, uvY);
        EXPECT_FLOAT_EQ(c.uvX, uvX);
        EXPECT_FLOAT_EQ(c.uvY, uvY);
        EXPECT_EQ(c.width, texture->ImageWidth());
        EXPECT_EQ(c.textureWidth * c.textureHeight * 4, texture->GetRuntimeMemorySize());
        // The buffer is filled with 255 and writable over its whole extent.
        uint32_t* buffer = texture->GetImageBuffer();
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(255u, buffer[0]);
        EXPECT_EQ(255u, buffer[size_t(c.rowLength) * c.rowCount - 1]);
        // The device is shared by all the cases and keeps earlier uploads, so the newest one is
        // this case's.
        const RecordingGfxDevice::TextureUpload& upload = m_Device.GetTextureUploads().back();
        EXPECT_EQ(texture->GetTextureID(), upload.texture);
        EXPECT_EQ(c.textureWidth, upload.width);
        EXPECT_EQ(c.textureHeight, upload.height);
        EXPECT_EQ(kTexFormatBGRA32, upload.format);
        EXPECT_EQ(255, upload.data[0]);
        EXPECT_TRUE(texture->DidUpdateThisFrame());
    }
}

TEST_F(VideoTextureTest, ABufferPast30BitsIsRefusedWithTheOverflowMessage)
{
    WebCamTexture* texture = Texture(true);
    LogCapture log;
    // 40000 * 40000 is 1.6 billion pixels, past 2^30 (about 1.07 billion), so at four bytes each
    // the byte count no longer fits in 32 bits.
    EXPECT_FALSE(texture->InitVideoMemory(40000, 40000));
    EXPECT_EQ(std::vector<std::string>{"integer overflow in multiplication"}, log.Messages());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    EXPECT_TRUE(m_Device.GetTextureUploads().empty());
    // The next size is made as usual.
    EXPECT_TRUE(texture->InitVideoMemory(640, 480));
    EXPECT_NE(nullptr, texture->GetImageBuffer());
}

TEST_F(VideoTextureTest, FramesAreCopiedBottomRowFirstAndTheirEdgesRepeatIntoTheBorder)
{
    WebCamTexture* texture = Texture(false);
    ASSERT_TRUE(texture->InitVideoMemory(3, 3));
    ASSERT_EQ(4, texture->GetRowLength());
    ASSERT_EQ(4, texture->GetRowCount());
    // Rows of 5 pixels' bytes: the padding is never copied.
    std::vector<uint32_t> frame(5 * 3, 0xdeadbeef);
    // Only the first three pixels of each five are set; the other two keep the marker value, which
    // would show up in the buffer if padding were copied.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            frame[size_t(y) * 5 + x] = Pixel(x, y);
    const VideoPixelBuffer pixels{3, 3, 20, reinterpret_cast<const uint8_t*>(frame.data())};
    int width = 0, height = 0;
    ASSERT_TRUE(texture->CopyPixelBuffer(pixels, width, height, texture->GetImageBuffer()));
    EXPECT_EQ(3, width);
    EXPECT_EQ(3, height);
    // InitVideoMemory already marks the texture as updated, so the flag is cleared to prove that
    // UploadFrame sets it again.
    texture->SetUpdatedThisFrame(false);
    texture->UploadFrame();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    EXPECT_EQ(1, m_Device.CountCalls("UploadTextureSubData2D"));
    const uint32_t* buffer = texture->GetImageBuffer();
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x)
        {
            // Buffer row 0 is the frame's last row; the border row repeats buffer row 2 (the
            // frame's first), the border column each row's last pixel.
            const int frameRow = 2 - std::min(row, 2);
            // At row 3, x 3 both clamp to 2, which gives frame row 0 and expects Pixel(2, 0), the
            // frame's top right pixel.
            EXPECT_EQ(Pixel(std::min(x, 2), frameRow), buffer[row * 4 + x]) << x << "," << row;
        }
}

TEST_F(VideoTextureTest, AFrameLargerThanTheBufferIsRefusedAndShortRowsCopyOnlyTheirBytes)
{
    WebCamTexture* texture = Texture(true);
    ASSERT_TRUE(texture->InitVideoMemory(4, 2));
    // Large enough for both refused frames, and its 7s differ from the buffer's initial 255, so a
    // partial copy would be seen.
    std::vector<uint32_t> big(5 * 3, 7);
    int width = 0, height = 0;
    // One pixel too wide here, one row too high in the next call: either side alone is enough for
    // a refusal.
    EXPECT_FALSE(texture->CopyPixelBuffer({5, 2, 20, reinterpret_cast<const uint8_t*>(big.data())}, width, height,
                                          texture->GetImageBuffer()));
    EXPECT_FALSE(texture->CopyPixelBuffer({4, 3, 16, reinterpret_cast<const uint8_t*>(big.data())}, width, height,
                                          texture->GetImageBuffer()));
    EXPECT_EQ(255u, texture->GetImageBuffer()[0]) << "nothing copied";
    // A frame whose rows claim fewer bytes than its width: only those are read.
    std::vector<uint32_t> narrow = {1, 2, 3, 4};
    EXPECT_TRUE(texture->CopyPixelBuffer({4, 2, 8, reinterpret_cast<const uint8_t*>(narrow.data())}, width, height,
                                         texture->GetImageBuffer()));
    const uint32_t* buffer = texture->GetImageBuffer();
    // Eight bytes are two pixels, so each buffer row takes two values and keeps 255 in the other
    // two. The frame's second row, 3 and 4, comes first.
    EXPECT_EQ((std::vector<uint32_t>{3, 4, 255, 255, 1, 2, 255, 255}), std::vector<uint32_t>(buffer, buffer + 8));
}

TEST_F(VideoTextureTest, ReadBackConvertsTheVideoPartOfTheBuffer)
{
    WebCamTexture* texture = Texture(false);
    Image image;
    EXPECT_FALSE(texture->CopyPixelsToImage(image, 0)) << "no buffer yet";
    ASSERT_TRUE(texture->InitVideoMemory(2, 2));
    // B, G, R, A bytes.
    const uint8_t bgra[] = {10, 20, 30, 40, 11, 21, 31, 41, 12, 22, 32, 42, 13, 23, 33, 43};
    int width = 0, height = 0;
    ASSERT_TRUE(texture->CopyPixelBuffer({2, 2, 8, bgra}, width, height, texture->GetImageBuffer()));
    std::vector<uint8_t> rgba(16, 0);
    ASSERT_TRUE(texture->CopyPixelsToImage(ImageView(2, 2, 8, kTexFormatRGBA32, rgba.data()), 0));
    // Red and blue change places and alpha stays, while the rows keep the buffer's bottom-first
    // order. The first pixel out is therefore the frame's third, 12, 22, 32, 42 turned into 32,
    // 22, 12, 42.
    EXPECT_EQ((std::vector<uint8_t>{32, 22, 12, 42, 33, 23, 13, 43, 30, 20, 10, 40, 31, 21, 11, 41}), rgba);
}

TEST_F(VideoTextureTest, TheModuleWalksEveryVideoTexture)
{
    WebCamTexture* first = Texture(true);
    WebCamTexture* second = Texture(true);
    ASSERT_TRUE(first->InitVideoMemory(8, 8));
    ASSERT_TRUE(second->InitVideoMemory(8, 8));
    // The qualified call skips WebCamTexture::Play, so no camera is looked up and no capture
    // exists when the module steps the textures.
    first->BaseVideoTexture::Play();
    second->BaseVideoTexture::Play();
    IAudio* audio = GetAudioInterface();
    ASSERT_NE(nullptr, audio);
    audio->StepVideoTextures();
    EXPECT_FALSE(first->DidUpdateThisFrame()) << "cleared; no camera gave a frame";
    EXPECT_FALSE(second->DidUpdateThisFrame());
    audio->SuspendVideoTextures();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    second->BaseVideoTexture::Play();
    audio->HaltVideoTextures();
    EXPECT_FALSE(second->IsPlaying());
    // Compared as a difference, so other live video textures do not disturb the check.
    const size_t live = BaseVideoTexture::GetAll().size();
    DestroyAndDeleteObject(first);
    EXPECT_EQ(live - 1, BaseVideoTexture::GetAll().size());
}

TEST_F(VideoTextureTest, TheConversionTablesHoldTheIntegerCoefficients)
{
    Texture(true);
    const BaseVideoTexture::ConversionTables& tables = BaseVideoTexture::GetConversionTables();
    EXPECT_EQ(0, tables.crToR[128]);
    // The shift drops the fraction: 409 * 255 - 52224 is 52071, and 52071 / 256 gives 203.
    // Negative sums round down, so crToG[0] is -104, not -103.
    EXPECT_EQ((409 * 255 - 52224) >> 8, tables.crToR[255]);
    EXPECT_EQ((208 * 0 - 26496) >> 8, tables.crToG[0]);
    EXPECT_EQ((100 * 200 - 12672) >> 8, tables.cbToG[200]);
    EXPECT_EQ((516 * 17 - 65920) >> 8, tables.cbToB[17]);
    EXPECT_EQ(0, tables.yScaled[16]);
    EXPECT_EQ(254, tables.yScaled[235]);
    // The index is the value plus 384, which lets negative sums be looked up: 584 gives 200,
    // entries below 384 give 0 and those past 639 stay at 255.
    EXPECT_EQ(0, tables.saturate[0]);
    EXPECT_EQ(0, tables.saturate[383]);
    EXPECT_EQ(0, tables.saturate[384]);
    EXPECT_EQ(200, tables.saturate[584]);
    EXPECT_EQ(255, tables.saturate[639]);
    EXPECT_EQ(255, tables.saturate[1023]);
}
}  // namespace
