#pragma once
// Draws one record list of a camera in the vertex-lit path: each object with the passes of its
// shader's vertex-lit subshader and up to eight fixed-function lights, lightmaps, and the same
// dynamic batching of equal consecutive draws as the forward loop. No shadows, no additive passes.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Rendering/ForwardRenderLoop.h"

// Pass word bits of the vertex-lit loop besides the pass index.
constexpr UInt32 kVertexLitFirstPassBit = 1u << 16;
constexpr UInt32 kVertexLitMultiPassBit = 1u << 17;

class VertexLitRenderLoop
{
public:
    VertexLitRenderLoop(RenderLoop& loop, RenderObjectList& records) : m_Loop(loop), m_Records(records) {}

    void Prepare(bool opaque, const VisibleLightList& lights, bool linearColorSpace, bool clearFirst);

    const std::vector<RenderPassEntry>& GetPasses() const { return m_Passes; }

private:
    void Draw(bool sRGBWrite, bool clearFirst);
    // The count and references of the object's light list.
    int LightCount(const ForwardObjectEntry& object) const;
    const VisibleLightRecord* const* Lights(const ForwardObjectEntry& object) const;

    RenderLoop& m_Loop;
    RenderObjectList& m_Records;
    std::vector<ForwardObjectEntry> m_Objects;
    std::vector<uint8_t> m_LightLists;
    std::vector<RenderPassEntry> m_Passes;
    RenderableCursor m_Renderables;
};

// The vertex-lit path's list drawing, as the render loop calls it.
void RenderVertexLitList(RenderLoop& loop, RenderObjectList& list, bool opaque);
