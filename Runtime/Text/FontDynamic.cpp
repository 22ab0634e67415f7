// Dynamic glyphs: faces found by family name (own bytes, fallback fonts, the system font map),
// rasterised with FreeType and packed into square cells of the font's Alpha8 texture. A full
// texture first drops the glyphs the current frame does not use, then grows one side.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Internal/FreeTypeLibrary.h"
#include "Runtime/Text/SystemFontMap.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextFrame.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
// Depth of NotifyTextureRebuilt calls in progress, shared by all fonts: text rebuilt in one call
// can request glyphs that force another rebuild inside it.
int s_RebuildNesting = 0;

const char kTextureOverflowMessage[] =
    "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
    "Try using less text or a smaller font size.";
const char kUnreadableFontName[] = "Unreadeable font name.";

int StyleOfFace(FT_Face face)
{
    int style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= kStyleBold;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= kStyleItalic;
    return style;
}

// The smallest power of two not below v, 0 for 0; from a size too large for any texture (a
// damaged or script-made one) the largest unsigned power of two instead of wrapping round.
unsigned NextPowerOfTwo(uint64_t v)
{
    if (v == 0)
        return 0;
    uint64_t p = 1;
    // The bound ends the loop for a v beyond 32 bits: 160 gives 256, 2^40 gives 0x80000000.
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return unsigned(p);
}

// One character of a request: its code and, after a rebuild, the size and style it was used at
// (-1: from the format stack).
struct RequestEntry
{
    unsigned character;
    int size;
    int style;
};

Texture2D* ResolveTexture2D(const PPtr<Texture>& texture)
{
    return CheckedObjectCast<Texture2D>(texture.Resolve());
}
} // namespace

int Font::GetRebuildNesting()
{
    return s_RebuildNesting;
}

void Font::InitializeClass()
{
    StartFreeType();
}

void Font::CleanupClass()
{
    SystemFontMap::Release();
    StopFreeType();
}

void Font::CloseFaces()
{
    // A font that outlives the class's shut-down: stopping FreeType closed its faces already.
    if (GetFreeTypeLibrary())
    {
        for (auto& entry : m_Faces)
        {
            // GetFace stores null for a file that failed to open, so an entry may have nothing to
            // close.
            if (entry.second)
                FT_Done_Face(entry.second);
        }
    }
    m_Faces.clear();
}

// Opens the font's own bytes as faces under their family name. FreeType reads a memory face from
// the buffer it was given and makes no copy, so m_FontData must stay in place and unchanged until
// CloseFaces has run.
void Font::LoadEmbeddedFontData()
{
    FT_Library library = GetFreeTypeLibrary();
    if (m_FontData.empty() || !library)
        return;
    FT_Face face = nullptr;
    const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    if (FT_New_Memory_Face(library, bytes, FT_Long(m_FontData.size()), 0, &face) != 0)
    {
        ErrorStringObject("Failed to load font from memory", GetInstanceID());
        return;
    }
    const std::string family = face->family_name ? face->family_name : kUnreadableFontName;
    // FindFaceForCharacter tries names in order, so the family of the own bytes goes first. The
    // test keeps a repeated load from inserting it twice.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = StyleOfFace(face);
    const FontRef ref(family, style);
    // A second load of the same bytes replaces the face it opened before.
    if (FT_Face old = m_Faces[ref])
        FT_Done_Face(old);
    m_Faces[ref] = face;
    if (style != 0)
    {
        // A bold or italic file also answers for style 0. It is opened a second time instead of
        // sharing the pointer, because CloseFaces closes each entry and a shared face would be
        // closed twice.
        FT_Face plain = nullptr;
        if (FT_New_Memory_Face(library, bytes, FT_Long(m_FontData.size()), 0, &plain) == 0)
        {
            if (FT_Face old = m_Faces[FontRef(family, 0)])
                FT_Done_Face(old);
            m_Faces[FontRef(family, 0)] = plain;
        }
    }
}

