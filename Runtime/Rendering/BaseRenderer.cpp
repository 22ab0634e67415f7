/*
 * Caches a drawable's world data, lightmap index and property block for the render loops.
 * SetTransformDirty and SetBoundsDirty only raise flags; the next GetWorldAABB runs the derived
 * class's RefreshWorldData once for both, while the plain cached getters never refresh. The
 * property hash is stored too, and is only as current as the last ComputeCustomPropertiesHash.
 */
#include "Runtime/Rendering/BaseRenderer.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/MurmurHash.h"

namespace
{
constexpr float kScaleTolerance = 0.00001f;
}

BaseRenderer::BaseRenderer(uint8_t rendererType) : m_LightmapST(1.0f, 1.0f, 0.0f, 0.0f), m_RendererType(rendererType)
{
    m_WorldMatrix.SetIdentity();
}

BaseRenderer::~BaseRenderer()
{
    if (m_CustomProperties)
        m_CustomProperties->Release();
}

const AABB& BaseRenderer::GetWorldAABB()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        RefreshWorldData();
        ClearDirtyFlags();
    }
    return m_WorldAABB;
}

int BaseRenderer::GetLightmapIndexInt() const
{
    return m_LightmapIndex == kNoLightmapIndex ? -1 : m_LightmapIndex;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
    {
        m_LightmapIndex = kNoLightmapIndex;
        return;
    }
    // 255 passes this test yet equals kNoLightmapIndex, so it reads back as -1; 254 is the highest
    // value that stays an index.
    if (index < 0 || index > 255)
    {
        ErrorString("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmapIndex;
        return;
    }
    m_LightmapIndex = static_cast<uint8_t>(index);
}

void BaseRenderer::SetCustomProperties(MaterialPropertyBlock* properties)
{
    if (properties == m_CustomProperties)
        return;
    if (m_CustomProperties)
        m_CustomProperties->Release();
    // No reference is added here: the caller's own passes to the renderer, which releases it on
    // replacement or destruction. The stored hash is left as it was.
    m_CustomProperties = properties;
}

MaterialPropertyBlock& BaseRenderer::GetOrCreatePropertyBlock()
{
    if (!m_CustomProperties)
        m_CustomProperties = new MaterialPropertyBlock();
    return *m_CustomProperties;
}

uint32_t BaseRenderer::ComputeCustomPropertiesHash()
{
    m_CustomPropertiesHash = 0;
    if (m_CustomProperties)
    {
        const dynamic_array<float>& values = m_CustomProperties->GetValues();
        m_CustomPropertiesHash = MurmurHash2(values.data(), values.size() * sizeof(float), kCustomPropertiesHashSeed);
    }
    return m_CustomPropertiesHash;
}

void BaseRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // Copying keeps later edits of the caller's block out of this renderer.
    MaterialPropertyBlock* own = new MaterialPropertyBlock();
    own->AddPropertiesFrom(block);
    SetCustomProperties(own);
    // Has to follow the swap, since the hash is read from the block now held.
    ComputeCustomPropertiesHash();
}

void BaseRenderer::ApplyCustomProperties(GfxDevice& device) const
{
    if (m_CustomProperties)
        m_CustomProperties->ApplyTo(device);
}

void BaseRenderer::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    float scale = 1.0f;
    m_TransformType = ClassifyMatrixScale(matrix, scale, kScaleTolerance);
    m_InverseScale = 1.0f / scale;
}

void BaseRenderer::SetWorldMatrix(const Matrix4x4f& matrix, int transformType, float inverseScale)
{
    m_WorldMatrix = matrix;
    m_TransformType = transformType;
    m_InverseScale = inverseScale;
}
