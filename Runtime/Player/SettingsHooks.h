#pragma once
// What the settings managers need from the modules above this one: the graphics device and
// textures, the screen, the LOD group manager and the GUI's windows. Each module fills its slots
// when it starts; an empty slot stands for a module that is not there, and the step that needs it
// is skipped (a player without graphics has no textures to apply a quality level to).

#include "Runtime/Core/Utilities/SlotTable.h"

#define ORVUN_SETTINGS_HOOKS_SLOTS(SLOT)                                                             \
    /* A graphics device has been created. */                                                        \
    SLOT(Graphics, bool (*)(), hasGfxDevice)                                                         \
    /* The device reads and writes sRGB textures. */                                                 \
    SLOT(Graphics, bool (*)(), hasSRGBSupport)                                                       \
    /* Texture::SetAnisoFilteringMode: 0 off, 1 per texture, 2 forced. */                            \
    SLOT(Graphics, void (*)(int mode), setAnisoFilteringMode)                                        \
    /* Texture::SetMasterTextureLimit: mip levels to skip; with the flag, textures upload again. */  \
    SLOT(Graphics, void (*)(int limit, bool reloadTextures), setMasterTextureLimit)                  \
    /* The LOD group manager's bias and maximum level, when that manager exists. */                  \
    SLOT(Rendering, void (*)(float bias, int maximumLevel), setLODParameters)                        \
    /* ScreenManager::RequestResolution with the pending width, height, full-screen flag and */      \
    /* refresh rate where one is pending, the current ones otherwise: the display surface is made */ \
    /* again with the current anti-aliasing and vertical sync. */                                    \
    SLOT(Shell, void (*)(), requestCurrentResolution)                                                \
    /* The immediate-mode GUI shows a modal window. */                                               \
    SLOT(GUI, bool (*)(), hasModalWindow)

struct SettingsHooks
{
    ORVUN_SETTINGS_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};

SettingsHooks& GetSettingsHooks();
