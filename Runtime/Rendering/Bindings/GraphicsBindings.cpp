/*
 * Lets scripts draw meshes, blit, switch render targets and bind random-write targets, by turning
 * managed arguments into native ones and passing them to the renderer or the current graphics
 * device. Entry functions stay thin: they convert objects, refuse input that must not go further,
 * and forward the rest. Refused input is either logged, and the call returns with nothing done, or
 * raised as a managed exception. Immediate mesh draws rely on state left by an earlier
 * Material.SetPass, while queued ones carry their own material. The table at the end pairs script
 * names with functions, and GetGraphicsBindings hands it out.
 */
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Blit.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/DrawMeshNow.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/CurrentPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
using Orvun::Material;

// The draw-mesh arguments as scripts lay them out.
struct DrawMeshArgumentsTR
{
    // The order of the fields is the contract with the managed struct. The size check below
    // catches an added or resized field, but not two int32_t fields swapped on one side, so change
    // both sides together.
    int32_t layer;
    int32_t subMeshIndex;
    Quaternionf rotation;
    Vector3f position;
    int32_t castShadows;
    int32_t receiveShadows;
};
// 4 + 4 + 16 + 12 + 4 + 4 = 44, so the fields lie back to back with no padding.
static_assert(sizeof(DrawMeshArgumentsTR) == 44, "matches the managed arguments");

// The same request with a ready matrix in place of position and rotation. The two flags are
// int32_t rather than bool, so each takes four bytes and everything stays 4-byte aligned.
struct DrawMeshArgumentsMatrix
{
    int32_t layer;
    int32_t subMeshIndex;
    Matrix4x4f matrix;
    int32_t castShadows;
    int32_t receiveShadows;
};
// 4 + 4 + 64 + 4 + 4 = 80, again without padding.
static_assert(sizeof(DrawMeshArgumentsMatrix) == 80, "matches the managed arguments");

// Both queued entry points end here, so they differ only in where the matrix comes from. The mesh
// and camera go on as native pointers that may be null, while the material goes on as a PPtr made
// from its instance ID.
void QueueMesh(const Matrix4x4f& matrix, int layer, int subMeshIndex, int castShadows, int receiveShadows,
               MonoObject* block, MonoObject* material, MonoObject* mesh, MonoObject* camera)
{
    MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(
        matrix, ManagedObjectToNativeOrNull<Mesh>(mesh), PPtr<Material>(GetManagedInstanceID(material)), layer,
        castShadows != 0, receiveShadows != 0, subMeshIndex, ManagedObjectToNativeOrNull<Camera>(camera));
    // The property block is optional: without one the renderer is left as it was created. It has
    // to come second, since it is set on the renderer made above.
    if (MaterialPropertyBlock* native = NativeBlockOrNull(block))
        renderer->SetPropertyBlock(*native);
}

void Graphics_Internal_DrawMeshTR(const DrawMeshArgumentsTR* arguments, MonoObject* block, MonoObject* material,
                                  MonoObject* mesh, MonoObject* camera)
{
    // Position and rotation are all the script sends, so the matrix built here carries no scale of
    // its own.
    Matrix4x4f matrix;
    matrix.SetTR(arguments->position, arguments->rotation);
    QueueMesh(matrix, arguments->layer, arguments->subMeshIndex, arguments->castShadows, arguments->receiveShadows,
              block, material, mesh, camera);
}

void Graphics_Internal_DrawMeshMatrix(const DrawMeshArgumentsMatrix* arguments, MonoObject* block,
                                      MonoObject* material, MonoObject* mesh, MonoObject* camera)
{
    QueueMesh(arguments->matrix, arguments->layer, arguments->subMeshIndex, arguments->castShadows,
              arguments->receiveShadows, block, material, mesh, camera);
}

// Null without a pass set up by Material.SetPass, after saying so.
const CurrentPass* PassForDrawMesh()
{
    // The pass is device-wide state, not an argument. A shader reference that no longer resolves
    // is treated like a pass that was never set, so callers need only test the returned pointer.
    const CurrentPass& pass = GetCurrentPass();
    if (pass.shader.Resolve() != nullptr)
        return &pass;
    ErrorString("DrawMesh requires material.SetPass before!");
    return nullptr;
}