// Looks for the exact family and style among this font's faces, then the faces its fallback fonts
// already hold, then in the system font map. A face found in a fallback stays the fallback's to
// close, so it is not put into m_Faces.
FT_Face Font::GetFace(const FontRef& ref)
{
    auto own = m_Faces.find(ref);
    if (own != m_Faces.end())
        return own->second;
    for (const PPtr<Font>& fallbackRef : m_FallbackFonts)
    {
        Font* fallback = fallbackRef;
        if (!fallback || fallback == this)
            continue;
        auto found = fallback->m_Faces.find(ref);
        if (found != fallback->m_Faces.end())
            return found->second;
    }
    std::string path;
    int faceIndex = 0;
    if (!SystemFontMap::Find(ref, path, faceIndex) || path.empty())
        return nullptr;
    FT_Face face = nullptr;
    FT_Library library = GetFreeTypeLibrary();
    if (!library || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        face = nullptr;
    m_Faces[ref] = face; // a failed open is remembered, not retried
    return face;
}

// Glyph index 0 is FreeType's answer for a character the face lacks. If the styled face fails, the
// family's plain face is tried, and RenderGlyphBitmap then imitates the style with its matrix.
FT_Face Font::GetFaceWithGlyph(const FontRef& ref, unsigned int character)
{
    FT_Face face = GetFace(ref);
    if (face && FT_Get_Char_Index(face, character) != 0)
        return face;
    if (ref.style != 0)
    {
        face = GetFace(FontRef(ref.family, 0));
        if (face && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

FT_Face Font::FindFaceForCharacter(const std::vector<std::string>& names, unsigned int character, int style)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = GetFaceWithGlyph(FontRef(name, style), character))
            return face;
        // A name may carry its style: "Arial Bold Italic" loses " Bold" and then " Italic", which
        // leaves "Arial", and both bits are added to the style for a second search.
        std::string shortened = name;
        int extended = style;
        size_t at = shortened.find(" Bold");
        if (at != std::string::npos)
        {
            shortened.erase(at, 5);
            extended |= kStyleBold;
        }
        at = shortened.find(" Italic");
        if (at != std::string::npos)
        {
            shortened.erase(at, 7);
            extended |= kStyleItalic;
        }
        if (shortened != name)
        {
            if (FT_Face face = GetFaceWithGlyph(FontRef(shortened, extended), character))
                return face;
        }
    }
    for (const std::string& name : GetGlobalFallbackNames())
    {
        if (FT_Face face = GetFaceWithGlyph(FontRef(name, style), character))
            return face;
    }
    return nullptr;
}

// Size 0 stands for the font's own size, and the default style is added to the requested one. On
// false AddGlyphToTexture stores an empty glyph.
bool Font::RenderGlyphBitmap(unsigned int character, int size, int style, GlyphBitmap& bitmap)
{
    if (size == 0)
        size = m_FontSize;
    style |= int(m_DefaultStyle);
    FT_Face face = FindFaceForCharacter(m_FontNames, character, style);
    if (!face)
    {
        Font* builtin = GetBuiltinFont();
        if (builtin && builtin != this)
            face = builtin->FindFaceForCharacter(m_FontNames, character, style);
    }
    if (!face || size <= 0)
        return false;

    // The matrix is 16.16 fixed point: 0x14000 stretches x by 1.25 for bold, and 0x4000 adds a
    // quarter of y to x for italic, so a point 20 above the baseline moves 5 right. A style the
    // face already has is not imitated. The transform stays on the face between calls, so it is
    // set even when it changes nothing.
    const int faceStyle = StyleOfFace(face);
    FT_Matrix matrix;
    matrix.xx = (style & kStyleBold) && !(faceStyle & kStyleBold) ? 0x14000 : 0x10000;
    matrix.xy = (style & kStyleItalic) && !(faceStyle & kStyleItalic) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 1/64 point, and at 72 dpi a point is one pixel: size 16 is passed as 1024.
    // Width 0 means the same as the height.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return false;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return false;

    FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case 0: break;
    case 1: loadFlags = FT_LOAD_DEFAULT; break;
    case 2: loadFlags = FT_LOAD_TARGET_MONO; break;
    case 3: break;
    default: ErrorStringObject("Unknown font rendering mode.", GetInstanceID()); break;
    }
    // A glyph larger than any font texture can never be packed: it is not rasterised at all.
    GlyphCoverage coverage;
    if (!RasteriseGlyph(face, glyphIndex, loadFlags, kMaxDynamicTextureSize, coverage))
        return false;
    bitmap.width = coverage.width;
    bitmap.height = coverage.height;
    // y is measured from the ascent line, and the height is negative because the rectangle runs
    // down from its top: with top 12, ascent 15 and 10 rows it starts at -3 and ends at -13.
    bitmap.vert = Rectf(float(coverage.left), float(coverage.top) - m_Ascent, float(bitmap.width),
                        -float(bitmap.height));
    bitmap.advance = float(coverage.advance);
    bitmap.pixels = std::move(coverage.pixels);
    return true;
}

