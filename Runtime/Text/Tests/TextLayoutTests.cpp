/*
 * Lays out short texts with a small bitmap font and compares vertices, cursor positions,
 * rectangles and cache contents with numbers worked out by hand. Each test adjusts m_Settings
 * first and then calls Layout, which passes them with the text to TextLayoutGenerator::Get.
 * Rich-text tests also cover the parser, directly or through the laid-out mesh. Character i owns
 * vertices 4 * i to 4 * i + 3, counting tag characters and line breaks, and most index arithmetic
 * here rests on that.
 */
#include <cmath>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "TextFixture.h"

namespace
{
// GetVertices fills a buffer the caller provides, so the vector is sized from the vertex count
// beforehand.
std::vector<Vector3f> Vertices(const TextLayoutGenerator& generator)
{
    std::vector<Vector3f> vertices(generator.GetMesh()->GetVertexCount());
    generator.GetMesh()->GetVertices(vertices.data());
    return vertices;
}

// The left edge of character i's quad.
float QuadX(const TextLayoutGenerator& generator, int i)
{
    return Vertices(generator)[size_t(4 * i)].x;
}

// Colours follow the same order as the positions, four to a character.
std::vector<ColorRGBABytes> Colors(const TextLayoutGenerator& generator)
{
    std::vector<ColorRGBABytes> colors(generator.GetMesh()->GetVertexCount());
    generator.GetMesh()->GetColors32(colors.data());
    return colors;
}
} // namespace

// Letters 7.5 pixels wide and a space of 5, "a" of 7, on a 16-pixel bitmap font with lines of 20.
class TextLayoutTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeBitmapFont({{'a', 7.5f}, {'b', 7.5f}, {'x', 7.0f}, {' ', 5.0f}, {'#', 7.5f}}, 20.0f, 16);
        m_Settings.fontInstanceID = m_Font->GetInstanceID();
        m_Settings.tabSize = 16.0f;
    }

    // The settings are read at the call, so a change to m_Settings affects only later calls. The
    // reference points into the generator's cache and should not be used after a release has
    // dropped that layout.
    TextLayoutGenerator& Layout(const char* text) { return TextLayoutGenerator::Get(Utf8ToWide(text), m_Settings); }

    Font* m_Font = nullptr;
    TextLayoutGenerator::Settings m_Settings;
};

TEST_F(TextLayoutTest, AnEmptyTextIsOneLine)
{
    TextLayoutGenerator& generator = Layout("");
    EXPECT_FLOAT_EQ(20.0f, generator.GetRect().height);
    EXPECT_FLOAT_EQ(0.0f, generator.GetRect().width);
    EXPECT_EQ(1u, generator.GetCursorPositions().size());
    EXPECT_EQ(4u, generator.GetMesh()->GetVertexCount());
}

TEST_F(TextLayoutTest, TabsGoToTheNextStop)
{
    struct Case
    {
        const char* name;
        const char* text;
        int index;
        float x;
    };
    // Stops are 16 apart. The "x" ends at 7, so the first tab moves the pen to 16; a second tab
    // starts exactly on that stop and must still advance, to 32.
    const Case cases[] = {
        {"after a glyph", "x\tb", 2, 16.0f},
        {"from a stop", "x\t\tb", 3, 32.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.x, QuadX(Layout(c.text), c.index));
    }
}

// "aaaa " takes 30 + 5 = 35. Two letters of the next word reach 50, which still fits, and the
// third would reach 57.5, so the whole word moves down. Its first letter, character 5, then stands
// at 0 and its last, character 8, at 3 * 7.5 = 22.5.
TEST_F(TextLayoutTest, AWordThatOverflowsMovesToTheNextLine)
{
    m_Settings.wrapWidth = 50.0f;
    TextLayoutGenerator& generator = Layout("aaaa bbbb");
    const std::vector<Vector3f> vertices = Vertices(generator);
    EXPECT_FLOAT_EQ(0.0f, vertices[4 * 5].x);
    EXPECT_FLOAT_EQ(20.0f, generator.GetCursorPositions()[5].y);
    EXPECT_FLOAT_EQ(22.5f, vertices[4 * 8].x);
    // The widest line is the first line's running width when it broke.
    EXPECT_FLOAT_EQ(50.0f, generator.GetRect().width);
    EXPECT_FLOAT_EQ(40.0f, generator.GetRect().height);
}

