/*
 * Restores GPU objects in a fixed sequence and reaches the shader step through a slot, so this
 * module needs no direct call into the shader runtime.
 */
#include "Runtime/Graphics/GpuResourceReload.h"

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"

GpuResourceReloadHooks& GetGpuResourceReloadHooks()
{
    // Built on the first call, so code that runs during static initialisation also gets a
    // constructed table.
    static GpuResourceReloadHooks s_Hooks;
    return s_Hooks;
}

void ReloadGPUResources()
{
    Texture::ReloadAll(true, true);
    const GpuResourceReloadHooks& hooks = GetGpuResourceReloadHooks();
    CallService(hooks.reloadShaderPrograms);
    RenderTexture::ReleaseAll();
}

ORVUN_LIST_SLOTS(GpuResourceReloadHooks, &GetGpuResourceReloadHooks(), ORVUN_GPU_RESOURCE_RELOAD_HOOKS_SLOTS)
