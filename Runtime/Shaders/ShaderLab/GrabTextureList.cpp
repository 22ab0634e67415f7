/*
 * Copies the camera's grab rectangle into a pooled temporary texture and sets it as a global
 * shader texture, with a matrix for sampling it at the drawn position. An unnamed grab copies
 * afresh each time, while a named one copies once and is shared by later passes of that name until
 * the list is emptied. The list is shared by all calls: releasing gives its textures back to the
 * pool, resetting only forgets them.
 */
#include <algorithm>
#include <vector>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

namespace ShaderLab
{
namespace
{
const char* const kDefaultGrabTextureName = "_GrabTexture";

struct NamedGrab
{
    int nameID;
    PPtr<RenderTexture> texture;
};

// Textures are held by reference: the pool may destroy everything it handed out (ReleaseAll)
// while a grab texture is still listed.
struct GrabTextureList
{
    PPtr<RenderTexture> defaultTexture;
    std::vector<NamedGrab> named;
};

GrabTextureList& GetGrabTextureList()
{
    static GrabTextureList s_List;
    return s_List;
}

RenderTexture* TakeTemporary(RenderTexturePool& pool, int width, int height, const GrabPassCamera& camera)
{
    return pool.GetTemporary(width, height, kDepthFormat24, camera.hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0,
                             RenderTexturePool::kReadWriteDefault, 1);
}

void Grab(RenderTexture& texture, const GrabPassCamera& camera)
{
    texture.GrabPixels(camera.grabRect[0], camera.grabRect[1], camera.grabRect[2], camera.grabRect[3]);
    texture.SetTexelHeightSign(false);
}

// Maps clip space to texture space for eye-linear sampling of the grabbed picture.
void BindGrabTexture(RenderTexture& texture, int nameID, const GrabPassCamera& camera)
{
    texture.SetFilterMode(kTexFilterBilinear);
    const char* name = nameID == -1 ? kDefaultGrabTextureName : FastPropertyName::GetName(nameID);
    texture.SetGlobalShaderProperty(name);
    PropertySheet* globals = GetGlobalPropertySheet();
    TexEnv* environment = globals ? globals->FindTexEnv(FastPropertyName(name).index) : nullptr;
    // Without a texture environment for the name the texture stays set globally, but it gets no
    // matrix.
    if (!environment)
        return;
    const GfxDevice* device = CurrentGfxDevice();
    const bool flipped = device && (device->GetFlipProjection() || device->HasNoVerticalFlip());
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0.5f, 0.5f, 0.5f));
    // The projection is applied first, then the scale, then the shift, taking -1 to 1 onto 0 to 1.
    // A clip y of 1 ends at 0 with the scale of -0.5 and at 1 with 0.5.
    matrix.Scale(Vector3f(0.5f, flipped ? 0.5f : -0.5f, 0.5f));
    matrix *= camera.projection;
    environment->SetMatrix(matrix.m_Data);
    environment->SetTexGenMode(kTexGenEyeLinear);
}
}  // namespace

void ApplyGrabPass(int grabTextureName)
{
    GrabPassCamera camera;
    const GrabPassHooks& hooks = GetGrabPassHooks();
    // With no hook or no current camera there is no rectangle to copy, so the pass leaves
    // everything as it was.
    if (!hooks.getCurrentCamera || !hooks.getCurrentCamera(camera))
        return;
    RenderTexturePool* pool = GetRenderTexturePool();
    if (!pool)
        return;
    int width, height;
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        // Adding a half rounds to the nearest pixel: 639.6 gives 640, where the cast alone would
        // give 639.
        width = int(camera.screenViewport.width + 0.5f);
        height = int(camera.screenViewport.height + 0.5f);
    }

    GrabTextureList& list = GetGrabTextureList();
    RenderTexture* texture = nullptr;
    if (grabTextureName == -1)
    {
        // Given back before the next one is taken, so the pool is free to hand out the same
        // texture again.
        if (RenderTexture* previous = list.defaultTexture)
            pool->ReleaseTemporary(previous);
        texture = TakeTemporary(*pool, width, height, camera);
        // Stored even when null, so the texture released above isn't left in the list and released
        // a second time.
        list.defaultTexture = texture;
        if (texture)
            Grab(*texture, camera);
    }
    else
    {
        std::vector<NamedGrab>::iterator found =
            std::find_if(list.named.begin(), list.named.end(),
                         [grabTextureName](const NamedGrab& grab) { return grab.nameID == grabTextureName; });
        if (found != list.named.end())
            texture = found->texture;
        // Null means a first use of the name or a listed texture destroyed since; the second case
        // refills its entry instead of adding another. A live texture is neither copied into nor
        // resized, so later passes see the first picture.
        if (!texture)
        {
            texture = TakeTemporary(*pool, width, height, camera);
            if (found != list.named.end())
                found->texture = texture;
            else
                list.named.push_back({grabTextureName, texture});
            if (texture)
                Grab(*texture, camera);
        }
    }
    // Runs for a shared texture too, because the matrix depends on the camera of this call.
    if (texture)
        BindGrabTexture(*texture, grabTextureName, camera);
}

void ReleaseGrabTextures()
{
    GrabTextureList& list = GetGrabTextureList();
    if (RenderTexturePool* pool = GetRenderTexturePool())
    {
        if (RenderTexture* texture = list.defaultTexture)
            pool->ReleaseTemporary(texture);
        for (const NamedGrab& grab : list.named)
        {
            // A reference to a destroyed texture gives null and is skipped, so the pool isn't
            // handed one that is gone.
            if (RenderTexture* texture = grab.texture)
                pool->ReleaseTemporary(texture);
        }
    }
    // Done without a pool as well, so no entry outlives this call.
    ResetGrabTextures();
}

void ResetGrabTextures()
{
    GrabTextureList& list = GetGrabTextureList();
    // Drops the references without telling the pool, which suits textures the pool has already
    // destroyed; for live ones ReleaseGrabTextures has to come first.
    list.defaultTexture = PPtr<RenderTexture>();
    list.named.clear();
}

}  // namespace ShaderLab