// With no space to break at, the word itself is split: the third letter would end at 22.5, past
// 20, so it starts the second line and the fourth follows at 7.5.
TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksBeforeTheOverflowingGlyph)
{
    m_Settings.wrapWidth = 20.0f;
    TextLayoutGenerator& generator = Layout("aaaaa");
    // 7.5 + 7.5 fit in 20, the third does not.
    EXPECT_FLOAT_EQ(7.5f, QuadX(generator, 1));
    EXPECT_FLOAT_EQ(0.0f, QuadX(generator, 2));
    EXPECT_FLOAT_EQ(20.0f, generator.GetCursorPositions()[2].y);
    EXPECT_FLOAT_EQ(7.5f, QuadX(generator, 3));
}

// Each line is centred by its own width: 30 starts at -15 and 15 starts at -7.5. The line break is
// character 4, so the first "b" is character 5. The rectangle takes the left edge of the wider
// line.
TEST_F(TextLayoutTest, CentredLinesSitAroundZero)
{
    m_Settings.alignment = kCenter;
    TextLayoutGenerator& generator = Layout("aaaa\nbb");
    EXPECT_FLOAT_EQ(-15.0f, QuadX(generator, 0));
    EXPECT_FLOAT_EQ(-7.5f, QuadX(generator, 5));
    const Rectf& rect = generator.GetRect();
    EXPECT_FLOAT_EQ(-15.0f, rect.x);
    EXPECT_FLOAT_EQ(30.0f, rect.width);
    EXPECT_FLOAT_EQ(0.0f, rect.y);
    EXPECT_FLOAT_EQ(40.0f, rect.height);
}

