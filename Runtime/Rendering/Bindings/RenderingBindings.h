#pragma once
// The internal calls of the managed rendering classes, each unit registered as one run before any
// script loads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <mono/metadata/object-forward.h>

#include "Runtime/Mono/ScriptingRuntime.h"

struct RenderSurfaceBase;
class ComputeBuffer;
class MaterialPropertyBlock;
class RenderTexture;

// A render buffer as scripts hold it: the render texture's instance ID (0 for the screen) and the
// device surface (null for none).
struct ScriptRenderBuffer
{
    int32_t renderTextureInstanceID;
    RenderSurfaceBase* surface;
};

// The live render texture a buffer names; null for the screen or a texture gone.
RenderTexture* TextureOf(const ScriptRenderBuffer& buffer);
// Whether the buffer's surface is one its render texture holds now, colour or depth.
bool IsSurfaceOf(const ScriptRenderBuffer& buffer, bool depth);

// A managed MaterialPropertyBlock's native block; null for a null block or a destroyed one.
MaterialPropertyBlock* NativeBlockOrNull(MonoObject* block);
// A managed ComputeBuffer's native buffer; null for a null buffer or a released one.
ComputeBuffer* NativeComputeBufferOrNull(MonoObject* buffer);

void RegisterRenderingBindings();

// The units' tables, for the check of their names.
BindingTable GetMeshBindings();
BindingTable GetRendererBindings();
// LineRenderer's run, then TrailRenderer's.
BindingTable GetLineRendererBindings();
BindingTable GetSkinnedMeshRendererBindings();
// Sprite's run, then SpriteRenderer's.
BindingTable GetSpriteBindings();
BindingTable GetGraphicsBindings();
BindingTable GetGLBindings();
BindingTable GetScreenBindings();
BindingTable GetTextureBindings();
BindingTable GetRenderTextureBindings();
BindingTable GetCameraBindings();
BindingTable GetQualitySettingsBindings();
BindingTable GetLightProbesBindings();
BindingTable GetLightmapSettingsBindings();
BindingTable GetRenderSettingsBindings();
// OcclusionArea's run, then OcclusionPortal's.
BindingTable GetOcclusionBindings();
BindingTable GetLightBindings();
// ComputeShader's run, then ComputeBuffer's.
BindingTable GetComputeBindings();
// The wind zone's six properties, read and written unchecked.
BindingTable GetWindZoneBindings();
// LensFlare's run, then Projector's, then Skybox's.
BindingTable GetSceneComponentBindings();
BindingTable GetLODGroupBindings();
BindingTable GetGradientBindings();
// Gizmos' run, then LightProbeGroup's: inert on this device.
BindingTable GetGizmoBindings();
// The display list's sizes, buffers and resolution requests, through the shell's display layer.
BindingTable GetDisplayBindings();
// Every unit, in registration order.
std::vector<BindingTable> GetRenderingBindingTables();
