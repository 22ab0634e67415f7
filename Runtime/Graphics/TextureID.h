#pragma once
// The device identity of a texture, light enough for the asset headers that only store one.

#include <cstdint>

// Engine texture identifier; 0 is no texture. Handed out by GfxDevice::CreateTextureID.
typedef int32_t TextureID;
