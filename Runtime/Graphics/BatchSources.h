#pragma once
// What dynamic batching needs of the meshes and sprites it batches: each owner transforms its
// own vertices into the batch's vertex memory, laid out with the batch's stride.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

class MeshBatchSource
{
public:
    virtual ~MeshBatchSource() = default;

    // Positions as points, normals and tangents as directions, other channels copied; only the
    // channels in channelMask are written, each vertex `stride` bytes after the previous one.
    virtual void TransformVertices(const Matrix4x4f& matrix, uint32_t firstVertex, uint32_t vertexCount,
                                   uint32_t channelMask, uint32_t stride, uint8_t* destination) const = 0;
};

class SpriteBatchSource
{
public:
    virtual ~SpriteBatchSource() = default;

    virtual uint32_t GetVertexCount() const = 0;
    virtual uint32_t GetIndexCount() const = 0;
    virtual const uint16_t* GetIndices() const = 0;
    // Writes every vertex (position, colour, first texture coordinate) transformed and tinted.
    virtual void TransformVertices(const Matrix4x4f& matrix, ColorRGBABytes color, uint32_t stride,
                                   uint8_t* destination) const = 0;
};
