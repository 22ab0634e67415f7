// What a style measures a content as, with a bitmap font whose figures are known: every letter
// advances 10 pixels, the space 5, a line is 16 high. The style's padding is 2 left, 3 right,
// 4 top and 5 bottom. And the pieces a selection is drawn as.

#include <vector>

#include "GUIScriptFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutGenerator.h"

namespace
{
// Left plus right padding, 2 + 3, and on the next line top plus bottom, 4 + 5. Both restate what
// SetUp writes into m_Style.m_Padding, so the two places have to change together.
constexpr float kPaddingWidth = 5.0f;
constexpr float kPaddingHeight = 9.0f;
constexpr float kLine = 16.0f;

// Gives the tests a font built by hand, so the expected sizes can be worked out on paper and don't
// depend on a font file or a rasteriser.
class GUIMeasureTest : public GUIScriptTest
{
protected:
    void SetUp() override
    {
        GUIScriptTest::SetUp();
        m_Font = static_cast<Font*>(CreateObjectFromClassId(ClassID::Font, 0, kMemFont, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Font);
        m_Font->ResetDefaults();
        std::vector<CharacterInfo> glyphs;
        // The range runs from the space to 'z', but what lies between the space and 'a' is
        // skipped. Digits, capitals and signs such as '#' therefore have no glyph, and the fit
        // test below needs that for its -1 case.
        for (unsigned c = ' '; c <= 'z'; ++c)
        {
            if (c != ' ' && (c < 'a'))
                continue;
            CharacterInfo glyph;
            glyph.index = c;
            glyph.width = c == ' ' ? 5.0f : 10.0f;
            glyph.vert = Rectf(0.0f, 0.0f, glyph.width, -10.0f);
            glyph.uv = Rectf(0.0f, 1.0f, 0.1f, -0.1f);
            glyphs.push_back(glyph);
        }
        m_Font->SetCharacterRects(glyphs);
        m_Font->SetLineSpacing(kLine);
        m_Font->SetFontSize(16);
        m_Font->SetAscent(12.0f);
        m_Font->OnLoaded(0);
        // The style refers to the font by instance ID, so the fixture keeps the pointer itself to
        // destroy the font in TearDown.
        m_Style.m_Font.SetInstanceID(m_Font->GetInstanceID());
        m_Style.m_Padding.left = 2;
        m_Style.m_Padding.right = 3;
        m_Style.m_Padding.top = 4;
        m_Style.m_Padding.bottom = 5;
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the layout generators are released while the font
        // still exists, then the font goes, and the base fixture is torn down last.
        TextLayoutGenerator::ReleaseAll();
        DestroyObjectLocked(m_Font);
        GUIScriptTest::TearDown();
    }

    static GUIContent Text(const char16_t* text)
    {
        GUIContent content;
        content.text = text;
        return content;
    }

    Font* m_Font = nullptr;
    GUIStyle m_Style;
};

TEST_F(GUIMeasureTest, SizesAreTheTextPlusThePaddingAndFixedSidesReplaceTheirSide)
{
    EXPECT_EQ(Vector2f(kPaddingWidth, kLine + kPaddingHeight), m_Style.CalcSize(GUIContent()))
        << "an empty content is one line high";
    // Three letters of 10 give 30, plus 5 of padding is 35 wide; one line of 16 plus 9 is 25 high.
    EXPECT_EQ(Vector2f(30.0f + kPaddingWidth, kLine + kPaddingHeight), m_Style.CalcSize(Text(u"abc")));
    // A fixed side is the final size: the width becomes 100, not 105, and the height is still
    // measured until it is fixed as well.
    m_Style.m_FixedWidth = 100.0f;
    EXPECT_EQ(Vector2f(100.0f, kLine + kPaddingHeight), m_Style.CalcSize(Text(u"abc")));
    m_Style.m_FixedHeight = 7.0f;
    EXPECT_EQ(Vector2f(100.0f, 7.0f), m_Style.CalcSize(Text(u"abc")));
    EXPECT_EQ(7.0f, m_Style.CalcHeight(Text(u"abc"), 10.0f));
}

TEST_F(GUIMeasureTest, TheHeightAtAWidthCountsTheWrappedLines)
{
    m_Style.m_WordWrap = true;
    // The text is 40 + 5 + 40 = 85 pixels wide and stays on one line in the 195 pixels that 200
    // leaves inside the padding.
    EXPECT_EQ(kLine + kPaddingHeight, m_Style.CalcHeight(Text(u"aaaa aaaa"), 200.0f));
    // The width passed in includes the padding, so 55 leaves 50 for the text. The first word takes
    // 40 and the second no longer fits beside it, which gives two lines: 2 * 16 + 9 = 41.
    EXPECT_EQ(2 * kLine + kPaddingHeight, m_Style.CalcHeight(Text(u"aaaa aaaa"), 50.0f + kPaddingWidth));
}

TEST_F(GUIMeasureTest, AWrappedLongWordMayShrinkTo32PixelsAndAnUnwrappedOneNot)
{
    float minWidth = 0.0f, maxWidth = 0.0f;
    m_Style.m_WordWrap = true;
    // Ten letters without a space are 100 pixels wide. Wrapping lowers only the minimum, to 32 + 5
    // = 37; the maximum stays the whole line, 105.
    m_Style.CalcMinMaxWidth(Text(u"aaaaaaaaaa"), minWidth, maxWidth);
    EXPECT_EQ(32.0f + kPaddingWidth, minWidth);
    EXPECT_EQ(100.0f + kPaddingWidth, maxWidth);
    m_Style.m_WordWrap = false;
    m_Style.CalcMinMaxWidth(Text(u"aaaaaaaaaa"), minWidth, maxWidth);
    EXPECT_EQ(100.0f + kPaddingWidth, minWidth);
    // With a fixed width both results are exactly 60, again without padding added.
    m_Style.m_FixedWidth = 60.0f;
    m_Style.CalcMinMaxWidth(Text(u"aaaaaaaaaa"), minWidth, maxWidth);
    EXPECT_EQ(60.0f, minWidth);
    EXPECT_EQ(60.0f, maxWidth);
}

TEST_F(GUIMeasureTest, CharactersFitUpToTheOneThatPassesTheWidthInsideThePadding)
{
    const std::u16string text = u"abc";
    // The text is passed as a pointer and a length in UTF-16 units, and the width is the outer
    // one, padding included.
    const auto fit = [&](float width, const std::u16string& t) {
        return m_Style.GetNumCharactersThatFitWithinWidth(reinterpret_cast<const UInt16*>(t.data()), int(t.size()),
                                                          width);
    };
    EXPECT_EQ(0, fit(3.0f, text)) << "narrower than the padding";
    // Inside the padding are 25 pixels: two letters take 20 and a third would reach 30. On the
    // next line exactly 30 are left, and a letter that ends right on the edge still counts.
    EXPECT_EQ(2, fit(25.0f + kPaddingWidth, text));
    EXPECT_EQ(3, fit(30.0f + kPaddingWidth, text));
    EXPECT_EQ(-1, fit(100.0f, u"a#b")) << "a character without advance";
}

TEST_F(GUIMeasureTest, CursorIndicesFromScriptsAreClampedToTheText)
{
    const Rectf rect(0.0f, 0.0f, 200.0f, 40.0f);
    const GUIContent content = Text(u"abc");
    const Vector2f end = m_Style.GetCursorPixelPosition(rect, content, 3);
    EXPECT_EQ(30.0f + 2.0f, end.x) << "after the padding";
    // An index past the end gives the position after the last character, and a negative one the
    // position before the first.
    EXPECT_EQ(end, m_Style.GetCursorPixelPosition(rect, content, 1000));
    EXPECT_EQ(m_Style.GetCursorPixelPosition(rect, content, 0), m_Style.GetCursorPixelPosition(rect, content, -5));
    // The point lies 21 pixels into the text once the left padding of 2 is taken off. That is one
    // pixel past the boundary between 'b' and 'c' at 20, so the index is 2.
    EXPECT_EQ(2, m_Style.GetCursorStringIndex(rect, content, Vector2f(2.0f + 21.0f, 8.0f)));
    m_Style.m_ContentOffset = Vector2f(10.0f, 0.0f);
    EXPECT_EQ(end.x + 10.0f, m_Style.GetCursorPixelPosition(rect, content, 3).x);
}

TEST(GUISelectionRectsTest, ASelectionIsOnePieceOnALineAndTwoOrThreeOverLines)
{
    // The area covers x from 10 to 110 and y from 20 to 80. The two cursor positions are the top
    // left corners of the selection's ends, and the line height of 16 tells the lines apart: y =
    // 20, 36 and 52.
    const Rectf area(10.0f, 20.0f, 100.0f, 60.0f);
    Rectf pieces[3];
    ASSERT_EQ(1, GUIStyle::CalcSelectionRects(Vector2f(20, 20), Vector2f(50, 20), area, 16.0f, pieces));
    EXPECT_EQ(Rectf(20, 20, 30, 16), pieces[0]);

    // The first piece runs from 30 to the right edge, 110 - 30 = 80 wide. The middle one fills the
    // gap between the end lines, 52 - 36 = 16 high, and the last runs from the left edge to the
    // cursor, 40 - 10 = 30.
    ASSERT_EQ(3, GUIStyle::CalcSelectionRects(Vector2f(30, 20), Vector2f(40, 52), area, 16.0f, pieces));
    EXPECT_EQ(Rectf(30, 20, 80, 16), pieces[0]) << "to the area's right edge";
    EXPECT_EQ(Rectf(10, 36, 100, 16), pieces[1]) << "the whole middle line";
    EXPECT_EQ(Rectf(10, 52, 30, 16), pieces[2]);

    // The end cursor is at the area's left edge, so a last piece would be 0 wide. It is left out
    // of the count, and two pieces remain.
    ASSERT_EQ(2, GUIStyle::CalcSelectionRects(Vector2f(30, 20), Vector2f(10, 52), area, 16.0f, pieces))
        << "ending at the start of a line";
    EXPECT_EQ(Rectf(10, 36, 100, 16), pieces[1]);
}
}  // namespace
