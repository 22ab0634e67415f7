#pragma once
// A picture of 8-bit RGBA pixels, top row first (as PNG files and windows store them; GL reads
// bottom row first).

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* PixelAt(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};
