// Texture uploads on Mesa's OpenGL ES 2.0: every format sampled back pixel by pixel against the
// software decoders and the blitter, the formats Mesa lacks decoded in software; the upload
// rules counted through the GL table.

#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/Testing/TextureSampler.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/TexturesGLES20.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"

namespace
{
// A fixed seed gives the same bytes on every run, so a failure can be repeated.
std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

// The RGBA pixels a level should sample as.
std::vector<uint8_t> ExpectedRGBA(TextureFormat format, const uint8_t* level, int width, int height)
{
    // Block formats decode in whole 4 x 4 blocks, so even a 1 x 1 level needs room for 64 bytes
    // rather than 4.
    std::vector<uint8_t> rgba(size_t(std::max(width, 4)) * std::max(height, 4) * 4);
    if (IsCompressedTextureFormat(format))
    {
        EXPECT_TRUE(DecompressTextureBlocks(format, width, height, level, size_t(CalculateImageSize(width, height, format)),
                                            std::max(width, 4), std::max(height, 4), rgba.data()));
        // Rows of the padded decode, re-packed to the level's width.
        std::vector<uint8_t> packed(size_t(width) * height * 4);
        // The two row lengths differ only for levels narrower than a block: at width 1 a decoded
        // row takes 16 bytes and a packed one 4. At width 8 both are 32.
        for (int y = 0; y < height; ++y)
            std::memcpy(&packed[size_t(y) * width * 4], &rgba[size_t(y) * std::max(width, 4) * 4], size_t(width) * 4);
        return packed;
    }
    // Uncompressed formats need no padding, so the buffer shrinks to the level's true size before
    // the blitter converts into it.
    rgba.resize(size_t(width) * height * 4);
    // The level is the second view, the source of the copy; the cast is there because the view
    // takes a mutable pointer.
    BlitImage(ImageView(width, height, width * 4, kTexFormatRGBA32, rgba.data()),
              ImageView(width, height, TextureFormatRowBytes(width, format), format, const_cast<uint8_t*>(level)), 0);
    return rgba;
}

// Draws uploaded textures with a sampling program and compares the pixels read back with
// ExpectedRGBA. Derived fixtures reuse the device, the log and the program.
class TexturesGLES20Test : public GLES20DeviceTest
{
protected:
    // Uploads a random 8 x 8 texture with all its levels and checks level 0 and the 1 x 1 level.
    void CheckFormatSamplesAsDecoded(TextureFormat format)
    {
        SCOPED_TRACE(format);
        const int size = 8;
        // 8, 4, 2 and 1: the whole chain, so the smallest level can be sampled as well.
        const int levels = 4;
        // Seeding with the format gives each format its own repeatable data.
        std::vector<uint8_t> data = RandomBytes(size_t(CalculateMipChainSize(size, size, format)), unsigned(format));
        // Float texels between 0 and 1 (random bytes would be NaNs and infinities).
        if (format == kTexFormatARGBFloat)
            for (size_t value = 0; value < data.size() / 4; ++value)
            {
                // One random byte picks the value, so 51 becomes 0.2 and 255 becomes 1. Steps of
                // 1/255 fall exactly on 8-bit channel values, which lets Matches demand equality
                // for this format.
                const float channel = float(data[value * 4]) / 255.0f;
                std::memcpy(&data[value * 4], &channel, 4);
            }
        // ETC1 blocks in individual mode: a differential overflow means another mode in ETC2.
        if (format == kTexFormatETC_RGB4)
            for (size_t block = 0; block < data.size(); block += 8)
                data[block + 3] &= uint8_t(~2u);
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), size, size, format, levels, 0, 0, 0);
        // An upload the GL rejects stops here with its cause, instead of showing up later as
        // unlike pixels.
        ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
        // The sampler works on raw GL names, not on the device's texture IDs.
        const GLuint name = GLuint(m_Device->GetNativeTexturePointer(texture));
        ASSERT_NE(0u, name);

