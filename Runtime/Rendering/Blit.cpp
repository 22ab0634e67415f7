/*
 * Draws a texture through a material onto a render texture or the screen, as a quad covering the
 * whole target. Each draw makes the destination active where needed, puts the source in "_MainTex"
 * for the time of the call, loads an orthographic matrix and issues the quad once for each pass
 * that can be set. Blit uses one texture coordinate per corner, while BlitMultiTap gives each
 * corner several shifted ones. BlitCopy is Blit with a shared copy material that is found again by
 * instance ID.
 */
#include "Runtime/Rendering/Blit.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Rendering/BuiltinMaterial.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

using Orvun::Material;

namespace
{
// Hidden and not saved.
constexpr int kEngineMaterialHideFlags = 13;
// Lies inside the -1 to 100 depth range that both blits pass to LoadOrthoMatrix.
constexpr float kBlitQuadDepth = 0.1f;
// The corners run around the edge of the unit square, the order a quad needs; they serve both as
// positions and as texture coordinates.
const Vector2f kQuadCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// An ID rather than a pointer, so a destroyed material is noticed at the next lookup. 0 means none
// has been made.
int s_BlitCopyMaterialID = 0;

// Interned at each use: the name registry may start again within one process, and an ID kept
// from before would then name nothing the shaders read.
FastPropertyName MainTexName()
{
    return FastPropertyName("_MainTex");
}

// The destination becomes the active target with its viewport; the device writes sRGB exactly
// when the project is linear and the texture asks for it.
void SetBlitTarget(GfxDevice& device, RenderTexture* destination, bool multisampled)
{
    RenderTexture::SetActive(destination, 0, -1, multisampled ? 2 : 0);
    const bool linear = GetActiveColorSpace() == 1;
    // With a null destination, the screen, sRGB writing is turned off here even in a linear
    // project.
    device.SetSRGBWrite(linear && destination && destination->GetSRGB());
    if (destination)
    {
        device.SetViewport(0, 0, destination->GetWidth(), destination->GetHeight());
        return;
    }
    // A null camera gives the window's size with its origin at zero.
    const Rectf screen = GetCameraScreenRect(nullptr);
    device.SetViewport(0, 0, int(screen.width), int(screen.height));
}

// False when no render texture is active, and also for one with a single sample.
bool ActiveIsMultisampled()
{
    RenderTexture* active = RenderTexture::GetActive();
    return active && active->GetAntiAliasing() > 1;
}

// A negative vertical texel size marks a source stored upside down. A null source counts as
// upright.
bool IsFlipped(const Texture* source)
{
    float x = 0.0f, y = 0.0f;
    if (source)
        source->GetTexelSize(x, y);
    return y < 0.0f;
}

// Sets "_MainTex" for the blit and puts the material's own texture back afterwards.
class MainTextureScope
{
public:
    MainTextureScope(Material& material, Texture* source) : m_Material(material)
    {
        // With no source or no such property m_Set stays false, and the destructor then leaves the
        // material alone.
        if (!source || !material.HasProperty(MainTexName()))
            return;
        m_Set = true;
        m_Previous = material.GetTexture(MainTexName());
        material.SetTexture(MainTexName(), source);
    }
    // m_Set decides, not m_Previous, so a material that had no texture before gets null back
    // rather than keeping the source.
    ~MainTextureScope()
    {
        if (m_Set)
            m_Material.SetTexture(MainTexName(), m_Previous);
    }
    // A copy would restore the texture a second time, perhaps after someone else had set it.
    MainTextureScope(const MainTextureScope&) = delete;
    MainTextureScope& operator=(const MainTextureScope&) = delete;

private:
    Material& m_Material;
    Texture* m_Previous = nullptr;
    bool m_Set = false;
};

void DrawBlitQuad(GfxDevice& device, bool flipped)
{
    device.ImmediateBegin(kImmediateQuads);
    for (const Vector2f& corner : kQuadCorners)
    {
        device.ImmediateColor(1, 1, 1, 1);
        // For a flipped source the bottom corners (y 0) read v 1 and the top corners read v 0,
        // which turns the image upright.
        device.ImmediateTexCoordEveryUnit(corner.x, flipped ? 1.0f - corner.y : corner.y, 0.0f);
        device.ImmediateVertex(corner.x, corner.y, kBlitQuadDepth);
    }
    device.ImmediateEnd();
}

int ActiveSubShader(const Material& material)
{
    const Shader* shader = material.GetShader();
    return shader ? shader->GetActiveSubShaderIndex() : 0;
}
}  // namespace

