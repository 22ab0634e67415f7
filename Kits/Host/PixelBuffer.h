#pragma once
// A picture as the platform's video frames and camera frames hand it over: 32-bit BGRA pixels,
// rows of bytesPerRow, top row first.

#include <cstdint>
#include <vector>

struct PixelBuffer
{
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<uint8_t> bgra;
};