        const std::vector<uint8_t> top = ExpectedRGBA(format, data.data(), size, size);
        Sampler().Draw(name, 0.0f);
        // Counted and checked once, so a broken format gives one failure instead of up to 256.
        int mismatches = 0;
        // Each texel covers 2 x 2 pixels of the 16 x 16 area. Pixel (5, 2) belongs to texel (2,
        // 1), whose bytes start at (1 * 8 + 2) * 4 = 40.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                mismatches += !Matches(format, &top[size_t((y / 2) * size + x / 2) * 4], Context().ReadPixel(x, y));
        EXPECT_EQ(0, mismatches) << "pixels of level 0 unlike the decoder's";

        // The last level starts after the three larger ones; for RGBA32 that is (64 + 16 + 4) * 4
        // = 336 bytes in.
        const uint8_t* last = data.data() + CalculateMipChainSizeUpTo(size, size, format, levels - 1);
        const std::vector<uint8_t> smallest = ExpectedRGBA(format, last, 1, 1);
        // 10 lies far beyond the last level, 3, and the GL clamps to it. A single texel then fills
        // the area, so one pixel is enough to check.
        Sampler().Draw(name, 10.0f);
        EXPECT_TRUE(Matches(format, smallest.data(), Context().ReadPixel(5, 5))) << "the 1 x 1 level";
        m_Device->DeleteTexture(texture);
    }

    // True when each compared channel is within the format's tolerance; formats without one must
    // match exactly. The pixel holds red in its lowest byte and alpha in its highest, the order of
    // the expected bytes.
    static bool Matches(TextureFormat format, const uint8_t* expected, uint32_t pixel)
    {
        // The GL widens 4-, 5- and 6-bit channels by replicating bits, the blitter by shifting;
        // S3TC interpolation rounds by a unit either way.
        int tolerance = 0;
        // A 4-bit 15 widens to 255 by replication and to 240 by shifting, 15 apart. A 5-bit 31
        // gives 255 against 248, 7 apart. The tolerances sit just above these gaps.
        if (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444)
            tolerance = 17;
        else if (format == kTexFormatRGB565)
            tolerance = 8;
        else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
            tolerance = 3;
        for (int channel = 0; channel < 4; ++channel)
        {
            // Alpha textures sample black with their alpha; the GL's RGB DXT1 answers alpha 1 where
            // the decoder's punch-through black is transparent.
            if ((format == kTexFormatAlpha8 && channel < 3) || (format == kTexFormatDXT1 && channel == 3))
                continue;
            // Both sides become int first, so the difference can go negative before abs.
            if (std::abs(int((pixel >> (8 * channel)) & 255) - int(expected[channel])) > tolerance)
                return false;
        }
        return true;
    }

    void SetUp() override
    {
        // The program is made of GL objects and needs the context, so the base is set up first.
        GLES20DeviceTest::SetUp();
        m_SamplerProgram.reset(new SampleProgram());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the program has to go while the context still exists.
        m_SamplerProgram.reset();
        GLES20DeviceTest::TearDown();
    }

    SampleProgram& Sampler() { return *m_SamplerProgram; }

    std::unique_ptr<SampleProgram> m_SamplerProgram;
};

TEST_F(TexturesGLES20Test, FormatsMesaTakesSampleAsStored)
{
    for (TextureFormat format : {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24, kTexFormatRGBA32,
                                 kTexFormatARGB32, kTexFormatRGB565, kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatARGBFloat,
                                 kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatETC_RGB4})
        CheckFormatSamplesAsDecoded(format);
    // A software decode would give matching pixels too, so only the absence of warnings shows that
    // the GL took the formats directly.
    EXPECT_EQ(0, m_Log.Count("WARNING")) << "Mesa takes all of these";
}

TEST_F(TexturesGLES20Test, FormatsMesaLacksAreDecodedInSoftware)
{
    for (TextureFormat format : {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4,
                                 kTexFormatPVRTC_RGBA4, kTexFormatATC_RGB4, kTexFormatATC_RGBA8,
                                 kTexFormatETC2_RGB4, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8})
        CheckFormatSamplesAsDecoded(format);
    // One warning for each upload, not for each level: four PVRTC formats with four levels apiece
    // give 4.
    EXPECT_EQ(4, m_Log.Count("WARNING: PVRTC texture format is not supported, decompressing texture"));
    EXPECT_EQ(2, m_Log.Count("WARNING: ATC texture format is not supported, decompressing texture"));
}