// Coordinates are relative to the current cell, whose rectangles m_Placed holds. The comparisons
// are strict, so neighbours may share an edge: a rectangle at x 0 with width 10 leaves x 10 free.
bool Font::FitsCell(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > int(m_CellSize) || y + height > int(m_CellSize))
        return false;
    for (const PackedRect& placed : m_Placed)
    {
        const bool overlapX = x < placed.x + placed.width && placed.x < x + width;
        const bool overlapY = y < placed.y + placed.height && placed.y < y + height;
        if (overlapX && overlapY)
            return false;
    }
    return true;
}

// Candidates are sorted corners where a rectangle may start. The scan runs from m_Cursor to the
// end, again from the first candidate if it began later, then moves to the next cell. Cells left
// behind are not revisited before ResetPacking. A rectangle larger than a cell fails in each of
// them and ends in false.
bool Font::PlaceRect(int width, int height, int& outX, int& outY)
{
    for (;;)
    {
        const bool fromFirst = m_Candidates.empty() || m_Cursor == *m_Candidates.begin();
        for (auto it = m_Candidates.lower_bound(m_Cursor); it != m_Candidates.end(); ++it)
        {
            int x = it->first, y = it->second;
            if (!FitsCell(x, y, width, height))
                continue;
            // Closes gaps by sliding towards smaller x, then smaller y. The slide stops at 1,
            // while a candidate already at 0 stays there.
            while (x - 1 >= 1 && FitsCell(x - 1, y, width, height))
                --x;
            while (y - 1 >= 1 && FitsCell(x, y - 1, width, height))
                --y;
            m_Placed.push_back(PackedRect{x, y, width, height});
            auto next = m_Candidates.erase(it);
            m_Candidates.insert({x + width, y});
            m_Candidates.insert({x, y + height});
            // The cursor stays on the candidate that followed the one used.
            m_Cursor = next != m_Candidates.end() ? *next : std::make_pair(0, 0);
            outX = x;
            outY = y;
            return true;
        }
        if (!fromFirst)
        {
            m_Cursor = *m_Candidates.begin();
            continue;
        }
        const int cells = int(m_TexHeight / m_CellSize) * int(m_TexWidth / m_CellSize);
        if (m_CellIndex + 1 >= cells)
            return false;
        ++m_CellIndex;
        m_Candidates.clear();
        m_Candidates.insert({0, 0});
        m_Placed.clear();
        m_Cursor = {0, 0};
    }
}

// Copies tightly packed rows into the texture's kept image, or straight to the device when none is
// kept. After the first, the caller must call Apply to upload. The rectangle is not checked here
// and has to lie inside the texture.
void Font::WriteGlyphTexels(Texture2D& texture, int x, int y, int width, int height, const UInt8* texels)
{
    if (gGraphicsCaps.dynamicFontTexturesKeepImage)
    {
        UInt8* image = texture.GetImageData();
        if (!image || texture.GetTextureFormat() != kTexFormatAlpha8)
            return;
        const int textureWidth = texture.ImageWidth();
        for (int row = 0; row < height; ++row)
            memcpy(image + size_t(y + row) * textureWidth + x, texels + size_t(row) * width, size_t(width));
        return;
    }
    if (GfxDevice* device = CurrentGfxDevice())
    {
        const TextureColorSpace space =
            GetActiveColorSpace() == 1 ? TextureColorSpace(texture.GetStoredColorSpace()) : TextureColorSpace(0);
        device->UploadTextureSubData2D(texture.GetDeviceTextureHandle(), texels, 0, x, y, width, height,
                                       kTexFormatAlpha8, space);
    }
}

