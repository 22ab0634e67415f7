#pragma once
// After the GL context was replaced, every GPU object is made again from what the engine keeps.
// Textures and render textures are this module's; shader programs belong to the shader runtime
// above it, which fills its slot when it connects.

struct GpuResourceReloadHooks
{
    void (*reloadShaderPrograms)() = nullptr;
};

GpuResourceReloadHooks& GetGpuResourceReloadHooks();

// Textures re-upload, then shader programs are re-created, then render textures released (they
// are re-created on their next use).
void ReloadGPUResources();
