#pragma once
// Writes the vertices of one draw transformed and tightly packed for the device's dynamic
// batching. Output order per vertex, present channels only: position (3 floats), normal
// (3 floats), colour (4 bytes), uv (2 floats), uv2 (2 floats), tangent (4 floats). Normals and
// tangents go through the matrix's 3x3 part divided by the length of its x axis and are not
// renormalised: exact for rotations with uniform scale.

#include <cstdint>

class Matrix4x4f;

struct StridedChannel
{
    const uint8_t* data = nullptr; // null: the channel is not written
    uint32_t stride = 0;
};

struct BatchVertexSources
{
    StridedChannel position;
    StridedChannel normal;
    StridedChannel color;
    StridedChannel uv;
    StridedChannel uv2;
    StridedChannel tangent;
};

// Bytes of one output vertex for these sources.
uint32_t GetBatchVertexStride(const BatchVertexSources& sources);

// forceGeneric keeps to the scalar loop (the vector kernels give the same bytes where they run).
void TransformVerticesToBatch(const BatchVertexSources& sources, uint8_t* out, const Matrix4x4f& matrix,
                              uint32_t vertexCount, bool forceGeneric);

#include "Runtime/Graphics/BatchSources.h"

class MeshVertexData;

// A mesh's own vertices as the device's dynamic batching reads them.
class MeshVertexBatchSource : public MeshBatchSource
{
public:
    explicit MeshVertexBatchSource(const MeshVertexData& vertices) : m_Vertices(vertices) {}
    void TransformVertices(const Matrix4x4f& matrix, uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask,
                           uint32_t stride, uint8_t* destination) const override;

private:
    const MeshVertexData& m_Vertices;
};
