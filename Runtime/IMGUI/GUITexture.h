#pragma once
// A screen-space image: its transform's position and scale give its rectangle in normalized
// camera coordinates, the pixel inset refines it, and the borders keep their size when it
// stretches (a nine-slice).

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Graphics/TextureID.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/Objects/PPtr.h"

class Texture;
struct GUITextureGeometry;
namespace ShaderLab
{
class PropertySheet;
}

class GUITexture : public GUIElement
{
public:
    typedef GUIElement Super;
    static constexpr int kClassID = ClassID::GUITexture;

    explicit GUITexture(MemoryLabel label) : Super(label) {}
    ~GUITexture() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(GUITexture)
    // Forgets the shared GUI-texture material and shader.
    static void CleanupClass();

    void RenderGUIElement(const Rectf& camera) override;
    Rectf GetScreenRect(const Rectf& camera) override;
    // What RenderGUIElement writes for the rectangle; false without a drawable texture.
    bool BuildGeometry(const Rectf& screenRect, GUITextureGeometry& out) const;

    void SetTexture(PPtr<Texture> texture);
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    // The colour as drawn: each channel clamped, × 255 + 0.5.
    ColorRGBABytes GetColorBytes() const;
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetBorders(int left, int right, int top, int bottom);
    void GetBorders(int& left, int& right, int& top, int& bottom) const
    {
        left = m_LeftBorder;
        right = m_RightBorder;
        top = m_TopBorder;
        bottom = m_BottomBorder;
    }

private:
    void CacheTextureSize();
    // Caches the texture's size and makes the sheet anew for the texture as it is now.
    void UpdatePropertySheet();

    int m_LeftBorder = 0;
    int m_RightBorder = 0;
    int m_TopBorder = 0;
    int m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBA m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset;
    // Runtime: what the texture was when last looked at; a change means the uv scale changed, or
    // (another device texture) that the reference now shows another object, as after a reload.
    int m_CachedWidth = 0;
    int m_CachedHeight = 0;
    int m_CachedMipSkip = 0;
    TextureID m_CachedTextureID = 0;
    // Its own sheet of the GUI-texture shader showing the texture; null without one. It keeps the
    // shared GUI-texture material (and what that names) out of the element's draws.
    ShaderLab::PropertySheet* m_Sheet = nullptr;
};
