#pragma once
// What the settings managers need from the modules above this one: the graphics device and
// textures, the screen, the LOD group manager and the GUI's windows. Each module fills its slots
// when it starts; an empty slot stands for a module that is not there, and the step that needs it
// is skipped (a player without graphics has no textures to apply a quality level to).

struct SettingsHooks
{
    // A graphics device has been created.
    bool (*hasGfxDevice)() = nullptr;
    // The device reads and writes sRGB textures.
    bool (*hasSRGBSupport)() = nullptr;
    // Texture::SetAnisoFilteringMode: 0 off, 1 per texture, 2 forced.
    void (*setAnisoFilteringMode)(int mode) = nullptr;
    // Texture::SetMasterTextureLimit: mip levels to skip; with the flag, textures upload again.
    void (*setMasterTextureLimit)(int limit, bool reloadTextures) = nullptr;
    // The LOD group manager's bias and maximum level, when that manager exists.
    void (*setLODParameters)(float bias, int maximumLevel) = nullptr;
    // ScreenManager::RequestResolution with the pending width, height, full-screen flag and
    // refresh rate where one is pending, the current ones otherwise: the display surface is made
    // again with the current anti-aliasing and vertical sync.
    void (*requestCurrentResolution)() = nullptr;
    // The immediate-mode GUI shows a modal window.
    bool (*hasModalWindow)() = nullptr;
};

SettingsHooks& GetSettingsHooks();
