#pragma once
// Writes a sprite's mesh into drawing memory: position, colour and uv per vertex (the dynamic
// buffer's 24-byte layout), positions placed by an optional matrix, indices offset by a base
// vertex. The batch source hands the same writer to the device's dynamic batching.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/BatchSources.h"

struct SpriteRenderData;

// vertices holds vertex count x stride bytes, indices the index count (either may be null).
void WriteSpriteGeometry(const SpriteRenderData& data, const Matrix4x4f* matrix, ColorRGBABytes color,
                         uint32_t stride, uint8_t* vertices, uint16_t* indices, uint16_t baseVertex);

// Fewer than one index (or a vertex count beyond 16-bit indices) counts as no geometry.
uint32_t GetSpriteIndexCount(const SpriteRenderData& data);

class SpriteRenderDataBatchSource : public SpriteBatchSource
{
public:
    explicit SpriteRenderDataBatchSource(const SpriteRenderData& data) : m_Data(data) {}

    uint32_t GetVertexCount() const override;
    uint32_t GetIndexCount() const override;
    const uint16_t* GetIndices() const override;
    void TransformVertices(const Matrix4x4f& matrix, ColorRGBABytes color, uint32_t stride,
                           uint8_t* destination) const override;

private:
    const SpriteRenderData& m_Data;
};
