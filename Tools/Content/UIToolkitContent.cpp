/*
 * Prepares images and fonts as packed textures with JSON describing where each part lies. A sprite
 * is decoded to RGBA bytes, can be trimmed of clear edges, and goes through FillTexture and the
 * atlas packer in PackSprites. BakeGlyphs turns rendered glyphs into sprites of the same kind and
 * reuses PackSprites for their layout, adding metrics and kerning. Pixel rows are held bottom
 * first throughout, while the rectangles written to JSON count y from the top, so each crossing
 * between the two needs a flip.
 */
#include "Tools/Content/UIToolkitContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/WideText.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/FontContent.h"

using nlohmann::json;

namespace
{
const int kPadding = 1;
const int kGlyphChannels = 15;

// Objects the tool makes for a moment, never stored.
template <class T>
class Scratch
{
public:
    explicit Scratch(int classID, MemoryLabel label)
        : m_Object(static_cast<T*>(CreateObjectFromClassId(classID, 0, label, kCreateObjectDefault)))
    {
        m_Object->ResetDefaults();
    }
    ~Scratch() { DestroyObjectLocked(m_Object); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T& operator*() const { return *m_Object; }
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }

private:
    T* m_Object;
};

uint8_t AlphaAt(const ToolkitSprite& sprite, int x, int row)
{
    // Four bytes a pixel with alpha last: in a sprite 10 wide, x 3 in row 2 is byte (2 * 10 + 3) *
    // 4 + 3 = 95. The casts make the product size_t, so a large image does not overflow int.
    return sprite.rgba[(size_t(row) * size_t(sprite.width) + size_t(x)) * 4 + 3];
}

// Clear means an alpha of exactly 0; the faintest visible pixel counts. The end of the range is
// excluded, and an empty range is clear.
bool ColumnIsClear(const ToolkitSprite& sprite, int x, int rowBegin, int rowEnd)
{
    for (int row = rowBegin; row < rowEnd; ++row)
        if (AlphaAt(sprite, x, row) != 0)
            return false;
    return true;
}

bool RowIsClear(const ToolkitSprite& sprite, int row, int xBegin, int xEnd)
{
    for (int x = xBegin; x < xEnd; ++x)
        if (AlphaAt(sprite, x, row) != 0)
            return false;
    return true;
}

// A pixel rectangle with y down from the top, as [x, y, width, height].
json TopDownRect(int x, int yFromTop, int width, int height)
{
    return json::array({x, yFromTop, width, height});
}
}  // namespace

bool DecodeSprite(const std::string& bytes, ToolkitSprite& sprite, std::string& reason)
{
    // The texture lives only for this call, so the pixels are copied out before it goes. The
    // sprite is written only after both steps that can fail, so a false return leaves it
    // unchanged.
    Scratch<Texture2D> decoded(ClassID::Texture2D, kMemTexture);
    if (!DecodeImageIntoTexture(*decoded, bytes.data(), bytes.size(), reason))
        return false;
    ImageView view;
    if (!decoded->GetImageView(view, 0, 0))
    {
        reason = "the decoder gave no pixels";
        return false;
    }
    sprite.width = view.GetWidth();
    sprite.height = view.GetHeight();
    // The bytes must be allocated before the blit, because the target view points straight into
    // this vector. The blit brings whatever format was decoded to RGBA32.
    sprite.rgba.assign(size_t(sprite.width) * size_t(sprite.height) * 4, 0);
    BlitImage(ImageView(sprite.width, sprite.height, sprite.width * 4, kTexFormatRGBA32, sprite.rgba.data()), view, 0);
    return true;
}

