/*
 * Checks how a dynamic font draws requested characters, packs them into its texture, drops them
 * again and reports what it cannot do. Tests ask for text through one helper, then read the
 * outcome from the font's lookups, its list of stored glyphs, the log, and the texels in either
 * the texture's CPU image or the recording device's mirror. Whether a glyph may be dropped depends
 * on the frame it was last used in, so tests that need an old glyph move to the next frame between
 * requests. Divisions by 256 rely on the side a font's texture starts with.
 */
#include <algorithm>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/WideText.h"
#include "TextFixture.h"

namespace
{
// Size 0 stands for the font's own size, and the empty list at the end means that no markup
// changes apply. A true result does not promise a glyph for each character: one that no face has,
// or whose size is far too large, still gives true. Tests therefore check the lookups as well.
bool Request(Font& font, const char* text, int size = 0, int style = 0)
{
    const WideText wide = Utf8ToWide(text);
    return font.RequestGlyphsForText(WideData(wide), int(wide.size()), size, style, {});
}

// Searches the stored list instead of asking the font, which gives access to the raw rectangles
// and the turned flag. A glyph requested at the font's own size is found under size 0; the style
// is not compared. The pointer leads into the font's list, so it must not be used after a request
// that may change that list.
const CharacterInfo* FindStored(const Font& font, unsigned character, int size = 0)
{
    for (const CharacterInfo& glyph : font.GetCharacterRects())
    {
        if (glyph.index == character && glyph.size == size)
            return &glyph;
    }
    return nullptr;
}

// Counts across sizes and styles, and includes entries that HasGlyphInTexture reports as missing.
int CountStored(const Font& font, unsigned character)
{
    const std::vector<CharacterInfo>& rects = font.GetCharacterRects();
    return int(std::count_if(rects.begin(), rects.end(), [&](const CharacterInfo& g) { return g.index == character; }));
}
} // namespace

class DynamicFontTest : public TextTest
{
};

TEST_F(DynamicFontTest, GlyphsExistOnlyAfterTheyAreRequested)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_EQ("DejaVu Sans", font->GetFontNames().front());
    EXPECT_FALSE(font->HasGlyphInTexture('H', 0, 0));
    ASSERT_TRUE(Request(*font, "Hello"));
    // The distinct letters of "Hello"; the second 'l' shares the glyph of the first.
    for (char c : std::string("Helo"))
    {
        SCOPED_TRACE(c);
        ASSERT_TRUE(font->HasGlyphInTexture(unsigned(c), 0, 0));
        Rectf vert, uv;
        bool flipped = false;
        ASSERT_TRUE(font->GetGlyphRects(unsigned(c), 0, 0, vert, uv, flipped));
        EXPECT_GT(font->GetGlyphAdvance(unsigned(c), 0, 0), 0.0f);
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x + uv.width, 1.0f);
        // The uv rectangle hangs down from y because its height is negative. That makes y the
        // upper edge, held against 1, and y + height the lower edge, held against 0.
        EXPECT_LE(uv.y, 1.0f);
        EXPECT_GE(uv.y + uv.height, 0.0f);
        EXPECT_LT(uv.height, 0.0f);
    }
}

// Size 0 and the font's stored size are one key in both directions: 'A' requested at 0 is found at
// 16, and 'B' requested at 16 is found at 0. Size 20 is a different key and stays missing.
TEST_F(DynamicFontTest, TheFontsOwnSizeIsTheDefaultSize)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(Request(*font, "A"));
    EXPECT_TRUE(font->HasGlyphInTexture('A', 16, 0));
    ASSERT_TRUE(Request(*font, "B", 16));
    EXPECT_TRUE(font->HasGlyphInTexture('B', 0, 0));
    EXPECT_FALSE(font->HasGlyphInTexture('B', 20, 0));
}

TEST_F(DynamicFontTest, RequestingTwiceInAFrameAddsEachGlyphOnce)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(Request(*font, "AB"));
    const size_t stored = font->GetCharacterRects().size();
    // Compared along with the list size, since glyphs drawn and uploaded a second time would raise
    // this count even if no entry were added.
    const int uploads = m_Device->subUploads;
    ASSERT_TRUE(Request(*font, "AB"));
    EXPECT_EQ(stored, font->GetCharacterRects().size());
    EXPECT_EQ(uploads, m_Device->subUploads);
}

