#pragma once
// The values shared by fonts, text layout and text meshes: styles, anchors, alignments and one
// glyph's record.

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// Bit 0 bold, bit 1 italic.
enum FontStyle
{
    kStyleDefault = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

enum TextAnchor
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
    // Matches any stored anchor in the layout cache.
    kDontCareAnchor = 9,
};

enum TextAlignment
{
    kLeft = 0,
    kCenter = 1,
    kRight = 2,
    // The alignment follows the anchor's column.
    kAuto = 3,
};

// One glyph. vert is relative to the pen with y growing downward (height negative for a normal
// glyph); uv is on the font's texture. Size 0 means the font's own size.
struct CharacterInfo
{
    uint32_t index = uint32_t(-1);
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int size = 0;
    int style = 0;
    int lastUsedInFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(index);
        TRANSFER(uv);
        TRANSFER(vert);
        TRANSFER(width);
        TRANSFER(flipped);
        transfer.Align();
        // Size, style and last use belong to dynamic glyphs, which are never stored.
    }
};
