#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "Runtime/Graphics/GLES20/JpegMemorySource.h"
#include "Runtime/Graphics/Testing/TestImageFiles.h"

namespace
{
std::vector<uint8_t> EncodeJpeg(int width, int height)
{
    TestJpegOptions options;
    options.width = width;
    options.height = height;
    return WriteTestJpeg(options);
}

// Counts warnings by kind and turns errors into a jump back to the decoder.
struct ErrorTrap
{
    jpeg_error_mgr manager; // first, so the library's error pointer is this record
    std::jmp_buf jump;
    int endOfFileWarnings = 0;
    int otherWarnings = 0;
    int errorCode = 0;

    static void ErrorExit(j_common_ptr info)
    {
        ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
        trap->errorCode = info->err->msg_code;
        std::longjmp(trap->jump, 1);
    }
    static void EmitMessage(j_common_ptr info, int level)
    {
        if (level >= 0)
            return;
        ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
        if (info->err->msg_code == JWRN_JPEG_EOF)
            ++trap->endOfFileWarnings;
        else
            ++trap->otherWarnings;
    }
};

// One decompressor with the memory source, decoding to RGB.
class JpegDecoder
{
public:
    JpegDecoder()
    {
        info.err = jpeg_std_error(&trap.manager);
        trap.manager.error_exit = ErrorTrap::ErrorExit;
        trap.manager.emit_message = ErrorTrap::EmitMessage;
        jpeg_create_decompress(&info);
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&info); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Decodes the whole image into `pixels`; false when libjpeg reported an error.
    bool Decode(const std::vector<uint8_t>& data)
    {
        if (setjmp(trap.jump))
            return false;
        SetJpegMemorySource(&info, data.data(), data.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        pixels.assign(static_cast<size_t>(info.output_width) * info.output_height * 3, 0);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = &pixels[static_cast<size_t>(info.output_scanline) * info.output_width * 3];
            jpeg_read_scanlines(&info, &row, 1);
        }
        rowsRead = info.output_scanline;
        return jpeg_finish_decompress(&info) == TRUE;
    }

    const uint8_t* PixelAt(int x, int y) const { return &pixels[(static_cast<size_t>(y) * info.output_width + x) * 3]; }

    jpeg_decompress_struct info;
    ErrorTrap trap;
    std::vector<uint8_t> pixels;
    unsigned rowsRead = 0;
};

TEST(JpegMemorySourceTest, CompleteImageDecodesInRgbOrder)
{
    JpegDecoder decoder;
    const std::vector<uint8_t> jpeg = EncodeJpeg(64, 48);
    ASSERT_TRUE(decoder.Decode(jpeg));
    EXPECT_EQ(64u, decoder.info.output_width);
    EXPECT_EQ(48u, decoder.rowsRead);
    EXPECT_EQ(0, decoder.trap.endOfFileWarnings);
    EXPECT_EQ(0, decoder.trap.otherWarnings);
    // The decoder hands out red, green, blue: red stays on the left, blue on the right.
    EXPECT_GT(decoder.PixelAt(8, 20)[0], 180);
    EXPECT_LT(decoder.PixelAt(8, 20)[2], 80);
    EXPECT_LT(decoder.PixelAt(56, 20)[0], 80);
    EXPECT_GT(decoder.PixelAt(56, 20)[2], 180);
}

TEST(JpegMemorySourceTest, TruncatedImageDecodesToTheEndWithOneWarning)
{
    JpegDecoder decoder;
    const std::vector<uint8_t> jpeg = EncodeJpeg(64, 64);
    JpegDecoder reference;
    ASSERT_TRUE(reference.Decode(jpeg));
    const std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() * 6 / 10);
    ASSERT_TRUE(decoder.Decode(truncated));
    EXPECT_EQ(64u, decoder.rowsRead);
    // One refill: the decoder meets the fake end-of-image marker and finishes with what it has.
    EXPECT_EQ(1, decoder.trap.endOfFileWarnings);
    // The rows the data covered decode as they would from the whole file.
    const size_t coveredBytes = 8 * 64 * 3;
    EXPECT_TRUE(std::equal(reference.pixels.begin(), reference.pixels.begin() + coveredBytes, decoder.pixels.begin()));
}

TEST(JpegMemorySourceTest, EmptyBlockFailsAtTheHeader)
{
    JpegDecoder decoder;
    const std::vector<uint8_t> empty;
    EXPECT_FALSE(decoder.Decode(empty));
    EXPECT_EQ(1, decoder.trap.endOfFileWarnings);
    // The fake end-of-image marker is not the start-of-image marker the header needs.
    EXPECT_EQ(JERR_NO_SOI, decoder.trap.errorCode);
}

TEST(JpegMemorySourceTest, SkippingPastTheEndLandsInsideAFakeMarker)
{
    JpegDecoder decoder;
    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SetJpegMemorySource(&decoder.info, data, sizeof(data));
    jpeg_source_mgr* source = decoder.info.src;

    source->skip_input_data(&decoder.info, 0);
    source->skip_input_data(&decoder.info, -5);
    EXPECT_EQ(data, source->next_input_byte);
    EXPECT_EQ(10u, source->bytes_in_buffer);

    source->skip_input_data(&decoder.info, 4);
    EXPECT_EQ(data + 4, source->next_input_byte);
    EXPECT_EQ(6u, source->bytes_in_buffer);
    EXPECT_EQ(0, decoder.trap.endOfFileWarnings);

    // 6 real bytes, then three refills of 2 bytes each; the last skip stops inside the marker.
    source->skip_input_data(&decoder.info, 11);
    EXPECT_EQ(3, decoder.trap.endOfFileWarnings);
    ASSERT_EQ(1u, source->bytes_in_buffer);
    EXPECT_EQ(0xD9, source->next_input_byte[0]);
    EXPECT_EQ(0xFF, source->next_input_byte[-1]);
}

TEST(JpegMemorySourceTest, RecordIsAllocatedOncePerDecompressor)
{
    JpegDecoder decoder;
    const uint8_t data[4] = {};
    SetJpegMemorySource(&decoder.info, data, sizeof(data));
    jpeg_source_mgr* first = decoder.info.src;
    SetJpegMemorySource(&decoder.info, data + 2, 2);
    EXPECT_EQ(first, decoder.info.src);
    EXPECT_EQ(data + 2, decoder.info.src->next_input_byte);
    EXPECT_EQ(2u, decoder.info.src->bytes_in_buffer);
}

TEST(JpegMemorySourceTest, ReplacesASourceOfAnotherKind)
{
    JpegDecoder decoder;
    const std::vector<uint8_t> jpeg = EncodeJpeg(16, 16);
    jpeg_mem_src(&decoder.info, jpeg.data(), jpeg.size());
    jpeg_source_mgr* foreign = decoder.info.src;
    ASSERT_TRUE(decoder.Decode(jpeg));
    EXPECT_NE(foreign, decoder.info.src);
    EXPECT_EQ(0, decoder.trap.endOfFileWarnings);
}
} // namespace
