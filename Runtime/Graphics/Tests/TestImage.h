/*
 * Owns the bytes of a small image and exposes them as a blitter surface, as raw bytes or as packed
 * pixel numbers, so tests can set up and compare blits in any of these forms.
 */
#pragma once
// A pixel buffer with its blitter surface, for the image tests.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Image/PixelBlitter.h"

class TestImage
{
public:
    // Padding is in bytes per row: 3 pixels of 4 bytes with padding 2 give a pitch of 14. m_Bytes
    // is sized from m_Pitch, so it must stay declared after it.
    TestImage(int width, int height, const PixelFormat& format, uint8_t fill = 0, int padding = 0)
        : m_Width(width), m_Height(height), m_Pitch(width * format.BytesPerPixel() + padding), m_Format(format),
          m_Bytes(static_cast<size_t>(m_Pitch) * height, fill)
    {
    }

    // The surface receives the address of m_Bytes; resizing the vector through Bytes() invalidates
    // that address.
    BlitSurface Surface() { return BlitSurface(m_Width, m_Height, m_Pitch, m_Format, m_Bytes.data()); }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Pitch() const { return m_Pitch; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

    // Pixels as little-endian numbers of the format's byte count (at most four).
    uint32_t Pixel(int x, int y) const
    {
        const int bytes = m_Format.BytesPerPixel();
        uint32_t value = 0;
        // The lowest byte comes first: bytes 0x11, 0x22 read as 0x2211.
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint32_t>(m_Bytes[y * m_Pitch + x * bytes + i]) << (8 * i);
        return value;
    }
    void SetPixel(int x, int y, uint32_t value)
    {
        const int bytes = m_Format.BytesPerPixel();
        for (int i = 0; i < bytes; ++i)
            m_Bytes[y * m_Pitch + x * bytes + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    std::vector<uint32_t> Row(int y) const
    {
        std::vector<uint32_t> row;
        for (int x = 0; x < m_Width; ++x)
            row.push_back(Pixel(x, y));
        return row;
    }

private:
    int m_Width;
    int m_Height;
    int m_Pitch;
    PixelFormat m_Format;
    std::vector<uint8_t> m_Bytes;
};
