/*
 * Reads and writes colours directly in raw texture memory, one pixel at a time, as a bilinear
 * sample or as a rectangle. Plain formats go through ReadPlainPixel and WritePlainPixel, while DXT
 * formats can only be read, by decoding the 4 x 4 blocks that cover the request. Single-pixel
 * access and sampling bring outside coordinates back by wrapping or clamping, whereas rectangles
 * must lie wholly inside the image. The format predicates guard the pixel switches, whose default
 * cases each stand for one particular format. Unsupported formats are logged and give white, false
 * or no write.
 */
#include "Runtime/Graphics/Image/ImagePixels.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"

namespace
{
const char kUnsupportedReadFormat[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char kUnsupportedWriteFormat[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

bool IsDXTFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Must match the cases of WritePlainPixel: a format added here without a case there would be
// written as RGB565.
bool IsWritableFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatRGB565;
}

// Must match the cases of ReadPlainPixel, whose default reads RGBA4444. Only GetImagePixel32
// accepts this whole list; the bilinear and rectangle readers take fewer formats.
bool IsPlainReadableFormat(TextureFormat format)
{
    return IsWritableFormat(format) || format == kTexFormatBGRA32 || format == kTexFormatARGB4444 ||
           format == kTexFormatRGBA4444;
}

// A nibble widened to a byte: 15 gives 255 whichever half of the word it sits in.
uint8_t Nibble(uint32_t word, int shift)
{
    // 17 is 255 / 15, so the nibble is repeated in both halves of the byte: 0xA becomes 170, which
    // is 0xAA.
    return uint8_t(((word >> shift) & 0xF) * 17);
}

// Channels the format lacks read as 255, so Alpha8 gives white with the stored alpha. The 16-bit
// formats are assembled low byte first, which makes the result independent of the host's byte
// order and of alignment.
ColorRGBABytes ReadPlainPixel(const uint8_t* p, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return ColorRGBABytes(255, 255, 255, p[0]);
    case kTexFormatRGB24:
        return ColorRGBABytes(p[0], p[1], p[2], 255);
    case kTexFormatRGBA32:
        return ColorRGBABytes(p[0], p[1], p[2], p[3]);
    case kTexFormatARGB32:
        return ColorRGBABytes(p[1], p[2], p[3], p[0]);
    case kTexFormatBGRA32:
        return ColorRGBABytes(p[2], p[1], p[0], p[3]);
    case kTexFormatRGB565:
    {
        const uint32_t word = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        const uint32_t r = word >> 11;
        const uint32_t g = (word >> 5) & 63;
        const uint32_t b = word & 31;
        // Adding the field's top bits at the bottom stretches it to the full byte range. Red 31
        // gives 248 + 7 = 255 and red 16 gives 128 + 4 = 132; green 63 gives 252 + 3 = 255.
        return ColorRGBABytes(uint8_t(r * 8 + r / 4), uint8_t(g * 4 + g / 16), uint8_t(b * 8 + b / 4), 255);
    }
    case kTexFormatARGB4444:
    {
        const uint32_t word = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        return ColorRGBABytes(Nibble(word, 8), Nibble(word, 4), Nibble(word, 0), Nibble(word, 12));
    }
    default: // kTexFormatRGBA4444
    {
        const uint32_t word = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        return ColorRGBABytes(Nibble(word, 12), Nibble(word, 8), Nibble(word, 4), Nibble(word, 0));
    }
    }
}

// Channels the format lacks are dropped: Alpha8 stores alpha alone, RGB24 stores no alpha. The
// caller must have checked IsWritableFormat.
void WritePlainPixel(uint8_t* p, TextureFormat format, const ColorRGBA& c)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = FloatToByte(c.a);
        break;
    case kTexFormatRGB24:
        p[0] = FloatToByte(c.r);
        p[1] = FloatToByte(c.g);
        p[2] = FloatToByte(c.b);
        break;
    case kTexFormatRGBA32:
        p[0] = FloatToByte(c.r);
        p[1] = FloatToByte(c.g);
        p[2] = FloatToByte(c.b);
        p[3] = FloatToByte(c.a);
        break;
    case kTexFormatARGB32:
        p[0] = FloatToByte(c.a);
        p[1] = FloatToByte(c.r);
        p[2] = FloatToByte(c.g);
        p[3] = FloatToByte(c.b);
        break;
    default: // kTexFormatRGB565, alpha dropped
    {
        // Clamps, then rounds to the nearest step of the field. A grey of 0.5 gives 16, 32 and 16,
        // packed as 0x8410 and stored as the bytes 0x10, 0x84.
        const auto field = [](float v, float top) {
            return v < 0.0f ? 0u : v > 1.0f ? uint32_t(top) : uint32_t(v * top + 0.5f);
        };
        const uint32_t word = (field(c.r, 31.0f) << 11) | (field(c.g, 63.0f) << 5) | field(c.b, 31.0f);
        p[0] = uint8_t(word);
        p[1] = uint8_t(word >> 8);
        break;
    }
    }
}