// subMeshIndex -1 draws every sub-mesh.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow1(MonoObject* mesh, const Vector3f* position,
                                                  const Quaternionf* rotation, int subMeshIndex)
{
    // The mesh is converted before the pass is looked up, so trouble with the mesh shows ahead of
    // the missing SetPass message. The pass then supplies the vertex channels its shader needs for
    // the draw.
    Mesh* native = ManagedObjectToNative<Mesh>(mesh);
    if (const CurrentPass* pass = PassForDrawMesh())
        DrawMeshNowTR(pass->channels, *native, *position, *rotation, subMeshIndex);
}

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int subMeshIndex)
{
    Mesh* native = ManagedObjectToNative<Mesh>(mesh);
    if (const CurrentPass* pass = PassForDrawMesh())
        DrawMeshNow(pass->channels, *native, *matrix, subMeshIndex, 1);
}

// A source or destination that is null in the script is passed on as a null pointer and not
// refused here. Only the variants that take a material have something they must reject.
void Graphics_Blit(MonoObject* source, MonoObject* destination)
{
    BlitCopy(ManagedObjectToNativeOrNull<Texture>(source), ManagedObjectToNativeOrNull<RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(MonoObject* source, MonoObject* destination, MonoObject* material, int pass,
                                    MonoBoolean setTarget)
{
    // The material is the one argument that must exist. It is tested before the source and
    // destination are converted, so a null material leaves the render target untouched.
    Material* native = ManagedObjectToNativeOrNull<Material>(material);
    if (!native)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    Blit(ManagedObjectToNativeOrNull<Texture>(source), ManagedObjectToNativeOrNull<RenderTexture>(destination), native,
         pass, setTarget != 0);
}

void Graphics_Internal_BlitMultiTap(MonoObject* source, MonoObject* destination, MonoObject* material,
                                    MonoArray* offsets)
{
    Material* native = ManagedObjectToNativeOrNull<Material>(material);
    if (!native)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    // The number of taps is the length of the offsets array. An empty array sends a count of 0
    // with a null pointer, so the address of a first element that does not exist is never asked
    // for.
    const size_t count = GetManagedArrayLength(offsets);
    BlitMultiTap(ManagedObjectToNativeOrNull<Texture>(source), ManagedObjectToNativeOrNull<RenderTexture>(destination),
                 native, static_cast<int>(count), count ? GetManagedArrayStart<Vector2f>(offsets) : nullptr);
}

void Graphics_SetupVertexLights(MonoArray* lights)
{
    const size_t count = GetManagedArrayLength(lights);
    std::vector<Light*> natives(count);
    // Each light keeps its index. An element with no native light becomes a null entry instead of
    // being dropped, so three elements give a list of three whatever they hold.
    for (size_t i = 0; i < count; ++i)
        natives[i] = ManagedObjectToNativeOrNull<Light>(GetManagedObjectArrayElement(lights, i));
    SetupVertexLights(natives);
}
void Graphics_Internal_SetRT(MonoObject* texture, int mipLevel, int face)
{
    RenderTexture::SetActive(ManagedObjectToNativeOrNull<RenderTexture>(texture), mipLevel, face);
}

// Colour and depth come from render textures together or from the screen together.
void SetRenderTargets(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer& depth)
{
    // Only the first colour buffer and the depth buffer decide between screen and texture. Both
    // callers guarantee at least one colour, which this read of colors[0] needs.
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
        // Neither buffer has a texture here, so the screen becomes the target and no surface is
        // looked at.
        RenderTexture::SetActive(nullptr, 0, -1);
        return;
    }
    // Surfaces arrive from scripts as raw handles, so each must prove to belong to the texture its
    // record names before the device gets it. The flag marks the depth check (true) or the colour
    // check (false).
    bool owned = IsSurfaceOf(depth, true);
    RenderSurfaceHandle surfaces[4];
    for (int i = 0; i < count; ++i)
    {
        // One failed check keeps the result false for the rest of the loop. With three colours and
        // a bad second one, the third is copied but not checked, and nothing is activated.
        owned = owned && IsSurfaceOf(colors[i], false);
        surfaces[i] = colors[i].surface;
    }
    if (!owned)
    {
        ErrorString("SetRenderTarget: a buffer is not one of its render texture's surfaces");
        return;
    }
    // Reached only when every surface passed, so the targets change all together or not at all.
    RenderTexture::SetActiveSurfaces(count, surfaces, depth.surface, colorTexture, 0, -1, 0);
}

void Graphics_Internal_SetRTBuffer(const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth)
{
    // A single colour is passed as an array of one, so the pointer itself serves as the list.
    SetRenderTargets(1, color, *depth);
}

void Graphics_Internal_SetRTBuffers(MonoArray* colors, const ScriptRenderBuffer* depth)
{
    const size_t count = GetManagedArrayLength(colors);
    // Must come before the call below: an empty array has no first colour to read, and a fifth
    // would run past the four surface slots in SetRenderTargets. It also makes the cast to int
    // lossless.
    if (count < 1 || count > 4)
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    SetRenderTargets(static_cast<int>(count), GetManagedArrayStart<ScriptRenderBuffer>(colors), *depth);
}

void Graphics_GetActiveColorBuffer(ScriptRenderBuffer* out)
{
    // With no active render texture the script gets ID 0 and a null surface. Otherwise only colour
    // surface 0 is reported, even when several colour targets are bound.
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
    // A script can cast any number to its topology; only the device's kinds may become one.
    if (topology < 0 || topology >= kPrimitiveTypeCount)
    {
        ErrorString("Graphics.DrawProcedural: unknown topology");
        return;
    }
    DrawProcedural(*CurrentGfxDevice(), static_cast<GfxPrimitiveType>(topology), vertexCount, instanceCount);
}

void Graphics_DrawProceduralIndirect(int topology, MonoObject* arguments, int argumentsOffset)
{
    // The range test must precede the cast, as in the direct variant, because the draw counts come
    // from a buffer but the topology still comes from the script.
    if (topology < 0 || topology >= kPrimitiveTypeCount)
    {
        ErrorString("Graphics.DrawProcedural: unknown topology");
        return;
    }
    // A missing argument buffer is passed on as buffer ID 0 rather than refused.
    const ComputeBuffer* buffer = NativeComputeBufferOrNull(arguments);
    DrawProceduralIndirect(*CurrentGfxDevice(), static_cast<GfxPrimitiveType>(topology),
                           buffer ? buffer->GetBufferID() : 0, argumentsOffset);
}

void Graphics_Internal_SetRandomWriteTargetRT(int index, MonoObject* target)
{
    const RenderTexture* texture = ManagedObjectToNativeOrNull<RenderTexture>(target);
    // A null target sends texture ID 0 for that index, unlike the buffer variant below, where null
    // is an error.
    CurrentGfxDevice()->SetRandomWriteTargetTexture(index, texture ? texture->GetTextureID() : 0);
}

void Graphics_Internal_SetRandomWriteTargetBuffer(int index, MonoObject* target)
{
    const ComputeBuffer* buffer = NativeComputeBufferOrNull(target);
    // The raise must not return, since the buffer is dereferenced right after it.
    if (!buffer)
        RaiseNullExceptionNoMessage(target);
    CurrentGfxDevice()->SetRandomWriteTargetBuffer(index, buffer->GetBufferID());
}

void Graphics_ClearRandomWriteTargets() { CurrentGfxDevice()->ClearRandomWriteTargets(); }

// The member name is used twice: as text after the script class name and, with the Graphics_
// prefix, as the C++ function. Renaming one therefore means renaming the managed declaration too,
// INTERNAL_CALL_ prefix included.
#define ORVUN_BINDING(member) {"OrvunEngine.Graphics::" #member, BindingFunction(Graphics_##member)}
const InternalCallEntry kGraphicsBindings[] = {
    ORVUN_BINDING(Internal_DrawMeshTR),
    ORVUN_BINDING(Internal_DrawMeshMatrix),
    ORVUN_BINDING(INTERNAL_CALL_Internal_DrawMeshNow1),
    ORVUN_BINDING(INTERNAL_CALL_Internal_DrawMeshNow2),
    ORVUN_BINDING(DrawProcedural),
    ORVUN_BINDING(DrawProceduralIndirect),
    ORVUN_BINDING(Blit),
    ORVUN_BINDING(Internal_BlitMaterial),
    ORVUN_BINDING(Internal_BlitMultiTap),
    ORVUN_BINDING(Internal_SetRT),
    ORVUN_BINDING(Internal_SetRTBuffer),
    ORVUN_BINDING(Internal_SetRTBuffers),
    ORVUN_BINDING(GetActiveColorBuffer),
    ORVUN_BINDING(GetActiveDepthBuffer),
    ORVUN_BINDING(Internal_SetRandomWriteTargetRT),
    ORVUN_BINDING(Internal_SetRandomWriteTargetBuffer),
    ORVUN_BINDING(ClearRandomWriteTargets),
    ORVUN_BINDING(SetupVertexLights),
};
#undef ORVUN_BINDING
}  // namespace

// The array has static storage, so the table stays valid after this returns.
BindingTable GetGraphicsBindings() { return {kGraphicsBindings, std::size(kGraphicsBindings)}; }
