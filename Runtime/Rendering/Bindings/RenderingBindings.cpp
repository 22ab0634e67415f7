/*
 * Gathers the binding tables of the rendering classes into one list and registers them with the
 * scripting runtime, table by table. It also maps the render buffer structs that scripts hold back
 * to live render textures, and checks a buffer's surface pointer against the texture its ID names.
 */
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/PPtr.h"

RenderTexture* TextureOf(const ScriptRenderBuffer& buffer)
{
    // Scripts hold only an ID, so the object is looked up afresh on each call and no texture
    // pointer is kept that could outlive it.
    return CheckedObjectCast<RenderTexture>(PPtr<Object>(buffer.renderTextureInstanceID).Resolve());
}

// A buffer's surface reaches the device: it must be one its render texture holds, not whatever
// pointer a script put there.
bool IsSurfaceOf(const ScriptRenderBuffer& buffer, bool depth)
{
    const RenderTexture* texture = TextureOf(buffer);
    // A screen buffer has no texture, so it gives false here whatever its surface; callers that
    // accept the screen must test for it apart.
    return texture != nullptr && texture->HoldsSurface(buffer.surface, depth);
}

std::vector<BindingTable> GetRenderingBindingTables()
{
    return {GetMeshBindings(),           GetRendererBindings(),       GetLineRendererBindings(),
            GetSkinnedMeshRendererBindings(), GetSpriteBindings(),  GetGraphicsBindings(),
            GetGLBindings(),             GetScreenBindings(),         GetTextureBindings(),
            GetRenderTextureBindings(),  GetLODGroupBindings(),       GetGradientBindings(),
            GetCameraBindings(),         GetQualitySettingsBindings(),
            GetLightProbesBindings(),    GetLightmapSettingsBindings(), GetRenderSettingsBindings(),
            GetOcclusionBindings(),      GetSceneComponentBindings(), GetLightBindings(),          GetComputeBindings(),
            GetWindZoneBindings(),       GetGizmoBindings(),          GetDisplayBindings()};
}

void RegisterRenderingBindings()
{
    for (const BindingTable& table : GetRenderingBindingTables())
        AddInternalCalls(table.entries, table.count);
}