// FloatToByte turns each of these values back into the byte it came from.
ColorRGBA ToFloat(ColorRGBABytes c)
{
    return ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

int BlocksPerRow(int width)
{
    // Rounds up, because a partly used block is stored whole: a width of 5 takes 2 blocks.
    return (width + 3) / 4;
}

// Decodes `count` blocks of one block row starting at block (blockX, blockY) into RGBA32 pixels
// of a (count x 4) x 4 image. White when the decoder refuses them.
void DecodeBlockRow(const uint8_t* data, int width, TextureFormat format, int blockX, int blockY, int count,
                    uint8_t* out)
{
    const int blockBytes = BlockBytesOfFormat(format);
    // `width` is that of the whole image, since it sets the length of a block row. At width 10 a
    // row has 3 blocks, so block (1, 2) is number 7 and starts at byte 56 in DXT1.
    const uint8_t* source = data + (size_t(blockY) * BlocksPerRow(width) + blockX) * blockBytes;
    if (!DecompressTextureBlocks(format, count * 4, 4, source, size_t(count) * blockBytes, count * 4, 4, out))
        std::memset(out, 255, size_t(count) * 64);
}

int FloorCoordinate(float value)
{
    // The cast truncates towards zero, which would turn -0.25 into 0. Taking off almost one first
    // gives -1, and the caller's fraction then becomes 0.75.
    return value >= 0.0f ? int(value) : int(value - 0.99999994f);
}
}  // namespace

// Clamps before the cast, because converting a float outside the byte's range is undefined. Adding
// one half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t FloatToByte(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

// Coordinates already inside pass through unchanged. With size 4, -1 wraps to 3 and 5 wraps to 1,
// while clamping gives 0 and 3.
int WrapOrClamp(int coordinate, int size, bool clamp)
{
    if (coordinate >= 0 && coordinate < size)
        return coordinate;
    if (clamp)
        return coordinate < 0 ? 0 : size - 1;
    // Keeps the modulo below from dividing by zero.
    if (size <= 0)
        return 0;
    const int wrapped = coordinate % size;
    // The remainder takes the sign of the coordinate in C++, so a negative one is moved up by one
    // size.
    return wrapped < 0 ? wrapped + size : wrapped;
}

// A coordinate outside the image is not ignored: the write lands on the pixel that wrapping or
// clamping selects. A view without data is skipped without an error.
void SetImagePixel(const ImageView& image, int x, int y, bool clamp, const ColorRGBA& color)
{
    const TextureFormat format = image.GetFormat();
    if (!IsWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return;
    }
    if (!image.GetData())
        return;
    x = WrapOrClamp(x, image.GetWidth(), clamp);
    y = WrapOrClamp(y, image.GetHeight(), clamp);
    WritePlainPixel(image.GetRow(y) + x * TextureFormatBytesPerPixel(format), format, color);
}

// White is the answer whenever there is nothing to read. An unsupported format is also logged,
// whereas missing data or an empty image is not.
ColorRGBABytes GetImagePixel32(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, int x,
                               int y)
{
    const ColorRGBABytes white(255, 255, 255, 255);
    if (!IsPlainReadableFormat(format) && !IsDXTFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return white;
    }
    // This must come before WrapOrClamp, which needs a positive size to return a coordinate inside
    // the image.
    if (!data || width <= 0 || height <= 0)
        return white;
    x = WrapOrClamp(x, width, clamp);
    y = WrapOrClamp(y, height, clamp);
    if (IsDXTFormat(format))
    {
        uint8_t block[64];
        // Decodes the whole block to get one pixel. Pixel (6, 9) lies in block (1, 2) at column 2,
        // row 1, so its four bytes start at (1 * 4 + 2) * 4 = 24.
        DecodeBlockRow(data, width, format, x / 4, y / 4, 1, block);
        const uint8_t* p = block + ((y % 4) * 4 + x % 4) * 4;
        return ColorRGBABytes(p[0], p[1], p[2], p[3]);
    }
    const size_t rowBytes = size_t(TextureFormatRowBytes(width, format));
    return ReadPlainPixel(data + y * rowBytes + size_t(x) * TextureFormatBytesPerPixel(format), format);
}

