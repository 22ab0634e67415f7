/*
 * Connects graphics code to other modules by storing callbacks in their service tables, so that
 * they can call it without including its headers. ConnectGraphics announces the object classes
 * first and then fills the tables one by one. The callbacks that use the device, the screen
 * manager or the render-texture pool fetch the current one on each call and test it for null, so
 * they can be installed before those objects exist and still be called after they are gone.
 */
#include "Runtime/Graphics/GraphicsClasses.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/SuperSizeTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
// Without a device this logs an error, leaves rgba32 untouched and returns false. Otherwise the
// result is the device's own, so a caller has to check it before using the pixels.
bool ReadFrame(int x, int y, int width, int height, uint8_t* rgba32)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
    {
        ErrorString("The frame cannot be read back: there is no graphics device");
        return false;
    }
    return device->CaptureScreenshot(x, y, width, height, rgba32);
}

bool SaveScreenshotPNG(const uint8_t* rgb24, int width, int height, const std::string& path)
{
    // The row stride is width * 3, so rows must lie back to back without padding: a row of 5
    // pixels takes 15 bytes. The cast only fits the const input to the view's writable pointer.
    return SaveImageAsPNG(ImageView(width, height, width * 3, kTexFormatRGB24, const_cast<uint8_t*>(rgb24)), path);
}

void ReleaseIdleRenderTextures(int frames)
{
    // With no pool there is nothing to evict, and the call does nothing.
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->ReleaseUnused(frames);
}
}  // namespace

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kGraphicsClasses[] = {
    ListClass<Texture>(),
    ListClass<Texture2D>(),
    ListClass<Cubemap>(),
    ListClass<Texture3D>(),
    ListClass<RenderTexture>(),
    ListClass<LightmapSettings>(),
    ListClass<LightProbeGroup>(),
    ListClass<Sprite>(),
};
}  // namespace

void AnnounceGraphicsClasses()
{
    AnnounceClassList(kGraphicsClasses);
}

void ConnectGraphics()
{
    AnnounceGraphicsClasses();
    SettingsHooks& settings = GetSettingsHooks();
    settings.hasGfxDevice = &IsGfxDeviceCreated;
    // The capabilities are read only when a device exists, and again on each call, so a device
    // created after the connection is still seen.
    settings.hasSRGBSupport = [] { return IsGfxDeviceCreated() && gGraphicsCaps.hasSRGB; };
    settings.setAnisoFilteringMode = [](int mode) { Texture::SetAnisoFilteringMode(mode); };
    settings.setMasterTextureLimit = &Texture::SetMasterTextureLimit;
    GetPreloadIntegrationHooks().uploadPendingTextures = &UploadPendingTextures;
    GetPlayerLoopServices().applyScreenChanges = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->ApplyPendingRequests();
    };
    EngineServices& engine = GetEngineServices();
    // The check runs when the engine asks, not here, so it sees the capabilities as they are at
    // that time.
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
    // The loop and the world share one function; each caller passes its own number of frames.
    world.releaseIdleRenderTextures = &ReleaseIdleRenderTextures;
    world.releaseAllRenderTextures = [] {
        if (RenderTexturePool* pool = GetRenderTexturePool())
            pool->ReleaseAll();
    };
    ScreenshotServices& screenshots = GetScreenshotServices();
    screenshots.readFrame = &ReadFrame;
    screenshots.sharpenTexturesForSuperSize = &SharpenTexturesForSuperSize;
    screenshots.restoreTexturesAfterSuperSize = &RestoreTexturesAfterSuperSize;
    screenshots.savePNG = &SaveScreenshotPNG;
}
