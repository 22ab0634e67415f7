/*
 * Keeps one flag per cell in 32-bit words and derives from an image the grid of corners its solid
 * pixels touch. BuildCornerGrid marks pixels by alpha, DilateGrid may grow them through a distance
 * table, and each remaining solid pixel then sets its four corners in a grid one larger each way.
 */
#include "Runtime/Graphics/Sprites/CornerGrid.h"

#include <algorithm>

// Rounds up to whole words: 33 x 33 is 1089 bits, so 35 words.
CornerGrid::CornerGrid(int width, int height)
    : m_Width(width), m_Height(height), m_Bits((static_cast<size_t>(width) * height + 31) / 32, 0)
{
}

int CornerGrid::FindNextSet(int from) const
{
    const int count = m_Width * m_Height;
    if (from < 0)
        from = 0;
    // Also catches an empty grid, which has no word to read.
    if (from >= count)
        return -1;
    size_t word = static_cast<size_t>(from) >> 5;
    // Drops the bits below the start: 37 selects word 1 and masks its bits 0 to 4, so a hit at bit
    // 9 returns 41.
    uint32_t bits = m_Bits[word] & (~0u << (from & 31));
    while (bits == 0)
    {
        if (++word >= m_Bits.size())
            return -1;
        bits = m_Bits[word];
    }
    const int index = static_cast<int>(word * 32 + __builtin_ctz(bits));
    return index < count ? index : -1;
}

int CornerGrid::CountSet() const
{
    int count = 0;
    for (uint32_t word : m_Bits)
        count += __builtin_popcount(word);
    return count;
}

namespace
{
// Two-pass city-block distance of every pixel to the nearest set one, capped at W + H.
std::vector<uint32_t> CityBlockDistance(const CornerGrid& pixels)
{
    const int width = pixels.GetWidth();
    const int height = pixels.GetHeight();
    // Two pixels are at most W + H - 2 apart, so the cap stays above every real distance.
    const uint32_t far = static_cast<uint32_t>(width + height);
    std::vector<uint32_t> distance(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t d = 0;
            if (!pixels.Get(x, y))
            {
                d = far;
                if (y > 0)
                    d = std::min(d, distance[x + (y - 1) * width] + 1);
                if (x > 0)
                    d = std::min(d, distance[x - 1 + y * width] + 1);
            }
            distance[x + y * width] = d;
        }
    // Brings in distances from below and from the right. With one solid pixel at x = 2 of a 4 x 1
    // grid, the first pass leaves 5 5 0 1 and this one 2 1 0 1.
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
        {
            uint32_t& d = distance[x + y * width];
            if (y + 1 < height)
                d = std::min(d, distance[x + (y + 1) * width] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[x + 1 + y * width] + 1);
        }
    return distance;
}

void DilateGrid(CornerGrid& pixels, uint32_t extrusion)
{
    // Without a solid pixel every distance is the cap, which a large extrusion would reach and turn
    // an empty block solid.
    if (pixels.CountSet() == 0)
        return;
    // The table is complete before any bit is set, so added pixels do not grow in turn.
    const std::vector<uint32_t> distance = CityBlockDistance(pixels);
    const int width = pixels.GetWidth();
    for (int y = 0; y < pixels.GetHeight(); ++y)
        for (int x = 0; x < width; ++x)
            if (distance[x + y * width] <= extrusion)
                pixels.Set(x, y);
}
} // namespace

CornerGrid BuildCornerGrid(const uint8_t* pixels, int width, int height, uint32_t alphaTolerance, uint32_t extrusion)
{
    CornerGrid solid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] > alphaTolerance)
                solid.Set(x, y);
    if (extrusion != 0)
        DilateGrid(solid, extrusion);

    // Neighbours share corners, so a clear gap one pixel wide vanishes here, while a gap of two
    // keeps one clear corner column.
    CornerGrid corners(width + 1, height + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (solid.Get(x, y))
            {
                corners.Set(x, y);
                corners.Set(x + 1, y + 1);
                corners.Set(x, y + 1);
                corners.Set(x + 1, y);
            }
    return corners;
}
