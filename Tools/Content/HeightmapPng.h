#pragma once
// The grey PNG a terrain's heights come from, read with libpng keeping 16-bit samples: each
// sample becomes a height 0..1 of the terrain's range (16-bit samples over 65535, 8-bit and
// narrower ones scaled to the same range). Rows are the terrain's z, columns its x.

#include <string>
#include <vector>

struct HeightmapImage
{
    int width = 0;
    int height = 0;
    std::vector<float> heights;  // row by row, heights[y * width + x]
};

// False, with the reason, for bytes that are not a grey PNG of at most 4097 samples a side.
bool ReadHeightmapPng(const std::string& bytes, HeightmapImage& image, std::string& reason);