// A character without a glyph still succeeds, as an empty entry. False means no texture or no
// room, which RequestGlyphsForText answers with a rebuild.
bool Font::AddGlyphToTexture(unsigned int character, int size, int style)
{
    Texture2D* texture = ResolveTexture2D(m_Texture);
    if (!texture)
        return false;
    GlyphBitmap bitmap;
    if (!RenderGlyphBitmap(character, size, style, bitmap))
    {
        // No face has it: one empty glyph, remembered until the next rebuild.
        bitmap = GlyphBitmap();
        // The font's own size is stored as 0, the same key RequestGlyphsForText builds for its
        // lookup.
        m_MissingGlyphs.insert(std::make_tuple(character, size == m_FontSize ? 0 : size, style));
    }
    if (bitmap.width * bitmap.height != 0 && bitmap.pixels.empty())
        bitmap = GlyphBitmap();

    bool flipped = false;
    int w = bitmap.width, h = bitmap.height;
    std::vector<UInt8> stored;
    if (h < w)
    {
        // Wide glyphs are stored turned, so that cells fill with tall strips.
        flipped = true;
        stored.resize(bitmap.pixels.size());
        for (int y = 0; y < h; ++y)
        {
            // Rows become columns and both directions are reversed: in a glyph 3 wide and 2 high,
            // pixel (0,0) goes to row 2, column 1, and pixel (2,1) to row 0, column 0.
            for (int x = 0; x < w; ++x)
                stored[size_t(w - 1 - x) * h + (h - 1 - y)] = bitmap.pixels[size_t(y) * w + x];
        }
        std::swap(w, h);
    }
    else
    {
        stored.swap(bitmap.pixels);
    }

    // Stored values are trusted no further than the texture: below 0 the texels would land outside
    // the glyph's rectangle, even outside the texture; past the largest texture nothing fits anyway.
    const int p = std::clamp(m_CharacterPadding, 0, kMaxDynamicTextureSize);
    const int s = std::clamp(m_CharacterSpacing, 0, kMaxDynamicTextureSize);
    // Padding pushes each edge out by p, and the negative height drops by 2p to grow: y -3 with
    // height -10 and p 1 becomes y -2 with height -12.
    const Rectf vert(bitmap.vert.x - p, bitmap.vert.y + p, bitmap.vert.width + 2 * p, bitmap.vert.height - 2 * p);
    int x = 0, y = 0;
    // Padding counts on both sides, spacing once per direction: 10 by 12 with padding 1 and
    // spacing 1 reserves 13 by 15.
    if (!PlaceRect(w + s + 2 * p, h + s + 2 * p, x, y))
        return false;
    // Cells are numbered row by row: with width 512 and cells of 256, index 3 gives 768, so x is
    // 768 % 512 = 256 and y is 256 * (768 / 512) = 256. The cell size has to divide the width.
    const unsigned cellStart = m_CellSize * unsigned(m_CellIndex);
    const int originX = int(cellStart % m_TexWidth);
    const int originY = int(m_CellSize * (cellStart / m_TexWidth));
    if (w * h != 0)
        WriteGlyphTexels(*texture, originX + x + p, originY + y + p, w, h, stored.data());
    const float texWidth = float(m_TexWidth), texHeight = float(m_TexHeight);
    // Covers the glyph and its padding but not the spacing. It starts at the largest y with a
    // negative height: 12 rows with padding 1 at y 0 in a texture 256 high give 14/256 and
    // -14/256.
    const Rectf uv(float(originX + x) / texWidth, float(originY + y + h + 2 * p) / texHeight, float(w + 2 * p) / texWidth,
                   -float(h + 2 * p) / texHeight);
    StoreGlyph(uv, vert, bitmap.advance, character, flipped, size, style);
    return true;
}

