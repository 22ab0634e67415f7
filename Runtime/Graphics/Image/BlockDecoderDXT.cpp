// S3TC (DXT1, DXT3, DXT5) and ATC blocks: two 16-bit end-point colours and 2-bit indices, with
// the alpha halves of DXT3 (4 bits a pixel) and of DXT5 and ATC RGBA (two end points, 3-bit
// indices).

#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"

namespace
{
struct RGB
{
    int r, g, b;
};

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Repeating the top bits in the freed low bits stretches the range to exactly 0..255: red 31 gives
// 248 | 7 = 255, where a plain shift would stop at 248. Green has 6 bits and therefore other
// shifts.
RGB Expand565(uint16_t c)
{
    const int r = (c >> 11) & 31;
    const int g = (c >> 5) & 63;
    const int b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The top bit is left out of red, because ATC keeps its method flag there.
RGB Expand555(uint16_t c)
{
    const int r = (c >> 10) & 31;
    const int g = (c >> 5) & 31;
    const int b = c & 31;
    return {(r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
}

// The weights must add up to total, or the result leaves the range of the end points. The division
// truncates: 255 and 0 mixed 1 to 1 over 2 give 127.
RGB Mix(const RGB& a, int wa, const RGB& b, int wb, int total)
{
    return {(a.r * wa + b.r * wb) / total, (a.g * wa + b.g * wb) / total, (a.b * wa + b.b * wb) / total};
}

// Writes the colour of every pixel and, when opaque, alpha 255; palette entry 3 of a
// three-colour block is transparent black.
void WriteColours(const RGB palette[4], const uint8_t alphas[4], uint32_t indices, uint8_t out[64])
{
    for (int i = 0; i < 16; ++i)
    {
        const int index = (indices >> (2 * i)) & 3;
        out[4 * i + 0] = uint8_t(palette[index].r);
        out[4 * i + 1] = uint8_t(palette[index].g);
        out[4 * i + 2] = uint8_t(palette[index].b);
        out[4 * i + 3] = alphas[index];
    }
}

void DecodeS3TCColour(const uint8_t* block, bool allowThreeColour, uint8_t out[64])
{
    const uint16_t c0 = Read16(block);
    const uint16_t c1 = Read16(block + 2);
    RGB palette[4] = {Expand565(c0), Expand565(c1)};
    uint8_t alphas[4] = {255, 255, 255, 255};
    // The order of the raw 16-bit colours selects the palette. With c0 = 0xF800 (red) and c1 =
    // 0x001F (blue), c0 is larger, so entry 2 is (170, 0, 85) and entry 3 is (85, 0, 170). Swapped
    // or equal end points give one midpoint and a transparent entry, but only if the caller allows
    // that form.
    if (c0 > c1 || !allowThreeColour)
    {
        palette[2] = Mix(palette[0], 2, palette[1], 1, 3);
        palette[3] = Mix(palette[0], 1, palette[1], 2, 3);
    }
    else
    {
        palette[2] = Mix(palette[0], 1, palette[1], 1, 2);
        palette[3] = {0, 0, 0};
        alphas[3] = 0;
    }
    WriteColours(palette, alphas, Read32(block + 4), out);
}

// Two alpha end points and sixteen 3-bit indices (little-endian, pixel 0 lowest).
void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t out[64])
{
    const int a0 = block[0];
    const int a1 = block[1];
    int alphas[8] = {a0, a1};
    // The order of the end points selects the ramp here too. For 255 and 0 the six steps between
    // them run from 218 (1530 / 7) down to 36. Otherwise four steps fill entries 2 to 5, and the
    // last two are fixed at 0 and 255.
    if (a0 > a1)
    {
        for (int i = 1; i < 7; ++i)
            alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits and cross byte borders, so the six bytes are joined
    // before any index is cut out.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    // Only the fourth byte of each pixel is written, so colours already in out survive.
    for (int i = 0; i < 16; ++i)
        out[4 * i + 3] = uint8_t(alphas[(bits >> (3 * i)) & 7]);
}
}  // namespace

void DecodeDXT1Block(const uint8_t* block, uint8_t out[64])
{
    DecodeS3TCColour(block, true, out);
}

void DecodeDXT3Block(const uint8_t* block, uint8_t out[64])
{
    // Colour must come first: it sets alpha to 255 in all sixteen pixels, and the loop then
    // replaces that value.
    DecodeS3TCColour(block + 8, false, out);
    for (int i = 0; i < 16; ++i)
    {
        // Each byte holds two pixels, the even one in the low nibble. Multiplying by 17 maps 0..15
        // onto 0..255.
        const int nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
        out[4 * i + 3] = uint8_t(nibble * 17);
    }
}

void DecodeDXT5Block(const uint8_t* block, uint8_t out[64])
{
    DecodeS3TCColour(block + 8, false, out);
    DecodeInterpolatedAlpha(block, out);
}

// The first colour is RGB555 with the block's method in its top bit; the second RGB565. Method 0
// interpolates at 3/8 and 5/8; method 1 gives black, c0 - c1 / 4, c0 and c1.
void DecodeATCRGBBlock(const uint8_t* block, uint8_t out[64])
{
    const uint16_t c0 = Read16(block);
    const uint16_t c1 = Read16(block + 2);
    const RGB first = Expand555(c0);
    const RGB second = Expand565(c1);
    RGB palette[4];
    if (c0 & 0x8000)
    {
        palette[0] = {0, 0, 0};
        // The difference can fall below zero: 8 - 255 / 4 is -55. It is clamped because the later
        // cast to a byte would wrap it to a bright value.
        palette[1] = {first.r - second.r / 4, first.g - second.g / 4, first.b - second.b / 4};
        if (palette[1].r < 0)
            palette[1].r = 0;
        if (palette[1].g < 0)
            palette[1].g = 0;
        if (palette[1].b < 0)
            palette[1].b = 0;
        palette[2] = first;
        palette[3] = second;
    }
    else
    {
        palette[0] = first;
        palette[1] = Mix(first, 5, second, 3, 8);
        palette[2] = Mix(first, 3, second, 5, 8);
        palette[3] = second;
    }
    const uint8_t alphas[4] = {255, 255, 255, 255};
    WriteColours(palette, alphas, Read32(block + 4), out);
}

void DecodeATCRGBABlock(const uint8_t* block, uint8_t out[64])
{
    // The alpha half is stored first, but the colour half must be decoded first, since it writes
    // 255 over every alpha.
    DecodeATCRGBBlock(block + 8, out);
    DecodeInterpolatedAlpha(block, out);
}

// Width and height tell how many blocks the source holds, and the limits cut off what is written.
// A width of 5 means two blocks a row. Blocks beyond a limit are still decoded, which keeps the
// source pointer in step. The pitch counts pixels of four bytes, not bytes.
void DecodeBlockImage(BlockDecoder decode, int blockBytes, const uint8_t* source, int width, int height,
                      uint8_t* destination, int pitchPixels, int limitWidth, int limitHeight)
{
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    uint8_t pixels[64];
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, source += blockBytes)
        {
            decode(source, pixels);
            for (int y = 0; y < 4 && by * 4 + y < limitHeight; ++y)
            {
                uint8_t* row = destination + (size_t(by * 4 + y) * pitchPixels + bx * 4) * 4;
                for (int x = 0; x < 4 && bx * 4 + x < limitWidth; ++x)
                    for (int c = 0; c < 4; ++c)
                        row[4 * x + c] = pixels[16 * y + 4 * x + c];
            }
        }
    }
}