TEST_F(TexturesGLES20Test, DXTDecodedInSoftwareSamplesAsMesaDecodesIt)
{
    // The software path against Mesa's own S3TC: the decoder's RGBA goes up as it is.
    for (TextureFormat format : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5})
    {
        // With the capability flag off, the device takes the software path although the GL could
        // read the format itself.
        gGraphicsCaps.textureFormatSupported[format] = false;
        CheckFormatSamplesAsDecoded(format);
    }
    EXPECT_EQ(3, m_Log.Count("WARNING: DXT texture format is not supported, decompressing texture"));
    EXPECT_EQ(2, m_Log.Count("swapping DXT channels"));
}

// Records the levels and formats each texture upload call gives the GL, without uploading.
class TextureUploadCallsTest : public TexturesGLES20Test
{
protected:
    // One entry for each upload call, in call order. The compressed call has no pixel format
    // argument, so format is 0 there.
    struct Level
    {
        GLint level, internalFormat;
        GLsizei width, height;
        GLenum format;
        bool compressed;
    };

    void SetUp() override
    {
        TexturesGLES20Test::SetUp();
        // The hooks below are lambdas without captures, so they find the running test's vector
        // through this static pointer. It has to be set before the first upload.
        s_Levels = &m_Levels;
        // Created after the base set-up, so GL calls made during that set-up are not recorded.
        m_Counter.reset(new GLCallCounter());
        // The replacement does not call on to the GL, so textures get no storage here. Tests on
        // this fixture can check the calls but not sampled pixels.
        m_Counter->GetForwardTable().TexImage2D = [](GLenum, GLint level, GLint internalFormat, GLsizei width,
                                                     GLsizei height, GLint, GLenum format, GLenum, const void*) {
            s_Levels->push_back({level, internalFormat, width, height, format, false});
        };
        m_Counter->GetForwardTable().CompressedTexImage2D = [](GLenum, GLint level, GLenum internalFormat,
                                                               GLsizei width, GLsizei height, GLint, GLsizei,
                                                               const void*) {
            // The cast is required: a braced list does not allow the narrowing from GLenum to
            // GLint.
            s_Levels->push_back({level, GLint(internalFormat), width, height, 0, true});
        };
    }
    void TearDown() override
    {
        // The counter goes before the base tears down, mirroring the order of SetUp.
        m_Counter.reset();
        TexturesGLES20Test::TearDown();
    }

    static std::vector<Level>* s_Levels;
    std::vector<Level> m_Levels;
    std::unique_ptr<GLCallCounter> m_Counter;
};
// Null until the first SetUp, which points it at that test's own vector.
std::vector<TextureUploadCallsTest::Level>* TextureUploadCallsTest::s_Levels;

TEST_F(TextureUploadCallsTest, SkippedLevelsMoveUpAndLargeLevelsDrop)
{
    std::vector<uint8_t> data(size_t(CalculateMipChainSize(1024, 1024, kTexFormatRGBA32)));
    const TextureID texture = m_Device->CreateTextureID();
    // Eleven levels run from 1024 down to 1. Skipping two leaves nine, beginning with the 256-wide
    // one.
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 1024, 1024, kTexFormatRGBA32, 11, 0, 2, 0);
    ASSERT_EQ(9u, m_Levels.size());
    for (size_t index = 0; index < m_Levels.size(); ++index)
    {
        // The GL numbering restarts at 0, so source level 2 becomes level 0. A texture whose first
        // level sat at 2 would have no base image.
        EXPECT_EQ(GLint(index), m_Levels[index].level);
        EXPECT_EQ(256 >> index, m_Levels[index].width);
    }

    // The recorder only appends, so the first upload's nine entries have to go before the next
    // count.
    m_Levels.clear();
    // No level is skipped by request this time. 1024, 512 and 256 exceed the limit and drop out,
    // which leaves eight levels from 128 to 1.
    gGraphicsCaps.maxTextureSize = 128;
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 1024, 1024, kTexFormatRGBA32, 11, 0, 0, 0);
    ASSERT_EQ(8u, m_Levels.size());
    EXPECT_EQ(0, m_Levels[0].level);
    EXPECT_EQ(128, m_Levels[0].width);
    m_Device->DeleteTexture(texture);
}

