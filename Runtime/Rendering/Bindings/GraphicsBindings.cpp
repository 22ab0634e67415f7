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

RenderTexture* TextureOf(const ScriptRenderBuffer& buffer)
{
    return CheckedObjectCast<RenderTexture>(PPtr<Object>(buffer.renderTextureInstanceID).Resolve());
}

// A buffer's surface reaches the device: it must be one its render texture holds, not whatever
// pointer a script put there.
bool IsSurfaceOf(const ScriptRenderBuffer& buffer, bool depth)
{
    const RenderTexture* texture = TextureOf(buffer);
    if (texture == nullptr)
        return false;
    return depth ? buffer.surface == texture->GetDepthSurfaceHandle()
                 : buffer.surface == texture->GetColorSurfaceHandle() ||
                       buffer.surface == texture->GetResolvedColorSurfaceHandle();
}

// Colour and depth come from render textures together or from the screen together.
void SetRenderTargets(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer& depth)
{
    RenderTexture* colorTexture = TextureOf(colors[0]);
    RenderTexture* depthTexture = TextureOf(depth);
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
    bool owned = IsSurfaceOf(depth, true);
    RenderSurfaceHandle surfaces[4];
    for (int i = 0; i < count; ++i)
    {
        owned = owned && IsSurfaceOf(colors[i], false);
        surfaces[i] = colors[i].surface;
    }
    if (!owned)
    {
        ErrorString("SetRenderTarget: a buffer is not one of its render texture's surfaces");
        return;
    }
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
