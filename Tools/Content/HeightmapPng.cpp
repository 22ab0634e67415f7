/*
 * Decodes a grey PNG held in memory into floats from 0 to 1. ReadHeightmapPng checks the
 * signature, owns the libpng structures and buffers, and frees them whichever way Decode ends.
 * Source is shared by the callbacks: Read advances its position, and Fail leaves its message there
 * before jumping back into Decode.
 */
#include "Tools/Content/HeightmapPng.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

namespace
{
constexpr png_uint_32 kMaxSide = 4097;

struct Source
{
    const std::string* bytes;
    size_t position;
    std::string error;
};

// libpng requires that an error handler does not return, hence the jump to the setjmp in Decode.
void Fail(png_structp png, png_const_charp message)
{
    static_cast<Source*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void Read(png_structp png, png_bytep out, png_size_t count)
{
    Source& source = *static_cast<Source*>(png_get_io_ptr(png));
    // The position never passes the size, so the subtraction cannot wrap. png_error does not
    // return, so the copy below stays within the bytes.
    if (count > source.bytes->size() - source.position)
        png_error(png, "the file ends before its image data does");
    std::memcpy(out, source.bytes->data() + source.position, count);
    source.position += count;
}

// Everything that may jump back lives here, so that no object with a destructor is skipped.
bool Decode(png_structp png, png_infop info, Source& source, HeightmapImage& image, std::vector<png_byte>& pixels,
            std::vector<png_bytep>& rows, std::string& reason)
{
    // Zero on the first pass; nonzero when Fail jumps back here.
    if (setjmp(png_jmpbuf(png)))
    {
        reason = "is not a readable PNG file: " + source.error;
        return false;
    }
    png_set_read_fn(png, &source, &Read);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType != PNG_COLOR_TYPE_GRAY)
    {
        reason = "must be a grey PNG without alpha";
        return false;
    }
    // Tested before the buffers are sized, which limits the pixels to 4097 * 4097 * 2 bytes.
    if (width > kMaxSide || height > kMaxSide)
    {
        reason = "is larger than 4097 samples a side";
        return false;
    }
    // Also scales the samples, so a 4-bit 15 becomes 255 and the division by 255 below fits. It
    // must precede png_read_update_info, which makes the row size reflect it.
    if (depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.heights.resize(static_cast<size_t>(width) * height);
    // Rows are packed without gaps, so i runs straight across them. 16-bit samples have the high
    // byte first: 128, 0 is 32768, a height of about 0.5.
    for (size_t i = 0; i < image.heights.size(); ++i)
        image.heights[i] = depth == 16 ? static_cast<float>((pixels[2 * i] << 8) | pixels[2 * i + 1]) / 65535.0f
                                       : static_cast<float>(pixels[i]) / 255.0f;
    return true;
}
}  // namespace

bool ReadHeightmapPng(const std::string& bytes, HeightmapImage& image, std::string& reason)
{
    image = HeightmapImage();
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
    {
        reason = "is not a PNG file";
        return false;
    }
    Source source{&bytes, 0, std::string()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, &Fail, &IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        // Covers both failures, as libpng accepts a null png here.
        png_destroy_read_struct(&png, nullptr, nullptr);
        reason = "could not be read: out of memory";
        return false;
    }
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    const bool read = Decode(png, info, source, image, pixels, rows, reason);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        image = HeightmapImage();
    return read;
}
