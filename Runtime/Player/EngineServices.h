#pragma once
// What the engine's start, pause, quit and shut-down ask of the subsystems around the player
// (rendering, shaders, GUI, audio, networking, the scene and the shell). Each subsystem fills its
// entries when it registers; an empty entry is skipped.

#include <string>

struct EngineServices
{
    // Engine start without graphics.
    void (*createRenderTexturePool)() = nullptr;
    void (*createScreenManager)() = nullptr;
    void (*createGUIEventDispatcher)() = nullptr;

    // Engine start with graphics.
    void (*initializeShaders)() = nullptr;
    void (*createDefaultShader)() = nullptr;
    // Why the GPU cannot run the engine; empty when it can.
    std::string (*gpuUnsupportedReason)() = nullptr;
    void (*submitHardwareStats)() = nullptr;
    // The built-in "Arial.ttf" font as the GUI's default.
    void (*setDefaultFontToBuiltin)() = nullptr;

    // Pausing and quitting.
    void (*setAudioPaused)(bool paused) = nullptr;
    void (*stopVideoTextures)() = nullptr;
    void (*resetCursorState)() = nullptr;
    // The network manager's and the master server interface's reset, for those that exist.
    void (*resetNetworkManagers)() = nullptr;
    // The time manager starts its next frame with a nominal step, so time spent paused is lost.
    void (*resetTimeToNominalStep)() = nullptr;
    // The input manager's quit flag.
    void (*setQuitRequested)() = nullptr;

    // Shut-down.
    void (*writePlayerPreferences)() = nullptr;
    void (*resetTouchTable)() = nullptr;
    // Destroys every object and the engine singletons: CleanupEngine, filled by InitializeEngine.
    void (*cleanupEngine)() = nullptr;
    void (*releaseHardwareStats)() = nullptr;

    // The engine singletons CleanupEngine takes down after the world, in this order.
    void (*finishGpuWork)() = nullptr;  // when a graphics device exists
    // The default shader's program, then the global shader state.
    void (*cleanupShaders)() = nullptr;
    void (*destroyRenderTexturePool)() = nullptr;
    // The GUI state, then the GUI event dispatcher.
    void (*destroyGUIEventDispatcher)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
};

EngineServices& GetEngineServices();
