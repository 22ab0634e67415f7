/*
 * Draws a texture with fixed borders in a rectangle derived from its transform and a pixel inset.
 * The property sheet made from the texture is kept between draws, together with the size, mip skip
 * and texture ID it was made for; RenderGUIElement compares these with the texture and rebuilds
 * the sheet when one differs. Geometry is built anew for each draw, so colour, borders and
 * position need no such check.
 */
#include "Runtime/IMGUI/GUITexture.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"

namespace
{
constexpr int kSimpleEditorFlag = kMetaFlagScriptField; // 2048 in the stored type tree

// A texture without mipmaps reports 0, so a change of the global limit doesn't make its sheet
// stale.
int EffectiveMipSkip(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}
}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::CleanupClass()
{
    CleanupGUITextureMaterial();
}

void GUITexture::ResetDefaults()
{
    Super::ResetDefaults();
    m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
}

// The sheet and the cached texture values are not stored; OnLoaded derives them again.
template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kSimpleEditorFlag);
    transfer.Transfer(m_Color, "m_Color", kMetaFlagVectorValueType | kSimpleEditorFlag);
    TRANSFER(m_PixelInset);
    TRANSFER(m_LeftBorder);
    TRANSFER(m_RightBorder);
    TRANSFER(m_TopBorder);
    TRANSFER(m_BottomBorder);
}

GUITexture::~GUITexture()
{
    if (m_Sheet)
        m_Sheet->Release();
}

void GUITexture::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading fills the fields without going through the setters, so the sheet has to be made
    // here.
    UpdatePropertySheet();
}

void GUITexture::UpdatePropertySheet()
{
    // The cached values must be refreshed with the sheet, or the comparison in RenderGUIElement
    // would rebuild it on every draw.
    CacheTextureSize();
    if (m_Sheet)
        m_Sheet->Release();
    Texture* texture = m_Texture;
    // The element holds one reference to the sheet, given up at the next update or in the
    // destructor. Without a texture it is null.
    m_Sheet = texture ? MakeGUITextureSheet(*texture) : nullptr;
}

void GUITexture::CacheTextureSize()
{
    Texture* texture = m_Texture;
    m_CachedWidth = texture ? texture->ImageWidth() : 0;
    m_CachedHeight = texture ? texture->ImageHeight() : 0;
    m_CachedMipSkip = texture ? EffectiveMipSkip(*texture) : 0;
    m_CachedTextureID = texture ? texture->GetTextureID() : 0;
}

void GUITexture::SetTexture(PPtr<Texture> texture)
{
    m_Texture = texture;
    UpdatePropertySheet();
}

void GUITexture::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    UpdatePropertySheet();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

ColorRGBABytes GUITexture::GetColorBytes() const
{
    return ColorRGBABytes::FromFloats(m_Color.r, m_Color.g, m_Color.b, m_Color.a);
}

Rectf GUITexture::GetScreenRect(const Rectf& camera)
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return Rectf();
    const Vector3f p = transform->GetPosition();
    const Vector3f s = transform->GetWorldScaleLossy();
    const Rectf& inset = m_PixelInset;
    // The position is the centre and the scale the size, both as fractions of the camera. With a
    // width of 800, position 0.5, scale 0.25 and an inset of x 10 and width 20, x is 10 + 300 =
    // 310 and the width 500 + 30 - 310 = 220. A scale of 0 leaves just the inset's own size.
    const float x = inset.x + camera.width * (p.x - s.x / 2.0f);
    const float width = camera.width * (p.x + s.x / 2.0f) + inset.x + inset.width - x;
    const float y = inset.y + camera.height * (p.y - s.y / 2.0f);
    const float height = camera.height * (p.y + s.y / 2.0f) + inset.y + inset.height - y;
    return Rectf(x, y, width, height);
}

bool GUITexture::BuildGeometry(const Rectf& screenRect, GUITextureGeometry& out) const
{
    const Texture* texture = m_Texture;
    return texture && BuildGUITextureNineSliceUp(screenRect, *texture, m_LeftBorder, m_RightBorder, m_TopBorder,
                                                 m_BottomBorder, GetColorBytes(), out);
}

void GUITexture::RenderGUIElement(const Rectf& camera)
{
    Texture* texture = m_Texture;
    GfxDevice* device = CurrentGfxDevice();
    Shader* shader = GetGUITextureShader();
    if (!texture || !device || !shader)
        return;
    // The texture can change its size, mip skip or ID without SetTexture being called, so this is
    // checked before each draw.
    if (!m_Sheet || texture->ImageWidth() != m_CachedWidth || texture->ImageHeight() != m_CachedHeight ||
        EffectiveMipSkip(*texture) != m_CachedMipSkip || texture->GetTextureID() != m_CachedTextureID)
        UpdatePropertySheet();
    GUITextureGeometry geometry;
    if (!m_Sheet || !BuildGeometry(GetScreenRect(camera), geometry))
        return;
    DeviceMatrixScope saved(*device);
    LoadPixelMatrix(*device, Rectf(0.0f, 0.0f, camera.width, camera.height), true);
    // GetScreenRect already gives camera pixels, so the vertices need no world transform.
    device->SetWorldMatrix(Matrix4x4f::identity);
    DrawGUITextureGeometry(geometry, *shader, *m_Sheet);
}
