#pragma once
// Screen-space text: laid out by the text layout generator and drawn at its transform's position
// in normalized camera coordinates, in whole pixels when pixel correct.

#include <string>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/Objects/PPtr.h"

class Font;
class TextLayoutGenerator;
namespace Orvun
{
class Material;
}

class GUIText : public GUIElement
{
public:
    typedef GUIElement Super;
    static constexpr int kClassID = ClassID::GUIText;

    explicit GUIText(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(GUIText)

    void RenderGUIElement(const Rectf& camera) override;
    Rectf GetScreenRect(const Rectf& camera) override;
    // The element's font, else the built-in "Arial.ttf"; the material, else the font's. Either
    // may be null (logged once).
    void GetFontAndMaterial(Font*& font, Orvun::Material*& material);
    // The built-in "Arial.ttf", looked up once; null when missing.
    static Font* GetBuiltinFont();

    // The setters only store: the text is laid out again when next drawn.
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    PPtr<Font> GetFont() const { return m_Font; }
    void SetFont(PPtr<Font> font) { m_Font = font; }
    PPtr<Orvun::Material> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<Orvun::Material> material) { m_Material = material; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    const ColorRGBABytes& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBABytes& color) { m_Color = color; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }

private:
    TextLayoutGenerator* GetLayout(Font& font);

    std::string m_Text;
    SInt16 m_Alignment = 0;
    SInt16 m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBABytes m_Color{255, 255, 255, 255};
    PPtr<Font> m_Font;
    PPtr<Orvun::Material> m_Material;
};
