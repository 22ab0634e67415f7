// ETC1, ETC2 (individual, differential, T, H and planar modes, with punch-through alpha) and the
// EAC alpha block, as the OpenGL ES 3.0 compressed formats define them. Blocks are big-endian;
// pixel indices run down the columns (index x * 4 + y).

#include <algorithm>

#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"

namespace
{
// Each row holds a small and a large step. The low index bit picks the step and the high bit
// negates it, so row 0 gives +2, +8, -2 and -8 for indices 0 to 3.
const int kIntensityModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},  {13, 42},
                                       {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kTHDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

int Clamp255(int value)
{
    return std::min(std::max(value, 0), 255);
}

// Both ends are included: Bits(word, 7, 5) returns three bits. The range must stay narrower than
// 32 bits, because a shift by 32 is undefined.
uint32_t Bits(uint32_t word, int high, int low)
{
    return (word >> low) & ((1u << (high - low + 1)) - 1);
}

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The four helpers repeat the top bits below the value, so that the largest input becomes 255: 15
// * 17, or for 7 bits 254 | 1.
int Extend4(int v) { return v * 17; }
int Extend5(int v) { return (v << 3) | (v >> 2); }
int Extend6(int v) { return (v << 2) | (v >> 4); }
int Extend7(int v) { return (v << 1) | (v >> 6); }

// Three-bit two's complement, -4 to 3: 3 stays 3, 4 becomes -4 and 7 becomes -1.
int SignExtend3(uint32_t v)
{
    return (v & 4) ? int(v) - 8 : int(v);
}

// The 2-bit index of pixel i: its high bit in the low word's upper half.
int PixelIndex(uint32_t low, int i)
{
    // For pixel 0, bit 16 moves down to bit 1 and bit 0 stays in place. Shifting by i + 15 rather
    // than i + 16 puts the high bit directly where it belongs.
    return int(((low >> (i + 15)) & 2) | ((low >> i) & 1));
}

// Turns the column-wise pixel number into a row-wise position: i = 1 is x 0, y 1 and lands at byte
// 16. Colours are clamped here, so callers may pass sums outside 0..255. A non-null alpha also
// receives the sixteen alpha values as a separate plane.
void Put(uint8_t colour[64], uint8_t* alpha, int i, int r, int g, int b, int a)
{
    const int x = i / 4;
    const int y = i % 4;
    uint8_t* p = colour + 4 * (4 * y + x);
    p[0] = uint8_t(Clamp255(r));
    p[1] = uint8_t(Clamp255(g));
    p[2] = uint8_t(Clamp255(b));
    p[3] = uint8_t(a);
    if (alpha)
        alpha[4 * y + x] = uint8_t(a);
}

// Individual and differential modes: two base colours, each for one half of the block.
void DecodeSubblocks(uint32_t high, uint32_t low, const int base[2][3], bool transparentAllowed, uint8_t colour[64],
                     uint8_t* alpha)
{
    const bool flip = high & 1;
    const int tables[2] = {int(Bits(high, 7, 5)), int(Bits(high, 4, 2))};
    for (int i = 0; i < 16; ++i)
    {
        const int x = i / 4;
        const int y = i % 4;
        // With flip set the halves lie one above the other, otherwise side by side. Each half has
        // its own base colour and modifier row.
        const int half = flip ? (y >= 2) : (x >= 2);
        const int index = PixelIndex(low, i);
        if (transparentAllowed && index == 2)
        {
            Put(colour, alpha, i, 0, 0, 0, 0);
            continue;
        }
        const int* row = kIntensityModifiers[tables[half]];
        int modifier = (index & 1) ? row[1] : row[0];
        if (index & 2)
            modifier = -modifier;
        // Where transparency is allowed, index 2 is taken by the clear pixel and index 0 shows the
        // base colour unchanged, so only indices 1 and 3 still apply a modifier.
        if (transparentAllowed && index == 0)
            modifier = 0;
        Put(colour, alpha, i, base[half][0] + modifier, base[half][1] + modifier, base[half][2] + modifier, 255);
    }
}

// Shared by the T and H modes, which differ only in how they build the four paints. Where
// transparency is allowed, index 2 hides its paint behind a clear pixel.
void DecodePaint(uint32_t low, const int paint[4][3], bool transparentAllowed, uint8_t colour[64], uint8_t* alpha)
{
    for (int i = 0; i < 16; ++i)
    {
        const int index = PixelIndex(low, i);
        if (transparentAllowed && index == 2)
            Put(colour, alpha, i, 0, 0, 0, 0);
        else
            Put(colour, alpha, i, paint[index][0], paint[index][1], paint[index][2], 255);
    }
}

void SetPaint(int paint[3], const int c[3], int d)
{
    for (int k = 0; k < 3; ++k)
        paint[k] = Clamp255(c[k] + d);
}

void DecodeTMode(uint32_t high, uint32_t low, bool transparentAllowed, uint8_t colour[64], uint8_t* alpha)
{
    // Red is split around bit 26. That bit and bits 31 to 29 carry no colour here: they serve to
    // push the differential red sum out of range, which is what selects this mode.
    const int c1[3] = {Extend4(int((Bits(high, 28, 27) << 2) | Bits(high, 25, 24))), Extend4(int(Bits(high, 23, 20))),
                       Extend4(int(Bits(high, 19, 16)))};
    const int c2[3] = {Extend4(int(Bits(high, 15, 12))), Extend4(int(Bits(high, 11, 8))),
                       Extend4(int(Bits(high, 7, 4)))};
    // Bit 1 is skipped because it is the differential or opacity flag, so the 3-bit distance index
    // comes from bits 3, 2 and 0.
    const int d = kTHDistances[(Bits(high, 3, 2) << 1) | Bits(high, 0, 0)];
    int paint[4][3];
    SetPaint(paint[0], c1, 0);
    SetPaint(paint[1], c2, d);
    SetPaint(paint[2], c2, 0);
    SetPaint(paint[3], c2, -d);
    DecodePaint(low, paint, transparentAllowed, colour, alpha);
}

void DecodeHMode(uint32_t high, uint32_t low, bool transparentAllowed, uint8_t colour[64], uint8_t* alpha)
{
    const int r1 = int(Bits(high, 30, 27));
    const int g1 = int((Bits(high, 26, 24) << 1) | Bits(high, 20, 20));
    const int b1 = int((Bits(high, 19, 19) << 3) | Bits(high, 17, 15));
    const int r2 = int(Bits(high, 14, 11));
    const int g2 = int(Bits(high, 10, 7));
    const int b2 = int(Bits(high, 6, 3));
    // The lowest bit of the distance index is not stored but follows from the order of the two
    // colours, compared as 12-bit numbers. (1, 0, 0) is 256 and (0, 15, 15) is 255, so that order
    // gives 1; equal colours also give 1.
    const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kTHDistances[(Bits(high, 2, 2) << 2) | (Bits(high, 0, 0) << 1) | order];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const int c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    int paint[4][3];
    SetPaint(paint[0], c1, d);
    SetPaint(paint[1], c1, -d);
    SetPaint(paint[2], c2, d);
    SetPaint(paint[3], c2, -d);
    DecodePaint(low, paint, transparentAllowed, colour, alpha);
}

// Takes no transparency flag: planar pixels are opaque even in a punch-through block.
void DecodePlanar(uint32_t high, uint32_t low, uint8_t colour[64], uint8_t* alpha)
{
    // The colours at the origin, four pixels to the right and four pixels down, in 6, 7 and 6
    // bits. The fields go around the bits that select the mode.
    const int o[3] = {Extend6(int(Bits(high, 30, 25))), Extend7(int((Bits(high, 24, 24) << 6) | Bits(high, 22, 17))),
                      Extend6(int((Bits(high, 16, 16) << 5) | (Bits(high, 12, 11) << 3) | Bits(high, 9, 7)))};
    const int h[3] = {Extend6(int((Bits(high, 6, 2) << 1) | Bits(high, 0, 0))), Extend7(int(Bits(low, 31, 25))),
                      Extend6(int(Bits(low, 24, 19)))};
    const int v[3] = {Extend6(int(Bits(low, 18, 13))), Extend7(int(Bits(low, 12, 6))), Extend6(int(Bits(low, 5, 0)))};
    for (int i = 0; i < 16; ++i)
    {
        const int x = i / 4;
        const int y = i % 4;
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
        Put(colour, alpha, i, c[0], c[1], c[2], 255);
    }
}

void DecodeEACAlpha(const uint8_t* block, uint8_t out[64])
{
    const int base = block[0];
    const int multiplier = block[1] >> 4;
    const int* modifiers = kEACModifiers[block[1] & 15];
    uint64_t bits = 0;
    // The first byte ends up highest, so pixel 0 has its index in bits 47 to 45 and pixel 15 in
    // bits 2 to 0.
    for (int i = 2; i < 8; ++i)
        bits = (bits << 8) | block[i];
    for (int i = 0; i < 16; ++i)
    {
        const int index = int((bits >> (45 - 3 * i)) & 7);
        // Pixels run down the columns as in the colour half. A base of 100, multiplier 2 and
        // modifier -15 give 70; a multiplier of 0 gives the base everywhere.
        out[4 * (4 * (i % 4) + i / 4) + 3] = uint8_t(Clamp255(base + multiplier * modifiers[index]));
    }
}

void DecodeETC2(const uint8_t* block, uint8_t out[64], bool punchThrough)
{
    DecodeETC2Block(ReadBigEndian32(block), ReadBigEndian32(block + 4), out, nullptr, punchThrough);
}
}  // namespace

