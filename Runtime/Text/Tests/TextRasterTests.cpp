#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Text/TextRaster.h"

namespace
{
struct Ink
{
    int left = -1, right = -1, top = -1, bottom = -1;
    // Rows between the top and the bottom of the ink without any.
    int emptyRows = 0;
};

// The ink of a line drawn white on black in a picture of its own.
Ink Drawn(const std::string& text, int pixelSize)
{
    RgbaImage picture;
    picture.width = 4 * pixelSize;
    picture.height = 2 * pixelSize;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    EXPECT_TRUE(DrawTextLine(picture, text, pixelSize, picture.width / 2.0f, picture.height / 2.0f, {255, 255, 255}));
    Ink ink;
    std::vector<bool> inked(picture.height, false);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.PixelAt(x, y)[0] > 128)
            {
                inked[y] = true;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
    for (int y = std::max(ink.top, 0); y < ink.bottom; ++y)
        ink.emptyRows += inked[y] ? 0 : 1;
    return ink;
}
} // namespace

// The game's alert titles end in a full-width "！", which DejaVu Sans lacks: drawn from the face
// that has it, it is an exclamation mark (a narrow bar over a dot), not the missing glyph's box,
// which is half the size wide with ink on every row.
TEST(TextRasterTest, EachExclamationMarkIsABarOverADotWhicheverFaceHasIt)
{
    constexpr int kSize = 48;
    for (const char* text : {"!", "\xEF\xBC\x81"})
    {
        SCOPED_TRACE(text);
        const Ink ink = Drawn(text, kSize);
        ASSERT_GE(ink.top, 0) << "no ink";
        EXPECT_GT(ink.bottom - ink.top, kSize / 2);
        EXPECT_LT(ink.right - ink.left, kSize / 5);
        EXPECT_GT(ink.emptyRows, 0) << "the bar and the dot are apart";
    }
}
