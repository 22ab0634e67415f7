#include "Testing/PlayerRuns/GlyphMask.h"

#include <ft2build.h>
#include FT_FREETYPE_H

bool DrawGlyphMask(const std::string& text, int pixelSize, GlyphMask& mask)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    const std::string path = std::string(ORVUN_DEJAVU_FOLDER) + "/DejaVuSans.ttf";
    bool drawn = FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
                 FT_Set_Char_Size(face, 0, FT_F26Dot6(pixelSize) * 64, 72, 72) == 0;
    const int baseline = pixelSize * 2;
    mask.width = pixelSize * int(text.size()) + 2 * pixelSize;
    mask.height = pixelSize * 3;
    mask.coverage.assign(size_t(mask.width) * size_t(mask.height), 0);
    int pen = pixelSize;
    for (size_t i = 0; drawn && i < text.size(); ++i)
    {
        // UTF-8: a lead byte and its continuation bytes are one character.
        FT_ULong character = static_cast<unsigned char>(text[i]);
        const int more = character >= 0xF0 ? 3 : character >= 0xE0 ? 2 : character >= 0xC0 ? 1 : 0;
        character &= more == 0 ? 0x7F : 0x3F >> more;
        for (int k = 0; k < more && i + 1 < text.size(); ++k)
            character = (character << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
        drawn = FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0;
        if (!drawn)
            break;
        const FT_GlyphSlot glyph = face->glyph;
        for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
            for (unsigned column = 0; column < glyph->bitmap.width; ++column)
            {
                const int x = pen + glyph->bitmap_left + int(column);
                const int y = baseline - glyph->bitmap_top + int(row);
                if (x >= 0 && y >= 0 && x < mask.width && y < mask.height)
                    mask.coverage[size_t(y) * size_t(mask.width) + size_t(x)] =
                        glyph->bitmap.buffer[row * unsigned(glyph->bitmap.pitch) + column];
            }
        // Whole pixels, rounded as the engine's dynamic fonts round a glyph's advance.
        pen += int((glyph->advance.x + 32) >> 6);
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return drawn;
}
