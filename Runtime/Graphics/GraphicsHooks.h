#pragma once
// What the texture code needs from the modules above this one. The rendering module fills the
// slots when it connects; an empty slot stands for a module that is not there.

#include "Runtime/Core/Utilities/SlotTable.h"

class Texture;
struct GfxRectInt;
struct Rectf;

#define ORVUN_GRAPHICS_HOOKS_SLOTS(SLOT)                                                                      \
    /* The camera registry's window rectangle origin in pixels; reads from the back buffer are */             \
    /* shifted by it. Empty: (0, 0). */                                                                       \
    SLOT(Rendering, void (*)(int& x, int& y), getWindowOrigin)                                                \
    /* The shader runtime's built-in texture environment setter: binds the texture (null for none) */         \
    /* under the name and writes its texel size and size into the built-in vector texelSizeName. */           \
    SLOT(Shaders, void (*)(const char* name, const char* texelSizeName, Texture* texture), setBuiltinTexture) \
    /* The shader runtime's global texture property of the name shows the texture, with an identity */        \
    /* transform and no scale or offset. */                                                                   \
    SLOT(Shaders, void (*)(const char* name, Texture* texture), setGlobalShaderTexture)                       \
    /* The camera registry's current camera: the back-buffer viewport its own render set (its pixel */       \
    /* rectangle), and its screen viewport rectangle in pixels. False when there is no current */             \
    /* camera; empty: no camera either. */                                                                    \
    SLOT(Rendering, bool (*)(GfxRectInt& viewport), getCurrentCameraViewport)                                 \
    SLOT(Rendering, bool (*)(Rectf& rect), getCurrentCameraScreenRect)

struct GraphicsHooks
{
    ORVUN_GRAPHICS_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};

GraphicsHooks& GetGraphicsHooks();
