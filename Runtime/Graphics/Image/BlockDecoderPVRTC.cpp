// PVRTC at 2 and 4 bits a pixel: every 64-bit block holds a modulation word and a colour word
// with colours A and B; both colours are interpolated bilinearly between the four blocks around
// a pixel (wrapping at the texture's edges) and blended by the pixel's modulation weight.
// Images smaller than 2 x 2 blocks are decoded over the 2 x 2 blocks they are stored in, so the
// wrap-around runs between those blocks as it does on the device.

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"

namespace
{
// Red, green, blue (5 bits) and alpha (4 bits).
struct Colour
{
    int c[4];
};

struct Block
{
    uint32_t modulation;
    uint32_t colour;
};

uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int Log2(int value)
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

// Row bits at the even positions, column bits at the odd ones, the larger side's rest above.
uint32_t TwiddledIndex(int column, int row, int blocksX, int blocksY)
{
    const int n = Log2(blocksX < blocksY ? blocksX : blocksY);
    uint32_t index = 0;
    for (int bit = 0; bit < n; ++bit)
    {
        index |= uint32_t((row >> bit) & 1) << (2 * bit);
        index |= uint32_t((column >> bit) & 1) << (2 * bit + 1);
    }
    const int rest = blocksX > blocksY ? column >> n : row >> n;
    return index | (uint32_t(rest) << (2 * n));
}

// Colour B in the high half, colour A in the low half; 5-bit colour channels, 4-bit alpha.
Colour ColourB(uint32_t word)
{
    if (word & 0x80000000u)
        return {int((word >> 26) & 31), int((word >> 21) & 31), int((word >> 16) & 31), 15};
    const int r = (word >> 24) & 15;
    const int g = (word >> 20) & 15;
    const int b = (word >> 16) & 15;
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), int((word >> 28) & 7) * 2};
}

Colour ColourA(uint32_t word)
{
    if (word & 0x8000u)
    {
        const int b = (word >> 1) & 15;
        return {int((word >> 10) & 31), int((word >> 5) & 31), (b << 1) | (b >> 3), 15};
    }
    const int r = (word >> 8) & 15;
    const int g = (word >> 4) & 15;
    const int b = (word >> 1) & 7;
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), int((word >> 12) & 7) * 2};
}

enum : uint8_t
{
    kFourNeighbours,
    kHorizontalOnly,
    kVerticalOnly
};

class PVRTCImage
{
public:
    PVRTCImage(const uint8_t* source, int width, int height, bool twoBits)
        : m_TwoBits(twoBits), m_BlockWidth(twoBits ? 8 : 4), m_BlocksX(std::max(width / m_BlockWidth, 2)),
          m_BlocksY(std::max(height / 4, 2)), m_Width(m_BlocksX * m_BlockWidth), m_Height(m_BlocksY * 4),
          m_Blocks(size_t(m_BlocksX) * m_BlocksY), m_Weights(size_t(m_Width) * m_Height),
          m_PunchThrough(size_t(m_Width) * m_Height), m_Modes(m_Blocks.size(), kFourNeighbours)
    {
        for (int by = 0; by < m_BlocksY; ++by)
            for (int bx = 0; bx < m_BlocksX; ++bx)
            {
                const uint8_t* p = source + 8 * size_t(TwiddledIndex(bx, by, m_BlocksX, m_BlocksY));
                m_Blocks[size_t(by) * m_BlocksX + bx] = {Read32(p), Read32(p + 4)};
            }
        m_ColoursA.reserve(m_Blocks.size());
        m_ColoursB.reserve(m_Blocks.size());
        for (const Block& block : m_Blocks)
        {
            m_ColoursA.push_back(ColourA(block.colour));
            m_ColoursB.push_back(ColourB(block.colour));
        }
        for (int by = 0; by < m_BlocksY; ++by)
            for (int bx = 0; bx < m_BlocksX; ++bx)
                UnpackModulation(bx, by);
        if (m_TwoBits)
            for (int by = 0; by < m_BlocksY; ++by)
                for (int bx = 0; bx < m_BlocksX; ++bx)
                    FillInterpolatedWeights(bx, by);
    }

    // 4 x top + wy x (bottom - top), with top and bottom each blending two blocks by wx, is
    // base + wx x step for the pixels between the same four blocks: both are set once per run.
    void Decode(int width, int height, uint8_t* destination, int pitchPixels) const
    {
        const int shifts[4] = {m_TwoBits ? 2 : 1, m_TwoBits ? 2 : 1, m_TwoBits ? 2 : 1, m_TwoBits ? 1 : 0};
        const int widen[4] = {5, 5, 5, 4};
        const int half = m_BlockWidth / 2;
        const int blockShift = m_TwoBits ? 3 : 2;
        for (int y = 0; y < height; ++y)
        {
            const int by0 = ((y - 2) & (m_Height - 1)) / 4;
            const int by1 = (by0 + 1) & (m_BlocksY - 1);
            const int wy = (y + 2) % 4;
            int runBlock = -1;
            int base[2][4];
            int step[2][4];
            for (int x = 0; x < width; ++x)
            {
                const int bx0 = ((x - half) & (m_Width - 1)) >> blockShift;
                if (bx0 != runBlock)
                {
                    runBlock = bx0;
                    const int bx1 = (bx0 + 1) & (m_BlocksX - 1);
                    const size_t corners[4] = {size_t(by0) * m_BlocksX + bx0, size_t(by0) * m_BlocksX + bx1,
                                               size_t(by1) * m_BlocksX + bx0, size_t(by1) * m_BlocksX + bx1};
                    const std::vector<Colour>* colours[2] = {&m_ColoursA, &m_ColoursB};
                    for (int which = 0; which < 2; ++which)
                    {
                        const std::vector<Colour>& c = *colours[which];
                        for (int k = 0; k < 4; ++k)
                        {
                            const int c0 = c[corners[0]].c[k];
                            const int c1 = c[corners[1]].c[k];
                            const int c2 = c[corners[2]].c[k];
                            const int c3 = c[corners[3]].c[k];
                            base[which][k] = m_BlockWidth * ((4 - wy) * c0 + wy * c2);
                            step[which][k] = (4 - wy) * (c1 - c0) + wy * (c3 - c2);
                        }
                    }
                }
                const int wx = (x + half) & (m_BlockWidth - 1);
                const size_t at = size_t(y) * m_Width + x;
                const int w = m_Weights[at];
                uint8_t* out = destination + (size_t(y) * pitchPixels + x) * 4;
                for (int k = 0; k < 4; ++k)
                {
                    int a = (base[0][k] + wx * step[0][k]) >> shifts[k];
                    int b = (base[1][k] + wx * step[1][k]) >> shifts[k];
                    a += a >> widen[k];
                    b += b >> widen[k];
                    out[k] = uint8_t(((b - a) * w + a * 8) >> 3);
                }
                if (m_PunchThrough[at])
                    out[3] = 0;
            }
        }
    }

private:
    const Block& BlockAt(int bx, int by) const { return m_Blocks[size_t(by) * m_BlocksX + bx]; }

