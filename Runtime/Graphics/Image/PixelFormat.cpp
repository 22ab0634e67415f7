/*
 * Translates texture format numbers into the channel masks the blitter works with, one constant
 * description per layout.
 */
#include "Runtime/Graphics/Image/PixelFormat.h"

#include "Runtime/Graphics/TextureFormat.h"

PixelFormat PixelFormatForTextureFormat(int textureFormat)
{
    switch (textureFormat)
    {
        case kTexFormatAlpha8:
            // Four arguments select the luminance constructor: intensity mask 0, alpha mask 0xFF.
            return PixelFormat(8, 0, 0xFF, kPixelFormatInteger);
        case kTexFormatARGB4444:
            return PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
        case kTexFormatRGB24:
        case kTexFormatRGB24Alt:
            return PixelFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelFormatInteger);
        case kTexFormatRGBA32:
            return PixelFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelFormatInteger);
        case kTexFormatARGB32:
            // The bytes lie in memory as A, R, G, B. Read as a little-endian number the first byte
            // is the lowest, so alpha gets 0x000000FF.
            return PixelFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelFormatInteger);
        case kTexFormatARGBFloat:
            // Four 32-bit floats; the masks only name the channel order.
            return PixelFormat(128, 2, 4, 8, 1, kPixelFormatFloat32);
        case kTexFormatRGB565:
            return PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
        case kTexFormatRGBA4444:
            return PixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger);
        case kTexFormatBGRA32:
            return PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelFormatInteger);
        default:
            // Lacks the integer bit, so clears and converting blits reject it with an error.
            return PixelFormat();
    }
}