void DecodeETC2Block(uint32_t high, uint32_t low, uint8_t colour[64], uint8_t* alpha, bool punchThrough)
{
    // Without punch-through the bit selects the differential family; with it, it is the
    // opacity bit and the family always applies.
    const bool flag = (high >> 1) & 1;
    const bool transparentAllowed = punchThrough && !flag;
    if (!punchThrough && !flag)
    {
        int base[2][3];
        for (int k = 0; k < 3; ++k)
        {
            // Each byte holds one channel for both halves, the first in the high nibble: red in
            // bits 31 to 28 and 27 to 24, then green and blue 8 bits lower each.
            base[0][k] = Extend4(int(Bits(high, 31 - 8 * k, 28 - 8 * k)));
            base[1][k] = Extend4(int(Bits(high, 27 - 8 * k, 24 - 8 * k)));
        }
        DecodeSubblocks(high, low, base, false, colour, alpha);
        return;
    }
    int first[3];
    int second[3];
    for (int k = 0; k < 3; ++k)
    {
        first[k] = int(Bits(high, 31 - 8 * k, 27 - 8 * k));
        // The sum is kept unclamped, since leaving 0..31 is the signal for another mode: 30 + 3 =
        // 33 in red means T.
        second[k] = first[k] + SignExtend3(Bits(high, 26 - 8 * k, 24 - 8 * k));
    }
    // Red is tested before green and green before blue. The order matters because a later channel
    // may also be out of range in a block that an earlier one has already claimed.
    if (second[0] < 0 || second[0] > 31)
        DecodeTMode(high, low, transparentAllowed, colour, alpha);
    else if (second[1] < 0 || second[1] > 31)
        DecodeHMode(high, low, transparentAllowed, colour, alpha);
    else if (second[2] < 0 || second[2] > 31)
        DecodePlanar(high, low, colour, alpha);
    else
    {
        int base[2][3];
        for (int k = 0; k < 3; ++k)
        {
            base[0][k] = Extend5(first[k]);
            base[1][k] = Extend5(second[k]);
        }
        DecodeSubblocks(high, low, base, transparentAllowed, colour, alpha);
    }
}

// Valid ETC1 blocks never overflow their differential sums, so ETC2 decodes them unchanged.
void DecodeETC1Block(const uint8_t* block, uint8_t out[64])
{
    DecodeETC2(block, out, false);
}

void DecodeETC2RGBBlock(const uint8_t* block, uint8_t out[64])
{
    DecodeETC2(block, out, false);
}

void DecodeETC2RGBA1Block(const uint8_t* block, uint8_t out[64])
{
    DecodeETC2(block, out, true);
}

void DecodeETC2RGBA8Block(const uint8_t* block, uint8_t out[64])
{
    // The colour block follows the 8 alpha bytes but is decoded first, because it sets every alpha
    // to 255 and the EAC values must replace that.
    DecodeETC2(block + 8, out, false);
    DecodeEACAlpha(block, out);
}
