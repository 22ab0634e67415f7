/*
 * Turns a text and its settings into glyph quads, bounds and cursor positions, and keeps the
 * results in one list that is searched from front to back on each request. Get normalises the
 * settings, looks for an equal layout and, failing that, runs Generate, which walks the characters
 * once with a State as its pen and then uploads the arrays to a mesh. A line is laid out from x =
 * 0 and shifted once its width is known, so positions written during the walk can still move.
 * Requesting glyphs can destroy the font, so Generate looks it up again by ID before going on.
 */
#include "Runtime/Text/TextLayoutGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/DrawMeshNow.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextFrame.h"

namespace
{
// Hidden and never saved: the layout's mesh belongs to the cache.
constexpr int kGeneratedMeshHideFlags = 13;

// Holds pointers, so growth of the vector does not move a generator and a reference from Get
// survives later insertions. It ends when the entry is released.
std::vector<std::unique_ptr<TextLayoutGenerator>>& Cache()
{
    static std::vector<std::unique_ptr<TextLayoutGenerator>> cache;
    return cache;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float Round(float v)
{
    return std::floor(v + 0.5f);
}

// Anchors run row by row in three columns, so the remainder is the column: anchor 5 gives 2, the
// right one. This relies on the alignments being numbered in column order.
int AlignmentOfAnchor(int anchor)
{
    return anchor % 3;
}

// What the font's own size makes of a requested size; 1 for a font that states no size.
float SizeRatio(float size, const Font& font)
{
    return font.GetFontSize() != 0 ? size / float(font.GetFontSize()) : 1.0f;
}
} // namespace

// The running state of one generation.
struct TextLayoutGenerator::State
{
    TextLayoutGenerator& generator;
    Font& font;
    const UInt16* text;
    int count;
    std::vector<FormatChange> changes;
    // Index of the first change not yet applied. It only moves forward, which relies on the
    // changes being ordered by start position.
    size_t nextChange = 0;
    TextFormatStack formats;
    std::vector<Vector3f> positions;
    std::vector<ColorRGBABytes> colors;
    std::vector<Vector2f> uvs;
    std::vector<UInt16> indices[kMaxMaterials];
    // Last glyph placed, for kerning pairs; -1 until there is one.
    int previous = -1;
    // First character of the current word. While it equals lineStart, the line holds no earlier
    // place to break.
    int wordStart = 0;
    int lineStart = 0;
    float lineHeight = 0.0f;
    // Width up to the last glyph; blanks that follow it wait in pendingBlank until another glyph
    // makes them count.
    float lineWidth = 0.0f;
    float wordWidth = 0.0f;
    // Pen position where the blanks before the current word began, which is the width the line
    // keeps if that word moves down.
    float endOfLastWordX = 0.0f;
    // Pen position of the current word's first character, subtracted from the word when it wraps
    // to x = 0. A stale value left by a line break does no harm: wordStart equals lineStart then,
    // and Glyph sets this anew before using it.
    float wordStartX = 0.0f;
    float pendingBlank = 0.0f;
    float widest = 0.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    // Extra drop of the first line for text larger than the font's own size. Vertices include it;
    // cursor positions and the height subtract it, so the first line's top is 0.
    float baseline = 0.0f;

    State(TextLayoutGenerator& inGenerator, Font& inFont, const TextFormat& bottom)
        : generator(inGenerator), font(inFont), formats(bottom)
    {
    }

    const Settings& S() const { return generator.m_Settings; }
    float Snap(float v) const { return S().pixelCorrect ? Round(v) : v; }

