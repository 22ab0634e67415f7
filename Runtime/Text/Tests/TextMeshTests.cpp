/*
 * Checks when a TextMesh rebuilds its mesh and what that mesh holds. Tests take GetRebuildCount as
 * a baseline, change a property or the font, and compare the count afterwards. The later tests use
 * a dynamic font, whose texture rebuild must reach the text meshes already showing it, since their
 * glyphs may have moved or gone. NextFrame separates glyphs used earlier from those used in the
 * current frame.
 */
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Text/TextMesh.h"
#include "TextFixture.h"

namespace
{
std::vector<Vector3f> Vertices(const Mesh& mesh)
{
    std::vector<Vector3f> vertices(mesh.GetVertexCount());
    mesh.GetVertices(vertices.data());
    return vertices;
}
} // namespace

class TextMeshTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        // A 10-pixel glyph "x" on a font whose pixel is 0.1 world units.
        m_Font = MakeBitmapFont({{'x', 10.0f}}, 12.0f, 10);
        m_Font->SetPixelScale(0.1f);
    }

    // The font is assigned before the caller sets a text, so the first SetText already has glyphs
    // to build from.
    TextMesh* MakeTextMesh(bool active = true)
    {
        Orvun::GameObject* gameObject = NewGameObject("Label", active);
        TextMesh* textMesh = AddTextMesh(*gameObject);
        textMesh->SetFont(PPtr<Font>(m_Font));
        return textMesh;
    }

    Font* m_Font = nullptr;
};

// The baseline is read after the first SetText, so only the repeated values are measured. White
// and the current anchor are what the object already has and leave the count alone; red adds
// exactly one.
TEST_F(TextMeshTest, EqualValuesDoNotRebuild)
{
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetText("x");
    const int built = textMesh->GetRebuildCount();
    textMesh->SetText("x");
    textMesh->SetColor(ColorRGBABytes(255, 255, 255, 255));
    textMesh->SetAnchor(textMesh->GetAnchor());
    EXPECT_EQ(built, textMesh->GetRebuildCount());
    textMesh->SetColor(ColorRGBABytes(255, 0, 0, 255));
    EXPECT_EQ(built + 1, textMesh->GetRebuildCount());
}

// Ten pixels at a pixel scale of 0.1 make 1 unit at the default character size. The top vertex has
// the larger y, opposite to the layout's cursor positions, which grow downwards.
TEST_F(TextMeshTest, AGlyphPixelIsCharacterSizeTimesPixelScaleWithYUp)
{
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetText("x");
    ASSERT_NE(nullptr, textMesh->GetMesh());
    const std::vector<Vector3f> vertices = Vertices(*textMesh->GetMesh());
    ASSERT_GE(vertices.size(), 4u);
    // Vertex 0 is the top left, vertex 3 the bottom left.
    EXPECT_FLOAT_EQ(1.0f, vertices[0].y - vertices[3].y);
    EXPECT_FLOAT_EQ(1.0f, vertices[1].x - vertices[0].x);
    EXPECT_FLOAT_EQ(0.0f, vertices[0].x);
}

// Nothing changes on the text after the renderer is added, so the mesh has to be handed over by
// the adding itself.
TEST_F(TextMeshTest, ARendererAddedLaterShowsTheText)
{
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetText("x");
    MeshRenderer* renderer =
        static_cast<MeshRenderer*>(AddComponentOfClass(*textMesh->GetGameObject(), MeshRenderer::kClassID));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(textMesh->GetMesh(), renderer->GetCachedMesh());
}

TEST_F(TextMeshTest, AnInactiveObjectBuildsOnItsFirstChange)
{
    TextMesh* textMesh = MakeTextMesh(false);
    textMesh->OnLoaded(kLoadModeCreatedByCode);
    const int built = textMesh->GetRebuildCount();
    textMesh->SetText("x");
    EXPECT_EQ(built + 1, textMesh->GetRebuildCount());
    ASSERT_NE(nullptr, textMesh->GetMesh());
    // Four vertices for "x" and four for the end of the text.
    EXPECT_EQ(8u, textMesh->GetMesh()->GetVertexCount());
}

TEST_F(TextMeshTest, CentredAnchorCentresTheBlockOnTheOrigin)
{
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetText("xx");
    textMesh->SetAnchor(kMiddleCenter);
    // The bounds are read after SetAnchor, because the change of anchor is what moves the
    // vertices.
    const AABB& bounds = textMesh->GetMesh()->GetBounds();
    EXPECT_NEAR(0.0f, bounds.m_Center.x, 1e-5f);
    EXPECT_NEAR(0.0f, bounds.m_Center.y, 1e-5f);
}

