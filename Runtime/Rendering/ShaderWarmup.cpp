/*
 * Walks every loaded shader's subshaders, passes and keyword variants and issues a tiny draw for
 * them, so that the driver does its compiling early. WarmupAllShaders places one zero-filled
 * triangle in the device's dynamic buffer, and the later draws reuse that chunk. The Warmup object
 * remembers passes and programs across all shaders, so shared ones are not repeated. Variants are
 * selected by overwriting the global keyword set, which is put back after each shader.
 */
#include "Runtime/Rendering/ShaderWarmup.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace
{
// Every channel: position, normal, colour, uv, uv2, tangent.
constexpr uint32_t kAllChannels = 63;
// Must agree with kAllChannels: 63 is binary 111111, one bit for each of the six channels.
constexpr int kChannelCount = 6;

// The sum has to equal the vertex stride of a chunk requested with kAllChannels, because the
// memset in WarmupAllShaders relies on it for its length.
uint32_t FullVertexSize()
{
    uint32_t size = 0;
    for (int channel = 0; channel < kChannelCount; ++channel)
        size += uint32_t(GetDefaultChannelByteSize(channel));
    return size;
}

class Warmup
{
public:
    Warmup(DynamicVBO& buffer) : m_Buffer(buffer) {}

    void WarmShader(Shader& shader)
    {
        // Dereferenced without a check, so the caller must first skip shaders that have no runtime
        // shader, as WarmupAllShaders does.
        ShaderLab::RuntimeShader& parsed = *shader.GetRuntimeShader();
        // The shader's own default values, as a material made from it would start.
        std::unique_ptr<ShaderLab::PropertySheet, void (*)(ShaderLab::PropertySheet*)> sheet(
            shader.CreatePropertySheet(), [](ShaderLab::PropertySheet* made) { made->Release(); });
        ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
        // This has to be a copy, because WarmPass writes through the reference. Without the
        // restore at the end, later rendering would run with the last variant's keywords.
        const ShaderKeywordSet saved = keywords;
        for (int subShader = 0; subShader < parsed.GetSubShaderCount(); ++subShader)
        {
            ShaderLab::SubShader& passes = parsed.GetSubShader(subShader);
            for (int index = 0; index < passes.GetPassCount(); ++index)
                WarmPass(*passes.GetPass(index), *sheet);
        }
        keywords = saved;
    }

    int GetCombinations() const { return m_Combinations; }

private:
    void WarmPass(ShaderLab::Pass& pass, const ShaderLab::PropertySheet& sheet)
    {
        // A pass another shader uses as well is drawn once.
        if (pass.GetKind() != ShaderLab::Pass::kNormal || !m_Passes.insert(&pass).second)
            return;
        ShaderLab::Program* vertex = pass.GetState().GetProgram(kShaderVertex);
        ShaderLab::Program* fragment = pass.GetState().GetProgram(kShaderFragment);
        // A pass with neither program has no variants to walk, so one draw with the current
        // keywords is enough.
        if (!vertex && !fragment)
        {
            Draw(pass, sheet);
            return;
        }
        // The program with more recorded keyword sets drives the loop, and a tie goes to the
        // vertex program. With 4 vertex and 6 fragment sets, the fragment program's 6 are drawn.
        ShaderLab::Program* cache = vertex;
        if (!vertex || (fragment && fragment->GetKeywordSets().size() > vertex->GetKeywordSets().size()))
            cache = fragment;
        // The set spans all shaders, so a program already walked through another pass is not
        // walked again.
        if (!m_Caches.insert(cache).second)
            return;
        ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
        for (const ShaderKeywordSet& variant : cache->GetKeywordSets())
        {
            keywords = variant;
            Draw(pass, sheet);
        }
    }

    void Draw(ShaderLab::Pass& pass, const ShaderLab::PropertySheet& sheet)
    {
        // The key depends on the global keywords, so the variant must be in place before this
        // call.
        const uint32_t key = pass.ComputeValuesHash(GetGlobalShaderKeywordSet(), &sheet);
        // Counted before the pass is applied, so the printed total includes combinations that
        // ApplyPass turned down.
        ++m_Combinations;
        if (const VertexChannelBindings* channels = pass.ApplyPass(key, &sheet))
            m_Buffer.DrawChunk(*channels);
    }

    DynamicVBO& m_Buffer;
    std::set<const ShaderLab::Pass*> m_Passes;
    std::set<const ShaderLab::Program*> m_Caches;
    int m_Combinations = 0;
};
}  // namespace

void WarmupAllShaders()
{
    const double start = GetElapsedRealtime();
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Three vertices and no indices form a strip of one triangle. On failure the function ends
    // before any shader is touched.
    if (!buffer.GetChunk(kAllChannels, 3, 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    // With all three vertices at zero the triangle has no area and colours no pixel, yet the draw
    // call still reaches the driver. The chunk must be filled and released before the first
    // DrawChunk.
    memset(vertices, 0, 3 * FullVertexSize());
    buffer.ReleaseChunk(3, 0);

    DeviceMatrixScope matrices(*device);
    LoadOrthoMatrix(*device, -1.0f, 100.0f);
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(Shader::kClassID, &shaders, true);
    Warmup warmup(buffer);
    int shaderCount = 0;
    for (Object* object : shaders)
    {
        Shader& shader = *static_cast<Shader*>(object);
        if (!shader.GetRuntimeShader())
            continue;
        warmup.WarmShader(shader);
        ++shaderCount;
    }
    ConsolePrintf("Shader warmup: %i shaders %i combinations %.3fs\n", shaderCount, warmup.GetCombinations(),
                  GetElapsedRealtime() - start);
}
