#pragma once
// The font asset: maps characters to glyphs (where a glyph's picture lies on the font texture,
// where its quad goes relative to the pen, how far the pen advances). A bitmap font stores all its
// glyphs; a dynamic font (m_ConvertCase kDynamicFont) holds a font file's bytes or family names
// and rasterises glyphs into its Alpha8 texture on demand (FontDynamic.cpp). Glyph uv rectangles
// of a dynamic font hold only until its next texture rebuild, which every text user is told of.
// Main thread only.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Text/TextTypes.h"

typedef struct FT_FaceRec_* FT_Face;
struct FormatChange;
class Texture2D;
namespace Orvun
{
class Material;
}

// A family name and a style, ordered by name, then style.
struct FontRef
{
    std::string family;
    int style = 0;

    FontRef() = default;
    FontRef(const std::string& inFamily, int inStyle) : family(inFamily), style(inStyle) {}
    bool operator<(const FontRef& other) const
    {
        return family != other.family ? family < other.family : style < other.style;
    }
};

struct KerningPair
{
    UInt16 first = 0;
    UInt16 second = 0;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

struct KerningValue
{
    KerningPair first;
    float second = 0.0f;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Kept in stored order, which is the lookup order (low bytes of the codes as signed 8-bit values).
class KerningValues : public std::vector<KerningValue>
{
};
template <>
struct SerializeTraits<KerningValues> : SerializeTraitsArray<KerningValues>
{
    static const char* GetTypeString() { return "map"; }
};

class Font;
// The built-in "Arial.ttf" of the built-in resources, looked up once and kept; null when there is
// none.
Font* GetBuiltinFont();

class Font : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Font;
    static constexpr int kDynamicFont = -2;
    static constexpr int kGlyphTableSize = 256;
    static constexpr int kMaxDynamicTextureSize = 4096;

    explicit Font(MemoryLabel label);
    ~Font() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Font)
    // Start FreeType and the system-font tables; release them in reverse.
    static void InitializeClass();
    static void CleanupClass();

    // Glyph queries (character, size, style), after case mapping and key normalisation.
    bool HasGlyphInTexture(unsigned int character, int size, int style);
    bool IsCharacterAvailable(unsigned int character, int size, int style);
    bool GetGlyphRects(unsigned int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    float GetGlyphAdvance(unsigned int character, int size, int style);
    float GetLineHeight(int size) const;
    // The stored kerning amount of (first, second), 0 when none.
    float GetKerningAmount(unsigned int first, unsigned int second) const;
    unsigned int MapCharacterToIndex(unsigned int character) const;

    void SetFontNames(const std::vector<std::string>& names);
    void SetCharacterRects(const std::vector<CharacterInfo>& rects);
    void RebuildGlyphTables();
    void StoreGlyph(const Rectf& uv, const Rectf& vert, float advance, unsigned int character, bool flipped,
                    int size, int style);

    // Dynamic glyphs (FontDynamic.cpp).
    struct GlyphBitmap
    {
        int width = 0;
        int height = 0;
        std::vector<UInt8> pixels; // width × height, top row first
        Rectf vert;                // from the pen on the line's top, y up
        float advance = 0.0f;
    };
    // One glyph's coverage as the font texture would take it; a content build bakes bitmap fonts
    // with it. False when no face of the font has the character.
    bool RenderGlyphBitmap(unsigned int character, int size, int style, GlyphBitmap& bitmap);
    void LoadEmbeddedFontData();
    // Makes sure every character of the text has a glyph; false only when the texture cannot be
    // rebuilt. The format changes give per-character sizes and styles.
    bool RequestGlyphsForText(const UInt16* text, int length, int size, int style,
                              const std::vector<FormatChange>& changes);
    bool RebuildDynamicTexture();
    bool AddGlyphToTexture(unsigned int character, int size, int style);
    void GrowDynamicTexture(int largestSize);

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetFontSize() const { return m_FontSize; }
    float GetAscent() const { return m_Ascent; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetPixelScale() const { return m_PixelScale; }
    float GetKerning() const { return m_Kerning; }
    bool HasKerningValues() const { return !m_KerningValues.empty(); }
    int GetConvertCase() const { return m_ConvertCase; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    int GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialInstanceID(int instanceID) { m_DefaultMaterial.SetInstanceID(instanceID); }
    unsigned GetTextureWidth() const { return m_TexWidth; }
    unsigned GetTextureHeight() const { return m_TexHeight; }

    // What a content build or a test sets up.
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    // Closes the faces opened from the old bytes; LoadEmbeddedFontData opens the new ones.
    void SetFontData(const std::vector<char>& data);
    void SetFontSize(int size) { m_FontSize = size; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetKerningValues(const KerningValues& values) { m_KerningValues = values; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    void SetDefaultStyle(unsigned style) { m_DefaultStyle = style; }
    void SetFallbackFonts(const std::vector<PPtr<Font>>& fonts) { m_FallbackFonts = fonts; }

    // The running count of nested texture rebuilds; scripts hear of the outermost one only.
    static int GetRebuildNesting();

private:
    struct PackedRect
    {
        int x, y, width, height;
    };
    struct CandidateOrder
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            const int sa = a.first + a.second, sb = b.first + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    typedef std::map<FontRef, FT_Face> FaceCache;

    // A size equal to the font's own becomes 0; a bitmap font warns of overrides and drops them.
    void NormaliseKey(int& size, int& style) const;
    // The key must be normalised.
    CharacterInfo* FindGlyph(unsigned int character, int size, int style);
    void FileGlyph(int position);
    void ApplyLegacyPixelScale();
    void CloseFaces();

    FT_Face GetFace(const FontRef& ref);
    FT_Face GetFaceWithGlyph(const FontRef& ref, unsigned int character);
    FT_Face FindFaceForCharacter(const std::vector<std::string>& names, unsigned int character, int style);
    bool PlaceRect(int width, int height, int& outX, int& outY);
    bool FitsCell(int x, int y, int width, int height) const;
    void WriteGlyphTexels(Texture2D& texture, int x, int y, int width, int height, const UInt8* texels);
    void ResetPacking();
    void NotifyTextureRebuilt();

    // Stored.
    int m_AsciiStartOffset = 0;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_ConvertCase = 0;
    PPtr<Orvun::Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_PixelScale = 0.1f;
    std::vector<char> m_FontData;
    int m_FontSize = 0;
    float m_Ascent = 0.0f;
    unsigned m_DefaultStyle = 0;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int m_FontRenderingMode = 0;

    // Runtime: the glyph lookup built from m_CharacterRects, as positions in it (-1 none), so that
    // marking a glyph used marks the glyph a rebuild keeps.
    int m_GlyphTable[kGlyphTableSize];
    std::vector<int> m_OverflowGlyphs; // sorted by key
    // Runtime: characters no face has, remembered until the next rebuild so that they are not
    // packed again at every request.
    std::set<std::tuple<unsigned, int, int>> m_MissingGlyphs;
    // Runtime: a request found no texture and said so; the next one that finds one clears it, so
    // a texture lost again is reported again, and not at every frame in between.
    bool m_ReportedMissingTexture = false;
    FaceCache m_Faces;
    unsigned m_TexWidth = 256;
    unsigned m_TexHeight = 256;
    unsigned m_CellSize = 1;
    int m_CellIndex = 0;
    std::set<std::pair<int, int>, CandidateOrder> m_Candidates;
    std::pair<int, int> m_Cursor{0, 0};
    std::vector<PackedRect> m_Placed;
};