void Font::ResetPacking()
{
    m_Candidates.clear();
    m_Candidates.insert({0, 0});
    m_Placed.clear();
    m_Cursor = {0, 0};
    m_CellIndex = 0;
    // At least eight times the font size, rounded up: size 20 gives 160 and so 256. A cell
    // enlarged by GrowDynamicTexture is kept, within the texture width. A negative size counts as
    // 0, since it would turn into a huge unsigned value.
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, NextPowerOfTwo(uint64_t(std::max(m_FontSize, 0)) * 8)));
}

// Empties the glyph tables, the texture and the packing, so the caller has to add again what it
// needs. False means that the size passed the limit, or that the texture is gone or could not be
// made.
bool Font::RebuildDynamicTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    m_MissingGlyphs.clear();
    RebuildGlyphTables();

    const unsigned maxSize = unsigned(std::min(gGraphicsCaps.maxTextureSize, kMaxDynamicTextureSize));
    if (m_TexWidth > maxSize || m_TexHeight > maxSize)
    {
        ErrorStringObject(kTextureOverflowMessage, GetInstanceID());
        // Back at the limit, the sizes pass this test in a later rebuild.
        m_TexWidth = maxSize;
        m_TexHeight = maxSize;
        return false;
    }
    Texture2D* texture = ResolveTexture2D(m_Texture);
    if (!texture)
        return false;
    const bool keepImage = gGraphicsCaps.dynamicFontTexturesKeepImage;
    texture->SetIsReadable(keepImage);
    if (texture->ImageWidth() != int(m_TexWidth) || texture->ImageHeight() != int(m_TexHeight) ||
        !texture->IsUploaded())
    {
        if (!texture->InitTexture(int(m_TexWidth), int(m_TexHeight), kTexFormatAlpha8, 0, 1, 0))
            return false;
        texture->Apply(false, false);
    }

    const size_t bytes = size_t(m_TexWidth) * m_TexHeight;
    UInt8 small[2000];
    std::vector<UInt8> large;
    UInt8* zeros = small;
    if (bytes >= sizeof(small))
    {
        large.assign(bytes, 0);
        zeros = large.data();
    }
    else
    {
        memset(small, 0, bytes);
    }
    // Old texels would otherwise show in the padding, which AddGlyphToTexture does not write.
    WriteGlyphTexels(*texture, 0, 0, int(m_TexWidth), int(m_TexHeight), zeros);
    if (keepImage)
        texture->Apply(false, false);
    ResetPacking();
    return true;
}

// Changes the numbers alone; the RebuildDynamicTexture that follows checks them and resizes the
// texture. 256 by 256 goes to 256 by 512, then to 512 by 512. The cell grows to four times the
// largest size, within the width: size 50 gives 200 and so 256.
void Font::GrowDynamicTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, NextPowerOfTwo(uint64_t(std::max(largestSize, 0)) * 4)));
}

