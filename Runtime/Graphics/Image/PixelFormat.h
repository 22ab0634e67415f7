#pragma once
// How the blitter sees a pixel layout: integer layouts of one to four bytes whose channels are bit
// masks over the pixel read as a little-endian number, the luminance kind (intensity and alpha), and
// float layouts, which only plain copies and vertical flips accept.

#include <cstdint>

enum PixelFormatBits : uint32_t
{
    kPixelFormatBitsPerPixelMask = 0xFFFF,
    kPixelFormatLuminance = 1u << 27,
    kPixelFormatMasked = 1u << 28,
    kPixelFormatFloat32 = 1u << 29,
    kPixelFormatFloat16 = 1u << 30,
    kPixelFormatInteger = 1u << 31,
};

// Order of the derived lowest and highest set bits.
enum PixelChannelOrder
{
    kPixelChannelBlue = 0, // the intensity in the luminance kind
    kPixelChannelGreen = 1,
    kPixelChannelRed = 2,
    kPixelChannelAlpha = 3,
};

namespace PixelFormatDetail
{
constexpr uint8_t LowestSetBit(uint32_t mask)
{
    if (mask == 0)
        return 0;
    uint8_t bit = 0;
    while (!(mask & (1u << bit)))
        ++bit;
    return bit;
}

constexpr uint8_t HighestSetBit(uint32_t mask)
{
    if (mask == 0)
        return 255;
    uint8_t bit = 31;
    while (!(mask & (1u << bit)))
        --bit;
    return bit;
}
} // namespace PixelFormatDetail

struct PixelFormat
{
    uint32_t format;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask; // the intensity mask in the luminance kind
    uint32_t alphaMask;
    uint8_t lowestBit[4]; // blue (intensity), green, red, alpha; 0 for an empty mask
    uint8_t highestBit[4]; // same order; 255 for an empty mask

    // The all-zero description of a layout the blitter does not know.
    constexpr PixelFormat()
        : format(0), redMask(0), greenMask(0), blueMask(0), alphaMask(0), lowestBit{0, 0, 0, 0}, highestBit{0, 0, 0, 0}
    {
    }

    // Masked kind.
    constexpr PixelFormat(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                          uint32_t flags)
        : format(bitsPerPixel | flags | kPixelFormatMasked), redMask(red), greenMask(green), blueMask(blue),
          alphaMask(alpha),
          lowestBit{PixelFormatDetail::LowestSetBit(blue), PixelFormatDetail::LowestSetBit(green),
                    PixelFormatDetail::LowestSetBit(red), PixelFormatDetail::LowestSetBit(alpha)},
          highestBit{PixelFormatDetail::HighestSetBit(blue), PixelFormatDetail::HighestSetBit(green),
                     PixelFormatDetail::HighestSetBit(red), PixelFormatDetail::HighestSetBit(alpha)}
    {
    }

    // Luminance kind: red and green are empty, the intensity takes the blue position.
    constexpr PixelFormat(uint32_t bitsPerPixel, uint32_t intensity, uint32_t alpha, uint32_t flags)
        : format(bitsPerPixel | flags | kPixelFormatLuminance), redMask(0), greenMask(0), blueMask(intensity),
          alphaMask(alpha),
          lowestBit{PixelFormatDetail::LowestSetBit(intensity), 0, 0, PixelFormatDetail::LowestSetBit(alpha)},
          highestBit{PixelFormatDetail::HighestSetBit(intensity), 0, 0, PixelFormatDetail::HighestSetBit(alpha)}
    {
    }

    constexpr int BitsPerPixel() const { return format & kPixelFormatBitsPerPixelMask; }
    constexpr int BytesPerPixel() const { return (format & kPixelFormatBitsPerPixelMask) >> 3; }
    // Without the integer bit a layout counts as float for every test.
    constexpr bool IsInteger() const { return (format & kPixelFormatInteger) != 0; }
    constexpr bool IsLuminance() const { return (format & kPixelFormatLuminance) != 0; }
    constexpr uint32_t IntensityMask() const { return blueMask; }

    // The derived bit positions take no part in equality.
    static constexpr bool Equals(const PixelFormat& a, const PixelFormat& b)
    {
        return a.format == b.format && a.redMask == b.redMask && a.greenMask == b.greenMask &&
               a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
    }
};
static_assert(sizeof(PixelFormat) == 28, "PixelFormat is seven 32-bit words");

// The description of a texture format's pixels; all zero for formats the blitter cannot describe.
PixelFormat PixelFormatForTextureFormat(int textureFormat);
