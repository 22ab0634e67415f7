#pragma once
// Fixed-arithmetic row functions for the standard layouts: pair converters, filtered scalers and
// the same-format nearest copiers. They match the generic rule except that widening alpha
// replicates the source bits, so an opaque source stays opaque.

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

inline constexpr PixelFormat StandardPixelFormats[kStandardPixelFormatCount] = {
    PixelFormat(8, 0xFF, 0, kPixelFormatInteger),
    PixelFormat(8, 0xE0, 0x1C, 0x03, 0, kPixelFormatInteger),
    PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger),
    PixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelFormatInteger),
    PixelFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelFormatInteger),
    PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger),
    PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelFormatInteger),
};

// The first standard layout equal to the format, or -1.
int FindStandardPixelFormat(const PixelFormat& format);
// Converter of a pair of distinct standard layouts, unscaled or nearest-scaled; null when equal.
RowConverter StandardPairConverter(int source, int destination, bool nearest);
// Filtered scaler of a standard layout; null for RGB332, which filters generically.
RowConverter StandardFilter(int standard);
// Copier of any layout of 1 to 4 bytes for nearest scaling; null for other sizes.
RowConverter NearestCopier(int bytesPerPixel);
