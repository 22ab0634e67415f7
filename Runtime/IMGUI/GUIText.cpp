/*
 * Lays out a string with a font, draws it at its transform's position and computes the rectangle
 * it covers. Drawing and measuring both resolve the font through GetFontAndMaterial, take a layout
 * from GetLayout and apply the layout's anchor offset, so a change to the placement in
 * RenderGUIElement needs a matching one in GetScreenRect. Pixel-correct text is placed on whole
 * pixels; otherwise its size follows the transform's scale. The built-in font is looked up once
 * and serves as the fallback for both font and material.
 */
#include "Runtime/IMGUI/GUIText.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/TextTypes.h"
#include "Runtime/Text/WideText.h"

namespace
{
constexpr int kSimpleEditorFlag = kMetaFlagScriptField; // 2048 in the stored type tree

// Held as an instance ID, with 0 for a missing font, so each use looks the object up again and no
// pointer to it is kept.
int s_BuiltinFont = 0;
bool s_BuiltinFontLookedUp = false;

Font* BuiltinFont()
{
    if (!s_BuiltinFontLookedUp)
    {
        // Set before the lookup, so a failed search is remembered too and not repeated on later
        // calls.
        s_BuiltinFontLookedUp = true;
        Object* font = GetBuiltinResourceManager().GetResource(ClassID::Font, "Arial.ttf");
        s_BuiltinFont = font ? font->GetInstanceID() : 0;
    }
    return dynamic_cast<Font*>(Object::IDToPointer(s_BuiltinFont));
}

Transform* TransformOf(const Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

void WindowSize(float& width, float& height)
{
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    width = window.width;
    height = window.height;
}
}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

void GUIText::ResetDefaults()
{
    Super::ResetDefaults();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kSimpleEditorFlag);
    // The string can end at any byte, so the stream is aligned before the fixed-size fields that
    // follow.
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kSimpleEditorFlag);
    transfer.Transfer(m_Alignment, "m_Alignment", kSimpleEditorFlag);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset", kMetaFlagVectorValueType);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_TabSize);
    TRANSFER(m_Font);
    TRANSFER(m_Material);
    TRANSFER(m_FontSize);
    TRANSFER(m_FontStyle);
    TRANSFER(m_Color);
    TRANSFER(m_PixelCorrect);
    TRANSFER(m_RichText);
    transfer.Align();
}

Font* GUIText::GetBuiltinFont()
{
    return BuiltinFont();
}

void GUIText::GetFontAndMaterial(Font*& font, Orvun::Material*& material)
{
    font = m_Font;
    material = m_Material;
    if (!material && font)
        material = PPtr<Orvun::Material>(font->GetDefaultMaterialInstanceID());
    if (font && material)
        return;
    // Reached when the font or a material is still missing. Without the built-in font both results
    // are cleared, even if the element has a font of its own.
    Font* builtin = BuiltinFont();
    if (!builtin)
    {
        ErrorString("Couldn't load default font!");
        font = nullptr;
        material = nullptr;
        return;
    }
    if (!font)
        font = builtin;
    if (!material)
        material = PPtr<Orvun::Material>(builtin->GetDefaultMaterialInstanceID());
    if (!material)
    {
        // The font is cleared along with the material, so a caller may test the font alone, as
        // GetScreenRect does.
        ErrorString("Couldn't load default font material!");
        font = nullptr;
    }
}

TextLayoutGenerator* GUIText::GetLayout(Font& font)
{
    TextLayoutGenerator::Settings settings;
    settings.fontInstanceID = font.GetInstanceID();
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.wrapWidth = 0.0f;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    settings.pixelCorrect = m_PixelCorrect;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    // The element's current values are passed on each call, which is why the setters have no
    // layout to invalidate. Get hands out a reference, so the caller must not delete the result.
    return &TextLayoutGenerator::Get(Utf8ToWide(m_Text), settings);
}

