#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
void Graphics_Internal_SetRT(MonoObject* texture, int mipLevel, int face)
{
    RenderTexture::SetActive(ManagedObjectToNativeOrNull<RenderTexture>(texture), mipLevel, face);
}

// Colour and depth come from render textures together or from the screen together.
void SetRenderTargets(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer& depth)
{
    RenderTexture* colorTexture = CheckedObjectCast<RenderTexture>(PPtr<Object>(colors[0].renderTextureInstanceID).Resolve());
    RenderTexture* depthTexture = CheckedObjectCast<RenderTexture>(PPtr<Object>(depth.renderTextureInstanceID).Resolve());
    if (colorTexture && !depthTexture)
    {
        ErrorString("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set "
                    "depth buffer from the screen.");
        return;
    }
    if (!colorTexture && depthTexture)
    {
        ErrorString("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set "
                    "color buffer from the screen.");
        return;
    }
    if (!colorTexture)
    {
        RenderTexture::SetActive(nullptr, 0, -1);
        return;
    }
    RenderSurfaceHandle surfaces[4];
    for (int i = 0; i < count; ++i)
        surfaces[i] = colors[i].surface;
    RenderTexture::SetActiveSurfaces(count, surfaces, depth.surface, colorTexture, 0, -1, 0);
}

void Graphics_Internal_SetRTBuffer(const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth)
{
    SetRenderTargets(1, color, *depth);
}

void Graphics_Internal_SetRTBuffers(MonoArray* colors, const ScriptRenderBuffer* depth)
{
    const size_t count = GetManagedArrayLength(colors);
    if (count < 1 || count > 4)
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    SetRenderTargets(static_cast<int>(count), GetManagedArrayStart<ScriptRenderBuffer>(colors), *depth);
}

void Graphics_GetActiveColorBuffer(ScriptRenderBuffer* out)
{
    RenderTexture* active = RenderTexture::GetActive();
    *out = active ? ScriptRenderBuffer{active->GetInstanceID(), CurrentGfxDevice()->GetActiveRenderColorSurface(0)}
                  : ScriptRenderBuffer{0, nullptr};
}

void Graphics_GetActiveDepthBuffer(ScriptRenderBuffer* out)
{
    RenderTexture* active = RenderTexture::GetActive();
    *out = active ? ScriptRenderBuffer{active->GetInstanceID(), CurrentGfxDevice()->GetActiveRenderDepthSurface()}
                  : ScriptRenderBuffer{0, nullptr};
}

void Graphics_DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    DrawProcedural(*CurrentGfxDevice(), static_cast<GfxPrimitiveType>(topology), vertexCount, instanceCount);
}

#define ORVUN_BINDING(member) {"OrvunEngine.Graphics::" #member, BindingFunction(Graphics_##member)}
const InternalCallEntry kGraphicsBindings[] = {
    ORVUN_BINDING(DrawProcedural),
    ORVUN_BINDING(Internal_SetRT),
    ORVUN_BINDING(Internal_SetRTBuffer),
    ORVUN_BINDING(Internal_SetRTBuffers),
    ORVUN_BINDING(GetActiveColorBuffer),
    ORVUN_BINDING(GetActiveDepthBuffer),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetGraphicsBindings() { return {kGraphicsBindings, std::size(kGraphicsBindings)}; }
