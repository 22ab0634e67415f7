#pragma once
// Rich-text markup: the tags "b", "i", "color", "size", "material" and "quad" parsed from UTF-16
// text into format changes, and the stack of formats a layout walks. Markup that does not nest
// is ignored as a whole, so the tags show as typed.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"

enum FormatFlags
{
    kFormatBold = 0x0001,
    kFormatItalic = 0x0002,
    kFormatColor = 0x0004,
    kFormatSize = 0x0008,
    kFormatMaterial = 0x0010,
    kFormatImage = 0x0020,
    kFormatClose = 0x8000,
};

struct FormatChange
{
    int startPosition = 0;
    int skipCharacters = 0; // "<" to ">" inclusive; 0 for the automatic close of a quad
    ColorRGBABytes color{255, 255, 255, 255};
    int size = 0;
    int material = 0;
    Rectf imageRect{0.0f, 0.0f, 1.0f, 1.0f};
    uint16_t flags = 0;
};

struct TextFormat
{
    int style = 0;
    ColorRGBABytes color;
    int size = 0;
    int material = 0;
};

// Empty when the markup does not nest.
std::vector<FormatChange> ParseRichText(const UInt16* text, int length);

// Opening changes push a changed copy of the top entry; closing changes pop.
class TextFormatStack
{
public:
    explicit TextFormatStack(const TextFormat& bottom) { m_Stack.push_back(bottom); }
    void Apply(const FormatChange& change);
    const TextFormat& Top() const { return m_Stack.back(); }

private:
    std::vector<TextFormat> m_Stack;
};