TEST_F(TextureUploadCallsTest, FormatsAndColourSpaces)
{
    // Colour spaces 1 and 2 both expect an sRGB format, 0 a linear one. For uncompressed sRGB, ES
    // 2.0 wants the same value as internal and pixel format, hence the repeated constant. The 0 in
    // the compressed rows is not compared.
    const struct
    {
        const char* name;
        TextureFormat format;
        TextureColorSpace colorSpace;
        GLint internalFormat;
        GLenum glFormat;
        bool compressed;
    } cases[] = {
        {"BGRA goes up as RGBA internally", kTexFormatBGRA32, 0, GL_RGBA, GL_BGRA_EXT, false},
        {"sRGB colour", kTexFormatRGBA32, 1, GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, false},
        {"linear colour", kTexFormatRGBA32, 0, GL_RGBA, GL_RGBA, false},
        {"DXT1", kTexFormatDXT1, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, true},
        {"sRGB DXT5", kTexFormatDXT5, 2, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, true},
        {"ARGB32 converted", kTexFormatARGB32, 0, GL_RGBA, GL_RGBA, false},
    };
    // Enough for the largest case, 8 x 8 at four bytes a pixel. The four DXT blocks need less: 32
    // bytes for DXT1 and 64 for DXT5.
    std::vector<uint8_t> data(64 * 4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Levels.clear();
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 8, 8, c.format, 1, 0, 0, c.colorSpace);
        // Fatal on purpose, since the checks below read the first entry.
        ASSERT_EQ(1u, m_Levels.size());
        EXPECT_EQ(c.internalFormat, m_Levels[0].internalFormat);
        EXPECT_EQ(c.compressed, m_Levels[0].compressed);
        if (!c.compressed)
        {
            EXPECT_EQ(c.glFormat, m_Levels[0].format);
        }
        m_Device->DeleteTexture(texture);
    }
}

