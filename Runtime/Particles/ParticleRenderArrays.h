#pragma once
// The per-draw values of drawn particles: each one's colour and size after the render-time modules,
// and its texture-sheet position once the sheet animation has been on. Sized by the renderer.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"

struct ParticleRenderArrays
{
    dynamic_array<ColorRGBABytes> colors{kMemParticles};
    dynamic_array<float> sizes{kMemParticles};
    // Empty until the sheet animation is first enabled.
    dynamic_array<float> sheetPositions{kMemParticles};

    // Every array that exists holds count entries.
    void Resize(size_t count)
    {
        colors.resize_uninitialized(count);
        sizes.resize_uninitialized(count);
        if (!sheetPositions.empty())
            sheetPositions.resize_initialized(count, 0.0f);
    }
};
