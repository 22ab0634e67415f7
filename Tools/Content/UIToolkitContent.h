#pragma once
// The UI toolkit's atlases and bitmap typefaces as the content tool makes them: sprites packed
// with the engine's atlas packer, glyphs rasterised by the engine's font code. Faults throw a
// DescriptionError at the JSON path of the sprite or character at fault.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Texture2D;

struct ToolkitSprite
{
    std::string name;
    std::string jsonPath;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // RGBA32, bottom row first, as a texture stores it
    int border[4] = {0, 0, 0, 0};   // left, top, right, bottom, in pixels of the untrimmed image
    int trimmed[4] = {0, 0, 0, 0};  // transparent pixels cut away: left, top, right, bottom
};

// The PNG or JPEG bytes as a sprite; false with the decoder's reason.
bool DecodeSprite(const std::string& bytes, ToolkitSprite& sprite, std::string& reason);

// Cuts the fully transparent columns and rows at the edges; an image without a visible pixel stays whole.
void TrimSprite(ToolkitSprite& sprite);

// Packs the sprites with padding 1 into the atlas (RGBA32, no mip maps) and returns their
// SpriteEntry records in order, in pixels with y down from the top, paddings as fractions of
// the packed size. A sprite above maxSize, or one the packer could only fit shrunk, is a fault.
nlohmann::json PackSprites(const std::vector<ToolkitSprite>& sprites, int maxSize, Texture2D& atlas);

// A bitmap typeface's glyphs: their sheet (white, coverage in alpha) and the glyph set's fields
// (fontSize, baseLine, texture size, glyphs with kerning pairs; atlasSpriteName left out).
struct GlyphSheet
{
    ToolkitSprite sheet;
    nlohmann::json glyphSet;
};

// The characters (UTF-8) of the face in the font file at the pixel size. A character the face
// lacks, one outside the basic plane or one given twice is a fault at `path`.
GlyphSheet BakeGlyphs(const std::vector<char>& fontBytes, int pixelSize, const std::string& characters,
                      const std::string& path);

// The texture (RGBA32, no mip maps) holding exactly the sprite's pixels.
void FillTexture(Texture2D& texture, const ToolkitSprite& sprite);
