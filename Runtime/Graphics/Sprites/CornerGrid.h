#pragma once
// A bit per pixel corner (or pixel) of a block; reads outside the grid are clear, writes ignored.

#include <cstdint>
#include <vector>

class CornerGrid
{
public:
    CornerGrid() : m_Width(0), m_Height(0) {}
    // Every bit clear.
    CornerGrid(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    bool Get(int x, int y) const
    {
        if (!Contains(x, y))
            return false;
        const int index = x + y * m_Width;
        return (m_Bits[index >> 5] >> (index & 31)) & 1;
    }
    void Set(int x, int y)
    {
        if (Contains(x, y))
            m_Bits[(x + y * m_Width) >> 5] |= 1u << ((x + y * m_Width) & 31);
    }
    void Clear(int x, int y)
    {
        if (Contains(x, y))
            m_Bits[(x + y * m_Width) >> 5] &= ~(1u << ((x + y * m_Width) & 31));
    }
    void Toggle(int x, int y)
    {
        if (Contains(x, y))
            m_Bits[(x + y * m_Width) >> 5] ^= 1u << ((x + y * m_Width) & 31);
    }
    // Index x + y * width of the first set bit at or after the index; -1 when there is none.
    int FindNextSet(int from) const;
    int CountSet() const;

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    int m_Width;
    int m_Height;
    std::vector<uint32_t> m_Bits; // bit 0 of word 0 first
};

// The corners of every pixel whose alpha byte (byte 3 of RGBA) is greater than the tolerance, after
// growing the solid pixels by the city-block distance `extrusion`. The result is (W + 1) x (H + 1).
CornerGrid BuildCornerGrid(const uint8_t* pixels, int width, int height, uint32_t alphaTolerance, uint32_t extrusion);
