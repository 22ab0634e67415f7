// A patch's vertex and index data for its buffer object: one interleaved stream of position,
// normal and texture coordinate (the second coordinate set reads the first's), 32 bytes a vertex.

#include <array>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/PatchIndexStrips.h"

// Writes 17 * 17 * 8 = 2312 floats, so out must have room for that many. y runs fastest, matching
// the x * 17 + y numbering of the index strips.
void Heightmap::FillPatchVertices(int px, int py, int level, const TerrainNeighbors* neighbors, float* out) const
{
    const int step = 1 << level;
    const float heightScale = m_Scale.y / kMaxHeight;
    // Dividing by the intervals puts the last sample at 1: in a map 33 samples wide, sample 16
    // gets 0.5. A one-sample side would divide by zero and gets 0 instead.
    const float u = m_Width > 1 ? 1.0f / static_cast<float>(m_Width - 1) : 0.0f;
    const float v = m_Height > 1 ? 1.0f / static_cast<float>(m_Height - 1) : 0.0f;
    for (int i = 0; i <= kPatchSize; ++i)
        for (int j = 0; j <= kPatchSize; ++j)
        {
            // At level 2, px 1 with i 16 gives x = 32 * 4 = 128, the same sample as px 2 with i 0,
            // so adjoining patches repeat their border vertices.
            const int x = (kPatchSize * px + i) * step, y = (kPatchSize * py + j) * step;
            // Asked for by sample and not by level, so patches of different levels agree on the
            // normal of a shared vertex.
            const Vector3f normal = CalculateNormalSobelRespectingNeighbors(x, y, neighbors);
            float* vertex = out + (i * (kPatchSize + 1) + j) * kPatchVertexFloats;
            vertex[0] = static_cast<float>(x) * m_Scale.x;
            vertex[1] = static_cast<float>(GetRawHeight(x, y)) * heightScale;
            vertex[2] = static_cast<float>(y) * m_Scale.z;
            vertex[3] = normal.x;
            vertex[4] = normal.y;
            vertex[5] = normal.z;
            vertex[6] = static_cast<float>(x) * u;
            vertex[7] = static_cast<float>(y) * v;
        }
}

void Heightmap::UpdatePatchMesh(VBO& vbo, PatchDrawInfo& info, int px, int py, int level, int,
                                const TerrainNeighbors* neighbors) const
{
    constexpr int kVertices = (kPatchSize + 1) * (kPatchSize + 1);
    std::array<float, static_cast<size_t>(kVertices) * kPatchVertexFloats> vertices;
    FillPatchVertices(px, py, level, neighbors, vertices.data());
    VertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = {0, 24, kChannelFormatFloat, 2};
    data.channels[kShaderChannelTexCoord1] = data.channels[kShaderChannelTexCoord0];
    data.streams[0].channelMask = kPatchChannelMask;
    data.streams[0].stride = kPatchVertexFloats * sizeof(float);
    data.vertexCount = kVertices;
    // Points into this call's stack array, so it is valid only until the function returns.
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    vbo.UpdateVertexData(data);
    info.firstVertex = 0;
    info.vertexCount = kVertices;
}

void Heightmap::UpdatePatchIndices(VBO& vbo, PatchDrawInfo& info, int, int, int, int edgeMask) const
{
    // Only the low four bits of the mask count. A clear bit stitches that side, which then uses
    // just its even edge vertices.
    const PatchIndexStrip strip = GetIndicesForEdgeMask(edgeMask);
    IndexData data;
    data.indices = strip.indices;
    data.count = strip.count;
    vbo.UpdateIndexData(data);
    info.firstIndex = 0;
    info.indexCount = static_cast<int>(strip.count);
    info.primitive = kPrimitiveTriangleStrip;
}