TEST_F(TextureUploadCallsTest, CompressedSizesAndRefusals)
{
    GLenum internalFormat = 0;
    int bytes = 0;
    // PVRTC at 4 bits a pixel is stored as at least 8 x 8 pixels, so a 2 x 2 level still takes 8 *
    // 8 / 2 = 32 bytes. DXT1 rounds up to one 4 x 4 block of 8 bytes.
    ASSERT_TRUE(GetCompressedUploadInfo(kTexFormatPVRTC_RGB4, false, 2, 2, internalFormat, bytes));
    EXPECT_EQ(32, bytes);
    ASSERT_TRUE(GetCompressedUploadInfo(kTexFormatDXT1, false, 2, 2, internalFormat, bytes));
    EXPECT_EQ(8, bytes);

    const TextureID texture = m_Device->CreateTextureID();
    std::vector<uint8_t> data(64);
    // A cube dimension does not belong in a 2D upload: it is logged and no GL upload follows.
    m_Device->UploadTexture2D(texture, kTexDimCube, data.data(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(1, m_Log.Count("Incorrect texture dimension! (dimension = 4)"));
    EXPECT_TRUE(m_Levels.empty());

    // ETC1 is stored at 4 bits a pixel, but the GL reads whole blocks: 18 bytes stored, 32 read.
    m_Levels.clear();
    // 36 pixels at half a byte make 18; two by two blocks of 8 bytes make 32.
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 6, 6, kTexFormatETC_RGB4, 1, 0, 0, 0);
    EXPECT_TRUE(m_Levels.empty());
    EXPECT_EQ(1, m_Log.Count("holds 18 bytes, the GL reads 32: refused"));

    // Gives the texture an ordinary level first, so the refusal that follows rests on the
    // compressed format alone.
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    m_Device->UploadTextureSubData2D(texture, data.data(), 0, 0, 0, 4, 4, kTexFormatDXT1, 0);
    EXPECT_EQ(1, m_Log.Count("cannot be replaced in the compressed format 10"));
    // The refusal has to come before the GL is called, not merely be logged.
    EXPECT_EQ(0, m_Counter->Count(kGLES20_TexSubImage2D));
    m_Device->DeleteTexture(texture);
}

TEST_F(TextureUploadCallsTest, CubesUploadEveryLevelOfEveryFace)
{
    // 16 + 4 + 1 texels of four bytes make 84 bytes a face. The faces lie one after another in the
    // data, each with its whole chain.
    const int faceBytes = CalculateMipChainSize(4, 4, kTexFormatRGBA32);
    std::vector<uint8_t> data(size_t(faceBytes) * 6);
    const TextureID texture = m_Device->CreateTextureID();
    static std::vector<GLenum>* s_Targets;
    std::vector<GLenum> targets;
    s_Targets = &targets;
    // Takes the place of the fixture's hook, which does not keep the target, so m_Levels stays
    // empty in this test.
    m_Counter->GetForwardTable().TexImage2D = [](GLenum target, GLint, GLint, GLsizei, GLsizei, GLint, GLenum,
                                                 GLenum, const void*) { s_Targets->push_back(target); };
    m_Device->UploadTextureCube(texture, data.data(), faceBytes, 4, kTexFormatRGBA32, 3, 0, 0);
    // Six faces with three levels each, all the levels of one face before the next face. Face 2,
    // level 1 is therefore call 7.
    ASSERT_EQ(18u, targets.size());
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), targets[size_t(face * 3 + level)]);
    EXPECT_EQ(0, m_Counter->Count(kGLES20_CompressedTexImage2D));
    m_Device->DeleteTexture(texture);
}

TEST_F(TexturesGLES20Test, ANarrowReadGoesThroughAnRGBACopy)
{
    std::vector<uint8_t> image(16 * 4 * 4 + 16);
    ImageView view(16, 4, 64, kTexFormatRGBA32, image.data());
    // Fills the target with green, so a byte written by a read shows as 255 against the image's
    // initial 0.
    m_Device->Clear(kGfxClearColor, ColorRGBA(0, 1, 0, 1), 1.0f, 0);
    GLCallCounter counter;
    static std::vector<GLsizei>* s_Widths;
    std::vector<GLsizei> widths;
    s_Widths = &widths;
    counter.GetForwardTable().ReadPixels = [](GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                                              GLenum type, void* pixels) {
        s_Widths->push_back(width);
        // Passes the read on to the real library, because the test needs the pixels as well as the
        // count.
        GetLibraryGLES20Functions().ReadPixels(x, y, width, height, format, type, pixels);
    };
    // Ten pixels take 40 bytes, but the image's rows are 64 apart. ES 2.0 has no pack row length,
    // so the GL can't leave the gap itself and the rows must be copied one by one.
    EXPECT_TRUE(m_Device->ReadbackImage(view, 0, 0, 10, 4, 0, 0));
    ASSERT_EQ(1u, widths.size());
    EXPECT_EQ(255, image[1]) << "green";
    EXPECT_EQ(0, image[10 * 4 + 1]) << "columns past the read stay";
    // Sixteen pixels fill the 64-byte rows completely, so this read covers the columns the first
    // one left.
    EXPECT_TRUE(m_Device->ReadbackImage(view, 0, 0, 16, 4, 0, 0));
    EXPECT_EQ(2u, widths.size());
    EXPECT_EQ(255, image[15 * 4 + 1]);
}