    // Writes the four vertices that belong to character i, in the format on top of the stack.
    // Nothing is drawn until AddIndices refers to them.
    void SetQuad(int i, const Vector3f corners[4], const Vector2f uv[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            positions[size_t(4 * i + k)] = corners[k];
            uvs[size_t(4 * i + k)] = uv[k];
            colors[size_t(4 * i + k)] = formats.Top().color;
        }
    }
    // Gives a character without a picture a quad of no area at the pen, so that vertex 4 * i still
    // belongs to character i.
    void PlaceAtPen(int i)
    {
        const Vector3f corners[4] = {{penX, penY, 0}, {penX, penY, 0}, {penX, penY, 0}, {penX, penY, 0}};
        const Vector2f uv[4] = {};
        SetQuad(i, corners, uv);
    }
    // Two triangles, (1, 2, 0) and (2, 3, 0), in the list of the current material. The material
    // must be below kMaxMaterials, which Generate ensures by clamping the changes before the walk.
    // The last drawable character is 16381, whose highest vertex 65527 still fits 16 bits.
    void AddIndices(int i)
    {
        std::vector<UInt16>& list = indices[formats.Top().material];
        const UInt16 base = UInt16(4 * i);
        const UInt16 quad[6] = {UInt16(base + 1), UInt16(base + 2), base, UInt16(base + 2), UInt16(base + 3), base};
        list.insert(list.end(), quad, quad + 6);
    }
    // Moves the characters from begin up to, but not including, end. Quads and cursors move
    // together, or the caret would leave its glyph.
    void Shift(int begin, int end, float dx, float dy)
    {
        for (int i = begin; i < end; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                positions[size_t(4 * i + k)].x += dx;
                positions[size_t(4 * i + k)].y += dy;
            }
            generator.m_CursorPositions[size_t(i)].x += dx;
            generator.m_CursorPositions[size_t(i)].y += dy;
        }
    }
    // Expects the characters to start at x = 0. Centring moves a line of width 40 by -20 to span
    // -20 to 20; right alignment moves it by -40 so that it ends at 0.
    void AlignLine(int begin, int end, float width)
    {
        if (S().alignment == kCenter)
            Shift(begin, end, Snap(-width / 2.0f), 0.0f);
        else if (S().alignment == kRight)
            Shift(begin, end, -width, 0.0f);
    }

    void ApplyChangesBefore(int& i);
    void PlaceImage(int i, const FormatChange& change);
    void Tab(int i);
    void Space(int i);
    void LineBreak(int i);
    void Glyph(int i, unsigned character);
};

// Applies the changes due at or before i and moves i past their tags. Since i grows inside the
// loop, adjacent tags such as "<b><i>" are consumed in one call, and the caller continues with the
// first character after them.
void TextLayoutGenerator::State::ApplyChangesBefore(int& i)
{
    while (nextChange < changes.size() && changes[nextChange].startPosition <= i)
    {
        const FormatChange& change = changes[nextChange++];
        const int end = change.startPosition + change.skipCharacters;
        // Tag characters still own a quad and a cursor position, so both are set to the pen. The
        // range stops at count because a tag can reach past the character limit.
        for (int t = std::max(i, change.startPosition); t < std::min(end, count); ++t)
        {
            PlaceAtPen(t);
            generator.m_CursorPositions[size_t(t)] = Vector2f(penX, penY - baseline);
        }
        formats.Apply(change);
        // The image takes the quad of the tag's last character. It follows Apply, so that it is
        // drawn with the colour and material the tag has just pushed.
        if ((change.flags & kFormatImage) && !(change.flags & kFormatClose) && end - 1 < count)
            PlaceImage(end - 1, change);
        i = std::max(i, end);
        // A tag cut by the character limit ends the walk: i lands on the closing line break and
        // the remaining changes are dropped.
        if (i > count)
        {
            i = count;
            nextChange = changes.size();
        }
    }
}