TEST_F(TextLayoutTest, MarkupChangesStyleAndColour)
{
    m_Settings.richText = true;
    struct Case
    {
        const char* name;
        const char* text;
        int glyph;
        ColorRGBABytes color;
        float glyphX; // tag characters shown as typed advance the pen ("b" is 7.5 wide)
    };
    // The glyph index counts the tag's characters: "<color=#f00>" is 12 long, so the "x" is
    // character 12. Accepted tags take no width and leave it at 0. In the last two rows the tags
    // are plain text, and of their characters only "b" is in the font, which moves the "x" to 7.5.
    const Case cases[] = {
        {"bold", "<b>x</b>", 3, {255, 255, 255, 255}, 0.0f},
        {"short hex", "<color=#f00>x</color>", 12, {255, 0, 0, 255}, 0.0f},
        {"long hex", "<color=#ff000080>x</color>", 17, {255, 0, 0, 128}, 0.0f},
        {"upper case", "<COLOR=RED>x</COLOR>", 11, {255, 0, 0, 255}, 0.0f},
        {"quoted", "<color='blue'>x</color>", 14, {0, 0, 255, 255}, 0.0f},
        {"unclosed", "<b>x", 3, {255, 255, 255, 255}, 7.5f},
        {"a longer name", "<bold>x</bold>", 6, {255, 255, 255, 255}, 7.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextLayoutGenerator& generator = Layout(c.text);
        const ColorRGBABytes color = Colors(generator)[size_t(4 * c.glyph)];
        EXPECT_EQ(c.color.r, color.r);
        EXPECT_EQ(c.color.g, color.g);
        EXPECT_EQ(c.color.b, color.b);
        EXPECT_EQ(c.color.a, color.a);
        EXPECT_FLOAT_EQ(c.glyphX, QuadX(generator, c.glyph));
    }
}

// Two nested tags give four changes, an opening and a closing one each. In the crossed text "</b>"
// arrives while "<i>" is the innermost open tag, which rejects all the tags and not just that
// pair.
TEST_F(TextLayoutTest, MarkupThatDoesNotNestIsShownAsTyped)
{
    const std::u16string text = u"<b>x";
    EXPECT_TRUE(ParseRichText(reinterpret_cast<const UInt16*>(text.data()), int(text.size())).empty());
    const std::u16string nested = u"<b><i>x</i></b>";
    EXPECT_EQ(4u, ParseRichText(reinterpret_cast<const UInt16*>(nested.data()), int(nested.size())).size());
    const std::u16string crossed = u"<b><i>x</b></i>";
    EXPECT_TRUE(ParseRichText(reinterpret_cast<const UInt16*>(crossed.data()), int(crossed.size())).empty());
}

TEST_F(TextLayoutTest, AQuadUsesItsMaterialAndTheFontsAscent)
{
    m_Settings.richText = true;
    TextLayoutGenerator& generator = Layout("<quad material=1 size=20 x=0.1 y=0.1 width=0.5 height=0.5>");
    EXPECT_EQ(2, generator.GetMaterialCount());
    ASSERT_EQ(2u, generator.GetMesh()->GetSubMeshCount());
    std::vector<int32_t> indices;
    generator.GetMesh()->GetSubMeshIndices(1, indices);
    ASSERT_EQ(6u, indices.size());
    const std::vector<Vector3f> vertices = Vertices(generator);
    // Dividing any index of a quad by four gives the quad's number, so the image is found without
    // counting the characters of its tag.
    const int quad = indices[2] / 4;
    // The font's ascent of 8 is scaled from its size of 16 to the quad's 20, giving 10. Width and
    // height attributes are equal, so the image is 10 wide as well.
    const float height = 8.0f * 20.0f / 16.0f;
    EXPECT_FLOAT_EQ(height, vertices[size_t(4 * quad + 3)].y - vertices[size_t(4 * quad)].y);
    EXPECT_FLOAT_EQ(height, vertices[size_t(4 * quad + 1)].x - vertices[size_t(4 * quad)].x);
}

TEST_F(TextLayoutTest, AMaterialAboveSevenIsLoggedAndDrawnWithTheFirst)
{
    m_Settings.richText = true;
    LogCapture log;
    TextLayoutGenerator& generator = Layout("<material=9>x</material>");
    EXPECT_EQ(1, log.Count("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(1, generator.GetMaterialCount());
    std::vector<int32_t> indices;
    generator.GetMesh()->GetSubMeshIndices(0, indices);
    // Six indices are the two triangles of "x" alone; the tag's characters add none to the
    // sub-mesh.
    EXPECT_EQ(6u, indices.size());
}

// The one quad and one cursor position above kMaxCharacters belong to the end of the text, as with
// an empty one.
TEST_F(TextLayoutTest, LongTextsAreCut)
{
    TextLayoutGenerator& generator = Layout(std::string(20000, 'a').c_str());
    EXPECT_EQ(4u * (TextLayoutGenerator::kMaxCharacters + 1), generator.GetMesh()->GetVertexCount());
    EXPECT_EQ(size_t(TextLayoutGenerator::kMaxCharacters) + 1, generator.GetCursorPositions().size());
}

// The same text with the same settings must answer the same object, while a new colour alone makes
// a second layout. After six frames without use both exceed the limit of five and are dropped.
TEST_F(TextLayoutTest, TheCacheAnswersWithinAFrameAndForgetsIdleLayouts)
{
    TextLayoutGenerator& first = Layout("ab");
    EXPECT_EQ(&first, &Layout("ab"));
    EXPECT_EQ(1u, TextLayoutGenerator::GetCacheSize());
    m_Settings.color = ColorRGBABytes(1, 2, 3, 4);
    EXPECT_NE(&first, &Layout("ab"));
    EXPECT_EQ(2u, TextLayoutGenerator::GetCacheSize());
    for (int frame = 0; frame < 6; ++frame)
    {
        NextFrame();
        TextLayoutGenerator::ReleaseIdle(5);
    }
    EXPECT_EQ(0u, TextLayoutGenerator::GetCacheSize());
}

TEST_F(TextLayoutTest, DrawingDrawsSubMeshZeroAndKeepsTheLayoutCached)
{
    m_Settings.richText = true;
    // Time moves on before anything is laid out, so a layout whose last use still reads frame 0
    // counts as idle for more than five frames.
    for (int frame = 0; frame < 6; ++frame)
        NextFrame();
    Layout("a");
    TextLayoutGenerator& drawn = Layout("a<quad material=1>b");
    ASSERT_EQ(2u, drawn.GetMesh()->GetSubMeshCount());
    drawn.Draw(VertexChannelBindings());
    const RecordingVBO* buffer = static_cast<const RecordingVBO*>(drawn.GetMesh()->GetVertexBuffer(0));
    ASSERT_NE(nullptr, buffer);
    // The mesh has two sub-meshes, yet one draw is expected, and its indices must be those of
    // sub-mesh 0.
    ASSERT_EQ(1u, buffer->GetDraws().size());
    std::vector<int32_t> subMesh0;
    drawn.GetMesh()->GetSubMeshIndices(0, subMesh0);
    EXPECT_EQ(std::vector<uint16_t>(subMesh0.begin(), subMesh0.end()), buffer->GetDraws()[0].indices);
    // Only measured, "a" was last used in frame 0; the drawn layout in this frame.
    TextLayoutGenerator::ReleaseIdle(5);
    EXPECT_EQ(1u, TextLayoutGenerator::GetCacheSize());
    EXPECT_EQ(&drawn, &Layout("a<quad material=1>b"));
}

TEST_F(TextLayoutTest, TheCursorIndexAtALinesEndsIsItsFirstAndLastCharacter)
{
    TextLayoutGenerator& generator = Layout("ab\nab");
    const Rectf rect(0.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_EQ(0, generator.GetCursorIndexAtPosition(rect, Vector2f(-50.0f, 5.0f)));
    EXPECT_EQ(2, generator.GetCursorIndexAtPosition(rect, Vector2f(90.0f, 5.0f)));
    EXPECT_EQ(3, generator.GetCursorIndexAtPosition(rect, Vector2f(-50.0f, 25.0f)));
    EXPECT_EQ(5, generator.GetCursorIndexAtPosition(rect, Vector2f(90.0f, 25.0f)));
}

TEST_F(TextLayoutTest, SizeOverridesOnABitmapFontAreWarnedAndIgnored)
{
    m_Settings.fontSize = 30;
    LogCapture log;
    TextLayoutGenerator& generator = Layout("a");
    EXPECT_EQ(1, log.Count("Font size and style overrides are only supported for dynamic fonts."));
    // The generator's own settings show 0 again, meaning no override, although 30 was asked for.
    EXPECT_EQ(0, generator.GetSettings().fontSize);
}

// Three zeros meet here, in the font's size, the tab size and the quad's height, and none may turn
// a vertex or the rectangle into NaN or infinity.
TEST_F(TextLayoutTest, ADynamicFontWithoutASizeLaysOutWithoutNaNs)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 0);
    m_Settings.fontInstanceID = font->GetInstanceID();
    m_Settings.fontSize = 16;
    m_Settings.richText = true;
    m_Settings.tabSize = 0.0f;
    TextLayoutGenerator& generator = Layout("a\tb<quad size=12 height=0>");
    for (const Vector3f& v : Vertices(generator))
    {
        ASSERT_TRUE(std::isfinite(v.x));
        ASSERT_TRUE(std::isfinite(v.y));
    }
    EXPECT_TRUE(std::isfinite(generator.GetRect().height));
}

// Quad attributes come with the text: a ratio of width to height that is no finite number, or an
// image width past the float range, draws an empty image instead of NaN or infinite vertices.
TEST_F(TextLayoutTest, AQuadWithoutAFiniteWidthDrawsNoImage)
{
    m_Settings.richText = true;
    const std::string empty = "a<quad width=0 height=1>b";
    // An image of width 0 gives the reference position. The "b" is the last character, so its
    // index follows from the length of the text, which differs between the cases.
    const float bAfterEmptyImage = QuadX(Layout(empty.c_str()), int(empty.size()) - 1);
    // The cases fail in different ways: 1e39 alone is past the float range, 3e38 and 1e-30 fit but
    // their ratio does not, and inf over inf is NaN.
    const char* const texts[] = {"a<quad width=nan height=1>b", "a<quad width=1 height=nan>b",
                                 "a<quad width=1e39 height=1>b", "a<quad width=3e38 height=1e-30>b",
                                 "a<quad width=inf height=inf>b"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        TextLayoutGenerator& generator = Layout(text);
        for (const Vector3f& v : Vertices(generator))
        {
            ASSERT_TRUE(std::isfinite(v.x));
            ASSERT_TRUE(std::isfinite(v.y));
        }
        EXPECT_TRUE(std::isfinite(generator.GetRect().width));
        const int b = int(std::string(text).size()) - 1;
        EXPECT_FLOAT_EQ(bAfterEmptyImage, QuadX(generator, b));
    }
}