    // Weights in eighths; in 2-bit interpolated blocks the pixels that store no bits get -1 here
    // and their weight from their neighbours afterwards.
    void UnpackModulation(int bx, int by)
    {
        static const int kStandard[4] = {0, 3, 5, 8};
        static const int kPunchThrough[4] = {0, 4, 4, 8};
        const Block& block = BlockAt(bx, by);
        uint32_t bits = block.modulation;
        const bool mode = block.colour & 1;
        const int x0 = bx * m_BlockWidth;
        const int y0 = by * 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < m_BlockWidth; ++x)
            {
                const size_t at = size_t(y0 + y) * m_Width + x0 + x;
                if (!m_TwoBits)
                {
                    const int value = (bits >> (2 * (4 * y + x))) & 3;
                    m_Weights[at] = int8_t(mode ? kPunchThrough[value] : kStandard[value]);
                    m_PunchThrough[at] = mode && value == 2;
                }
                else if (!mode)
                    m_Weights[at] = int8_t(((bits >> (8 * y + x)) & 1) ? 8 : 0);
                else
                    m_Weights[at] = -1;
            }
        if (!m_TwoBits || !mode)
            return;
        // Bit 0 chooses between the four-neighbour mode and the one-axis modes, which the centre
        // pixel's low bit then tells apart; both flag bits are lost to their pixels' values.
        if (bits & 1)
        {
            m_Modes[size_t(by) * m_BlocksX + bx] = (bits & (1u << 20)) ? kVerticalOnly : kHorizontalOnly;
            bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
        }
        bits = (bits & 2) ? (bits | 1) : (bits & ~1u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                if (((x ^ y) & 1) == 0)
                {
                    m_Weights[size_t(y0 + y) * m_Width + x0 + x] = int8_t(kStandard[bits & 3]);
                    bits >>= 2;
                }
    }

    int WeightAt(int x, int y) const
    {
        return m_Weights[size_t(y & (m_Height - 1)) * m_Width + (x & (m_Width - 1))];
    }

    void FillInterpolatedWeights(int bx, int by)
    {
        const Block& block = BlockAt(bx, by);
        if (!(block.colour & 1))
            return;
        const int mode = m_Modes[size_t(by) * m_BlocksX + bx];
        const int x0 = bx * 8;
        const int y0 = by * 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
            {
                if (((x ^ y) & 1) == 0)
                    continue;
                const int px = x0 + x;
                const int py = y0 + y;
                int weight;
                if (mode == kHorizontalOnly)
                    weight = (WeightAt(px - 1, py) + WeightAt(px + 1, py) + 1) / 2;
                else if (mode == kVerticalOnly)
                    weight = (WeightAt(px, py - 1) + WeightAt(px, py + 1) + 1) / 2;
                else
                    weight = (WeightAt(px - 1, py) + WeightAt(px + 1, py) + WeightAt(px, py - 1) +
                              WeightAt(px, py + 1) + 2) / 4;
                m_Weights[size_t(py) * m_Width + px] = int8_t(weight);
            }
    }

    bool m_TwoBits;
    int m_BlockWidth;
    int m_BlocksX;
    int m_BlocksY;
    int m_Width;
    int m_Height;
    std::vector<Block> m_Blocks;
    std::vector<Colour> m_ColoursA; // unpacked once per block, read by four pixels' blends each
    std::vector<Colour> m_ColoursB;
    std::vector<int8_t> m_Weights;
    std::vector<uint8_t> m_PunchThrough;
    std::vector<uint8_t> m_Modes; // how the 2-bit interpolated blocks fill their unstored pixels
};
}  // namespace

size_t PVRTCImageBytes(int width, int height, bool twoBitsPerPixel)
{
    const int blocksX = std::max(width / (twoBitsPerPixel ? 8 : 4), 2);
    const int blocksY = std::max(height / 4, 2);
    return size_t(blocksX) * size_t(blocksY) * 8;
}

void DecodePVRTCImage(const uint8_t* source, int width, int height, bool twoBitsPerPixel, uint8_t* destination,
                      int pitchPixels)
{
    PVRTCImage(source, width, height, twoBitsPerPixel).Decode(width, height, destination, pitchPixels);
}
