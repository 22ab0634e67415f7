#pragma once
// The native records behind the managed OrvunEngine.RectOffset and OrvunEngine.GUIStyle: the
// managed object's first field points to one of these. Script fields of those types store the
// record's stored members; the GUI draws with the same records. A style's stored order is not its
// member order (font size and style come before the alignment), and the clip offset is not stored.

#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// A reference stored under a type name fixed by its stored form, for pointee classes this module
// does not know ("PPtr<Texture2D>", "PPtr<Font>").
template <class Name>
class NamedReference
{
public:
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    static const char* GetTypeString() { return Name::kTypeString; }

private:
    int m_InstanceID = 0;
};

template <class Name>
struct IsPPtrType<NamedReference<Name>> : std::true_type
{
};

struct TextureReferenceName
{
    static constexpr const char* kTypeString = "PPtr<Texture2D>";
};
struct FontReferenceName
{
    static constexpr const char* kTypeString = "PPtr<Font>";
};

struct RectOffset
{
    DECLARE_SERIALIZE(RectOffset)

    SInt32 left = 0;
    SInt32 right = 0;
    SInt32 top = 0;
    SInt32 bottom = 0;
};

template <class TransferFunction>
void RectOffset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(left, "m_Left");
    transfer.Transfer(right, "m_Right");
    transfer.Transfer(top, "m_Top");
    transfer.Transfer(bottom, "m_Bottom");
}

struct GUIStyleState
{
    DECLARE_SERIALIZE(GUIStyleState)

    NamedReference<TextureReferenceName> background;
    ColorRGBA textColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
};

template <class TransferFunction>
void GUIStyleState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(background, "m_Background");
    transfer.Transfer(textColor, "m_TextColor", kMetaFlagVectorValueType);
}

class Font;
struct GUIContent;
struct GUIState;
class TextLayoutGenerator;

// Where the image and the text of a content go inside the padding.
struct GUIContentRects
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f total;
};

class GUIStyle
{
public:
    static constexpr int kStateCount = 8;

    // The GUI's operations on the record, defined by the immediate-mode GUI (Runtime/IMGUI), the
    // only module that draws: choosing the state block shown (never null), and drawing the style
    // in a rectangle in repaint events.
    const GUIStyleState& GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                       bool hasKeyboardFocus) const;
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawWithControlID(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
                           bool on) const;
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& block) const;
    void DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& block) const;
    static GUIContentRects CalcContentRects(const Rectf& contentRect, float imageWidth, float imageHeight,
                                            float textWidth, float textHeight, int imagePosition, int alignment,
                                            const Vector2f& contentOffset);
    // Null for word wrap with image only, or when there is no font at all.
    TextLayoutGenerator* GetTextLayout(const Rectf& rect, const GUIContent& content, ColorRGBABytes color) const;
    void DrawText(const Rectf& textRect, TextLayoutGenerator& generator) const;
    // The drawn rectangle: fixed sizes applied, snapped to whole pixels.
    Rectf SnapRect(const Rectf& rect) const;
    // Measuring: the room a content needs, and where character indices lie. Indices from scripts
    // are clamped to the text.
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    // The count of leading characters within the width, -1 when a character has no advance.
    int GetNumCharactersThatFitWithinWidth(const UInt16* text, int length, float width) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& point) const;
    // The text field: the cursor alone, or the whole field with its selection or composition.
    void DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int index,
                    const ColorRGBA& cursorColor) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int firstSelected, int lastSelected, const ColorRGBA& cursorColor,
                               const ColorRGBA& selectionColor) const;
    // The pieces of a selection from p1 to p2 (cursor points, p1 first) inside R with line height
    // lh: one on a line, up to three over lines; the count written.
    static int CalcSelectionRects(const Vector2f& p1, const Vector2f& p2, const Rectf& area, float lineHeight,
                                  Rectf out[3]);

    // null: the built-in "Arial.ttf" (none when it is missing).
    static void SetDefaultFont(Font* font);
    // The style's font, else the default GUI font, else the built-in one.
    Font* GetCurrentFont() const;

    // Copying a style copies every member, stored or not.
    void Assign(const GUIStyle& other) { *this = other; }

    // The stored members; the remapping visitor sees the eight backgrounds, then the font.
    DECLARE_SERIALIZE(GUIStyle)

    std::string m_Name;
    // Normal, hover, active, focused, then the same four when on.
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    NamedReference<FontReferenceName> m_Font;
    SInt32 m_ImagePosition = 0;
    SInt32 m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    SInt32 m_Clipping = 0;
    SInt32 m_FontSize = 0;
    SInt32 m_FontStyle = 0;
    Vector2f m_ContentOffset;
    Vector2f m_ClipOffset;
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;
};

template <class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                         "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    for (int i = 0; i < kStateCount; ++i)
        transfer.Transfer(m_States[i], kStateNames[i]);
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Clipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset", kMetaFlagVectorValueType);
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
