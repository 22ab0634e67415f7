#pragma once
// The internal calls of the managed rendering classes, each unit registered as one run before any
// script loads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <mono/metadata/object-forward.h>

struct InternalCallEntry;
struct RenderSurfaceBase;
class MaterialPropertyBlock;

// A render buffer as scripts hold it: the render texture's instance ID (0 for the screen) and the
// device surface (null for none).
struct ScriptRenderBuffer
{
    int32_t renderTextureInstanceID;
    RenderSurfaceBase* surface;
};

// A managed MaterialPropertyBlock's native block; null for a null block or a destroyed one.
MaterialPropertyBlock* NativeBlockOrNull(MonoObject* block);

void RegisterRenderingBindings();

// The units' tables, for the check of their names.
struct BindingTable
{
    const InternalCallEntry* entries;
    size_t count;
};
BindingTable GetMeshBindings();
BindingTable GetRendererBindings();
BindingTable GetGraphicsBindings();
BindingTable GetGLBindings();
BindingTable GetScreenBindings();
BindingTable GetTextureBindings();
BindingTable GetRenderTextureBindings();
// Every unit, in registration order.
std::vector<BindingTable> GetRenderingBindingTables();
