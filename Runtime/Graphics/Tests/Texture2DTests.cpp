/*
 * Drives Texture2D from InitTexture through pixel writes and Apply to unloading, and judges it by
 * what reaches a recording graphics device. Where the device's size support matters, a test sets
 * gGraphicsCaps before it makes the texture, then writes image data, calls Apply and inspects the
 * recorded uploads. A size the device can take gives one upload under GetTextureID. Otherwise
 * there are two: a scaled copy at index 0 and a padded, unscaled copy at index 1. Refusals are
 * checked through LogCapture, mostly as a whole ordered list, so an extra message fails the test
 * too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Tests/TextureFixture.h"

namespace
{
// Writes only the view obtained at 0, 0, so a mipmapped texture still needs Apply(true, ...) to
// carry the colour into its smaller levels. The ASSERT needs a void function, and on failure it
// leaves just this helper, not the calling test.
void FillRGBA(Texture2D& texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    ImageView view;
    ASSERT_TRUE(texture.GetImageView(view, 0, 0));
    view.Clear(r, g, b, a, 3);
}

TEST_F(TextureTest, InitTextureChecksSidesAndFormat)
{
    Texture2D* texture = Create<Texture2D>();
    LogCapture log;
    // Both sides sit exactly on the limit, which is inclusive; the next size up, 10001, is refused
    // below even with a height of 1.
    EXPECT_TRUE(texture->InitTexture(10000, 10000, kTexFormatUnsized38, 0, 1, 0));
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_FALSE(texture->InitTexture(10001, 1, kTexFormatRGBA32, 0, 1, 0));
    EXPECT_FALSE(texture->InitTexture(1, -1, kTexFormatRGBA32, 0, 1, 0));
    EXPECT_FALSE(texture->InitTexture(4, 4, 20, 0, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"Texture has out of range width / height",
                                        "Texture has out of range width / height", "TextureFormat is invalid!"}),
              log.Messages());
    // An image count that makes the size overflow 32 bits fails without a message.
    log.Clear();
    // One image takes 4096 * 4096 * 4 = 2^26 bytes, so 64 of them need 2^32, one more than 32 bits
    // can hold.
    EXPECT_FALSE(texture->InitTexture(4096, 4096, kTexFormatRGBA32, 0, 64, 0));
    EXPECT_TRUE(log.Entries().empty());
    // The refused calls leave the texture as the first, successful InitTexture set it up.
    EXPECT_EQ(10000, texture->ImageWidth());
}

TEST_F(TextureTest, NewImageDataIsFilledAndDeviceSizeFollowsTheCapabilities)
{
    Texture2D* texture = MakeTexture(3, 2, kTexFormatRGB24);
    ASSERT_NE(nullptr, texture->GetImageData());
    EXPECT_EQ(18, texture->GetCompleteImageSize());
    // New image data is 0xCD in every byte, not zero, so a test that cares about pixels has to
    // write them first. The 18 bytes are 3 * 2 pixels of 3 bytes.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(0xCD, texture->GetImageData()[i]);
    EXPECT_EQ(3, texture->DeviceWidth());
    float x = 0.0f;
    float y = 0.0f;
    texture->GetTexelSize(x, y);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, x);
    gGraphicsCaps.npotSupport = kNPOTNone;
    Texture2D* padded = MakeTexture(3, 2, kTexFormatRGB24);
    // Each side is rounded up on its own: 3 becomes 4, while 2 is already a power of two and
    // stays.
    EXPECT_EQ(4, padded->DeviceWidth());
    EXPECT_EQ(2, padded->DeviceHeight());
    // Block formats round up to whole blocks first.
    gGraphicsCaps.npotSupport = kNPOTFull;
    // Full support for odd sizes does not lift the block rule: DXT1 blocks are 4 pixels wide, so 5
    // pixels need two blocks, or 8.
    EXPECT_EQ(8, MakeTexture(5, 5, kTexFormatDXT1)->DeviceWidth());
}

TEST_F(TextureTest, PowerOfTwoUploadsTheDataItself)
{
    Texture2D* texture = MakeTexture(8, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag);
    FillRGBA(*texture, 1, 2, 3, 4);
    // Without player settings the project counts as gamma: the stored space is not passed on.
    texture->SetStoredColorSpaceNoDirty(1);
    texture->Apply(true, false);
    ASSERT_EQ(1u, m_Device->GetTextureUploads().size());
    const RecordingGfxDevice::TextureUpload& upload = m_Device->GetTextureUploads()[0];
    EXPECT_EQ(texture->GetTextureID(), upload.texture);
    EXPECT_EQ(kTexDim2D, upload.dimension);
    // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(4, upload.mipCount);
    EXPECT_EQ(1u, upload.uploadFlags);
    EXPECT_EQ(0, upload.skipMipLevels);
    EXPECT_EQ(0, upload.colorSpace);
    EXPECT_EQ(-1, GetActiveColorSpace());
    ASSERT_EQ(size_t(texture->GetCompleteImageSize()), upload.data.size());
    // The rebuilt smallest level holds the same colour.
    EXPECT_EQ(4, upload.data[upload.data.size() - 1]);
    // With a single upload the device handle is the main texture; once an unscaled copy exists the
    // handle switches to that one, as the restricted size test below shows.
    EXPECT_EQ(texture->GetTextureID(), texture->GetDeviceTextureHandle());
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_FALSE(texture->IsUnscaledUploaded());
    // A second upload keeps the texture's parameters.
    texture->Apply(false, false);
    // The record is fetched by index again because the second Apply adds to the vector, which may
    // move its elements and leave the earlier reference dangling.
    EXPECT_EQ(0u, m_Device->GetTextureUploads()[1].uploadFlags);
}

TEST_F(TextureTest, RestrictedNPOTWithMipMapsUploadsScaledAndPaddedCopies)
{
    gGraphicsCaps.npotSupport = kNPOTRestricted;
    Texture2D* texture = MakeTexture(100, 100, kTexFormatRGBA32, Texture2D::kMipMapFlag);
    FillRGBA(*texture, 200, 100, 50, 255);
    // Restricted support does not cover mipmapped textures of odd sizes, so 100 goes up to 128
    // here. Without mipmaps the next test keeps 100.
    EXPECT_EQ(128, texture->DeviceWidth());
    texture->Apply(true, false);
    const std::vector<RecordingGfxDevice::TextureUpload>& uploads = m_Device->GetTextureUploads();
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(texture->GetTextureID(), uploads[0].texture);
    EXPECT_EQ(texture->GetUnscaledTextureID(), uploads[1].texture);
    // The two copies differ in how they are made, not in shape: both have the 128 x 128 device
    // size and the full chain of eight levels, from 128 down to 1.
    for (const RecordingGfxDevice::TextureUpload& upload : uploads)
    {
        EXPECT_EQ(128, upload.width);
        EXPECT_EQ(128, upload.height);
        EXPECT_EQ(8, upload.mipCount);
        EXPECT_EQ(kTexFormatRGBA32, upload.format);
        // A flat image stays flat, scaled or padded with its own edges, at every level.
        for (size_t i = 0; i < upload.data.size(); i += 4)
            ASSERT_EQ(200, upload.data[i]) << i;
    }
    // Drawing through the handle gets the unscaled copy. Since the device sizes are powers of two,
    // the wrap mode can stay at repeat.
    EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetDeviceTextureHandle());
    EXPECT_EQ(kTexWrapRepeat, texture->GetWrapMode());
    // Sampling parameters have to be sent for the unscaled texture as well, because it is a device
    // texture of its own.
    ASSERT_NE(nullptr, LastParams(texture->GetUnscaledTextureID()));
}

TEST_F(TextureTest, RestrictedNPOTWithoutMipMapsUploadsOnceClamped)
{
    gGraphicsCaps.npotSupport = kNPOTRestricted;
    Texture2D* texture = MakeTexture(100, 100, kTexFormatRGBA32);
    EXPECT_EQ(100, texture->DeviceWidth());
    // Clamping is already in force before the upload. It is the price of keeping the 100 pixel
    // size, and the parameters sent to the device must agree with it.
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode());
    texture->Apply(false, false);
    ASSERT_EQ(1u, m_Device->GetTextureUploads().size());
    EXPECT_EQ(100, m_Device->GetTextureUploads()[0].width);
    EXPECT_EQ(kTexWrapClamp, LastParams(texture->GetTextureID())->wrap);
}

TEST_F(TextureTest, PaddedCopyRepeatsTheLastColumnAndRow)
{
    gGraphicsCaps.npotSupport = kNPOTNone;
    Texture2D* texture = MakeTexture(3, 3, kTexFormatAlpha8);
    // The nine pixels become 10 to 90, all different, so the expected bytes show exactly which
    // source pixel each padded pixel came from.
    for (int i = 0; i < 9; ++i)
        texture->GetImageData()[i] = uint8_t(10 * (i + 1));
    texture->Apply(false, false);
    ASSERT_EQ(2u, m_Device->GetTextureUploads().size());
    const std::vector<uint8_t>& padded = m_Device->GetTextureUploads()[1].data;
    // Row 0 is 10, 20, 30 and then 30 again; the fourth row repeats the third, so the corner
    // pixel, 90, appears four times in all.
    const uint8_t expected[16] = {10, 20, 30, 30, 40, 50, 60, 60, 70, 80, 90, 90, 70, 80, 90, 90};
    ASSERT_EQ(16u, padded.size());
    EXPECT_EQ(0, std::memcmp(expected, padded.data(), 16));
}

// Seven by seven blocks of one flat ETC2 colour.
std::vector<uint8_t> FlatETC2Blocks(int blocks)
{
    // An ETC2 RGB block takes 8 bytes. The zero in byte 3 selects individual mode with modifier
    // table 0, and the zero pixel indices pick its +2 entry. A colour byte of 0x88 holds the
    // nibble 8 for both halves, which expands to 136, so each channel decodes to 136 + 2 = 138.
    std::vector<uint8_t> data(size_t(blocks) * 8, 0);
    for (int i = 0; i < blocks; ++i)
        data[8 * size_t(i)] = data[8 * size_t(i) + 1] = data[8 * size_t(i) + 2] = 0x88;
    return data;
}

TEST_F(TextureTest, CompressedTextureOfAnUnsupportedSizeIsDecodedForTheScaledCopy)
{
    gGraphicsCaps.npotSupport = kNPOTNone;
    Texture2D* texture = MakeTexture(28, 28, kTexFormatETC2_RGB4);
    // 28 is a whole number of blocks, so the stored size equals the block size: 49 blocks of 8
    // bytes, 392 in all. This keeps the decoder within the data, unlike the 30 x 30 case below.
    ASSERT_EQ(7 * 7 * 8, texture->GetCompleteImageSize());
    const std::vector<uint8_t> blocks = FlatETC2Blocks(49);
    std::memcpy(texture->GetImageData(), blocks.data(), blocks.size());
    LogCapture log;
    texture->Apply(false, false);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    const std::vector<RecordingGfxDevice::TextureUpload>& uploads = m_Device->GetTextureUploads();
    ASSERT_EQ(2u, uploads.size());
    // Blocks cannot be resampled directly, so the scaled copy is decoded first and goes up as
    // RGBA32. The padded copy can stay compressed because it only moves whole blocks.
    EXPECT_EQ(kTexFormatRGBA32, uploads[0].format);
    EXPECT_EQ(32, uploads[0].width);
    for (size_t i = 0; i < uploads[0].data.size(); i += 4)
        ASSERT_EQ(138, uploads[0].data[i]) << i;
    // The padded copy holds the same blocks in the rows of the larger grid, the rest cleared.
    EXPECT_EQ(kTexFormatETC2_RGB4, uploads[1].format);
    ASSERT_EQ(8u * 8 * 8, uploads[1].data.size());
    EXPECT_EQ(0, std::memcmp(blocks.data(), uploads[1].data.data(), 7 * 8));
    // The second row starts at byte 56 in the source but at byte 64 in the copy, as the grid grows
    // from 7 to 8 blocks across. One straight copy of all the data would shift each row after the
    // first.
    EXPECT_EQ(0, std::memcmp(blocks.data() + 7 * 8, uploads[1].data.data() + 8 * 8, 7 * 8));
    EXPECT_EQ(0, uploads[1].data[7 * 8]);
}

TEST_F(TextureTest, ThirtyByThirtyETC2StoresFewerBytesThanItsBlocks)
{
    // 30 x 30 is stored as 450 bytes by the size rule, but its 8 x 8 blocks need 512: the device
    // copies are made at 32 x 32 and both uploaded, but nothing is read past the stored level.
    Texture2D* texture = MakeTexture(30, 30, kTexFormatETC2_RGB4);
    // The size rule gives 30 * 30 pixels at 4 bits, or 450 bytes, which is 62 short of the 64
    // blocks.
    ASSERT_EQ(450, texture->GetCompleteImageSize());
    EXPECT_EQ(32, texture->DeviceWidth());
    LogCapture log;
    texture->Apply(false, false);
    // The failed decode is reported once and does not cancel the uploads; the scaled copy still
    // arrives in the format and size planned for it.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_NE(std::string::npos, log.Messages()[0].find("cannot be decoded")) << log.AllText();
    const std::vector<RecordingGfxDevice::TextureUpload>& uploads = m_Device->GetTextureUploads();
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(kTexFormatRGBA32, uploads[0].format);
    EXPECT_EQ(32, uploads[0].width);
    EXPECT_EQ(texture->GetUnscaledTextureID(), uploads[1].texture);
    EXPECT_EQ(kTexFormatETC2_RGB4, uploads[1].format);
}

TEST_F(TextureTest, ApplyOnDXT5KeepsItsMipMaps)
{
    Texture2D* texture = MakeTexture(8, 8, kTexFormatDXT5, Texture2D::kMipMapFlag);
    // One fill value across the whole chain makes any rebuilt or overwritten level show up in the
    // upload.
    std::memset(texture->GetImageData(), 0x11, size_t(texture->GetCompleteImageSize()));
    LogCapture log;
    texture->Apply(true, false);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_EQ(1u, m_Device->GetTextureUploads().size());
    for (uint8_t byte : m_Device->GetTextureUploads()[0].data)
        ASSERT_EQ(0x11, byte);
    // Apply(true, ...) passes over the rebuild quietly for compressed data, whereas a direct call
    // reports it. The empty log above and the one message here keep the two paths apart.
    texture->RebuildMipMap();
    EXPECT_EQ((std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"}),
              log.Messages());
}

TEST_F(TextureTest, ResizeAndCompressRefusals)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    LogCapture log;
    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT1, false));
    EXPECT_TRUE(texture->Resize(8, 8, kTexFormatRGB24, true));
    EXPECT_EQ(8, texture->ImageWidth());
    // Asking for mipmaps at 8 x 8 gives the levels 8, 4, 2 and 1.
    EXPECT_EQ(4, texture->CountMipmaps());
    // Leaves this readable RGB24 texture in its format without a message, so the list below holds
    // nothing for this call.
    texture->Compress(true);
    EXPECT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->Resize(2, 2, kTexFormatRGBA32, false));
    texture->Compress(false);
    EXPECT_EQ((std::vector<std::string>{"Can't resize to a compressed texture format", "Texture is not readable.",
                                        "Texture 'test' is not readable, Compress will not work. You can make the "
                                        "texture readable in the Texture Import Settings."}),
              log.Messages());
}

TEST_F(TextureTest, NoLongerReadableKeepsThePixelsOnlyOnTheDevice)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    // The second argument gives up the CPU copy after the upload, which makes the device texture
    // the last holder of the pixels.
    texture->Apply(false, true);
    EXPECT_EQ(nullptr, texture->GetImageData());
    EXPECT_EQ(0, texture->GetCompleteImageSize());
    EXPECT_TRUE(texture->IsUnreloadable());
    // An unforced unload must spare the device texture, since there is no data left to upload it
    // from again.
    texture->UnloadFromGfxDevice(false);
    EXPECT_TRUE(m_Device->GetDeletedTextures().empty());
    // Does nothing while the texture is still on the device, so the count stays at the one upload
    // made by Apply.
    texture->UploadToGfxDevice();
    EXPECT_EQ(1u, m_Device->GetTextureUploads().size());
    // Passing true deletes the device texture in spite of that, and the pixels are then gone for
    // good: the upload below has nothing to send.
    texture->UnloadFromGfxDevice(true);
    EXPECT_EQ(1u, m_Device->GetDeletedTextures().size());
    LogCapture log;
    EXPECT_FALSE(texture->UploadTexture(false));
    EXPECT_EQ((std::vector<std::string>{"No Texture memory available to upload"}), log.Messages());
}

TEST_F(TextureTest, KeepingDeviceTexturesStillReplacesTheData)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture->Apply(false, false);
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32,
                                     Texture2D::kKeepDeviceTexturesFlag | Texture2D::kDeviceUploadFlag2, 1, 0));
    EXPECT_TRUE(m_Device->GetDeletedTextures().empty());
    // The kept device texture still counts as uploaded although the image data is already the new
    // 8 x 8 one. The device sees the new pixels only after the next Apply.
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(8 * 8 * 4, texture->GetCompleteImageSize());
    texture->Apply(false, false);
    EXPECT_EQ(2u, m_Device->GetTextureUploads()[1].uploadFlags);
    // Without the flag the device textures go.
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    // One deletion is enough because a power of two size never had a second, unscaled texture.
    EXPECT_EQ(1u, m_Device->GetDeletedTextures().size());
}

TEST_F(TextureTest, OnLoadedUploadsByMode)
{
    struct Case
    {
        const char* name;
        int mode;
        bool hasData;
        bool uploadedBefore;
        // Counts the Apply made beforehand as well, so the check subtracts it: the main thread
        // case expects 2 - 1 = 1 new upload, and the integrated one 1 - 1 = 0.
        size_t expectedUploads;
    };
    const Case cases[] = {
        {"created by code with data", 4, true, false, 1}, {"created by code without data", 4, false, false, 0},
        {"reset without data", 0, false, false, 0},       {"read on the main thread", 1, true, true, 2},
        {"integrated, uploaded before", 3, true, true, 1}, {"integrated, not uploaded", 3, true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = Create<Texture2D>();
        if (c.hasData)
        {
            ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
        }
        if (c.uploadedBefore)
            texture->Apply(false, false);
        // Drops the record of the preparing Apply so that what remains comes from OnLoaded alone.
        m_Device->ClearTextureRecords();
        texture->OnLoaded(c.mode);
        EXPECT_EQ(c.expectedUploads - (c.uploadedBefore ? 1 : 0), m_Device->GetTextureUploads().size());
        DestroyObjectLocked(texture);
    }
}

TEST_F(TextureTest, CopyPixelsToImageDecodesCompressedLevels)
{
    Texture2D* texture = MakeTexture(8, 8, kTexFormatETC2_RGB4);
    // 8 x 8 pixels are 2 x 2 blocks. As they are all one colour, the result does not depend on how
    // the larger level is brought to the 4 x 4 target.
    const std::vector<uint8_t> blocks = FlatETC2Blocks(4);
    std::memcpy(texture->GetImageData(), blocks.data(), blocks.size());
    Image target(4, 4, kTexFormatRGB24);
    EXPECT_TRUE(texture->CopyPixelsToImage(target, 0));
    EXPECT_EQ(138, target.GetData()[0]);
    EXPECT_EQ(138, target.GetData()[4 * 3 * 4 - 1]);
    // DXT goes through the same decoder.
    Texture2D* dxt = MakeTexture(4, 4, kTexFormatDXT1);
    // Both endpoints are 0xF800, stored low byte first: five full red bits and no green or blue,
    // which decodes to 255, 0, 0. The target still holds 138 from the copy before, so a call that
    // wrote nothing would be noticed.
    const uint8_t red[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    std::memcpy(dxt->GetImageData(), red, 8);
    EXPECT_TRUE(dxt->CopyPixelsToImage(target, 0));
    EXPECT_EQ(255, target.GetData()[0]);
    EXPECT_EQ(0, target.GetData()[1]);
    LogCapture log;
    // A format the decoder does not handle must return false and leave one message.
    EXPECT_FALSE(MakeTexture(4, 4, kTexFormatASTC_4x4)->CopyPixelsToImage(target, 0));
    EXPECT_EQ(1u, log.Messages().size());
}
}  // namespace