TEST_F(DynamicFontTest, ACharacterNoFaceHasIsPackedOnce)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    // A control code above 127: no face of this machine has it.
    const char kMissing[] = "\xc2\x80";
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(Request(*font, kMissing));
        NextFrame();
    }
    // The character keeps an entry although the lookup below calls it missing. The three requests
    // lie in different frames, so a count of 1 shows that the entry outlasts its frame and is not
    // added again.
    EXPECT_EQ(1, CountStored(*font, 0x80));
    EXPECT_FALSE(font->HasGlyphInTexture(0x80, 0, 0));
}

TEST_F(DynamicFontTest, ControlCodesAreNeverRequestedButSpaceIs)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(Request(*font, "\t \n"));
    // Tab and line feed leave no entry at all, not even the one that a character without a face
    // gets. Space has no ink, but text layout needs its advance, so it is stored like a letter.
    EXPECT_EQ(0, CountStored(*font, '\t'));
    EXPECT_EQ(0, CountStored(*font, '\n'));
    EXPECT_TRUE(font->HasGlyphInTexture(' ', 0, 0));
    EXPECT_GT(font->GetGlyphAdvance(' ', 0, 0), 0.0f);
}

TEST_F(DynamicFontTest, WideGlyphsAreStoredTurnedWithTheirPadding)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 32);
    font->SetCharacterPadding(2);
    ASSERT_TRUE(font->RebuildDynamicTexture());
    // The em dash is much wider than tall.
    ASSERT_TRUE(Request(*font, "\xe2\x80\x94"));
    const CharacterInfo* dash = FindStored(*font, 0x2014);
    ASSERT_NE(nullptr, dash);
    EXPECT_TRUE(dash->flipped);
    // The vertex rectangle includes the padding of 2 on both sides, which makes 4 in each
    // direction. Its height is negative, so the sign is turned before the padding is taken off.
    const float glyphWidth = dash->vert.width - 4.0f;
    const float glyphHeight = -dash->vert.height - 4.0f;
    ASSERT_GT(glyphWidth, glyphHeight);
    // Turned: the texture holds it glyphHeight wide and glyphWidth tall.
    EXPECT_FLOAT_EQ((glyphHeight + 4.0f) / 256.0f, dash->uv.width);
    // For a dash of 32 by 2 texels the two checks would expect a uv width of 6 / 256 and a uv
    // height of -36 / 256.
    EXPECT_FLOAT_EQ(-(glyphWidth + 4.0f) / 256.0f, dash->uv.height);
}

// The texels of a padded glyph start p texels inside its uv rectangle, on both update paths.
class GlyphPaddingTest : public DynamicFontTest, public testing::WithParamInterface<bool>
{
};

TEST_P(GlyphPaddingTest, TexelsStartInsideTheUvRectangle)
{
    gGraphicsCaps.dynamicFontTexturesKeepImage = GetParam();
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 32);
    font->SetCharacterPadding(2);
    ASSERT_TRUE(font->RebuildDynamicTexture());
    ASSERT_TRUE(Request(*font, "I"));
    const CharacterInfo* glyph = FindStored(*font, 'I');
    ASSERT_NE(nullptr, glyph);
    ASSERT_FALSE(glyph->flipped);
    // The two update paths leave their texels in different places: in the texture's own image when
    // it is kept, else in what the device recorded from the uploads.
    const uint8_t* image = GetParam() ? TextureOf(*font)->GetImageData() : m_Device->mirror.data();
    ASSERT_NE(nullptr, image);
    // Adding a half rounds to the nearest texel; the cast alone would turn 9.9999 into 9.
    const int x0 = int(glyph->uv.x * 256.0f + 0.5f);
    // With a negative uv height the lowest row is y + height. A uv.y of 40 / 256 and a height of
    // -30 / 256 give y0 = 10 and h = 30, hence rows 10 to 39.
    const int y0 = int((glyph->uv.y + glyph->uv.height) * 256.0f + 0.5f);
    const int w = int(glyph->uv.width * 256.0f + 0.5f);
    const int h = int(-glyph->uv.height * 256.0f + 0.5f);
    int inkInPadding = 0, ink = 0;
    for (int y = y0; y < y0 + h; ++y)
    {
        for (int x = x0; x < x0 + w; ++x)
        {
            // The outer two texels along each side. A glyph written at the corner of its rectangle
            // instead of 2 texels inside would put ink here, and the count of such texels would no
            // longer be 0.
            const bool padding = x < x0 + 2 || x >= x0 + w - 2 || y < y0 + 2 || y >= y0 + h - 2;
            const uint8_t texel = image[y * 256 + x];
            if (padding && texel != 0)
                ++inkInPadding;
            if (!padding && texel == 255)
                ++ink;
        }
    }
    EXPECT_EQ(0, inkInPadding);
    EXPECT_GT(ink, 0);
    // The CPU path writes the image and uploads it whole; the other one glyph by glyph.
    EXPECT_EQ(GetParam(), m_Device->subUploads == 0);
}

