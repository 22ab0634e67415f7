#pragma once
// After the GL context was replaced, every GPU object is made again from what the engine keeps.
// Textures and render textures are this module's; shader programs belong to the shader runtime
// above it, which fills its slot when it connects.

#include "Runtime/Core/Utilities/SlotTable.h"

#define ORVUN_GPU_RESOURCE_RELOAD_HOOKS_SLOTS(SLOT) \
    SLOT(Shaders, void (*)(), reloadShaderPrograms)

struct GpuResourceReloadHooks
{
    ORVUN_GPU_RESOURCE_RELOAD_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};

GpuResourceReloadHooks& GetGpuResourceReloadHooks();

// Textures re-upload, then shader programs are re-created, then render textures released (they
// are re-created on their next use).
void ReloadGPUResources();
