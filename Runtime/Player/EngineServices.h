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
    // Destroys every object and the engine singletons.
    void (*cleanupEngine)() = nullptr;
    void (*releaseHardwareStats)() = nullptr;
};

EngineServices& GetEngineServices();
