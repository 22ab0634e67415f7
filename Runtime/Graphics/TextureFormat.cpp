/*
 * Answers size and capability questions about texture formats from one constant table indexed by
 * format number. The queries go through Info, which maps numbers outside the table to an invalid
 * entry, so they need no range checks of their own. CalculateImageSize applies the entry's size
 * rule to one image, and the mip chain functions add it up over halved sizes. Image code uses
 * those sums both as allocation sizes and as offsets of a level.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

namespace
{
// Selects the formula in CalculateImageSize; invalid and plain entries share its default branch.
enum SizeRule : uint8_t
{
    kSizeInvalid,
    kSizePlain,     // height x row bytes
    kSizeBlocks8,   // whole 4x4 blocks of 8 bytes
    kSizeBlocks16,  // whole 4x4 blocks of 16 bytes
    kSizePVRTC2,    // 2 bits a pixel over at least 16x8
    kSizePVRTC4,    // 4 bits a pixel over at least 8x8
    kSizeBits4,     // 4 bits a pixel over at least 4x4
    kSizeBits8,     // 8 bits a pixel over at least 4x4
    kSizeZero,
    kSizeASTC,      // whole footprints of 16 bytes
};

struct FormatInfo
{
    // Zero for every compressed format, whose size comes from the size rule instead.
    uint8_t bytesPerPixel;
    bool blittable;
    bool compressed;
    // Stays 1 for PVRTC and ASTC although they are compressed, so it cannot serve as a test for
    // compression.
    uint8_t blockEdge;
    uint8_t minEdge;
    SizeRule size;
    uint8_t footprint; // ASTC only
};

// With 0 bytes a pixel, an unknown format gets size 0 from the default rule.
constexpr FormatInfo kInvalid = {0, false, false, 1, 1, kSizeInvalid, 0};

constexpr FormatInfo Plain(int bytes, bool blittable = true)
{
    return {uint8_t(bytes), blittable, false, 1, 1, kSizePlain, 0};
}
constexpr FormatInfo Block4(SizeRule size)
{
    return {0, false, true, 4, 4, size, 0};
}
// The minimum edge is the smallest width the size rule counts, 16 or 8 pixels; the height floor is
// 8 in both cases.
constexpr FormatInfo PVRTC(SizeRule size, int minEdge)
{
    return {0, false, true, 1, uint8_t(minEdge), size, 0};
}
constexpr FormatInfo ASTC(int footprint)
{
    return {0, false, true, 1, 1, kSizeASTC, uint8_t(footprint)};
}

// Index 37 (BGRA32) holds 0 bytes a pixel: the lookup answers 4 for it before reading the table.
constexpr FormatInfo kFormats[kTexFormatTableSize] = {
    kInvalid,
    Plain(1),                   // 1 Alpha8
    Plain(2),                   // 2 ARGB4444
    Plain(3),                   // 3 RGB24
    Plain(4),                   // 4 RGBA32
    Plain(4),                   // 5 ARGB32
    Plain(16),                  // 6 ARGBFloat
    Plain(2),                   // 7 RGB565
    Plain(3),                   // 8 RGB24Alt
    Plain(2, false),            // 9 Alpha16
    Block4(kSizeBlocks8),       // 10 DXT1
    Block4(kSizeBlocks16),      // 11 DXT3
    Block4(kSizeBlocks16),      // 12 DXT5
    Plain(2),                   // 13 RGBA4444
    kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, // 14-21
    kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, // 22-29
    PVRTC(kSizePVRTC2, 16),     // 30 PVRTC_RGB2
    PVRTC(kSizePVRTC2, 16),     // 31 PVRTC_RGBA2
    PVRTC(kSizePVRTC4, 8),      // 32 PVRTC_RGB4
    PVRTC(kSizePVRTC4, 8),      // 33 PVRTC_RGBA4
    Block4(kSizeBits4),         // 34 ETC_RGB4
    Block4(kSizeBlocks8),       // 35 ATC_RGB4
    Block4(kSizeBlocks16),      // 36 ATC_RGBA8
    {0, true, false, 1, 1, kSizePlain, 0}, // 37 BGRA32
    {0, false, true, 1, 1, kSizeZero, 0},  // 38 Unsized38
    {0, false, true, 1, 1, kSizeZero, 0},  // 39 Unsized39
    {0, false, true, 1, 1, kSizeZero, 0},  // 40 Unsized40
    Block4(kSizeBits4),         // 41 Block4x4_8A
    Block4(kSizeBits4),         // 42 Block4x4_8B
    Block4(kSizeBits8),         // 43 Block4x4_16A
    Block4(kSizeBits8),         // 44 Block4x4_16B
    Block4(kSizeBits4),         // 45 ETC2_RGB4
    Block4(kSizeBits4),         // 46 ETC2_RGBA1
    Block4(kSizeBits8),         // 47 ETC2_RGBA8
    ASTC(4), ASTC(5), ASTC(6), ASTC(8), ASTC(10), ASTC(12), // 48-53
    ASTC(4), ASTC(5), ASTC(6), ASTC(8), ASTC(10), ASTC(12), // 54-59
};
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == kTexFormatTableSize, "one entry per format number");

// Negative numbers are checked as well, since the format is used directly as an array index.
const FormatInfo& Info(TextureFormat format)
{
    return (format >= 0 && format < kTexFormatTableSize) ? kFormats[format] : kInvalid;
}

// ceil(side / footprint) as the single-precision quotient plus just under one, truncated.
int ASTCBlocks(int side, int footprint)
{
    float quotient;
    if (footprint == 4)
        quotient = float(side) * 0.25f;
    else if (footprint == 8)
        quotient = float(side) * 0.125f;
    else
        quotient = float(side) / float(footprint);
    // Exact quotients must skip the addition: 12 / 6 = 2 plus just under one rounds to 3 in single
    // precision, one block too many. 13 / 6 = 2.17 becomes 3.17 and truncates to 3 as intended.
    if (quotient >= 0.0f && quotient != float(int(quotient)))
        quotient += 0.99999994f;
    return int(quotient);
}

// Narrows the value to four bits by halving the range, then looks up the rest. 300 shifts down by
// 8 to 1, which gives bit 8; zero gives -1.
int HighestBit(uint32_t value)
{
    static const int kNibble[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int base = 0;
    if (value >> 16)
    {
        value >>= 16;
        base += 16;
    }
    if (value >> 8)
    {
        value >>= 8;
        base += 8;
    }
    if (value >> 4)
    {
        value >>= 4;
        base += 4;
    }
    return value ? base + kNibble[value] : -1;
}

// Rounds up: 256 gives 8 and 300 gives 9. Zero and negative values count as 1 and give 0.
int NextPowerOfTwoLog2(int value)
{
    const uint32_t v = value > 0 ? uint32_t(value) : 1u;
    const int bit = HighestBit(v);
    return (v & (v - 1)) ? bit + 1 : bit;
}
}  // namespace

bool IsValidTextureFormat(TextureFormat format)
{
    return Info(format).size != kSizeInvalid;
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return Info(format).compressed;
}

bool IsBlittableTextureFormat(TextureFormat format)
{
    return Info(format).blittable;
}

int TextureFormatBytesPerPixel(TextureFormat format)
{
    // Callers should come here rather than read the table's bytesPerPixel, which is 0 for this
    // format.
    if (format == kTexFormatBGRA32)
        return 4;
    return Info(format).bytesPerPixel;
}

int TextureFormatRowBytes(int width, TextureFormat format)
{
    return width * TextureFormatBytesPerPixel(format);
}

int TextureFormatBlockEdge(TextureFormat format)
{
    return Info(format).blockEdge;
}

int TextureFormatMinEdge(TextureFormat format)
{
    return Info(format).minEdge;
}

// The largest side decides, so 256x64x1 has 9 levels, the smaller sides staying at 1 once they
// reach it. Three zero sides give 0 levels.
int MipLevelCount(int width, int height, int depth)
{
    const int highest = std::max(HighestBit(uint32_t(width)), std::max(HighestBit(uint32_t(height)),
                                                                       HighestBit(uint32_t(depth))));
    return highest + 1;
}

// Size in bytes of a single level. The block rules round each side up to whole blocks, so DXT1 at
// 10x6 takes 3 x 2 x 8 = 48 bytes.
int CalculateImageSize(int width, int height, TextureFormat format)
{
    const FormatInfo& info = Info(format);
    const int w = width;
    const int h = height;
    switch (info.size)
    {
        case kSizeBlocks8:
            return ((w + 3) / 4) * ((h + 3) / 4) * 8;
        case kSizeBlocks16:
            return ((w + 3) / 4) * ((h + 3) / 4) * 16;
        case kSizePVRTC2:
            // Small levels are counted at the minimum size, so a 4x4 level still takes 32 bytes.
            // Adding 7 before dividing rounds the bits up to whole bytes.
            return (std::max(w, 16) * 2 * std::max(h, 8) + 7) / 8;
        case kSizePVRTC4:
            return (std::max(w, 8) * 4 * std::max(h, 8) + 7) / 8;
        case kSizeBits4:
            return (std::max(w, 4) * 4 * std::max(h, 4) + 7) / 8;
        case kSizeBits8:
            return (std::max(w, 4) * 8 * std::max(h, 4) + 7) / 8;
        case kSizeASTC:
            return ASTCBlocks(w, info.footprint) * ASTCBlocks(h, info.footprint) * 16;
        case kSizeZero:
            return 0;
        default:
            // Goes through the row function so that BGRA32 is counted with its 4 bytes.
            return h * TextureFormatRowBytes(w, format);
    }
}

// Adds up the first levelCount levels, which is also the offset at which level number levelCount
// starts. An 8x8 DXT1 chain is 32 + 8 + 8 + 8 = 56 bytes, and level 1 starts at 32.
int CalculateMipChainSizeUpTo(int width, int height, TextureFormat format, int levelCount)
{
    if (width == 0 || height == 0 || levelCount <= 0)
        return 0;
    int total = 0;
    for (int level = 0; level < levelCount; ++level)
    {
        // Shifting a 32-bit value by 32 or more is undefined, so the shift is capped; sides stay
        // at 1 by then anyway.
        const int shift = std::min(level, 31);
        total += CalculateImageSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
    }
    return total;
}

int CalculateMipChainSize(int width, int height, TextureFormat format)
{
    return CalculateMipChainSizeUpTo(width, height, format, MipLevelCount(width, height, 1));
}

// Compares sizes as rounded-up powers of two and follows the side that shrinks more. For a
// 1024x512 texture shown at 200x200 the differences are 10 - 8 and 9 - 8, so level 2 is chosen.
// Requests larger than the texture give 0, and the result is not limited to the levels a texture
// has.
int MipLevelForSize(int textureWidth, int textureHeight, int width, int height)
{
    const int level = std::max(NextPowerOfTwoLog2(textureWidth) - NextPowerOfTwoLog2(width),
                               NextPowerOfTwoLog2(textureHeight) - NextPowerOfTwoLog2(height));
    return level < 1 ? 0 : level;
}

// Takes a plain render target format number, not a TextureFormat, where 1 would be Alpha8.
bool IsDepthRTFormat(int rtFormat)
{
    return rtFormat == 1 || rtFormat == 3;
}

// Includes both numbers that IsDepthRTFormat accepts, so the two lists have to change together.
bool RTFormatNeedsPointFilter(int rtFormat)
{
    return rtFormat == 1 || rtFormat == 2 || rtFormat == 3 || rtFormat == 13 || rtFormat == 15;
}
