#pragma once
// The lower-resolution picture blitted up to the screen: one full-screen draw of the target
// texture with the built-in "Hidden/BlitCopy" shader into the bound framebuffer.

#include <cstdint>

void BlitLowerResTexture(uint32_t texture, uint32_t width, uint32_t height, uint32_t screenWidth, uint32_t screenHeight);