// A damaged or hand-written font may store any padding and spacing: below 0 they count as 0, so
// that no glyph is written outside its rectangle or the texture; past any texture nothing fits.
TEST_P(GlyphPaddingTest, PaddingAndSpacingOutsideTheirRangeKeepGlyphsInsideTheTexture)
{
    gGraphicsCaps.dynamicFontTexturesKeepImage = GetParam();
    const char* const text = "Hello, World! Quick brown foxes jump over lazy dogs.";
    struct Case
    {
        const char* name;
        int padding, spacing;
        int paddingAsIf, spacingAsIf;
    };
    // Each case pairs the stored values with those they have to act as. Padding -3 acts as 0 while
    // the valid spacing of 1 beside it stays 1, so one value out of range does not reset the
    // other.
    const Case cases[] = {{"padding", -3, 1, 0, 1}, {"spacing", 0, -20, 0, 0}, {"both", -7, -7, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Font* reference = MakeDynamicFont("DejaVuSans.ttf", 32);
        reference->SetCharacterPadding(c.paddingAsIf);
        reference->SetCharacterSpacing(c.spacingAsIf);
        ASSERT_TRUE(reference->RebuildDynamicTexture());
        ASSERT_TRUE(Request(*reference, text));
        Font* font = MakeDynamicFont("DejaVuSans.ttf", 32);
        font->SetCharacterPadding(c.padding);
        font->SetCharacterSpacing(c.spacing);
        ASSERT_TRUE(font->RebuildDynamicTexture());
        ASSERT_TRUE(Request(*font, text));
        EXPECT_EQ(0, m_Device->outsideUploads);
        ASSERT_EQ(reference->GetCharacterRects().size(), font->GetCharacterRects().size());
        // Both fonts were asked for the same text, so their lists run in the same order and can be
        // compared by position. Any difference in packing shows up as a different uv rectangle.
        for (size_t i = 0; i < font->GetCharacterRects().size(); ++i)
        {
            const CharacterInfo& expected = reference->GetCharacterRects()[i];
            const CharacterInfo& glyph = font->GetCharacterRects()[i];
            EXPECT_EQ(expected.uv, glyph.uv) << char(glyph.index);
            EXPECT_EQ(expected.vert, glyph.vert) << char(glyph.index);
        }
    }

    Font* font = MakeDynamicFont("DejaVuSans.ttf", 32);
    // Twice this padding is 2147483648, one more than the largest int, so the case also covers a
    // cell size that would overflow when both sides are added.
    font->SetCharacterPadding(0x40000000);
    ASSERT_TRUE(font->RebuildDynamicTexture());
    // The font may enlarge its texture while it looks for room, so the mirror is widened to 4096 a
    // side before the request.
    m_Device->mirrorWidth = m_Device->mirrorHeight = 4096;
    m_Device->mirror.assign(size_t(4096) * 4096, 0);
    LogCapture log;
    EXPECT_FALSE(Request(*font, "A"));
    EXPECT_EQ(1, log.Count("Failed to generate dynamic font texture, because all the needed characters do not fit "
                           "onto a single texture. Try using less text or a smaller font size."));
    EXPECT_FALSE(font->HasGlyphInTexture('A', 0, 0));
    EXPECT_EQ(0, m_Device->outsideUploads);
}

INSTANTIATE_TEST_SUITE_P(BothUpdatePaths, GlyphPaddingTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Puts a readable name after the test's name in place of the
                             // parameter's index; gtest accepts letters, digits and underscores
                             // here.
                             return info.param ? std::string("CpuImage") : std::string("SubRectangleUploads");
                         });

