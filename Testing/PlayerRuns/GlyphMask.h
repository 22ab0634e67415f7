// Text drawn the way the players' labels draw it, to compare screenshots with: FreeType's coverage
// of DejaVu Sans, and the box a picture's inked pixels span.

#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The text's coverage (0 to 255) as FreeType draws it from DejaVu Sans (the sample's built-in
// font) at the pixel size, glyph by glyph along one baseline; width × height, rows from the top.
struct GlyphMask
{
    int width = 0;
    int height = 0;
    std::vector<int> coverage;

    int At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : coverage[size_t(y) * size_t(width) + size_t(x)];
    }
};

bool DrawGlyphMask(const std::string& text, int pixelSize, GlyphMask& mask);

struct Box
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void Add(int x, int y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
    }
    bool Empty() const { return x1 < 0; }
};

// The box of the mask's pixels at least half covered: the glyphs' ink.
inline Box HalfCoveredBox(const GlyphMask& mask)
{
    Box covered;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) >= 128)
                covered.Add(x, y);
    return covered;
}
