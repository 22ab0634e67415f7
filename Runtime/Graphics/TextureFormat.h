#pragma once
// Texture format numbers as stored in assets and passed by scripts (1 to 13 and 30 to 59 are
// valid), and the pure functions over them: validity, compression, pixel and row bytes, block
// and minimum edges, the bytes of one image and of a mip chain, and mip level counts. Stateless
// and safe on any thread. A mip chain is stored level 0 first, each level right after the last.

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
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatBGRA32 = 37,
    kTexFormatUnsized38 = 38,
    kTexFormatUnsized39 = 39,
    kTexFormatUnsized40 = 40,
    kTexFormatBlock4x4_8A = 41,
    kTexFormatBlock4x4_8B = 42,
    kTexFormatBlock4x4_16A = 43,
    kTexFormatBlock4x4_16B = 44,
    kTexFormatETC2_RGB4 = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_4x4 = 48,
    kTexFormatASTC_5x5 = 49,
    kTexFormatASTC_6x6 = 50,
    kTexFormatASTC_8x8 = 51,
    kTexFormatASTC_10x10 = 52,
    kTexFormatASTC_12x12 = 53,
    kTexFormatASTC_4x4_Alt = 54,
    kTexFormatASTC_5x5_Alt = 55,
    kTexFormatASTC_6x6_Alt = 56,
    kTexFormatASTC_8x8_Alt = 57,
    kTexFormatASTC_10x10_Alt = 58,
    kTexFormatASTC_12x12_Alt = 59,
    kTexFormatTableSize = 60,
};

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
// An image view keeps pixel data only for these (the layouts the blitter describes).
bool IsBlittableTextureFormat(TextureFormat format);
// 0 for block-compressed formats. Callers pass valid formats.
int TextureFormatBytesPerPixel(TextureFormat format);
int TextureFormatRowBytes(int width, TextureFormat format);
int TextureFormatBlockEdge(TextureFormat format);
int TextureFormatMinEdge(TextureFormat format);

// Highest set bit over the three sides, plus 1: 1x1x1 is 1, 0x0x0 is 0.
int MipLevelCount(int width, int height, int depth);
// Bytes of one level. The 4-bit and 8-bit 4x4-block formats (ETC, ETC2, Block4x4) count bits
// over the padded size, not whole blocks: a 5x5 ETC level is 13 bytes although its four blocks
// are 32. Stored chains are laid out by this rule, so it stays; decoders check the bytes they get.
int CalculateImageSize(int width, int height, TextureFormat format);
// Bytes of the first levelCount levels, which is also the offset of level levelCount.
int CalculateMipChainSizeUpTo(int width, int height, TextureFormat format, int levelCount);
int CalculateMipChainSize(int width, int height, TextureFormat format);
// The level of a texture whose size best covers a destination size; 0 at least.
int MipLevelForSize(int textureWidth, int textureHeight, int width, int height);

// Render-texture format predicates.
bool IsDepthRTFormat(int rtFormat);
bool RTFormatNeedsPointFilter(int rtFormat);
