#pragma once
// Draws a degenerate triangle with every pass (and every recorded keyword variant) of every loaded
// shader, so that the driver compiles them before the first frame needs them.

#include <cstdint>
#include <vector>

class VertexChannelBindings;

// One pass of a loaded shader as the warm-up sees it. The identities are those of the pass and of
// its larger program-variant cache, so that passes and caches shared between shaders are drawn once.
struct WarmupPass
{
    const void* pass = nullptr;
    // Null when the pass has no program-variant cache: it is drawn once as it is.
    const void* variantCache = nullptr;
    // The keyword sets the larger cache recorded.
    std::vector<uint64_t> keywordSets;
};

struct WarmupShader
{
    // Passes that are references to another shader's pass are left out.
    std::vector<WarmupPass> passes;
};

// What the warm-up needs of the shader classes, filled when they are created.
struct ShaderWarmupServices
{
    // Every loaded shader with a parsed form.
    void (*collectShaders)(std::vector<WarmupShader>& shaders) = nullptr;
    // Applies the pass with its shader's properties and the current global keywords; null when the
    // pass cannot be set.
    const VertexChannelBindings* (*applyPass)(const void* pass) = nullptr;
};
ShaderWarmupServices& GetShaderWarmupServices();

// Prints "Shader warmup: %i shaders %i combinations %.3fs"; nothing without a device or when the
// dynamic buffer has no room for the triangle.
void WarmupAllShaders();