// Each UTF-16 unit is handled as one character. The first time a glyph does not fit, the texture
// is rebuilt at its present size with what this frame uses; each later time it grows first. Growth
// ends when a rebuild finds the size past the limit and returns false.
bool Font::RequestGlyphsForText(const UInt16* text, int length, int size, int style,
                                const std::vector<FormatChange>& changes)
{
    if (!IsDynamic())
        return true;
    if (!ResolveTexture2D(m_Texture))
    {
        // Without a texture the font can hold no glyph, and its text would vanish unexplained.
        if (!m_ReportedMissingTexture)
            ErrorStringObject(FormatString("The dynamic font '%s' has no Texture2D to draw its characters on, so "
                                           "its text is not shown. Give the font a Texture2D.",
                                           GetName()),
                              GetInstanceID());
        m_ReportedMissingTexture = true;
        // Drops the glyphs of a texture that is gone; without a texture it cannot succeed.
        RebuildDynamicTexture();
        return false;
    }
    m_ReportedMissingTexture = false;

    std::vector<RequestEntry> walked;
    walked.reserve(size_t(std::max(length, 0)));
    // The text comes first in the list, so d matches the start positions of the format changes.
    for (int i = 0; i < length; ++i)
        walked.push_back(RequestEntry{text[i], -1, -1});

    bool rebuilt = false;
    bool added = false;
    int largest = 0;
    for (bool restart = true; restart;)
    {
        restart = false;
        TextFormat bottom;
        bottom.color = ColorRGBABytes(255, 255, 255, 255);
        bottom.size = size;
        bottom.style = style;
        TextFormatStack formats(bottom);
        size_t nextChange = 0;
        for (int d = 0; d < int(walked.size()); ++d)
        {
            while (nextChange < changes.size() && changes[nextChange].startPosition <= d)
            {
                const FormatChange& change = changes[nextChange++];
                formats.Apply(change);
                // Skipping can bring further changes into reach: a change at 3 that skips 4 moves
                // d to 7, and one starting at 7 is applied next. d may also pass the end, hence
                // the test after the loop.
                d = std::max(d, change.startPosition + change.skipCharacters);
            }
            if (d >= int(walked.size()))
                break;
            const RequestEntry& entry = walked[size_t(d)];
            int characterSize = entry.size != -1 ? entry.size : formats.Top().size;
            const int characterStyle = entry.style != -1 ? entry.style : formats.Top().style;
            if (characterSize == 0)
                characterSize = m_FontSize;
            largest = std::max(largest, characterSize);
            const unsigned character = entry.character;
            if (character < 32 || HasGlyphInTexture(character, characterSize, characterStyle))
                continue;
            const int key = characterSize == m_FontSize ? 0 : characterSize;
            if (m_MissingGlyphs.count(std::make_tuple(character, key, characterStyle)))
                continue;
            if (AddGlyphToTexture(character, characterSize, characterStyle))
            {
                added = true;
                continue;
            }
            if (!rebuilt)
            {
                // Only what this frame uses survives the rebuild: the text and the glyphs used so far.
                rebuilt = true;
                // Collected before RebuildDynamicTexture clears m_CharacterRects. These entries
                // carry their own size and style, so the format stack does not affect them. Adding
                // m_AsciiStartOffset turns the stored index back into a character code.
                const int frame = GetTextFrameCount();
                for (const CharacterInfo& glyph : m_CharacterRects)
                {
                    if (glyph.lastUsedInFrame == frame)
                        walked.push_back(RequestEntry{glyph.index + unsigned(m_AsciiStartOffset), glyph.size,
                                                      glyph.style});
                }
            }
            else
            {
                GrowDynamicTexture(largest);
            }
            if (!RebuildDynamicTexture())
                return false;
            // The rebuild dropped the glyphs placed so far, so the walk begins again from the
            // first entry.
            restart = true;
            break;
        }
    }

    Texture2D* texture = ResolveTexture2D(m_Texture);
    if (added && texture && gGraphicsCaps.dynamicFontTexturesKeepImage)
        texture->Apply(false, false);
    // Text built earlier holds coordinates of the old layout and is made again, after the new
    // texels are in place.
    if (rebuilt)
        NotifyTextureRebuilt();
    return true;
}

// The managed callback waits for the outermost call: a rebuild nested in this one takes the count
// to 2 and back to 1 and returns at the test, and the outer call reaches 0.
void Font::NotifyTextureRebuilt()
{
    ++s_RebuildNesting;
    TextLayoutGenerator::ReleaseAll();
    TextMesh::RebuildAll();
    --s_RebuildNesting;
    if (s_RebuildNesting != 0 || !GetManagedWrapper())
        return;
    ScriptingInvocation invocation(GetScriptingManager().GetCommonClasses().invokeFontTextureRebuildCallback);
    invocation.object = GetManagedWrapper();
    invocation.logInstanceID = GetInstanceID();
    invocation.InvokeChecked();
}
