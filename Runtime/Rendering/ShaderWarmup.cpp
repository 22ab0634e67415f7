#include "Runtime/Rendering/ShaderWarmup.h"

#include <cstring>
#include <set>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
// Every channel: position, normal, colour, uv, uv2, tangent.
constexpr uint32_t kAllChannels = 63;
constexpr int kChannelCount = 6;

ShaderWarmupServices s_Services;

uint32_t FullVertexSize()
{
    uint32_t size = 0;
    for (int channel = 0; channel < kChannelCount; ++channel)
        size += uint32_t(GetDefaultChannelByteSize(channel));
    return size;
}

// The pass's draw of the zeroed triangle; false when the pass cannot be set.
bool DrawWith(DynamicVBO& buffer, const void* pass)
{
    const VertexChannelBindings* channels = s_Services.applyPass(pass);
    if (!channels)
        return false;
    buffer.DrawChunk(*channels);
    return true;
}
}  // namespace

ShaderWarmupServices& GetShaderWarmupServices()
{
    return s_Services;
}

void WarmupAllShaders()
{
    const double start = GetElapsedRealtime();
    GfxDevice* device = CurrentGfxDevice();
    if (!device || !s_Services.collectShaders || !s_Services.applyPass)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kAllChannels, 3, 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    memset(vertices, 0, 3 * FullVertexSize());
    buffer.ReleaseChunk(3, 0);

    DeviceMatrixScope matrices(*device);
    LoadOrthoMatrix(*device, -1.0f, 100.0f);
    std::vector<WarmupShader> shaders;
    s_Services.collectShaders(shaders);
    std::set<const void*> warmedPasses;
    std::set<const void*> warmedCaches;
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    int combinations = 0;
    for (const WarmupShader& shader : shaders)
    {
        const ShaderKeywordSet saved = keywords;
        for (const WarmupPass& pass : shader.passes)
        {
            if (!warmedPasses.insert(pass.pass).second)
                continue;
            if (!pass.variantCache)
            {
                combinations += DrawWith(buffer, pass.pass);
                continue;
            }
            if (!warmedCaches.insert(pass.variantCache).second)
                continue;
            for (uint64_t keywordSet : pass.keywordSets)
            {
                keywords.SetMask(keywordSet);
                combinations += DrawWith(buffer, pass.pass);
            }
        }
        keywords = saved;
    }
    ConsolePrintf("Shader warmup: %i shaders %i combinations %.3fs\n", int(shaders.size()), combinations,
                  GetElapsedRealtime() - start);
}
