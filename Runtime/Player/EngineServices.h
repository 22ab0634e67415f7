#pragma once
// What the engine's start, pause, quit and shut-down ask of the subsystems around the player
// (rendering, shaders, GUI, audio, networking, the scene and the shell). Each subsystem fills its
// entries when it registers; an empty entry is skipped.

#include <string>

#include "Runtime/Core/Utilities/SlotTable.h"

#define ORVUN_ENGINE_SERVICES_SLOTS(SLOT)                                                             \
    /* Engine start without graphics. */                                                              \
    SLOT(Graphics, void (*)(), createRenderTexturePool)                                               \
    SLOT(Shell, void (*)(), createScreenManager)                                                      \
    SLOT(IMGUI, void (*)(), createGUIEventDispatcher)                                                 \
                                                                                                      \
    /* Engine start with graphics. */                                                                 \
    SLOT(Shaders, void (*)(), initializeShaders)                                                      \
    SLOT(Shaders, void (*)(), createDefaultShader)                                                    \
    /* Why the GPU cannot run the engine; empty when it can. */                                       \
    SLOT(Graphics, std::string (*)(), gpuUnsupportedReason)                                           \
    SLOT(HardwareStats, void (*)(), submitHardwareStats)                                              \
    /* The built-in "Arial.ttf" font as the GUI's default. */                                         \
    SLOT(GUI, void (*)(), setDefaultFontToBuiltin)                                                    \
                                                                                                      \
    /* Pausing and quitting. */                                                                       \
    SLOT(Audio, void (*)(bool paused), setAudioPaused)                                                \
    SLOT(Audio, void (*)(), stopVideoTextures)                                                        \
    SLOT(Graphics, void (*)(), resetCursorState)                                                      \
    /* The network manager's and the master server interface's reset, for those that exist. */        \
    SLOT(Networking, void (*)(), resetNetworkManagers)                                                \
    /* The time manager starts its next frame with a nominal step, so time spent paused is lost. */   \
    SLOT(Player, void (*)(), resetTimeToNominalStep)                                                  \
    /* The input manager's quit flag. */                                                              \
    SLOT(Player, void (*)(), setQuitRequested)                                                        \
                                                                                                      \
    /* Shut-down. */                                                                                  \
    SLOT(Shell, void (*)(), writePlayerPreferences)                                                   \
    SLOT(Shell, void (*)(), resetTouchTable)                                                          \
    /* Destroys every object and the engine singletons: CleanupEngine, filled by InitializeEngine. */ \
    SLOT(Player, void (*)(), cleanupEngine)                                                           \
    SLOT(HardwareStats, void (*)(), releaseHardwareStats)                                             \
                                                                                                      \
    /* The engine singletons CleanupEngine takes down after the world, in this order. */              \
    SLOT(Graphics, void (*)(), finishGpuWork) /* when a graphics device exists */                     \
    /* The default shader's program, then the global shader state. */                                 \
    SLOT(Shaders, void (*)(), cleanupShaders)                                                         \
    SLOT(Graphics, void (*)(), destroyRenderTexturePool)                                              \
    /* The GUI state, then the GUI event dispatcher. */                                               \
    SLOT(IMGUI, void (*)(), destroyGUIEventDispatcher)                                                \
    SLOT(Shell, void (*)(), destroyScreenManager)

struct EngineServices
{
    ORVUN_ENGINE_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

EngineServices& GetEngineServices();