// The height scales the font's ascent and the width follows from the rectangle's proportions. With
// ascent 12, font size 16, tag size 32 and a rectangle twice as wide as high, the image is 24 high
// and 48 wide. A rectangle of height 0 gives width 0.
void TextLayoutGenerator::State::PlaceImage(int i, const FormatChange& change)
{
    const float ascent = font.GetAscent();
    const float size = change.size != 0 ? float(change.size) : float(font.GetFontSize());
    const float height = ascent * SizeRatio(size, font);
    const Rectf& r = change.imageRect;
    float width = r.height != 0.0f ? Snap(height * (r.width / r.height)) : 0.0f;
    // The attributes come with the text: a ratio that is no finite number draws an empty image.
    if (!std::isfinite(width))
        width = 0.0f;
    const Vector3f corners[4] = {{penX, penY + ascent - height, 0},
                                 {penX + width, penY + ascent - height, 0},
                                 {penX + width, penY + ascent, 0},
                                 {penX, penY + ascent, 0}};
    const Vector2f uv[4] = {{r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    SetQuad(i, corners, uv);
    AddIndices(i);
    penX += width;
    lineWidth = penX;
}

void TextLayoutGenerator::State::Tab(int i)
{
    // Only the first blank of a run marks where the word ended; later ones would push the mark
    // outwards.
    if (pendingBlank == 0.0f)
        endOfLastWordX = penX;
    pendingBlank = 0.0f;
    const float tab = S().tabSize;
    // Without a tab size there is no next stop: the tab takes no room.
    const float stop = tab > 0.0f ? tab * (std::floor(penX / tab) + 1.0f) : penX;
    if (S().wrapWidth != 0.0f && stop > S().wrapWidth)
    {
        // The tab itself is left out of the line being closed and is placed on the next one, where
        // the pen starts one tab in.
        AlignLine(lineStart, i, lineWidth);
        penY += lineHeight;
        penX = lineWidth = tab;
        wordStart = lineStart = i + 1;
        widest = std::max(widest, tab);
        PlaceAtPen(i);
        return;
    }
    penX = lineWidth = stop;
    PlaceAtPen(i);
    wordStart = i + 1;
    wordWidth = 0.0f;
    wordStartX = penX;
}

// A space does not wrap by itself. Its advance moves the pen at once but goes into pendingBlank,
// so blanks at the end of a line do not affect its alignment.
void TextLayoutGenerator::State::Space(int i)
{
    PlaceAtPen(i);
    if (pendingBlank == 0.0f)
        endOfLastWordX = penX;
    const float advance = Snap(font.GetGlyphAdvance(' ', formats.Top().size, formats.Top().style));
    pendingBlank += advance;
    wordStart = i + 1;
    wordWidth = 0.0f;
    penX += advance;
    wordStartX = penX;
}

void TextLayoutGenerator::State::LineBreak(int i)
{
    PlaceAtPen(i);
    // The range includes the break itself, so its cursor moves with the line it ends.
    AlignLine(lineStart, i + 1, lineWidth);
    penX = 0.0f;
    penY += lineHeight;
    widest = std::max(widest, lineWidth);
    lineWidth = pendingBlank = 0.0f;
    wordStart = lineStart = i + 1;
}

// Places one glyph, then checks whether it fits. If not, the whole word so far, this glyph
// included, moves to the next line.
void TextLayoutGenerator::State::Glyph(int i, unsigned character)
{
    const int size = formats.Top().size;
    const int style = formats.Top().style;
    Rectf vert, uv;
    bool flipped = false;
    font.GetGlyphRects(character, size, style, vert, uv, flipped);
    float advance = font.GetGlyphAdvance(character, size, style);
    if (S().pixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
    }
    if (font.HasKerningValues() && previous != -1)
    {
        float amount = font.GetKerningAmount(unsigned(previous), character);
        if (S().fontSize != 0)
            amount = Snap(amount * SizeRatio(float(S().fontSize), font));
        penX += amount;
    }
    // The glyph's rectangle grows upwards while the layout grows downwards, hence the subtraction
    // from penY.
    const Vector3f corners[4] = {{penX + vert.x, penY - vert.y, 0},
                                 {penX + vert.x + vert.width, penY - vert.y, 0},
                                 {penX + vert.x + vert.width, penY - (vert.y + vert.height), 0},
                                 {penX + vert.x, penY - (vert.y + vert.height), 0}};
    Vector2f uvs4[4] = {{uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}, {uv.x, uv.y}};
    // Exchanging two opposite corners mirrors the picture along the diagonal through the other
    // two, as a glyph stored on its side needs.
    if (flipped)
        std::swap(uvs4[0], uvs4[2]);
    SetQuad(i, corners, uvs4);
    AddIndices(i);

    // With glyphs 10 wide, a space of 5 and a wrap width of 40, "ab cd" overflows at "d": 35 + 10
    // > 40. The first line is aligned with width 20, where "ab" ended, and "cd" shifts left by 25
    // and down one line. The pen then goes from 35 to 10, and the advance below takes it to 20.
    if (S().wrapWidth != 0.0f && penX + advance > S().wrapWidth)
    {
        if (wordStart == lineStart)
        {
            // One word wider than the line: the break falls inside it.
            wordStart = i;
            wordWidth = 0.0f;
            endOfLastWordX = wordStartX = penX;
        }
        AlignLine(lineStart, wordStart, endOfLastWordX);
        // Must run before wordStartX is cleared, and ends at i + 1 because this glyph's quad was
        // already written on the old line.
        Shift(wordStart, i + 1, -wordStartX, lineHeight);
        widest = std::max(widest, lineWidth);
        penX -= wordStartX;
        lineWidth = wordWidth;
        penY += lineHeight;
        lineStart = wordStart;
        wordStartX = 0.0f;
        pendingBlank = 0.0f;
    }
    wordWidth += advance;
    // Blanks before this glyph now lie inside the line, so they join its width.
    lineWidth += pendingBlank + advance;
    pendingBlank = 0.0f;
    penX += advance;
    previous = int(character);
}

TextLayoutGenerator::TextLayoutGenerator(const WideText& text, const Settings& settings)
    : m_Settings(settings), m_Text(text)
{
}

TextLayoutGenerator::~TextLayoutGenerator()
{
    DestroyAndDeleteObject(GetMesh());
}

// Looked up by ID on each call, so a mesh destroyed elsewhere reads as null rather than as a
// dangling pointer.
Mesh* TextLayoutGenerator::GetMesh() const
{
    return CheckedObjectCast<Mesh>(Object::IDToPointer(m_MeshID));
}

Font* TextLayoutGenerator::GetFont() const
{
    if (Font* font = PPtr<Font>(m_Settings.fontInstanceID))
        return font;
    return GetBuiltinFont();
}

// A request with kDontCareAnchor accepts a layout of whatever anchor and alignment. Font IDs are
// compared as given, so 0 and the built-in font's own ID make separate entries.
bool TextLayoutGenerator::Matches(const WideText& text, const Settings& s) const
{
    const Settings& m = m_Settings;
    const bool anchorMatches = s.anchor == kDontCareAnchor || (s.anchor == m.anchor && s.alignment == m.alignment);
    return m.fontInstanceID == s.fontInstanceID && anchorMatches && m.wrapWidth == s.wrapWidth &&
           m.tabSize == s.tabSize && m.lineSpacing == s.lineSpacing && m_Text == text && m.fontSize == s.fontSize &&
           m.fontStyle == s.fontStyle && m.richText == s.richText && m.pixelCorrect == s.pixelCorrect &&
           m.color.r == s.color.r && m.color.g == s.color.g && m.color.b == s.color.b && m.color.a == s.color.a;
}

TextLayoutGenerator& TextLayoutGenerator::Get(const WideText& text, const Settings& requested)
{
    // Normalised before the search: the automatic alignment becomes a real one, and a font that is
    // not dynamic loses its size and style overrides, so requests that would look the same share
    // one layout.
    Settings settings = requested;
    if (settings.alignment == kAuto)
        settings.alignment = settings.anchor >= 0 && settings.anchor <= kLowerRight ? AlignmentOfAnchor(settings.anchor)
                                                                                   : kLeft;
    Font* font = PPtr<Font>(settings.fontInstanceID);
    if (!font)
        font = GetBuiltinFont();
    const bool overridden = settings.fontSize != 0 || settings.fontStyle != 0;
    if (font && !font->IsDynamic())
    {
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    for (std::unique_ptr<TextLayoutGenerator>& cached : Cache())
    {
        if (cached->Matches(text, settings))
        {
            cached->MarkUsed();
            return *cached;
        }
    }
    // Placed after the search, so a request answered from the cache does not repeat the warning.
    if (font && !font->IsDynamic() && overridden)
        WarningStringObject("Font size and style overrides are only supported for dynamic fonts.",
                            font->GetInstanceID());
    if (settings.anchor == kDontCareAnchor)
        settings.anchor = kUpperLeft;
    // Generated before it joins the cache: a font texture rebuild during generation releases the
    // whole cache.
    std::unique_ptr<TextLayoutGenerator> generator(new TextLayoutGenerator(text, settings));
    generator->Generate();
    Cache().push_back(std::move(generator));
    return *Cache().back();
}

// Fills the rectangle, the cursors and the mesh. The early exits leave an empty rectangle and
// cursors at zero, so cursor queries still find at least one entry.
void TextLayoutGenerator::Generate()
{
    Font* font = GetFont();
    const int count = std::min(int(m_Text.size()), kMaxCharacters);
    m_CursorPositions.assign(size_t(count) + 1, Vector2f(0.0f, 0.0f));
    Mesh* mesh = GetMesh();
    if (!mesh)
    {
        mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemFont, kCreateObjectDefault));
        if (mesh)
        {
            mesh->SetHideFlags(kGeneratedMeshHideFlags);
            m_MeshID = mesh->GetInstanceID();
        }
    }
    if (!font)
    {
        // Nothing to lay out with: one empty line, as for an empty text.
        m_Rect = Rectf();
        return;
    }

    TextFormat bottom;
    bottom.style = m_Settings.fontStyle;
    bottom.color = m_Settings.color;
    bottom.size = m_Settings.fontSize;
    State state(*this, *font, bottom);
    state.text = WideData(m_Text);
    state.count = count;
    // Parses the whole text, not just the characters laid out, so a tag whose close lies past the
    // limit still nests.
    if (m_Settings.richText)
        state.changes = ParseRichText(state.text, int(m_Text.size()));

    // One line height serves the whole text, so it is taken from the largest size used. A size tag
    // of 0 stands for the font's own size.
    int largest = m_Settings.fontSize != 0 ? m_Settings.fontSize : font->GetFontSize();
    m_MaterialCount = 1;
    for (FormatChange& change : state.changes)
    {
        if ((change.flags & kFormatSize) && !(change.flags & kFormatClose))
            largest = std::max(largest, change.size != 0 ? change.size : font->GetFontSize());
        if ((change.flags & (kFormatMaterial | kFormatImage)) && !(change.flags & kFormatClose))
        {
            if (change.material < 0 || change.material >= kMaxMaterials)
            {
                ErrorString(FormatString("Only %d materials are allowed per TextMesh.", kMaxMaterials));
                change.material = 0;
            }
            // The highest index decides the count: a text that uses just material 2 still gets
            // three sub-meshes, two of them without indices.
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    // The closing halves carry the same material as their openings.
    for (FormatChange& change : state.changes)
    {
        if (change.material < 0 || change.material >= kMaxMaterials)
            change.material = 0;
    }
    const int fontInstanceID = font->GetInstanceID();
    // Comes before the walk because each quad copies its texture coordinates from the font as it
    // is placed.
    font->RequestGlyphsForText(state.text, int(m_Text.size()), m_Settings.fontSize, m_Settings.fontStyle,
                               state.changes);
    // A script told of a texture rebuild may have destroyed the font.
    if (Object::IDToPointer(fontInstanceID) != font)
    {
        m_Rect = Rectf();
        return;
    }

    // For a font of size 16 with ascent 12, text of size 32 starts (2 - 1) * 12 = 12 units lower.
    if (font->GetFontSize() != 0 || font->IsDynamic())
        state.baseline = (SizeRatio(float(largest), *font) - 1.0f) * font->GetAscent();
    state.lineHeight = font->GetLineHeight(largest) * m_Settings.lineSpacing;
    state.baseline = state.Snap(state.baseline);
    state.lineHeight = state.Snap(state.lineHeight);
    state.penY = state.baseline;

    const size_t vertexCount = 4 * (size_t(count) + 1);
    state.positions.assign(vertexCount, Vector3f(0, 0, 0));
    state.colors.assign(vertexCount, m_Settings.color);
    state.uvs.assign(vertexCount, Vector2f(0, 0));
    // The extra step at count acts as a final line break, which aligns the last line and adds its
    // height. An empty text is thus one line high, and "a" followed by a line break is two. It
    // also gives the end of the text a cursor, hence count + 1 entries.
    for (int i = 0; i <= count; ++i)
    {
        state.ApplyChangesBefore(i);
        m_CursorPositions[size_t(i)] = Vector2f(state.penX, state.penY - state.baseline);
        const unsigned character = i == count ? '\n' : state.text[i];
        if (character == '\t')
            state.Tab(i);
        else if (character == ' ')
            state.Space(i);
        else if (character == '\n')
            state.LineBreak(i);
        else
            state.Glyph(i, character);
    }

    const float widest = state.widest;
    m_Rect.y = 0.0f;
    m_Rect.height = state.penY - state.baseline;
    // Matches what AlignLine did to the lines: for a widest line of 40, centred text starts at -20
    // and right-aligned text at -40.
    m_Rect.x = m_Settings.alignment == kCenter ? -widest / 2.0f : m_Settings.alignment == kRight ? -widest : 0.0f;
    m_Rect.width = m_Settings.alignment == kRight ? std::fabs(widest) : widest;
    m_Rect.x = state.Snap(m_Rect.x);
    m_Rect.width = state.Snap(m_Rect.width);

    if (!mesh)
        return;
    mesh->Clear(true);
    mesh->SetVertices(state.positions.data(), uint32_t(vertexCount));
    mesh->SetColors32(state.colors.data(), uint32_t(vertexCount));
    mesh->SetUv(0, state.uvs.data(), uint32_t(vertexCount));
    mesh->SetSubMeshCount(uint32_t(m_MaterialCount));
    for (int material = 0; material < m_MaterialCount; ++material)
    {
        const std::vector<UInt16>& list = state.indices[material];
        if (!list.empty())
            mesh->SetIndicesComplex(list.data(), uint32_t(list.size()), uint32_t(material), kPrimitiveTriangles,
                                      kIndicesAre16Bit);
    }
    // A negative line spacing makes the height negative, so the extents are taken without sign;
    // the centre is correct either way.
    const Vector3f extent(m_Rect.width / 2.0f, m_Rect.height / 2.0f, 0.0f);
    mesh->SetBounds(AABB(Vector3f(m_Rect.x, m_Rect.y, 0.0f) + extent, Vector3f(std::fabs(extent.x),
                                                                                  std::fabs(extent.y), 0.0f)));
}

// Finds where the layout's origin goes for the text to sit at its anchor in rect. Only the height
// is needed, as lines already lie around x = 0. Anchor 5 means right column, middle row: in a
// rectangle with y 10 and height 100, a text 20 high starts at (10 + 110 - 20) / 2 = 50. An anchor
// out of range gives zero, not the rectangle's corner.
Vector2f TextLayoutGenerator::GetAnchorOffset(const Rectf& rect) const
{
    const int anchor = m_Settings.anchor;
    if (anchor < 0 || anchor > kLowerRight)
        return Vector2f(0.0f, 0.0f);
    const float textHeight = m_Rect.height;
    float x = rect.x, y = rect.y;
    switch (anchor % 3)
    {
    case 1: x = rect.x + rect.width / 2.0f; break;
    case 2: x = rect.x + rect.width; break;
    default: break;
    }
    switch (anchor / 3)
    {
    case 1: y = (rect.y + (rect.y + rect.height) - textHeight) / 2.0f; break;
    case 2: y = rect.y + rect.height - textHeight; break;
    default: break;
    }
    if (m_Settings.pixelCorrect)
        return Vector2f(Round(x), Round(y));
    return Vector2f(x, y);
}

// Out-of-range indices are clamped: negative ones to the start, large ones to the cursor after the
// last character laid out.
Vector2f TextLayoutGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    index = std::max(index, 0);
    index = std::min(std::min(index, int(m_Text.size())), kMaxCharacters);
    index = std::min(index, int(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetAnchorOffset(rect);
    return Vector2f(offset.x + m_CursorPositions[size_t(index)].x, offset.y + m_CursorPositions[size_t(index)].y);
}

// Binary search over the cursors, which run line by line and left to right. The borders between
// neighbours are their midpoints: with cursors at 0, 10 and 20, a point at 14 lies between 5 and
// 15 and gives 1, while 16 gives 2.
int TextLayoutGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetAnchorOffset(rect);
    const std::vector<Vector2f>& p = m_CursorPositions;
    const int n = int(p.size());
    Font* font = GetFont();
    float lineHeight = font ? font->GetLineHeight(m_Settings.fontSize) : 0.0f;
    if (m_Settings.pixelCorrect)
        lineHeight = Round(lineHeight);
    const float px = point.x - offset.x, py = point.y - offset.y;
    int lo = 0, hi = n - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const float y = p[size_t(mid)].y;
        if (py - lineHeight >= y)
        {
            lo = mid + 1;
            continue;
        }
        if (py < y)
        {
            hi = mid - 1;
            continue;
        }
        // A neighbour on another line does not count; a far-off value replaces it, so a line's
        // first and last cursors also take points beyond its ends.
        const float right = mid + 1 < n && p[size_t(mid + 1)].y == y ? p[size_t(mid + 1)].x : 10000.0f;
        if ((p[size_t(mid)].x + right) / 2.0f < px)
        {
            lo = mid + 1;
            continue;
        }
        const float left = mid - 1 >= 0 && p[size_t(mid - 1)].y == y ? p[size_t(mid - 1)].x : -10000.0f;
        if (px >= (left + p[size_t(mid)].x) / 2.0f)
            return mid;
        hi = mid - 1;
    }
    // No cursor's area held the point: above the text this gives 0, below it the last index, and
    // in a gap between two lines the last cursor of the upper one.
    return std::max(hi, 0);
}

void TextLayoutGenerator::MarkUsed()
{
    m_LastUsedFrame = GetTextFrameCount();
}

void TextLayoutGenerator::Draw(const VertexChannelBindings& channels)
{
    MarkUsed();
    if (Mesh* mesh = GetMesh())
        DrawMeshSubset(channels, *mesh, 0);
}

void TextLayoutGenerator::ReleaseIdle(int idleFrames)
{
    std::vector<std::unique_ptr<TextLayoutGenerator>>& cache = Cache();
    const int frame = GetTextFrameCount();
    // Runs backwards so that an erase does not shift entries still to be checked. With idleFrames
    // 5, a layout last used in frame 10 stays in frame 15 and goes in frame 16.
    for (size_t i = cache.size(); i-- > 0;)
    {
        if (frame - cache[i]->m_LastUsedFrame > idleFrames)
            cache.erase(cache.begin() + std::ptrdiff_t(i));
    }
}

void TextLayoutGenerator::ReleaseAll()
{
    // Moved out first: destroying a mesh must not find the cache half emptied.
    std::vector<std::unique_ptr<TextLayoutGenerator>> released;
    released.swap(Cache());
}

size_t TextLayoutGenerator::GetCacheSize()
{
    return Cache().size();
}
