#pragma once
// Fixed-arithmetic row functions for the standard layouts: pair converters, filtered scalers and
// the same-format nearest copiers. They match the generic rule except that widening alpha
// replicates the source bits, so an opaque source stays opaque. The texture layouts outside the
// standard set get fixed-arithmetic pair converters too; those follow the generic rule exactly
// (widened alpha zero-filled), so they give the generic path's bytes at the standard paths' speed.

#include "Runtime/Graphics/Image/PixelBlitter.h"

enum StandardPixelFormatIndex
{
    kStandardL8,
    kStandardRGB332,
    kStandardRGB565,
    kStandardRGB888, // bytes B, G, R
    kStandardARGB1555,
    kStandardARGB4444,
    kStandardARGB8888, // bytes B, G, R, A
    kStandardPixelFormatCount
};

// Fixed layouts after the standard ones: texture layouts the generic rule serves.
enum TextureLayoutIndex
{
    kTextureRGBA32 = kStandardPixelFormatCount, // bytes R, G, B, A
    kTextureARGB32, // bytes A, R, G, B
    kTextureRGB24, // bytes R, G, B
    kTextureRGBA4444,
    kTextureAlpha8,
    kFixedPixelFormatCount
};

inline constexpr PixelFormat FixedPixelFormats[kFixedPixelFormatCount] = {
    PixelFormat(8, 0xFF, 0, kPixelFormatInteger),
    PixelFormat(8, 0xE0, 0x1C, 0x03, 0, kPixelFormatInteger),
    PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger),
    PixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelFormatInteger),
    PixelFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelFormatInteger),
    PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger),
    PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelFormatInteger),
    PixelFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelFormatInteger),
    PixelFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelFormatInteger),
    PixelFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelFormatInteger),
    PixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger),
    PixelFormat(8, 0, 0xFF, kPixelFormatInteger),
};

// The first kStandardPixelFormatCount fixed layouts.
inline constexpr const PixelFormat* StandardPixelFormats = FixedPixelFormats;

// The first standard layout equal to the format, or -1.
int FindStandardPixelFormat(const PixelFormat& format);
// The first fixed layout equal to the format (standard ones first), or -1.
int FindFixedPixelFormat(const PixelFormat& format);
// Converter of a pair of distinct standard layouts, unscaled or nearest-scaled; null when equal.
RowConverter StandardPairConverter(int source, int destination, bool nearest);
// Converter of a pair of distinct fixed layouts: the standard one between two standard layouts,
// the generic rule's otherwise; null when equal.
RowConverter FixedPairConverter(int source, int destination, bool nearest);
// Filtered scaler of a standard layout; null for RGB332, which filters generically.
RowConverter StandardFilter(int standard);
// Copier of any layout of 1 to 4 bytes for nearest scaling; null for other sizes.
RowConverter NearestCopier(int bytesPerPixel);
