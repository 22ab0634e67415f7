// Text drawn the way the players' labels draw it, to compare screenshots with: FreeType's coverage
// of DejaVu Sans, the box a picture's inked pixels span, and the checks that a screenshot shows a
// text.

#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Kits/Host/RgbaImage.h"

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

// A pixel of a text drawn in that tint: bright in each channel as far as the tint lets it be.
bool Inked(const RgbaImage& shot, const std::array<float, 3>& tint, int x, int y);

// The inked pixels within the label's reach of a point: half the text's characters' width on
// either side, and a glyph more.
Box InkNear(const RgbaImage& shot, const std::array<int, 2>& near, int pixelSize, const std::string& text,
            const std::array<float, 3>& tint);

// The ink of a text drawn in the box of a screenshot has the size and the shape of FreeType's
// glyphs of the text at that pixel size, each glyph on its own too.
void ExpectInkIsText(const RgbaImage& shot, const Box& drawn, int pixelSize, const std::string& text,
                     const std::array<float, 3>& tint, const std::string& what);

// A screenshot shows the text as a label of that pixel size and tint draws it, somewhere within
// the label's reach of the pixel given and nothing else of that colour there.
void ExpectTextShown(const RgbaImage& shot, const std::array<int, 2>& near, int pixelSize, const std::string& text,
                     const std::array<float, 3>& tint, const std::string& what);