// Pixel positions are u * width and v * height with no half-pixel shift, so u = 0 falls exactly on
// column 0. With width 4, u = 0.375 gives 1.5 and blends columns 1 and 2 equally; u = 1 gives
// column 4, which wraps to 0 or clamps to 3.
ColorRGBA GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, bool clamp,
                                float u, float v)
{
    const bool dxt = IsDXTFormat(format);
    // Narrower than what GetImagePixel32 reads: RGB565 and the 4444 formats are refused here.
    const bool plain = format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
                       format == kTexFormatARGB32 || format == kTexFormatBGRA32;
    if (!plain && !dxt)
    {
        ErrorString(kUnsupportedReadFormat);
        return ColorRGBA(1, 1, 1, 1);
    }
    if (!data || width <= 0 || height <= 0)
        return ColorRGBA(1, 1, 1, 1);
    const float fx = u * width;
    const float fy = v * height;
    const int x0 = FloorCoordinate(fx);
    const int y0 = FloorCoordinate(fy);
    const float tx = fx - x0;
    const float ty = fy - y0;
    ColorRGBA s[4];
    // When all four samples lie inside the image, one rectangle read decodes the blocks together
    // instead of once per sample. At the edges the samples need wrapping or clamping, which
    // GetImagePixels refuses to do.
    if (dxt && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
        GetImagePixels(data, width, height, format, x0, y0, 2, 2, s);
    else
    {
        // Bit 0 of the index selects the right column and bit 1 the next row, the same order in
        // which the 2 x 2 rectangle read fills `s`.
        for (int i = 0; i < 4; ++i)
            s[i] = ToFloat(GetImagePixel32(data, width, height, format, clamp, x0 + (i & 1), y0 + (i >> 1)));
    }
    // Blends each row across by tx, then the two rows by ty; s[0] and s[1] belong to row y0.
    return (s[3] * tx + s[2] * (1 - tx)) * ty + (s[1] * tx + s[0] * (1 - tx)) * (1 - ty);
}

// Fills `out` row by row without gaps, so it must have room for blockWidth x blockHeight colours.
// Nothing is written to it when the call returns false.
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                    int blockHeight, ColorRGBA* out)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Later tests overwrite earlier messages, so a rectangle wrong in several ways logs one error,
    // for the last test that failed.
    std::string message;
    if (x < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
    // Summed in 64 bits, so a huge x or width cannot overflow and slip past the test.
    if (int64_t(x) + blockWidth > width)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (int64_t(y) + blockHeight > height)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (!message.empty())
    {
        ErrorString(message);
        return false;
    }
    if (IsDXTFormat(format))
    {
        const int firstBlock = x / 4;
        // Counts from the first to the last block touched. Columns 3 to 8 (x = 3, width 6) touch
        // blocks 0, 1 and 2, giving 3 blocks and a decoded width of 12.
        const int blocks = (x + blockWidth - 1) / 4 - firstBlock + 1;
        // Holds one decoded block row and is reused for each, so memory does not grow with the
        // rectangle's height.
        std::vector<uint8_t> row(size_t(blocks) * 64);
        const int decodedWidth = blocks * 4;
        for (int blockY = y / 4; blockY <= (y + blockHeight - 1) / 4; ++blockY)
        {
            DecodeBlockRow(data, width, format, firstBlock, blockY, blocks, row.data());
            for (int line = 0; line < 4; ++line)
            {
                const int j = blockY * 4 + line - y;
                if (j < 0 || j >= blockHeight)
                    continue;
                for (int i = 0; i < blockWidth; ++i)
                {
                    // x - firstBlock * 4 is the rectangle's offset inside its first block.
                    const uint8_t* p = row.data() + (size_t(line) * decodedWidth + (x - firstBlock * 4) + i) * 4;
                    out[size_t(j) * blockWidth + i] = ToFloat(ColorRGBABytes(p[0], p[1], p[2], p[3]));
                }
            }
        }
        return true;
    }
    // The 4444 formats are refused here although GetImagePixel32 reads them.
    if (!IsWritableFormat(format) && format != kTexFormatBGRA32)
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }
    const size_t rowBytes = size_t(TextureFormatRowBytes(width, format));
    const int pixelBytes = TextureFormatBytesPerPixel(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        const uint8_t* row = data + (y + j) * rowBytes;
        for (int i = 0; i < blockWidth; ++i)
            out[size_t(j) * blockWidth + i] = ToFloat(ReadPlainPixel(row + size_t(x + i) * pixelBytes, format));
    }
    return true;
}

// All tests come before the first write, so a refused call leaves the image unchanged. `colors` is
// read row by row without gaps, and entries beyond blockWidth x blockHeight are ignored.
bool SetImagePixels(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                    int blockHeight, int colorCount, const ColorRGBA* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is taken in 64 bits, as 65536 x 65536 would overflow an int.
    if (colorCount < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    // Catches uncompressed formats that can be read but not written, such as BGRA32; these are
    // reported only once the size and bounds tests have passed.
    if (!IsWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    const size_t rowBytes = size_t(TextureFormatRowBytes(width, format));
    const int pixelBytes = TextureFormatBytesPerPixel(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + (y + j) * rowBytes;
        for (int i = 0; i < blockWidth; ++i)
            WritePlainPixel(row + size_t(x + i) * pixelBytes, format, colors[size_t(j) * blockWidth + i]);
    }
    return true;
}
