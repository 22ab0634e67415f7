/*
 * Copies a sprite's stored mesh into caller memory and exposes it as a batch source.
 * GetSpriteIndexCount is the gate: the batch source reports its result for both counts, whereas
 * WriteSpriteGeometry does no checking, so callers size their buffers and check the mesh
 * beforehand.
 */
#include "Runtime/Graphics/Sprites/SpriteGeometry.h"

#include <cstring>

#include "Runtime/Graphics/Sprites/Sprite.h"

void WriteSpriteGeometry(const SpriteRenderData& data, const Matrix4x4f* matrix, ColorRGBABytes color,
                         uint32_t stride, uint8_t* vertices, uint16_t* indices, uint16_t baseVertex)
{
    if (vertices)
        for (const SpriteVertex& vertex : data.vertices)
        {
            const Vector3f position = matrix ? matrix->MultiplyPoint3(vertex.pos) : vertex.pos;
            std::memcpy(vertices, &position, sizeof(position));
            std::memcpy(vertices + 12, &color, sizeof(color));
            std::memcpy(vertices + 16, &vertex.uv, sizeof(vertex.uv));
            // Each vertex fills bytes 0 to 23, so the stride must be at least 24; any bytes beyond
            // are left untouched.
            vertices += stride;
        }
    if (indices)
        for (uint16_t index : data.indices)
            *indices++ = uint16_t(index + baseVertex);
}

uint32_t GetSpriteIndexCount(const SpriteRenderData& data)
{
    // Stored sprites may be damaged: indices that reach past the vertices draw nothing.
    if (data.vertices.size() > 0xFFFF)
        return 0;
    for (uint16_t index : data.indices)
        if (index >= data.vertices.size())
            return 0;
    return uint32_t(data.indices.size());
}

uint32_t SpriteRenderDataBatchSource::GetVertexCount() const
{
    // Zero whenever the indices are rejected, so both counts agree that there is nothing to draw.
    return GetSpriteIndexCount(m_Data) ? uint32_t(m_Data.vertices.size()) : 0;
}

uint32_t SpriteRenderDataBatchSource::GetIndexCount() const
{
    return GetSpriteIndexCount(m_Data);
}

const uint16_t* SpriteRenderDataBatchSource::GetIndices() const
{
    // Points into the sprite's own list, so it holds only while that data lives unchanged.
    return m_Data.indices.data();
}

void SpriteRenderDataBatchSource::TransformVertices(const Matrix4x4f& matrix, ColorRGBABytes color, uint32_t stride,
                                                    uint8_t* destination) const
{
    WriteSpriteGeometry(m_Data, &matrix, color, stride, destination, nullptr, 0);
}
