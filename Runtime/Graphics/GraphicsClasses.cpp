#include "Runtime/Graphics/GraphicsClasses.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
void ReleaseIdleRenderTextures(int frames)
{
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->ReleaseUnused(frames);
}
}  // namespace

void AnnounceGraphicsClasses()
{
    SetCoreClassCallbacks(Texture::kClassID, {&Texture::RegisterClass});
    SetCoreClassCallbacks(Texture2D::kClassID, {&Texture2D::RegisterClass});
    SetCoreClassCallbacks(Cubemap::kClassID, {&Cubemap::RegisterClass});
    SetCoreClassCallbacks(Texture3D::kClassID, {&Texture3D::RegisterClass});
    SetCoreClassCallbacks(RenderTexture::kClassID, {&RenderTexture::RegisterClass});
    SetCoreClassCallbacks(LightmapSettings::kClassID, {&LightmapSettings::RegisterClass});
    SetCoreClassCallbacks(LightProbeGroup::kClassID, {&LightProbeGroup::RegisterClass});
    SetCoreClassCallbacks(Sprite::kClassID, {&Sprite::RegisterClass});
}

void ConnectGraphics()
{
    AnnounceGraphicsClasses();
    SettingsHooks& settings = GetSettingsHooks();
    settings.hasGfxDevice = &IsGfxDeviceCreated;
    settings.hasSRGBSupport = [] { return IsGfxDeviceCreated() && gGraphicsCaps.hasSRGB; };
    settings.setAnisoFilteringMode = [](int mode) { Texture::SetAnisoFilteringMode(mode); };
    settings.setMasterTextureLimit = &Texture::SetMasterTextureLimit;
    GetPreloadIntegrationHooks().uploadPendingTextures = &UploadPendingTextures;
    GetPlayerLoopServices().applyScreenChanges = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->ApplyPendingRequests();
    };
    EngineServices& engine = GetEngineServices();
    engine.gpuUnsupportedReason = [] { return CheckGPUSupported(gGraphicsCaps); };
    engine.createRenderTexturePool = &RenderTexturePool::Create;
    engine.destroyRenderTexturePool = &RenderTexturePool::Destroy;
    // Pausing and quitting give the cursor back.
    engine.resetCursorState = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetLockCursor(false);
    };
    engine.finishGpuWork = [] {
        if (GfxDevice* device = CurrentGfxDevice())
            device->FinishRendering();
    };
    GetPlayerLoopServices().releaseIdleRenderTextures = &ReleaseIdleRenderTextures;
    WorldServices& world = GetWorldServices();
    world.releaseIdleRenderTextures = &ReleaseIdleRenderTextures;
    world.releaseAllRenderTextures = [] {
        if (RenderTexturePool* pool = GetRenderTexturePool())
            pool->ReleaseAll();
    };
}
