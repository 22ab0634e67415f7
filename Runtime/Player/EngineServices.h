#pragma once
// What start-up asks of the subsystems above the player (rendering, shaders, GUI, text and the
// shell). Each subsystem fills its entries when it registers; an empty entry is skipped.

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
};

EngineServices& GetEngineServices();
