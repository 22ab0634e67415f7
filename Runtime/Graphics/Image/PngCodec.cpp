// PNG decoding into textures and encoding from image views, over libpng 1.6. Library errors jump
// back to the caller's recovery point with the library's message kept for the one error the
// loader logs; warnings (a damaged ancillary chunk the library drops) are discarded.

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
// State of one decode, given to libpng both as the error pointer and as the read pointer, so
// ReadError and ReadBytes work on the same object. The bytes are borrowed, and position never
// exceeds size.
struct PngReadSource
{
    const uint8_t* bytes;
    size_t size;
    size_t position;
    std::string error;
};

// libpng does not allow an error handler to return. The message is stored first, because after the
// jump to setjmp in DecodePNGIntoTexture the library's pointer is out of reach.
void ReadError(png_structp png, png_const_charp message)
{
    static_cast<PngReadSource*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// The message is dropped, as encoding reports no more than success or failure.
void WriteError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Passed explicitly because with a null handler libpng prints warnings to stderr.
void DiscardWarning(png_structp, png_const_charp) {}

// A file cut short is damaged: the library must not see the read succeed.
void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    PngReadSource& source = *static_cast<PngReadSource*>(png_get_io_ptr(png));
    // Comparing with the remainder cannot overflow, unlike position + count. png_error does not
    // return, so the copy below runs just for a full read.
    if (count > source.size - source.position)
        png_error(png, "the file ends before its image data does");
    std::memcpy(out, source.bytes + source.position, count);
    source.position += count;
}

// PNG stores lengths with the highest byte first: 00 00 01 00 is 256. The casts keep a first byte
// of 0x80 or more from shifting into the sign bit of an int.
uint32_t ReadBigEndian(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// libpng reports a gamma for an sRGB chunk too; only a stored gAMA chunk asks for correction.
bool HasGammaChunk(const uint8_t* bytes, size_t size)
{
    // Chunks begin after the 8-byte signature.
    size_t position = 8;
    while (position + 8 <= size)
    {
        const uint8_t* type = bytes + position + 4;
        if (std::memcmp(type, "gAMA", 4) == 0)
            return true;
        // A gAMA chunk has to precede the image data, so the search can end here.
        if (std::memcmp(type, "IDAT", 4) == 0)
            return false;
        // A chunk is 4 length bytes, 4 type bytes, the data and a 4-byte CRC: IHDR with 13 data
        // bytes leads from 8 to 33. The 64-bit sum cannot wrap on a huge stored length, which the
        // next test then turns away.
        const uint64_t next = uint64_t(position) + 12 + ReadBigEndian(bytes + position);
        if (next > size)
            return false;
        position = size_t(next);
    }
    return false;
}

struct PngWriteTarget
{
    dynamic_array<uint8_t>* buffer;
};

// The write position is taken from data() after the resize, since growing may move the buffer.
void AppendBytes(png_structp png, png_bytep data, png_size_t count)
{
    dynamic_array<uint8_t>& buffer = *static_cast<PngWriteTarget*>(png_get_io_ptr(png))->buffer;
    const size_t start = buffer.size();
    buffer.resize_uninitialized(start + count);
    std::memcpy(buffer.data() + start, data, count);
}

// Does nothing but has to exist: given a null flush function, libpng may fall back to one that
// treats the write pointer as a FILE.
void Flush(png_structp) {}

// Everything that touches the texture or allocates lives here, apart from the jump target.
bool ReadPngImage(png_structp png, png_infop info, Texture2D& texture, const uint8_t* bytes, size_t size,
                  std::vector<png_bytep>& rows, std::string& error)
{
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);

    // The transformations from here to png_read_update_info bring each PNG colour type to four
    // 8-bit channels.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Images with alpha get it moved to the front, images without get an opaque 0xFF there. Both
    // end up as A, R, G, B bytes, the order of kTexFormatARGB32.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (HasGammaChunk(bytes, size) && png_get_gAMA(png, info, &fileGamma) && fileGamma > 0.0)
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    // Has to follow the transformation requests; png_get_rowbytes below then reports the size of
    // the converted rows.
    png_read_update_info(png, info);

    if (width > uint32_t(Texture2D::kMaxSide) || height > uint32_t(Texture2D::kMaxSide))
    {
        error = "the image is larger than the largest texture";
        return false;
    }
    // libpng writes straight into texture rows, so a longer row would run past its end.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
    {
        error = "the decoded rows are not 32-bit pixels";
        return false;
    }
    ImageView view;
    // A texture that already has the right format and size keeps its storage; otherwise it is set
    // up anew with its mipmap choice carried over.
    if (texture.GetTextureFormat() != kTexFormatARGB32 || texture.ImageWidth() != int(width) ||
        texture.ImageHeight() != int(height) || !texture.GetImageView(view, 0, 0))
    {
        if (!texture.InitTexture(int(width), int(height), kTexFormatARGB32,
                                 texture.HasMipMap() ? Texture2D::kMipMapFlag : 0, 1, 0) ||
            !texture.GetImageView(view, 0, 0))
        {
            error = "no texture memory for the image";
            return false;
        }
    }
    rows.resize(height);
    // PNG stores the top row first, while row 0 of the view is the bottom one: with height 4,
    // rows[0] is view row 3.
    for (png_uint_32 k = 0; k < height; ++k)
        rows[k] = view.GetRow(int(height - 1 - k));
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so damage behind the pixels fails the decode too, with the
    // texture already overwritten.
    png_read_end(png, nullptr);
    return true;
}
}  // namespace

bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, std::string& error)
{
    if (!IsPNGSignature(bytes, size))
    {
        error = "the data has no PNG signature";
        return false;
    }
    // Reading starts at 8 because the signature has been checked here; png_set_sig_bytes below
    // tells the library the same.
    PngReadSource source{bytes, size, 8, std::string()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, ReadError, DiscardWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "the library could not start";
        return false;
    }
    // Locals that live across the jump are declared before it and only touched through pointers.
    std::vector<png_bytep> rows;
    std::string sizeError;
    // Volatile, since a plain local changed after setjmp has no dependable value after a jump. A
    // library error skips the assignment and leaves it false.
    volatile bool result = false;
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_read_fn(png, &source, ReadBytes);
        png_set_sig_bytes(png, 8);
        png_set_user_limits(png, Texture2D::kMaxSide, Texture2D::kMaxSide);
        result = ReadPngImage(png, info, texture, bytes, size, rows, sizeError);
        if (!result)
            source.error = sizeError;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // Holds either the library's message from ReadError or the text ReadPngImage returned. On
    // success the caller's string is not touched.
    if (!result)
        error = source.error;
    return result;
}

namespace
{
void WritePngImage(png_structp png, png_infop info, PngWriteTarget& target, const Image& image, bool rgb)
{
    png_set_write_fn(png, &target, AppendBytes, Flush);
    // Level 1 is zlib's fastest setting and trades file size for speed.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, uint32_t(image.GetWidth()), uint32_t(image.GetHeight()), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Bottom-up storage again: the last row is the top of the picture and goes out first.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        png_write_row(png, image.GetRow(y));
    png_write_end(png, info);
}
}  // namespace

bool EncodeImageToPNG(const ImageView& image, dynamic_array<uint8_t>& buffer)
{
    if (!image.GetData())
        return false;
    // These two layouts become RGB without alpha; other formats are written with an alpha channel.
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    // The sizes match, so the blit changes the layout alone and yields the R, G, B(, A) byte order
    // PNG rows use.
    Image converted(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    BlitImage(converted, image, kBlitModeCopy);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriteError, DiscardWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriteTarget target{&buffer};
    buffer.clear();
    buffer.reserve(4096);
    volatile bool result = false;
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        WritePngImage(png, info, target, converted, converted.GetFormat() == kTexFormatRGB24);
        result = true;
    }
    png_destroy_write_struct(&png, &info);
    // After a failed write the buffer may hold part of a file, so the result has to be checked
    // before using it.
    return result && !buffer.empty();
}