void GUIText::RenderGUIElement(const Rectf& camera)
{
    GfxDevice* device = CurrentGfxDevice();
    Transform* transform = TransformOf(*this);
    if (m_Text.empty() || !device || !transform)
        return;
    Font* font = nullptr;
    Orvun::Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (!font || !material || !material->GetShader())
        return;
    // Read before the layout runs, because afterwards no member may be touched until the lookup
    // shows that the element still exists.
    const int instanceID = GetInstanceID();
    TextLayoutGenerator& generator = *GetLayout(*font);
    // The layout may have rebuilt the font's texture, and a script told of it may have destroyed
    // this element.
    if (Object::IDToPointer(instanceID) != this)
        return;
    const float w = generator.GetRect().width, h = generator.GetRect().height;
    Vector2f o = generator.GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Centred text moves its origin right by half the width, right-aligned text by all of it. When
    // pixel correct the half is rounded: a width of 51 gives floor(26.0) = 26, not 25.5.
    if (m_Alignment == kCenter)
        o.x += m_PixelCorrect ? std::floor(w / 2.0f + 0.5f) : w / 2.0f;
    else if (m_Alignment == kRight)
        o.x += w;

    DeviceMatrixScope saved(*device);
    const Vector3f p = transform->GetPosition();
    Matrix4x4f world;
    world.SetIdentity();
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(*device, Rectf(0.0f, 0.0f, camera.width, camera.height), true);
        // Rounds to the nearest pixel: a camera 800 wide, a position of 0.5 and an offset of 3.2
        // give floor(403.7) = 403.
        const float x0 = std::floor(camera.width * p.x + m_PixelOffset.x + 0.5f);
        const float y0 = std::floor(camera.height * p.y + m_PixelOffset.y + 0.5f);
        world.Get(1, 1) = -1.0f;
        world.Get(0, 3) = x0 + o.x;
        world.Get(1, 3) = y0 + o.y;
    }
    else
    {
        LoadOrthoMatrix(*device, -1.0f, 100.0f);
        const Vector3f s = transform->GetWorldScaleLossy();
        // The position is used directly as a fraction here, and m_PixelOffset has no effect. A
        // positive scale makes sy negative, so a positive o.y still moves the text up: sy = -0.05
        // and o.y = 2 give p.y + 0.1.
        const float sx = s.x * font->GetPixelScale() * 0.05f;
        const float sy = -s.y * font->GetPixelScale() * 0.05f;
        world.Get(0, 0) = sx;
        world.Get(1, 1) = sy;
        world.Get(0, 3) = p.x + sx * o.x;
        world.Get(1, 3) = p.y - sy * o.y;
    }
    device->SetWorldMatrix(world);
    const int subShader = material->GetShader()->GetActiveSubShaderIndex();
    // A pass for which SetPass returns no channel bindings is skipped.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const VertexChannelBindings* channels = material->SetPass(pass, subShader))
            generator.Draw(*channels);
}

// Ignores the camera rectangle and measures in pixels of the window. Empty text, or a missing
// transform or font, gives a default rectangle.
Rectf GUIText::GetScreenRect(const Rectf&)
{
    Transform* transform = TransformOf(*this);
    Font* font = nullptr;
    Orvun::Material* material = nullptr;
    if (m_Text.empty() || !transform)
        return Rectf();
    GetFontAndMaterial(font, material);
    if (!font)
        return Rectf();
    const TextLayoutGenerator& generator = *GetLayout(*font);
    const float w = generator.GetRect().width, h = generator.GetRect().height;
    const Vector2f o = generator.GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    const Vector3f p = transform->GetPosition();
    float windowWidth = 0.0f, windowHeight = 0.0f;
    WindowSize(windowWidth, windowHeight);
    if (m_PixelCorrect)
    {
        const float x0 = std::floor(windowWidth * p.x + m_PixelOffset.x + 0.5f);
        const float y0 = std::floor(windowHeight * p.y + m_PixelOffset.y + 0.5f);
        // y0 + o.y is the upper edge and the rectangle starts h below it: 300 with a height of 20
        // covers 280 to 300.
        return Rectf(x0 + o.x, y0 + o.y - h, w, h);
    }
    const Vector3f s = transform->GetWorldScaleLossy();
    const float sx = s.x * font->GetPixelScale() * 0.05f;
    const float sy = -s.y * font->GetPixelScale() * 0.05f;
    const float x = (p.x + o.x * sx) * windowWidth;
    const float width = w * sx * windowWidth;
    const float b = h * sy * windowHeight;
    const float y = (p.y - o.y * sy) * windowHeight;
    // A positive vertical scale makes b negative, so the rectangle is turned to keep its height
    // positive: y = 300 and b = -60 give a start of 240 and a height of 60.
    return b < 0.0f ? Rectf(x, y + b, width, -b) : Rectf(x, y, width, b);
}