Material* GetBlitCopyMaterial()
{
    // Content without a shader name map has no copy shader either.
    const ScriptMapper* mapper = static_cast<ScriptMapper*>(GetGameManagerIfExists(kScriptMapperSlot));
    Shader* shader = mapper ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    // FindKeptMaterial returns null for a null shader, so a missing shader reaches the error below
    // even if an old material still exists.
    if (Material* material = FindKeptMaterial(s_BlitCopyMaterialID, shader))
        return material;
    if (!shader)
    {
        ErrorString("The shader \"Hidden/BlitCopy\" is missing: copies between render textures draw nothing.");
        return nullptr;
    }
    Material* material = Material::CreateWithShader(shader, kEngineMaterialHideFlags);
    s_BlitCopyMaterialID = material ? material->GetInstanceID() : 0;
    return material;
}

void Blit(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device || !material)
        return;
    // With three passes, -1, 0, 1 and 2 are accepted.
    if (pass < -1 || pass >= material->GetPassCount())
    {
        ErrorString("Invalid pass number for Graphics.Blit");
        return;
    }
    // Read before SetBlitTarget replaces the active texture. A multisampled active target makes
    // the destination be set even when setTarget is false.
    const bool multisampled = ActiveIsMultisampled();
    if (setTarget || multisampled)
        SetBlitTarget(*device, destination, multisampled);
    MainTextureScope mainTexture(*material, source);
    const bool flipped = IsFlipped(source);
    DeviceMatrixScope matrices(*device);
    LoadOrthoMatrix(*device, -1.0f, 100.0f);
    const int subShader = ActiveSubShader(*material);
    // The range is half open: with three passes, -1 gives 0 to 3 and draws all of them, while 1
    // gives 1 to 2 and draws one.
    const int first = pass == -1 ? 0 : pass;
    const int end = pass == -1 ? material->GetPassCount() : pass + 1;
    for (int p = first; p < end; ++p)
    {
        if (material->SetPass(p, subShader))
            DrawBlitQuad(*device, flipped);
    }
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    // If the copy shader is missing the material is null, and Blit returns before it touches the
    // target.
    Blit(source, destination, GetBlitCopyMaterial(), -1, true);
}

void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, int tapCount,
                  const Vector2f* offsets)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device || !material || tapCount < 1 || !offsets)
        return;
    SetBlitTarget(*device, destination, ActiveIsMultisampled());
    MainTextureScope mainTexture(*material, source);
    const bool flipped = IsFlipped(source);
    Vector2f step(0, 0);
    if (source)
        source->GetTexelSize(step.x, step.y);
    // The sign only marks the flip, which is already held in flipped; the offsets below need the
    // plain size of a texel.
    step.y = std::fabs(step.y);
    DeviceMatrixScope matrices(*device);
    LoadOrthoMatrix(*device, -1.0f, 100.0f);
    const int subShader = ActiveSubShader(*material);
    const FastPropertyName blurOffsets("_BlurOffsets");
    for (int p = 0; p < material->GetPassCount(); ++p)
    {
        // Set before SetPass so that the pass is applied with the current values. The w component
        // tells the shader whether the source is flipped.
        material->GetProperties().SetVectorXYZW(blurOffsets.index, offsets[0].x, offsets[0].y, 0.0f,
                                                flipped ? 1.0f : 0.0f);
        if (!material->SetPass(p, subShader))
            continue;
        device->ImmediateBegin(kImmediateQuads);
        for (const Vector2f& corner : kQuadCorners)
        {
            device->ImmediateColor(1, 1, 1, 1);
            const float v = flipped ? 1.0f - corner.y : corner.y;
            for (int tap = 0; tap < tapCount; ++tap)
            {
                // The vertical offset turns over together with v. With a texel height of 0.01 and
                // an offset of 1, the bottom corner reads 0.01 upright and 1 - 0.01 = 0.99
                // flipped, the same row of the picture.
                const float dy = flipped ? -offsets[tap].y : offsets[tap].y;
                device->ImmediateTexCoord(tap, corner.x + offsets[tap].x * step.x, v + dy * step.y, 0.0f);
            }
            device->ImmediateVertex(corner.x, corner.y, kBlitQuadDepth);
        }
        device->ImmediateEnd();
    }
}
