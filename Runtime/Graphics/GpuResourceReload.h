#pragma once
// After the GL context was replaced, every GPU object is made again from what the engine keeps.
// Textures are this module's; shader programs and render textures belong to modules above it,
// which fill their slots when they connect.

struct GpuResourceReloadHooks
{
    void (*reloadShaderPrograms)() = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
};

GpuResourceReloadHooks& GetGpuResourceReloadHooks();

// Textures re-upload, then shader programs are re-created, then render textures released (they
// are re-created on their next use).
void ReloadGPUResources();
