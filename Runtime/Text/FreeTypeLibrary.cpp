#include "Runtime/Text/Internal/FreeTypeLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"

namespace
{
FT_Library s_Library = nullptr;
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapMade = false;
} // namespace

void StartFreeType()
{
    if (s_Library)
        return;
    if (FT_Init_FreeType(&s_Library) != 0)
    {
        s_Library = nullptr;
        ErrorString("Could not initialize FreeType");
    }
}

void StopFreeType()
{
    if (s_ConversionBitmapMade && s_Library)
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
    s_ConversionBitmapMade = false;
    if (s_Library)
        FT_Done_FreeType(s_Library);
    s_Library = nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return s_Library;
}

namespace
{
// Made on first use.
FT_Bitmap& GetSharedConversionBitmap()
{
    if (!s_ConversionBitmapMade)
    {
        FT_Bitmap_New(&s_ConversionBitmap);
        s_ConversionBitmapMade = true;
    }
    return s_ConversionBitmap;
}
} // namespace

bool RasteriseGlyph(FT_Face face, FT_UInt glyphIndex, FT_Int32 loadFlags, int largest, GlyphCoverage& out)
{
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Pos kLargest = FT_Pos(largest) * 64;
    if (std::labs(slot->metrics.width) > kLargest || std::labs(slot->metrics.height) > kLargest)
        return false;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return false;

    const FT_Bitmap* source = &slot->bitmap;
    if (source->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap& converted = GetSharedConversionBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), source, &converted, 4) != 0)
            return false;
        // Fewer grey levels than 256 are stretched to the full range; one level or none has no
        // range to stretch, and a byte above the top level stays at full ink. Only each row's
        // pixels: the conversion leaves the padding after them unwritten.
        const unsigned levels = converted.num_grays;
        if (levels != 256 && levels > 1)
        {
            const size_t stride = size_t(std::abs(converted.pitch));
            const float scale = (1.0f / float(levels - 1)) * 255.0f;
            for (size_t row = 0; row < converted.rows; ++row)
            {
                uint8_t* pixels = converted.buffer + row * stride;
                for (size_t i = 0; i < converted.width; ++i)
                    pixels[i] = uint8_t(std::min(255.0f, scale * float(pixels[i])));
            }
        }
        source = &converted;
    }

    out.width = int(source->width);
    out.height = int(source->rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = int((slot->advance.x + 32) >> 6);
    out.pixels.clear();
    if (out.width * out.height == 0 || !source->buffer)
        return true;
    // Rows top first whatever the bitmap's flow: a negative pitch stores the bottom row first.
    const int stride = std::abs(source->pitch);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int row = 0; row < out.height; ++row)
    {
        const int storedRow = source->pitch >= 0 ? row : out.height - 1 - row;
        std::memcpy(&out.pixels[size_t(row) * size_t(out.width)], source->buffer + size_t(storedRow) * stride,
                    size_t(out.width));
    }
    return true;
}
