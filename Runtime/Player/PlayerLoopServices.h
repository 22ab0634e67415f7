#pragma once
// What a frame asks of the subsystems around the player loop: time, input, scripts, rendering,
// audio, particles, GUI and the shell. Each subsystem fills its own entries when it is created;
// an empty entry is skipped, so the frame runs in its final order with whatever is built.

#include "Runtime/Core/Utilities/SlotTable.h"

#define ORVUN_PLAYER_LOOP_SERVICES_SLOTS(SLOT)                                                   \
    /* Start of the frame. */                                                                    \
    SLOT(ProceduralMaterials, void (*)(), integrateProceduralMaterials)                          \
    /* Native records whose script wrappers were finalised on the collector's thread. */         \
    SLOT(Player, void (*)(), releaseFinalizedRecords)                                            \
    SLOT(Shell, void (*)(), updateCursorInsideWindow)                                            \
    SLOT(Player, void (*)(), advanceFrameTime)                                                   \
    SLOT(WebArchives, void (*)(), updateWebArchiveStreams)                                       \
    /* Renderers no camera saw last frame hear so before scripts update. */                      \
    SLOT(Rendering, void (*)(), notifyInvisibleRenderers)                                        \
    SLOT(Graphics, void (*)(int frames), releaseIdleRenderTextures)                              \
    SLOT(Text, void (*)(int frames), cleanupTextCache)                                           \
    SLOT(Player, void (*)(), processInput)                                                       \
    SLOT(Player, void (*)(int mask), runDelayedCalls)                                            \
    SLOT(Player, float (*)(), getTimeScale)                                                      \
    SLOT(Shell, void (*)(), dispatchShellEvents)                                                 \
                                                                                                 \
    /* Fixed steps: the time manager grants them one at a time. */                               \
    SLOT(Player, bool (*)(), grantFixedStep)                                                     \
    SLOT(Audio, void (*)(), audioFixedUpdate)                                                    \
                                                                                                 \
    /* Scripts, animation and networking. */                                                     \
    SLOT(GUI, bool (*)(), isTextFieldInputActive)                                                \
    SLOT(IMGUI, void (*)(), dispatchGUIEvents)                                                   \
    SLOT(Physics, void (*)(), sendMouseEvents)                                                   \
    SLOT(Networking, void (*)(), networkUpdate)                                                  \
    SLOT(Particles, void (*)(), beginParticleUpdate)                                             \
    SLOT(Audio, void (*)(), audioUpdate)                                                         \
    SLOT(Particles, void (*)(), updateLegacyParticles)                                           \
    SLOT(Particles, void (*)(), endParticleUpdate)                                               \
    SLOT(Particles, void (*)(), syncParticleJobs)                                                \
    /* Renderers with pending scene updates get them, once the particle jobs are done. */        \
    SLOT(Rendering, void (*)(), updateAllRenderers)                                              \
    SLOT(Skinning, void (*)(), skinMeshes)                                                       \
    SLOT(Shell, void (*)(), dispatchScriptMessages)                                              \
    SLOT(Audio, void (*)(), updateVideoTextures)                                                 \
                                                                                                 \
    /* The graphics device; without isDeviceValid there is no device and nothing is rendered. */ \
    SLOT(Shell, bool (*)(), isDeviceValid)                                                       \
    SLOT(Shell, bool (*)(), isDeviceInsideFrame)                                                 \
    SLOT(Shell, void (*)(), beginDeviceFrame)                                                    \
    SLOT(Shell, bool (*)(), handleDeviceInvalidState)                                            \
    SLOT(Rendering, void (*)(), renderCameras)                                                   \
    SLOT(GUI, void (*)(), repaintGUI)                                                            \
    SLOT(Shell, void (*)(), endDeviceFrame)                                                      \
    SLOT(Shell, void (*)(), presentDevice)                                                       \
    SLOT(Shell, void (*)(), resetDeviceFrameStats)                                               \
                                                                                                 \
    /* End of the frame. */                                                                      \
    SLOT(Rendering, void (*)(), clearIntermediateRenderers)                                      \
    SLOT(Graphics, void (*)(), applyScreenChanges)                                               \
    SLOT(Player, void (*)(), inputEndFrame)                                                      \
    SLOT(Player, void (*)(), resetInputAxes)                                                     \
    SLOT(GameCenter, void (*)(), deliverGameCenterResult)                                        \
                                                                                                 \
    /* The shell's: called with 1 just before and 0 just after the device presents. */           \
    SLOT(Shell, void (*)(int presenting), presentHook)                                           \
    /* The shell's: sets the display link's frame interval from a new target frame rate. */      \
    SLOT(Shell, void (*)(int rate), setDisplayLinkFrameRate)

struct PlayerLoopServices
{
    ORVUN_PLAYER_LOOP_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

PlayerLoopServices& GetPlayerLoopServices();
