#pragma once
// What a frame asks of the subsystems around the player loop: time, input, scripts, rendering,
// audio, particles, GUI and the shell. Each subsystem fills its own entries when it is created;
// an empty entry is skipped, so the frame runs in its final order with whatever is built.

struct PlayerLoopServices
{
    // Start of the frame.
    void (*integrateProceduralMaterials)() = nullptr;
    void (*updateCursorInsideWindow)() = nullptr;
    void (*advanceFrameTime)() = nullptr;
    void (*updateWebArchiveStreams)() = nullptr;
    // Renderers no camera saw last frame hear so before scripts update.
    void (*notifyInvisibleRenderers)() = nullptr;
    void (*releaseIdleRenderTextures)(int frames) = nullptr;
    void (*cleanupTextCache)(int frames) = nullptr;
    void (*processInput)() = nullptr;
    void (*runDelayedCalls)(int mask) = nullptr;
    float (*getTimeScale)() = nullptr;
    void (*dispatchShellEvents)() = nullptr;

    // Fixed steps: the time manager grants them one at a time.
    bool (*grantFixedStep)() = nullptr;
    void (*audioFixedUpdate)() = nullptr;

    // Scripts, animation and networking.
    bool (*isTextFieldInputActive)() = nullptr;
    void (*dispatchGUIEvents)() = nullptr;
    void (*sendMouseEvents)() = nullptr;
    void (*networkUpdate)() = nullptr;
    void (*beginParticleUpdate)() = nullptr;
    void (*audioUpdate)() = nullptr;
    void (*updateLegacyParticles)() = nullptr;
    void (*endParticleUpdate)() = nullptr;
    void (*syncParticleJobs)() = nullptr;
    // Renderers with pending scene updates get them, once the particle jobs are done.
    void (*updateAllRenderers)() = nullptr;
    void (*skinMeshes)() = nullptr;
    void (*dispatchScriptMessages)() = nullptr;
    void (*updateVideoTextures)() = nullptr;

    // The graphics device; without isDeviceValid there is no device and nothing is rendered.
    bool (*isDeviceValid)() = nullptr;
    bool (*isDeviceInsideFrame)() = nullptr;
    void (*beginDeviceFrame)() = nullptr;
    bool (*handleDeviceInvalidState)() = nullptr;
    void (*renderCameras)() = nullptr;
    void (*repaintGUI)() = nullptr;
    void (*endDeviceFrame)() = nullptr;
    void (*presentDevice)() = nullptr;
    void (*resetDeviceFrameStats)() = nullptr;

    // End of the frame.
    void (*clearIntermediateRenderers)() = nullptr;
    void (*applyScreenChanges)() = nullptr;
    void (*inputEndFrame)() = nullptr;
    void (*resetInputAxes)() = nullptr;
    void (*deliverGameCenterResult)() = nullptr;

    // The shell's: called with 1 just before and 0 just after the device presents.
    void (*presentHook)(int presenting) = nullptr;
    // The shell's: sets the display link's frame interval from a new target frame rate.
    void (*setDisplayLinkFrameRate)(int rate) = nullptr;
};

PlayerLoopServices& GetPlayerLoopServices();
