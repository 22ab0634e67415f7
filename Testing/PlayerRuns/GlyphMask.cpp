#include "Testing/PlayerRuns/GlyphMask.h"

#include <gtest/gtest.h>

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

bool Inked(const RgbaImage& shot, const std::array<float, 3>& tint, int x, int y)
{
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
        return false;
    const uint8_t* pixel = shot.PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
        if (pixel[c] <= 160 * tint[c])
            return false;
    return true;
}

namespace
{
// How far the ink in a column range of the box matches the glyph mask's: solid glyph pixels with no
// ink within a pixel, and inked pixels where no glyph pixel comes within two, the screenshot read
// shifted by that many columns.
struct InkMatch
{
    int solid = 0, solidMissed = 0, clear = 0, clearHit = 0;
};

InkMatch MatchInk(const RgbaImage& shot, const Box& drawn, const GlyphMask& mask, const Box& covered, int xa, int xb,
                  int shift, const std::array<float, 3>& tint)
{
    InkMatch match;
    for (int y = covered.y0; y < covered.y1; ++y)
        for (int x = xa; x < xb; ++x)
        {
            const int fx = drawn.x0 + (x - covered.x0) + shift, fy = drawn.y0 + (y - covered.y0);
            int nearest = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    nearest = std::max(nearest, mask.At(x + dx, y + dy));
            bool inkNear = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inkNear = inkNear || Inked(shot, tint, fx + dx, fy + dy);
            if (mask.At(x, y) >= 230)
            {
                ++match.solid;
                match.solidMissed += inkNear ? 0 : 1;
            }
            else if (nearest == 0)
            {
                ++match.clear;
                match.clearHit += Inked(shot, tint, fx, fy) ? 1 : 0;
            }
        }
    return match;
}

// The mask's glyphs as column ranges of the covered box: runs of columns holding ink, each reaching
// to the middle of the clear columns on either side.
std::vector<std::array<int, 2>> GlyphColumns(const GlyphMask& mask, const Box& covered)
{
    std::vector<std::array<int, 2>> runs;
    bool inRun = false;
    for (int x = covered.x0; x < covered.x1; ++x)
    {
        bool ink = false;
        for (int y = covered.y0; y < covered.y1 && !ink; ++y)
            ink = mask.At(x, y) >= 128;
        if (ink && !inRun)
            runs.push_back({x, x + 1});
        if (ink)
            runs.back()[1] = x + 1;
        inRun = ink;
    }
    std::vector<std::array<int, 2>> glyphs;
    for (size_t i = 0; i < runs.size(); ++i)
        glyphs.push_back({i == 0 ? covered.x0 : glyphs.back()[1],
                          i + 1 == runs.size() ? covered.x1 : (runs[i][1] + runs[i + 1][0] + 1) / 2});
    return glyphs;
}
}  // namespace

void ExpectInkIsText(const RgbaImage& shot, const Box& drawn, int pixelSize, const std::string& text,
                     const std::array<float, 3>& tint, const std::string& what)
{
    GlyphMask mask;
    ASSERT_TRUE(DrawGlyphMask(text, pixelSize, mask));
    const Box covered = HalfCoveredBox(mask);
    ASSERT_FALSE(covered.Empty());
    EXPECT_NEAR(covered.x1 - covered.x0, drawn.x1 - drawn.x0, 3) << what << ": the width of \"" << text << "\"";
    EXPECT_NEAR(covered.y1 - covered.y0, drawn.y1 - drawn.y0, 3) << what << ": the height of \"" << text << "\"";
    // Where the glyphs are solid the screenshot is inked within a pixel; where none comes near, not.
    const InkMatch whole = MatchInk(shot, drawn, mask, covered, covered.x0, covered.x1, 0, tint);
    // A lone thin glyph (a slash) has few solid pixels.
    ASSERT_GT(whole.solid, text.size() == 1 ? 8 : 20) << what;
    // The face's glyphs are placed at whole pixels, so a longer text drifts a pixel here and there
    // from FreeType's own placement.
    EXPECT_LE(whole.solidMissed, whole.solid / (text.size() > 6 ? 10 : 20))
        << what << ": solid glyph pixels the screenshot does not show";
    EXPECT_LE(whole.clearHit, whole.clear / 20) << what << ": inked pixels where the glyphs of \"" << text << "\" have none";
    // The whole text's tolerance would pass one wrong glyph among many (a digit in a caption), so
    // each glyph is read on its own too, where its drift puts it best, and held to a lone glyph's.
    for (const std::array<int, 2>& glyph : GlyphColumns(mask, covered))
    {
        InkMatch best;
        int bestWrong = 1 << 30;
        for (int shift = -2; shift <= 2; ++shift)
        {
            const InkMatch match = MatchInk(shot, drawn, mask, covered, glyph[0], glyph[1], shift, tint);
            if (match.solidMissed + match.clearHit < bestWrong)
            {
                bestWrong = match.solidMissed + match.clearHit;
                best = match;
            }
        }
        const std::string where = " the glyph at columns " + std::to_string(glyph[0] - covered.x0) + " to " +
                                  std::to_string(glyph[1] - covered.x0) + " of \"" + text + "\"";
        EXPECT_LE(best.solidMissed, best.solid / 20) << what << ": solid pixels of" << where << " not shown";
        EXPECT_LE(best.clearHit, best.clear / 20) << what << ": inked pixels beside" << where;
    }
}

Box InkNear(const RgbaImage& shot, const std::array<int, 2>& near, int pixelSize, const std::string& text,
            const std::array<float, 3>& tint)
{
    const int reach = static_cast<int>((text.size() / 2.0 + 1) * pixelSize);
    Box drawn;
    for (int y = near[1] - pixelSize; y < near[1] + pixelSize; ++y)
        for (int x = near[0] - reach; x < near[0] + reach; ++x)
            if (Inked(shot, tint, x, y))
                drawn.Add(x, y);
    return drawn;
}


void ExpectTextShown(const RgbaImage& shot, const std::array<int, 2>& near, int pixelSize, const std::string& text,
                     const std::array<float, 3>& tint, const std::string& what)
{
    const Box drawn = InkNear(shot, near, pixelSize, text, tint);
    ASSERT_FALSE(drawn.Empty()) << "no text at " << what;
    ExpectInkIsText(shot, drawn, pixelSize, text, tint, what);
}
