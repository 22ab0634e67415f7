#pragma once
// Texture format numbers as stored in assets and passed by scripts (0 to 59). The named ones are
// the layouts the software blitter can describe.

#include <cstdint>

typedef int32_t TextureFormat;

enum : TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGB24Alt = 8,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 37,
};
