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

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFont(PPtr<Font> font) { m_Font = font; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetColor(const ColorRGBABytes& color) { m_Color = color; }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    void SetFontSize(int size) { m_FontSize = size; }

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