TEST_F(DynamicFontTest, AFullTextureDropsGlyphsUnusedThisFrameAndRebuildsOnce)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 64);
    ASSERT_TRUE(Request(*font, "Q"));
    // From here on 'Q' was last used in an earlier frame, which allows the font to drop it. The
    // text below leaves that letter out, as requesting it would bring it back.
    NextFrame();
    // 256 × 256 holds about 25 glyphs of 64 pixels.
    const std::string text = "ABCDEFGHIJKLMNOPRSTUVWXYZabcdefghijklmn";
    LogCapture log;
    // The text has 39 different characters where about 25 fit. Dropping 'Q' frees one place, so
    // the texture has to grow as well, and the request succeeds without a message.
    ASSERT_TRUE(Request(*font, text.c_str()));
    EXPECT_FALSE(font->HasGlyphInTexture('Q', 0, 0));
    for (char c : text)
        EXPECT_TRUE(font->HasGlyphInTexture(unsigned(c), 0, 0)) << c;
    // The area is compared because the texture may grow along one side only.
    EXPECT_GT(font->GetTextureWidth() * font->GetTextureHeight(), 256u * 256u);
    EXPECT_EQ(0, Font::GetRebuildNesting());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(DynamicFontTest, NeedingMoreThanTheLargestTextureFailsWithTheOverflowMessage)
{
    // The limit equals the side the texture starts with, which rules out growing. The 52 letters
    // all belong to the current frame, so none of them can be dropped to make room either.
    gGraphicsCaps.maxTextureSize = 256;
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 64);
    LogCapture log;
    EXPECT_FALSE(Request(*font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(1, log.Count("Failed to generate dynamic font texture, because all the needed characters do not fit "
                           "onto a single texture. Try using less text or a smaller font size."));
    EXPECT_EQ(256u, font->GetTextureWidth());
    EXPECT_EQ(256u, font->GetTextureHeight());
}

TEST_F(DynamicFontTest, HugeSizesNeitherHangThePackingNorStopOtherGlyphs)
{
    // A damaged stored size, or a markup size, whose cell would be past the largest power of two.
    {
        SCOPED_TRACE("stored size");
        Font* font = MakeDynamicFont("DejaVuSans.ttf", 0x10000001);
        // A glyph of an impossible size is passed over and the request still succeeds, unlike a
        // texture that overflows; only the lookup tells that nothing was drawn.
        EXPECT_TRUE(Request(*font, "A"));
        EXPECT_FALSE(font->HasGlyphInTexture('A', 0, 0));
    }
    {
        SCOPED_TRACE("markup size");
        Font* font = MakeDynamicFont("DejaVuSans.ttf", 64);
        // As in the test of a full texture, an old 'Q' and 39 new letters force a rebuild, this
        // time with the oversized 'x' among the requested characters.
        ASSERT_TRUE(Request(*font, "Q"));
        NextFrame();
        const std::string plain = "ABCDEFGHIJKLMNOPRSTUVWXYZabcdefghijklmn";
        const WideText wide = Utf8ToWide(("<size=805306368>x</size>" + plain).c_str());
        const std::vector<FormatChange> changes = ParseRichText(WideData(wide), int(wide.size()));
        // One change for the opening tag and one for the closing tag, so the huge size applies to
        // the 'x' and the plain letters return to the font's own size.
        ASSERT_EQ(2u, changes.size());
        ASSERT_TRUE(font->RequestGlyphsForText(WideData(wide), int(wide.size()), 0, 0, changes));
        for (char c : plain)
            EXPECT_TRUE(font->HasGlyphInTexture(unsigned(c), 0, 0)) << c;
    }
}

TEST_F(DynamicFontTest, AFontWithoutATextureSaysSoOnceAndHoldsNoGlyph)
{
    const std::string missing = "The dynamic font 'Label' has no Texture2D to draw its characters on, so its text "
                                "is not shown. Give the font a Texture2D.";
    // An empty reference, and one whose ID belongs to no object; both have to count as having no
    // texture.
    const std::pair<const char*, int> cases[] = {{"none", 0}, {"naming nothing", 987654}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
        font->SetName("Label");
        PPtr<Texture> texture = font->GetTexture();
        // Packed while the texture is still there. The lookup of 'A' further down then shows that
        // losing the texture also takes away glyphs the font already held.
        ASSERT_TRUE(Request(*font, "A"));
        font->SetTexture(PPtr<Texture>(c.second));
        LogCapture log;
        for (int frame = 0; frame < 3; ++frame)
        {
            EXPECT_FALSE(Request(*font, "Hi"));
            NextFrame();
        }
        EXPECT_EQ(1u, log.Entries().size()) << log.AllText();
        EXPECT_EQ(1, log.Count(missing));
        EXPECT_FALSE(font->HasGlyphInTexture('H', 0, 0));
        EXPECT_FALSE(font->HasGlyphInTexture('A', 0, 0));

        // A texture given back serves again; lost once more, it is reported once more.
        font->SetTexture(texture);
        EXPECT_TRUE(Request(*font, "Hi"));
        EXPECT_TRUE(font->HasGlyphInTexture('H', 0, 0));
        font->SetTexture(PPtr<Texture>(c.second));
        EXPECT_FALSE(Request(*font, "Hi"));
        EXPECT_EQ(2, log.Count(missing));
    }
}

TEST_F(DynamicFontTest, FallsBackToASystemFaceForCharactersTheFileLacks)
{
    // DejaVu Sans Mono has no ligature "ﬃ"; DejaVu Sans, found through the fallback list, has it.
    Font* font = MakeDynamicFont("DejaVuSansMono.ttf", 16);
    // The three bytes are the UTF-8 form of U+FB03, the code looked up below.
    ASSERT_TRUE(Request(*font, "\xef\xac\x83"));
    EXPECT_TRUE(font->HasGlyphInTexture(0xFB03, 0, 0));
    EXPECT_GT(font->GetGlyphAdvance(0xFB03, 0, 0), 0.0f);
}

TEST_F(DynamicFontTest, DamagedFontBytesAreReportedAndServeNoFace)
{
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<char> truncated = ReadFileBytes(DejaVuPath("DejaVuSans.ttf"));
    // Keeps an intact beginning and loses the rest, whereas the other case is wrong from its first
    // byte.
    truncated.resize(200);
    const Case cases[] = {{"garbage", std::vector<char>(4096, 'x')}, {"truncated", truncated}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
        font->SetFontData(c.bytes);
        // The font's own family name could be found among the system faces, so a name that matches
        // nothing is set. What serves the request below then comes from the fallback list.
        font->SetFontNames({"No Such Family"});
        font->OnLoaded(kLoadModeCreatedByCode);
        EXPECT_EQ(1, log.Count("Failed to load font from memory"));
        // Only system faces are left; the fallback list still finds DejaVu Sans.
        EXPECT_TRUE(Request(*font, "A"));
        EXPECT_TRUE(font->HasGlyphInTexture('A', 0, 0));
    }
}

TEST_F(DynamicFontTest, EveryRenderingModeFillsGlyphsWithInk)
{
    struct Case
    {
        int mode;
        bool unknown;
        bool twoLevels;
    };
    // Mode 7 stands for a value the font does not know: it is reported, yet still draws glyphs
    // with soft edges. Mode 2 is the one expected to leave only the values 0 and 255 in the
    // texture.
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, false, false}, {7, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        gGraphicsCaps.dynamicFontTexturesKeepImage = true;
        Font* font = MakeDynamicFont("DejaVuSans.ttf", 24);
        font->SetFontRenderingMode(c.mode);
        LogCapture log;
        // Twice over the shared conversion bitmap: what an earlier glyph left in it must not leak.
        ASSERT_TRUE(Request(*font, "W"));
        ASSERT_TRUE(Request(*font, "i"));
        // An unknown mode is reported for each glyph drawn, and the two requests draw one each.
        EXPECT_EQ(c.unknown ? 2 : 0, log.Count("Unknown font rendering mode."));
        const UInt8* image = TextureOf(*font)->GetImageData();
        ASSERT_NE(nullptr, image);
        int full = 0, between = 0;
        // The whole texture is scanned, not just the glyph rectangles, so stray values anywhere
        // would be noticed in the two-level mode.
        for (int i = 0; i < 256 * 256; ++i)
        {
            full += image[i] == 255;
            between += image[i] != 0 && image[i] != 255;
        }
        EXPECT_GT(full, 0);
        if (c.twoLevels)
            EXPECT_EQ(0, between);
        else
            EXPECT_GT(between, 0);
    }
}

TEST_F(DynamicFontTest, AFontOutlivingFreeTypeLetsItsFacesGo)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(Request(*font, "A"));
    // FreeType ends while the font still holds a face that it opened. Deleting the font afterwards
    // must not hand that face to a library that is already gone.
    Font::CleanupClass();
    DestroyAndDeleteObject(font);
    // Started again for the fixture's remaining objects and the next test.
    Font::InitializeClass();
}
