#include "Runtime/Text/TextRaster.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Text/Internal/FreeTypeLibrary.h"
#include "Runtime/Text/SystemFontMap.h"
#include "Runtime/Text/WideText.h"

namespace
{
const char kFamily[] = "DejaVu Sans";
// Larger glyphs are not drawn: no alert text comes near it.
constexpr int kLargestGlyph = 4096;

// Opened on first use and kept for the process: the face of the default family, or none.
FT_Face Face()
{
    static FT_Face face = nullptr;
    static bool tried = false;
    if (tried)
        return face;
    tried = true;
    StartFreeType();
    std::string path;
    int index = 0;
    if (!GetFreeTypeLibrary() || !SystemFontMap::Find(FontRef(kFamily, 0), path, index) ||
        FT_New_Face(GetFreeTypeLibrary(), path.c_str(), index, &face) != 0)
    {
        face = nullptr;
        ErrorString(std::string("The window cannot draw text: the system font \"") + kFamily + "\" cannot be opened.");
    }
    return face;
}

// The face of the system's fonts that fontconfig picks for a character the default family lacks
// (the game's texts use full-width punctuation), or none; each file is opened once and kept.
FT_Face FallbackFace(char16_t character)
{
    static std::map<char16_t, FT_Face> chosen;
    static std::map<std::pair<std::string, int>, FT_Face> opened;
    const auto known = chosen.find(character);
    if (known != chosen.end())
        return known->second;
    FT_Face face = nullptr;
    FcPattern* pattern = FcInit() ? FcNameParse(reinterpret_cast<const FcChar8*>(kFamily)) : nullptr;
    FcCharSet* characters = FcCharSetCreate();
    if (pattern && characters && FcCharSetAddChar(characters, character) && FcPatternAddCharSet(pattern, FC_CHARSET, characters))
    {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            const std::pair<std::string, int> key(reinterpret_cast<const char*>(file), index);
            auto found = opened.find(key);
            if (found == opened.end())
            {
                FT_Face opening = nullptr;
                if (FT_New_Face(GetFreeTypeLibrary(), key.first.c_str(), index, &opening) != 0)
                    opening = nullptr;
                found = opened.emplace(key, opening).first;
            }
            // The best match may still lack it.
            if (found->second && FT_Get_Char_Index(found->second, character) != 0)
                face = found->second;
        }
        if (match)
            FcPatternDestroy(match);
    }
    if (characters)
        FcCharSetDestroy(characters);
    if (pattern)
        FcPatternDestroy(pattern);
    chosen.emplace(character, face);
    return face;
}

// Walks the line's glyphs at the pixel size, each with its pen position from the line's start: a
// character the default face lacks comes from a fallback face that has it, when the system has one.
template <typename Visit> bool EachGlyph(const std::string& text, int pixelSize, Visit visit)
{
    FT_Face primary = Face();
    if (!primary || FT_Set_Pixel_Sizes(primary, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return false;
    long pen = 0;
    GlyphCoverage glyph;
    for (char16_t unit : Utf8ToWide(text))
    {
        FT_Face face = primary;
        if (FT_Get_Char_Index(primary, unit) == 0)
        {
            FT_Face fallback = FallbackFace(unit);
            if (fallback && FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(pixelSize)) == 0)
                face = fallback;
        }
        // As the dynamic fonts draw labels: unhinted; a character no face has shows its box.
        if (!RasteriseGlyph(face, FT_Get_Char_Index(face, unit), FT_LOAD_NO_HINTING, kLargestGlyph, glyph))
            continue;
        visit(glyph, pen);
        pen += glyph.advance;
    }
    return true;
}
} // namespace

int MeasureTextLine(const std::string& text, int pixelSize)
{
    int width = 0;
    EachGlyph(text, pixelSize, [&](const GlyphCoverage& glyph, long pen) {
        width = std::max(width, static_cast<int>(pen + glyph.advance));
    });
    return width;
}

std::vector<std::string> WrapText(const std::string& text, int pixelSize, int width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        size_t word = start;
        while (word < end)
        {
            const size_t space = std::min(text.find(' ', word), end);
            const std::string next = text.substr(word, space - word);
            const std::string longer = line.empty() ? next : line + " " + next;
            if (!line.empty() && MeasureTextLine(longer, pixelSize) > width)
            {
                lines.push_back(line);
                line = next;
            }
            else
                line = longer;
            word = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool DrawTextLine(RgbaImage& picture, const std::string& text, int pixelSize, float centreX, float centreY,
                  const std::array<uint8_t, 3>& colour)
{
    FT_Face face = Face();
    if (!face)
        return false;
    const int left = static_cast<int>(std::lround(centreX - MeasureTextLine(text, pixelSize) / 2.0f));
    // The baseline sits so that the face's ascent and descent are even about the centre.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const long ascent = face->size->metrics.ascender >> 6, descent = face->size->metrics.descender >> 6;
    const int baseline = static_cast<int>(std::lround(centreY + (ascent + descent) / 2.0f));
    return EachGlyph(text, pixelSize, [&](const GlyphCoverage& glyph, long pen) {
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
            {
                const int x = left + static_cast<int>(pen) + glyph.left + column;
                const int y = baseline - glyph.top + row;
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                    continue;
                const unsigned coverage = glyph.pixels[static_cast<size_t>(row) * glyph.width + column];
                uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<uint8_t>((colour[c] * coverage + pixel[c] * (255 - coverage)) / 255);
            }
    });
}
