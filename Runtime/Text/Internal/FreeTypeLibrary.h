#pragma once
// The process's one FreeType library, the bitmap that glyphs not delivered as 8-bit grey are
// converted into, and the one way glyphs are rasterised. Started by the Font class's
// initialisation, released by its shut-down.

#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

void StartFreeType();
void StopFreeType();
// Null when FreeType did not start.
FT_Library GetFreeTypeLibrary();

// One glyph's coverage, 8 bits a pixel, rows top first.
struct GlyphCoverage
{
    int width = 0;
    int height = 0;
    int left = 0;    // from the pen to the first column
    int top = 0;     // from the baseline up to the first row
    int advance = 0; // whole pixels, rounded
    std::vector<uint8_t> pixels;
};
// Loads the glyph of the face's current size and transform with the flags, renders it in their
// mode and converts it to 8-bit coverage. False when FreeType fails, or when the glyph is wider or
// taller than largest pixels (nothing is rasterised then).
bool RasteriseGlyph(FT_Face face, FT_UInt glyphIndex, FT_Int32 loadFlags, int largest, GlyphCoverage& out);
