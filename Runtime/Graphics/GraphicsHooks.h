#pragma once
// What the texture code needs from the modules above this one. The rendering module fills the
// slots when it connects; an empty slot stands for a module that is not there.

class Texture;

struct GraphicsHooks
{
    // The camera registry's window rectangle origin in pixels; reads from the back buffer are
    // shifted by it. Empty: (0, 0).
    void (*getWindowOrigin)(int& x, int& y) = nullptr;
    // Binds a built-in default texture to the device's built-in texture parameter of that name.
    void (*setBuiltinTexture)(const char* name, Texture* texture) = nullptr;
};

GraphicsHooks& GetGraphicsHooks();