void TrimSprite(ToolkitSprite& sprite)
{
    // Rows are stored bottom first: row 0 is the bottom edge.
    int left = 0, right = sprite.width, bottom = 0, top = sprite.height;
    // The edges are half-open: left and bottom are the first kept, right and top are one past the
    // last.
    while (left < right && ColumnIsClear(sprite, left, 0, sprite.height))
        ++left;
    // The left edge met the right one, so no pixel is visible. The sprite keeps its size instead
    // of shrinking to nothing.
    if (left == right)
        return;
    // From here some pixel between left and right is known to be visible, which is what ends this
    // loop and the two below; they have no bounds test of their own.
    while (ColumnIsClear(sprite, right - 1, 0, sprite.height))
        --right;
    while (RowIsClear(sprite, bottom, left, right))
        ++bottom;
    while (RowIsClear(sprite, top - 1, left, right))
        --top;
    const int width = right - left, height = top - bottom;
    std::vector<uint8_t> kept(size_t(width) * size_t(height) * 4);
    for (int row = 0; row < height; ++row)
        std::memcpy(&kept[size_t(row) * size_t(width) * 4],
                    &sprite.rgba[(size_t(row + bottom) * size_t(sprite.width) + size_t(left)) * 4], size_t(width) * 4);
    // The order is left, top, right, bottom, as in border. For a 10 x 8 sprite with left 2, right
    // 9, bottom 1 and top 6 this adds 2, 2, 1 and 1 and keeps 7 x 5. The old size is needed here,
    // so it is replaced only afterwards. Adding rather than setting keeps the total right if a
    // sprite is trimmed again.
    sprite.trimmed[0] += left;
    sprite.trimmed[1] += sprite.height - top;
    sprite.trimmed[2] += sprite.width - right;
    sprite.trimmed[3] += bottom;
    sprite.width = width;
    sprite.height = height;
    sprite.rgba.swap(kept);
}

void FillTexture(Texture2D& texture, const ToolkitSprite& sprite)
{
    ImageView level;
    // A sprite with a side of 0 still gets a texture side of 1, and the clear gives defined values
    // to pixels the sprite does not cover.
    if (!texture.InitTexture(std::max(sprite.width, 1), std::max(sprite.height, 1), kTexFormatRGBA32, 0, 1, 0) ||
        !texture.GetImageView(level, 0, 0))
        FailAt(sprite.jsonPath, FormatString("a %dx%d texture cannot be made", sprite.width, sprite.height));
    level.Clear(0, 0, 0, 0, 0xF);
    // The view wants a pointer it could write through; the cast is there because this view serves
    // only as the source of the blit.
    BlitImage(level, ImageView(sprite.width, sprite.height, sprite.width * 4, kTexFormatRGBA32,
                               const_cast<uint8_t*>(sprite.rgba.data())),
              0);
}

json PackSprites(const std::vector<ToolkitSprite>& sprites, int maxSize, Texture2D& atlas)
{
    // inputs owns the textures and textures holds plain pointers to them for the packer, so inputs
    // must stay alive until packing is done.
    std::vector<std::unique_ptr<Scratch<Texture2D>>> inputs;
    std::vector<Texture2D*> textures;
    for (const ToolkitSprite& sprite : sprites)
    {
        if (sprite.width > maxSize || sprite.height > maxSize)
            FailAt(sprite.jsonPath, FormatString("the sprite '%s' is %dx%d pixels, larger than the atlas's largest "
                                                 "size %d",
                                                 sprite.name.c_str(), sprite.width, sprite.height, maxSize));
        inputs.push_back(std::make_unique<Scratch<Texture2D>>(ClassID::Texture2D, kMemTexture));
        FillTexture(**inputs.back(), sprite);
        textures.push_back(inputs.back()->Get());
    }
    std::vector<Rectf> rects(sprites.size());
    Scratch<Texture2D> packed(ClassID::Texture2D, kMemTexture);
    const bool fits = !sprites.empty() && TextureAtlasPacker(*packed, maxSize, int(sprites.size()), textures.data(),
                                                             rects.data(), kPadding, 0);
    const int width = packed->ImageWidth(), height = packed->ImageHeight();
    json entries = json::array();
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const ToolkitSprite& sprite = sprites[i];
        // The packer gives rectangles as fractions of the packed texture. Rounding brings back
        // whole pixels, where truncating could land one short.
        const int x = int(std::lround(rects[i].x * width)), y = int(std::lround(rects[i].y * height));
        // The packer shrinks every input when they do not fit at full size; a sprite must keep its pixels.
        if (!fits || int(std::lround(rects[i].width * width)) != sprite.width ||
            int(std::lround(rects[i].height * height)) != sprite.height)
            FailAt(sprite.jsonPath, FormatString("the sprite '%s' does not fit into an atlas of at most %dx%d pixels "
                                                 "beside the sprites before it",
                                                 sprite.name.c_str(), maxSize, maxSize));
        // Turns the distance from the bottom into one from the top: in an atlas 64 high, a sprite
        // at y 10 and 20 high has its top at 34.
        const int top = height - (y + sprite.height);
        // The border counts from the untrimmed edges; what trimming took off is no longer there.
        const int innerLeft = std::clamp(sprite.border[0] - sprite.trimmed[0], 0, sprite.width);
        const int innerTop = std::clamp(sprite.border[1] - sprite.trimmed[1], 0, sprite.height);
        const int innerRight = std::clamp(sprite.border[2] - sprite.trimmed[2], 0, sprite.width - innerLeft);
        const int innerBottom = std::clamp(sprite.border[3] - sprite.trimmed[3], 0, sprite.height - innerTop);
        // The pads are what was trimmed, as a share of the kept size and not of the untrimmed one:
        // 4 pixels off a side that leaves 16 give 0.25. Entries follow the order of sprites, which
        // BakeGlyphs relies on to find its glyphs.
        entries.push_back(json{
            {"name", sprite.name},
            {"outerRect", TopDownRect(x, top, sprite.width, sprite.height)},
            {"innerRect", TopDownRect(x + innerLeft, top + innerTop, sprite.width - innerLeft - innerRight,
                                      sprite.height - innerTop - innerBottom)},
            {"padLeft", float(sprite.trimmed[0]) / float(sprite.width)},
            {"padRight", float(sprite.trimmed[2]) / float(sprite.width)},
            {"padTop", float(sprite.trimmed[1]) / float(sprite.height)},
            {"padBottom", float(sprite.trimmed[3]) / float(sprite.height)},
        });
    }
    // The caller's atlas is set up only after every sprite has been placed, and the blit brings
    // the packed pixels to RGBA32.
    ImageView source, level;
    if (!packed->GetImageView(source, 0, 0) || !atlas.InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0) ||
        !atlas.GetImageView(level, 0, 0))
        FailAt(sprites.front().jsonPath, FormatString("an atlas of %dx%d pixels cannot be made", width, height));
    BlitImage(level, source, 0);
    return entries;
}

