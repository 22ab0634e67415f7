#include "Runtime/Graphics/GraphicsClasses.h"

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/SettingsHooks.h"

void AnnounceGraphicsClasses()
{
    SetCoreClassCallbacks(Texture::kClassID, {&Texture::RegisterClass});
    SetCoreClassCallbacks(Texture2D::kClassID, {&Texture2D::RegisterClass});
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
}
