#include "Runtime/Graphics/GfxCapabilities.h"

namespace
{
// Formats every device can take before detection says otherwise.
constexpr int kDefaultTextureFormatCount = 14;
constexpr int kDefaultRenderTargetFormats[] = {7, 9};
}

GfxCapabilities::GfxCapabilities()
{
    for (int format = 0; format < kTextureFormatCount; ++format)
        textureFormatSupported[format] = format < kDefaultTextureFormatCount;
    for (bool& supported : renderTargetFormatSupported)
        supported = false;
    for (int format : kDefaultRenderTargetFormats)
        renderTargetFormatSupported[format] = true;
}

GfxCapabilities gGraphicsCaps;