GlyphSheet BakeGlyphs(const std::vector<char>& fontBytes, int pixelSize, const std::string& characters,
                      const std::string& path)
{
    std::string reason;
    // The font bytes are opened twice: the face answers which characters exist and how they kern,
    // while the Font below renders the bitmaps and gives the ascent.
    FontFaceReader face;
    if (!face.Open(fontBytes, pixelSize, reason))
        FailAt(path, "the font file cannot be read: " + reason);
    Scratch<Font> font(ClassID::Font, kMemFont);
    if (!BuildDynamicFont(*font, fontBytes, pixelSize, reason))
        FailAt(path, "the font file cannot be read: " + reason);
    font->LoadEmbeddedFontData();

    const WideText codes = Utf8ToWide(characters);
    std::map<UInt16, size_t> seen;
    struct Baked
    {
        UInt16 code;
        Font::GlyphBitmap bitmap;
    };
    std::vector<Baked> baked;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const UInt16 code = codes[i];
        const std::string shown = code >= 0x20 && code < 0x7F ? FormatString("'%c' (U+%04X)", char(code), code)
                                                               : FormatString("U+%04X", code);
        // The codes are 16 bits wide, so a character above U+FFFF arrives as two surrogates.
        // U+1F600 starts with D83D and is refused there.
        if (code >= 0xD800 && code < 0xE000)
            FailAt(path, "holds a character outside the basic plane, which a glyph set cannot store");
        if (!seen.emplace(code, i).second)
            FailAt(path, "gives the character " + shown + " twice");
        // The face itself must have it: the engine's fallback faces would bake another font's glyph.
        if (FT_Get_Char_Index(face.Face(), code) == 0)
            FailAt(path, "the face has no glyph for the character " + shown);
        Baked glyph{code, {}};
        if (!font->RenderGlyphBitmap(code, pixelSize, 0, glyph.bitmap))
            FailAt(path, "the glyph of the character " + shown + " cannot be rasterised");
        baked.push_back(std::move(glyph));
    }

    // Each visible glyph is one input of the packer: white, its coverage in alpha.
    std::vector<ToolkitSprite> inputs;
    // Links each character to its place among the packer's inputs. The value size_t(-1) marks one
    // with no pixels, such as a space, which stays in the glyph set for its advance but takes no
    // room on the sheet.
    std::vector<size_t> inputOf(baked.size(), size_t(-1));
    for (size_t i = 0; i < baked.size(); ++i)
    {
        const Font::GlyphBitmap& bitmap = baked[i].bitmap;
        if (bitmap.width * bitmap.height == 0)
            continue;
        ToolkitSprite input;
        input.name = FormatString("U+%04X", baked[i].code);
        input.jsonPath = path;
        input.width = bitmap.width;
        input.height = bitmap.height;
        input.rgba.resize(size_t(bitmap.width) * size_t(bitmap.height) * 4, 255);
        // The bitmap's rows are turned over, since a sprite's row 0 is its bottom edge: in a glyph
        // 12 high, row 0 goes to row 11. Only alpha is written, as the resize has already made the
        // colour white.
        for (int row = 0; row < bitmap.height; ++row)
            for (int x = 0; x < bitmap.width; ++x)
                input.rgba[(size_t(bitmap.height - 1 - row) * size_t(bitmap.width) + size_t(x)) * 4 + 3] =
                    bitmap.pixels[size_t(row) * size_t(bitmap.width) + size_t(x)];
        inputOf[i] = inputs.size();
        inputs.push_back(std::move(input));
    }
    GlyphSheet result;
    result.sheet.jsonPath = path;
    json rects = json::array();
    if (!inputs.empty())
    {
        Scratch<Texture2D> sheet(ClassID::Texture2D, kMemTexture);
        // Glyphs that do not fit the largest dynamic font texture at full size make PackSprites
        // throw with this path; they are not scaled down.
        rects = PackSprites(inputs, Font::kMaxDynamicTextureSize, *sheet);
        ImageView view;
        sheet->GetImageView(view, 0, 0);
        result.sheet.width = view.GetWidth();
        result.sheet.height = view.GetHeight();
        result.sheet.rgba.resize(size_t(result.sheet.width) * size_t(result.sheet.height) * 4);
        BlitImage(ImageView(result.sheet.width, result.sheet.height, result.sheet.width * 4, kTexFormatRGBA32,
                            result.sheet.rgba.data()),
                  view, 0);
        // What the packer left between the glyphs is white too, so filtering at their edges stays white.
        for (size_t p = 0; p < result.sheet.rgba.size(); p += 4)
            std::memset(&result.sheet.rgba[p], 255, 3);
    }
    else
    {
        // With no visible glyph there is nothing to pack, so the sheet is a single transparent
        // pixel and still has a valid size.
        result.sheet.width = result.sheet.height = 1;
        result.sheet.rgba.assign(4, 0);
    }

    const int baseLine = int(std::lround(font->GetAscent()));
    json glyphs = json::array();
    const bool kerns = FT_HAS_KERNING(face.Face());
    for (size_t i = 0; i < baked.size(); ++i)
    {
        const Font::GlyphBitmap& bitmap = baked[i].bitmap;
        // The rectangle starts as zeros and is replaced only for glyphs on the sheet. Its y counts
        // from the top, and vert.y changes sign before rounding: 3.6 is stored as -4.
        json glyph = {{"code", baked[i].code},          {"x", 0}, {"y", 0}, {"width", 0}, {"height", 0},
                      {"offsetX", int(bitmap.vert.x)},  {"offsetY", int(std::lround(-bitmap.vert.y))},
                      {"advance", int(bitmap.advance)}, {"channel", kGlyphChannels}};
        if (inputOf[i] != size_t(-1))
        {
            const json& rect = rects[inputOf[i]]["outerRect"];
            glyph["x"] = rect[0];
            glyph["y"] = rect[1];
            glyph["width"] = rect[2];
            glyph["height"] = rect[3];
        }
        json pairs = json::array();
        // Each glyph lists the characters that may stand before it, as a flat row of code, pixels,
        // code, pixels. Every pair is tried, so the work grows with the square of the character
        // count; a face without kerning skips the loop.
        for (size_t p = 0; kerns && p < baked.size(); ++p)
        {
            FT_Vector amount;
            const FT_UInt previous = FT_Get_Char_Index(face.Face(), baked[p].code);
            const FT_UInt current = FT_Get_Char_Index(face.Face(), baked[i].code);
            if (FT_Get_Kerning(face.Face(), previous, current, FT_KERNING_UNFITTED, &amount) != 0)
                continue;
            // FreeType gives unfitted kerning in 64ths of a pixel: -96 is -1.5 and rounds to -2,
            // while -20 rounds to 0 and is left out.
            const int pixels = int(std::lround(double(amount.x) / 64.0));
            if (pixels != 0)
            {
                pairs.push_back(baked[p].code);
                pairs.push_back(pixels);
            }
        }
        glyph["kerningPairs"] = pairs;
        glyphs.push_back(glyph);
    }
    result.glyphSet = {{"fontSize", pixelSize},
                       {"baseLine", baseLine},
                       {"textureWidth", result.sheet.width},
                       {"textureHeight", result.sheet.height},
                       {"glyphs", glyphs}};
    return result;
}
