/*
 * Defines the one global capability record with its cautious starting values, and derives the
 * light pre-pass flag from fields that must already be filled in.
 */
#include "Runtime/Graphics/GfxCapabilities.h"

#include "Runtime/Graphics/GfxDeviceTypes.h"

namespace
{
// Formats every device can take before detection says otherwise.
constexpr int kDefaultTextureFormatCount = 14;
constexpr int kDefaultRenderTargetFormats[] = {7, 9};
// Machines with less memory keep the forward path: the pre-pass buffers would not fit.
constexpr int kLightPrePassMinimumMemoryMB = 450;
}

GfxCapabilities::GfxCapabilities()
{
    // The struct gives its two format arrays no initialisers, so every entry is written here;
    // formats 0 to 13 start supported, 14 to 59 not.
    for (int format = 0; format < kTextureFormatCount; ++format)
        textureFormatSupported[format] = format < kDefaultTextureFormatCount;
    for (bool& supported : renderTargetFormatSupported)
        supported = false;
    for (int format : kDefaultRenderTargetFormats)
        renderTargetFormatSupported[format] = true;
}

GfxCapabilities gGraphicsCaps;

void UpdateLightPrePassSupport(GfxCapabilities& caps, int systemMemoryMB)
{
    // A memory figure of 449 turns the flag off and 450 does not; 0 means unknown and blocks
    // nothing.
    caps.hasLightPrePass = caps.shaderLevel >= 30 && caps.hasTextureTargets &&
                           caps.renderTargetFormatSupported[kRTFormatDepth] && caps.hasTargetStencil &&
                           caps.hasTwoSidedStencilTest &&
                           (systemMemoryMB == 0 || systemMemoryMB >= kLightPrePassMinimumMemoryMB);
}

std::string CheckGPUSupported(const GfxCapabilities&)
{
    return std::string();
}