TEST_F(TextMeshTest, TheStoredFormRoundTrips)
{
    TextMesh* source = MakeTextMesh();
    source->SetText("hello");
    source->SetAnchor(kLowerRight);
    source->SetColor(ColorRGBABytes(1, 2, 3, 4));
    source->SetRichText(false);
    // The copy shares only the font beforehand; text, anchor, colour and rich text are set on the
    // source alone.
    TextMesh* copy = MakeTextMesh();
    ASSERT_TRUE(CopyThroughStoredForm(*source, *copy));
    EXPECT_EQ("hello", copy->GetText());
    EXPECT_EQ(kLowerRight, copy->GetAnchor());
    EXPECT_EQ(3, copy->GetColor().b);
    EXPECT_FALSE(copy->GetRichText());
    EXPECT_EQ(m_Font->GetInstanceID(), copy->GetFont().GetInstanceID());
}

TEST_F(TextMeshTest, ADynamicFontRebuildRebuildsTextMeshes)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 64);
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetFont(PPtr<Font>(font));
    textMesh->SetText("Q");
    // The "Q" now belongs to an earlier frame, so the font need not count it as in use when room
    // runs out.
    NextFrame();
    const int built = textMesh->GetRebuildCount();
    TextMesh* other = MakeTextMesh();
    other->SetFont(PPtr<Font>(font));
    // These 39 letters leave out "Q", so the second text does not itself ask for the glyph the
    // first one needs. At size 64 they force a texture rebuild, which has to rebuild the first
    // text mesh too.
    other->SetText("ABCDEFGHIJKLMNOPRSTUVWXYZabcdefghijklmn");
    EXPECT_GT(textMesh->GetRebuildCount(), built);
}

// New names empty a dynamic font's texture like any rebuild: the text on it is built again.
TEST_F(TextMeshTest, NewFontNamesRebuildTheTextMeshesOnTheFont)
{
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 16);
    TextMesh* textMesh = MakeTextMesh();
    textMesh->SetFont(PPtr<Font>(font));
    textMesh->SetText("Hi");
    ASSERT_TRUE(font->HasGlyphInTexture('H', 0, 0));
    const int built = textMesh->GetRebuildCount();
    std::vector<std::string> names = font->GetFontNames();
    // The old names stay in front and one is added, so the list differs while the font's first
    // choice remains.
    names.push_back("DejaVu Sans Mono");
    font->SetFontNames(names);
    EXPECT_GT(textMesh->GetRebuildCount(), built);
    // Both letters are back because rebuilding the text requested them again.
    EXPECT_TRUE(font->HasGlyphInTexture('H', 0, 0));
    EXPECT_TRUE(font->HasGlyphInTexture('i', 0, 0));
    EXPECT_EQ(0, Font::GetRebuildNesting());
}

TEST_F(TextMeshTest, ARebuildInsideARebuildRebuildsTextMeshesAgain)
{
    std::string printable;
    // The range runs from 33 to 126, which is 94 characters without the space.
    for (char c = '!'; c <= '~'; ++c)
        printable += c;
    Font* font = MakeDynamicFont("DejaVuSans.ttf", 64);
    TextMesh* first = MakeTextMesh();
    TextMesh* second = MakeTextMesh();
    first->SetFont(PPtr<Font>(font));
    second->SetFont(PPtr<Font>(font));
    first->SetText(printable);
    NextFrame();
    const int firstBuilt = first->GetRebuildCount();
    // The texture holds one set of glyphs: the bold set drops the plain one, unused this frame,
    // and rebuilding the first text mesh overflows the texture again inside the rebuild.
    second->SetFontStyle(kStyleBold);
    second->SetText(printable);
    // One rebuild comes from the outer pass and at least one more from the nested pass. A single
    // one could leave the first text mesh with texture coordinates from before the second rebuild.
    EXPECT_GE(first->GetRebuildCount(), firstBuilt + 2);
    // The nesting count must return to zero once both passes are done.
    EXPECT_EQ(0, Font::GetRebuildNesting());
    EXPECT_TRUE(font->HasGlyphInTexture('~', 0, 0));
    EXPECT_TRUE(font->HasGlyphInTexture('~', 0, kStyleBold));
}
