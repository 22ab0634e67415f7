#pragma once
// What the texture code needs from the modules above this one. The rendering module fills the
// slots when it connects; an empty slot stands for a module that is not there.

class Texture;
struct GfxRectInt;
struct Rectf;

struct GraphicsHooks
{
    // The camera registry's window rectangle origin in pixels; reads from the back buffer are
    // shifted by it. Empty: (0, 0).
    void (*getWindowOrigin)(int& x, int& y) = nullptr;
    // The shader runtime's built-in texture environment setter: binds the texture (null for none)
    // under the name and writes its texel size and size into the built-in vector texelSizeName.
    void (*setBuiltinTexture)(const char* name, const char* texelSizeName, Texture* texture) = nullptr;
    // The shader runtime's global texture property of the name shows the texture, with an identity
    // transform and no scale or offset.
    void (*setGlobalShaderTexture)(const char* name, Texture* texture) = nullptr;
    // The camera registry's current camera: its pixel rectangle as a back-buffer viewport (flipped
    // where the back buffer needs it), and its screen viewport rectangle in pixels. False when
    // there is no current camera; empty: no camera either.
    bool (*getCurrentCameraViewport)(GfxRectInt& viewport) = nullptr;
    bool (*getCurrentCameraScreenRect)(Rectf& rect) = nullptr;
};

GraphicsHooks& GetGraphicsHooks();
