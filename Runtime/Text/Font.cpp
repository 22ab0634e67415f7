/*
 * Stores a font's glyph records and finds them by index, size and style. Plain glyphs at the
 * font's own size are reached through a 256-slot table, the others by binary search in a sorted
 * list; both hold positions in m_CharacterRects and must be rebuilt when that list is replaced.
 * Queries first normalise the size and style, then map the character to an index. Loading reads
 * the stored fields in Transfer, after which OnLoaded converts old metrics, rebuilds the lookup
 * and, for a dynamic font, prepares faces and texture.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Text/TextFrame.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
const char kOverridesMessage[] = "Font size and style overrides are only supported for dynamic fonts.";

// The order of the overflow glyphs: index (unsigned), then size (signed), then style (unsigned).
bool KeyLess(const CharacterInfo& glyph, unsigned index, int size, int style)
{
    if (glyph.index != index)
        return glyph.index < index;
    if (glyph.size != size)
        return glyph.size < size;
    // A style of -1 compares as 4294967295 and so sorts last, whereas a size of -1 sorts before 0.
    // Insertion and search share this function, which keeps the two orders the same.
    return unsigned(glyph.style) < unsigned(style);
}

bool KeyEquals(const CharacterInfo& glyph, unsigned index, int size, int style)
{
    return glyph.index == index && glyph.size == size && glyph.style == style;
}

// Size 0 stands for the font's own size, so the key must be normalised first. With no start
// offset, 'A' at size 0 and style 0 uses slot 65; the same letter at another size or style goes to
// the overflow list.
bool IsTableKey(unsigned index, int size, int style)
{
    return index < unsigned(Font::kGlyphTableSize) && size == 0 && style == 0;
}

// Kerning entries are compared by the low bytes of their codes taken as signed 8-bit values.
int KerningKey(unsigned code)
{
    // Code 0xE9 gives -23 and sorts before 'A' at 65. Codes that differ only above the low byte
    // share a key: 0x0141 also gives 65.
    return int(int8_t(uint8_t(code & 0xFF)));
}
} // namespace

Font* GetBuiltinFont()
{
    // Kept as a reference rather than a raw pointer. Whenever it yields no font, the resource
    // manager is asked again, also after an earlier lookup that found none.
    static PPtr<Font> s_Builtin;
    Font* font = s_Builtin;
    if (!font)
    {
        font = static_cast<Font*>(GetBuiltinResourceManager().GetResource(ClassID::Font, "Arial.ttf"));
        s_Builtin = PPtr<Font>(font);
    }
    return font;
}

int GetTextFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frame counts as 0, so glyphs can be stamped before or after its
    // lifetime.
    return time ? time->GetFrameCount() : 0;
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

Font::Font(MemoryLabel label) : Super(label)
{
    // The empty mark is -1 because 0 is a valid position in m_CharacterRects.
    std::fill(std::begin(m_GlyphTable), std::end(m_GlyphTable), -1);
    m_Candidates.insert({0, 0});
}

Font::~Font()
{
    // Runs before the members are destroyed, while the font bytes that open faces read still
    // exist.
    CloseFaces();
}

// Convert case 0 also makes the font a bitmap font, since IsDynamic tests that field.
void Font::ResetDefaults()
{
    Super::ResetDefaults();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    // Faces read the font bytes in place: they go before the bytes are replaced.
    if (transfer.IsReading())
        CloseFaces();
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    TRANSFER(m_AsciiStartOffset);
    TRANSFER(m_Kerning);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_CharacterSpacing);
    TRANSFER(m_CharacterPadding);
    TRANSFER(m_ConvertCase);
    TRANSFER(m_DefaultMaterial);
    // Depends on m_ConvertCase having been transferred above. Read any later, the branch would be
    // chosen by the value from before loading.
    if (IsDynamic())
    {
        // A dynamic font's glyphs are rasterised afresh: none is written, what is read is dropped.
        std::vector<CharacterInfo> dropped;
        transfer.Transfer(dropped, "m_CharacterRects");
    }
    else
    {
        TRANSFER(m_CharacterRects);
    }
    transfer.Transfer(m_Texture, "m_Texture", kMetaFlagHidden);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaFlagHidden);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaFlagHidden);
    // The byte array that follows can have any length, so the stream is aligned on both sides of
    // it to keep the later fields on their boundary.
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", kMetaFlagHidden);
    transfer.Align();
    // The size is a float in the stored data but an int in memory, so it passes through this local
    // in both directions.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaFlagHidden);
    // A damaged file may hold any float here.
    m_FontSize = SaturatingInt(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaFlagHidden);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaFlagHidden);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaFlagHidden);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaFlagHidden);
    transfer.Align();
    TRANSFER(m_FontRenderingMode);
    // The glyph tables, faces and packing state are rebuilt from these after loading.
}

void Font::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // A negative scale marks the older stored form. The conversion leaves a positive one, so a
    // second load pass does not scale the metrics twice.
    if (m_PixelScale < 0.0f)
        ApplyLegacyPixelScale();
    RebuildGlyphTables();
    if (IsDynamic())
    {
        // A dynamic font needs at least one family name to search, so an empty list is reported
        // and given one.
        if (m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        LoadEmbeddedFontData();
        RebuildDynamicTexture();
    }
    if ((mode & kLoadedOnMainThread) == 0)
        TextMesh::RebuildAll();
}

// Converts metrics stored relative to the texture width. A stored scale of -25.6 with a
// 256-pixel-wide texture becomes 0.1: glyph quads become 10 by -10, and advances and line spacing
// are divided by 0.1. The width comes from the font's texture or else the material's main texture;
// with neither, the scale is 1 and the divisions change nothing.
void Font::ApplyLegacyPixelScale()
{
    Texture* texture = m_Texture;
    if (!texture)
    {
        if (Orvun::Material* material = m_DefaultMaterial)
            texture = material->GetTexture(FastPropertyName("_MainTex"));
    }
    const float scale = texture ? -m_PixelScale / float(texture->ImageWidth()) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& glyph : m_CharacterRects)
    {
        glyph.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        glyph.width /= scale;
    }
    m_LineSpacing /= scale;
}

unsigned int Font::MapCharacterToIndex(unsigned int character) const
{
    // Case mapping covers ASCII letters only: mode 1 turns 'g' (103) into 'G' (71), mode 2 does
    // the reverse, and other modes, the dynamic one included, leave the character alone.
    if (m_ConvertCase == 1 && character >= 'a' && character <= 'z')
        character -= 'a' - 'A';
    else if (m_ConvertCase == 2 && character >= 'A' && character <= 'Z')
        character += 'a' - 'A';
    // Unsigned arithmetic: with offset 32, 'A' gives 33, while code 10 wraps to 4294967274, which
    // lies outside the table and is looked up in the overflow list.
    return character - unsigned(m_AsciiStartOffset);
}

void Font::NormaliseKey(int& size, int& style) const
{
    // Comes before the bitmap check so that asking a bitmap font for its own size raises no
    // warning. At font size 16, a request for 16 becomes 0 and one for 24 stays 24 if the font is
    // dynamic.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        WarningStringObject(kOverridesMessage, GetInstanceID());
        size = 0;
        style = 0;
    }
}

// The returned pointer leads into m_CharacterRects and is valid only until that list grows or is
// replaced. Null means no such glyph.
CharacterInfo* Font::FindGlyph(unsigned int character, int size, int style)
{
    const unsigned index = MapCharacterToIndex(character);
    if (IsTableKey(index, size, style))
    {
        const int slot = m_GlyphTable[index];
        return slot >= 0 ? &m_CharacterRects[slot] : nullptr;
    }
    // The searched value 0 is a placeholder; the comparison uses the captured key.
    auto it = std::lower_bound(m_OverflowGlyphs.begin(), m_OverflowGlyphs.end(), 0, [&](int glyph, int) {
        return KeyLess(m_CharacterRects[glyph], index, size, style);
    });
    // The search stops at the first glyph not below the key, which may be a different one, so
    // equality is checked as well.
    if (it == m_OverflowGlyphs.end() || !KeyEquals(m_CharacterRects[*it], index, size, style))
        return nullptr;
    return &m_CharacterRects[*it];
}

bool Font::HasGlyphInTexture(unsigned int character, int size, int style)
{
    NormaliseKey(size, style);
    CharacterInfo* glyph = FindGlyph(character, size, style);
    if (!glyph)
        return false;
    // A table slot with no advance is a glyph that was never drawn.
    if (IsTableKey(MapCharacterToIndex(character), size, style) && glyph->width == 0.0f)
        return false;
    // This stamp is a side effect of the test; GetGlyphRects and GetGlyphAdvance do not set it.
    glyph->lastUsedInFrame = GetTextFrameCount();
    return true;
}

bool Font::IsCharacterAvailable(unsigned int character, int size, int style)
{
    // A dynamic font is judged by the code alone: a space (32) is available, a line feed (10) is
    // not, and no face is consulted.
    if (IsDynamic())
        return character >= 32;
    return HasGlyphInTexture(character, size, style);
}

// A miss still writes the outputs, as default rectangles and no flip. Unlike HasGlyphInTexture,
// this also succeeds for a table glyph with no advance.
bool Font::GetGlyphRects(unsigned int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    NormaliseKey(size, style);
    const CharacterInfo* glyph = FindGlyph(character, size, style);
    if (!glyph)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return false;
    }
    vert = glyph->vert;
    uv = glyph->uv;
    flipped = glyph->flipped;
    return true;
}

float Font::GetGlyphAdvance(unsigned int character, int size, int style)
{
    NormaliseKey(size, style);
    const CharacterInfo* glyph = FindGlyph(character, size, style);
    // The font-wide factor m_Kerning stretches the advance, so a width of 10 with a factor of 1.5
    // moves the pen by 15. Pair kerning is separate, in GetKerningAmount.
    return glyph ? m_Kerning * glyph->width : 0.0f;
}

float Font::GetLineHeight(int size) const
{
    // Line height scales with the requested size: spacing 20 at font size 16 gives 30 for size 24.
    // A zero on either side returns the plain spacing and avoids dividing by zero.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * float(size) / float(m_FontSize);
    return m_LineSpacing;
}

float Font::GetKerningAmount(unsigned int first, unsigned int second) const
{
    const int a = KerningKey(first), b = KerningKey(second);
    auto less = [](const KerningValue& entry, std::pair<int, int> key) {
        const int ea = KerningKey(entry.first.first), eb = KerningKey(entry.first.second);
        return ea != key.first ? ea < key.first : eb < key.second;
    };
    // Binary search, so the entries must already be sorted by the signed keys; nothing here sorts
    // them, and an entry out of order may not be found.
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), std::make_pair(a, b), less);
    if (it == m_KerningValues.end() || KerningKey(it->first.first) != a || KerningKey(it->first.second) != b)
        return 0.0f;
    return it->second;
}

void Font::SetFontData(const std::vector<char>& data)
{
    // The assignment below can free the old bytes, so the faces reading them are closed first.
    CloseFaces();
    m_FontData = data;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorStringObject("Font.names can only be set for dynamic fonts.", GetInstanceID());
        return;
    }
    // An equal list in the same order costs no rebuild and sends no notice.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    RebuildDynamicTexture();
    // The rebuild dropped every glyph: layouts, text meshes and scripts holding glyph rectangles
    // hear of it as of any rebuild, or they keep drawing what the texture no longer holds.
    NotifyTextureRebuilt();
}

// Positions in the old list mean nothing in the new one, so the lookup is rebuilt at once. No
// rebuild notice goes out, unlike in SetFontNames.
void Font::SetCharacterRects(const std::vector<CharacterInfo>& rects)
{
    m_CharacterRects = rects;
    RebuildGlyphTables();
}

void Font::RebuildGlyphTables()
{
    std::fill(std::begin(m_GlyphTable), std::end(m_GlyphTable), -1);
    m_OverflowGlyphs.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // An index of all ones means "use my position" and is resolved before filing, because the
        // index is part of the lookup key.
        if (m_CharacterRects[i].index == uint32_t(-1))
            m_CharacterRects[i].index = uint32_t(i);
        FileGlyph(int(i));
    }
}

void Font::FileGlyph(int position)
{
    const CharacterInfo& glyph = m_CharacterRects[position];
    if (IsTableKey(glyph.index, glyph.size, glyph.style))
    {
        // For a repeated table key the later record takes the slot: if records 3 and 7 share index
        // 65, slot 65 ends up holding 7.
        m_GlyphTable[glyph.index] = position;
        return;
    }
    auto it = std::lower_bound(m_OverflowGlyphs.begin(), m_OverflowGlyphs.end(), 0, [&](int other, int) {
        return KeyLess(m_CharacterRects[other], glyph.index, glyph.size, glyph.style);
    });
    // The earlier glyph of a key stays.
    if (it != m_OverflowGlyphs.end() && KeyEquals(m_CharacterRects[*it], glyph.index, glyph.size, glyph.style))
        return;
    m_OverflowGlyphs.insert(it, position);
}

// Adds one finished glyph. Growing the list may move the records, so pointers obtained from
// FindGlyph must not be kept across this call.
void Font::StoreGlyph(const Rectf& uv, const Rectf& vert, float advance, unsigned int character, bool flipped,
                      int size, int style)
{
    CharacterInfo glyph;
    glyph.index = character - unsigned(m_AsciiStartOffset);
    glyph.uv = uv;
    glyph.vert = vert;
    glyph.width = advance;
    // Uses the same rule as NormaliseKey; a glyph filed under the font's literal size would not be
    // found by the normalised queries.
    glyph.size = size == m_FontSize ? 0 : size;
    glyph.style = style;
    glyph.lastUsedInFrame = GetTextFrameCount();
    glyph.flipped = flipped;
    m_CharacterRects.push_back(glyph);
    // Filed only after being appended, because FileGlyph reads the key from the record at that
    // position.
    FileGlyph(int(m_CharacterRects.size() - 1));
}