TEST_F(TexturesGLES20Test, ARectangleIsReplacedAndReadBackClipped)
{
    std::vector<uint8_t> black(4 * 4 * 4, 0);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, black.data(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    const uint8_t white[4 * 2 * 2] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Replaces the 2 x 2 corner that starts at texel (2, 2) and leaves the rest of the level
    // black.
    m_Device->UploadTextureSubData2D(texture, white, 0, 2, 2, 2, 2, kTexFormatRGBA32, 0);
    Sampler().Draw(GLuint(m_Device->GetNativeTexturePointer(texture)), 0.0f, false);
    // Each texel covers 4 x 4 pixels: (12, 12) falls in texel (3, 3), inside the rectangle, and
    // (3, 3) in texel (0, 0), outside it. Black has alpha 0 here, so the whole pixel is 0.
    EXPECT_EQ(0xFFFFFFFFu, Context().ReadPixel(12, 12));
    EXPECT_EQ(0u, Context().ReadPixel(3, 3));

    // Into a 6 x 6 RGB image at (4, 4): only 2 x 2 pixels fit.
    std::vector<uint8_t> image(6 * 6 * 3 + 16, 7);
    // Rows are packed at 18 bytes. The fill value 7 marks bytes that no read has touched,
    // including the 16 spare ones behind the image.
    ImageView view(6, 6, 18, kTexFormatRGB24, image.data());
    EXPECT_TRUE(m_Device->ReadbackImage(view, 10, 10, 16, 16, 4, 4));
    // Row 4, column 4 starts at byte 84. It receives target pixel (10, 10), which lies in the
    // white corner.
    EXPECT_EQ(255, image[4 * 18 + 4 * 3]);
    EXPECT_EQ(7, image[3 * 18 + 4 * 3]) << "the row above stays";
    for (size_t byte = 6 * 6 * 3; byte < image.size(); ++byte)
        ASSERT_EQ(7, image[byte]) << "nothing written past the image";
    // Four float pixels take 64 bytes and would fit, so the refusal is about the format and not
    // the size.
    ImageView floats(2, 2, 32, kTexFormatARGBFloat, image.data());
    EXPECT_FALSE(m_Device->ReadbackImage(floats, 0, 0, 2, 2, 0, 0));
    m_Device->DeleteTexture(texture);
}

// Drawing leaves another unit active with a texture still bound on unit 0: a rectangle or a whole
// image given to that texture then lands in it, not in what the active unit holds.
TEST_F(TexturesGLES20Test, AnUploadLandsInItsTextureWhicheverUnitIsActive)
{
    std::vector<uint8_t> black(4 * 4 * 4, 0);
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    const TextureID texture = m_Device->CreateTextureID();
    const TextureID other = m_Device->CreateTextureID();
    const struct
    {
        const char* what;
        std::function<void()> upload;
    } cases[] = {
        {"a rectangle", [&] { m_Device->UploadTextureSubData2D(texture, white.data(), 0, 0, 0, 4, 4, kTexFormatRGBA32, 0); }},
        {"a whole image", [&] { m_Device->UploadTexture2D(texture, kTexDim2D, white.data(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both textures start black in each pass, so the second case can't succeed on white left
        // by the first.
        m_Device->UploadTexture2D(texture, kTexDim2D, black.data(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
        m_Device->UploadTexture2D(other, kTexDim2D, black.data(), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
        // The order matters: binding the other texture last leaves unit 1 active while the
        // upload's target sits on unit 0.
        m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
        m_Device->SetTexture(kShaderFragment, 1, 1, other, kTexDim2D, INFINITY);
        c.upload();
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        Sampler().Draw(GLuint(m_Device->GetNativeTexturePointer(texture)), 0.0f, false);
        // White shows that the upload reached its own texture; had it gone to the active unit,
        // this pixel would still be black.
        EXPECT_EQ(0xFFFFFFFFu, Context().ReadPixel(8, 8));
        Sampler().Draw(GLuint(m_Device->GetNativeTexturePointer(other)), 0.0f, false);
        EXPECT_EQ(0u, Context().ReadPixel(8, 8)) << "the other unit's texture stays black";
        // The sampler bound its textures behind the device's back.
        m_Device->InvalidateState();
    }
    m_Device->DeleteTexture(texture);
    m_Device->DeleteTexture(other);
}
}
