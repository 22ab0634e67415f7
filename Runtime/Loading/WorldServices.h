#pragma once
// What a level change and the destruction of the world at shut-down ask of the modules above
// loading: the time and quality managers, the shell's keyboard, video textures, rendering, text,
// particles, the unused-asset collection and the script runtime's collector. Each module fills
// its entries when it is created or registered; an empty entry is skipped.

#include "Runtime/Core/Utilities/SlotTable.h"

class LoadAwakeQueue;

#define ORVUN_WORLD_SERVICES_SLOTS(SLOT)                                                             \
    /* Before a single load destroys the old level. */                                               \
    SLOT(Shell, void (*)(), hideOnScreenKeyboard)                                                    \
    SLOT(Audio, void (*)(), pauseVideoTextures)                                                      \
                                                                                                     \
    /* After a single load: the time manager's next frame stands still, the one after is nominal. */ \
    SLOT(Player, void (*)(), didLoadLevel)                                                           \
    /* The current quality level again, without expensive changes. */                                \
    SLOT(Player, void (*)(), applyQualitySettings)                                                   \
                                                                                                     \
    /* The clean-up after a level change. */                                                         \
    SLOT(UnusedAssets, void (*)(), unloadUnusedAssets) /* with the managed-heap scan */              \
    SLOT(Text, void (*)(), clearTextCache) /* also at shut-down */                                   \
    SLOT(Graphics, void (*)(int frames), releaseIdleRenderTextures)                                  \
    SLOT(Shell, void (*)(), invalidateDeviceState)                                                   \
    SLOT(Shell, void (*)(), collectManagedGarbage)                                                   \
    /* One particle update begun and ended, the legacy particles and the renderer registrations. */  \
    SLOT(Particles, void (*)(), updateParticlesAfterLoad)                                            \
                                                                                                     \
    /* An additive load's lightmap settings join the current ones and are destroyed. */              \
    SLOT(Rendering, void (*)(LoadAwakeQueue& queue), mergeLightmaps)                                 \
                                                                                                     \
    /* Shut-down, under the instance-ID map lock. */                                                 \
    SLOT(Graphics, void (*)(), releaseAllRenderTextures)                                             \
    SLOT(Shell, void (*)(), forgetBlitRenderTextures)

struct WorldServices
{
    ORVUN_WORLD_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

WorldServices& GetWorldServices();
