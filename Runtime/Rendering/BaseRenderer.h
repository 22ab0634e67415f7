#pragma once
// What culling and the render loops see of everything drawable: the cached world transform and
// bounds, lightmap and shadow settings, the visibility flag the renderer scene sets and the
// renderer's own property values. Scene renderers and the one-frame draws both derive from it; it
// has no object base.

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Objects/PPtr.h"

class BatchableRenderer;
class Renderer;
class VertexChannelBindings;
namespace Orvun
{
class Material;
}

enum RendererType
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediateMesh = 9,
};

constexpr uint8_t kNoLightmapIndex = 255;
constexpr uint32_t kCustomPropertiesHashSeed = 0x9747B28C;

class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one sub-mesh with the current pass.
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    // Recomputes world matrix, transform type, inverse scale and world bounds.
    virtual void RefreshWorldData() = 0;
    virtual void NotifyBecameVisible() { m_VisibleInScene = true; }
    virtual void NotifyBecameInvisible() { m_VisibleInScene = false; }
    // 0-31.
    virtual int GetLayerIndex() const = 0;
    // Subtracted from the sort distance by the render queue.
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int MaterialCount() const = 0;
    virtual PPtr<Orvun::Material> MaterialAt(int index) const = 0;
    virtual int SubsetIndexForMaterial(int materialIndex) const { return materialIndex; }
    // Non-zero for renderers drawing from a statically batched mesh.
    virtual int GetStaticBatchIndex() const { return 0; }
    // The unique ID of the mesh drawn; the upper bits of the shadow sort keys.
    virtual int GetMeshID() const { return 0; }
    // The renderer as the dynamic batcher takes it; null for one it draws alone. Asked for every
    // draw, where a cast costs more.
    virtual BatchableRenderer* AsBatchable() { return nullptr; }
    // The scene renderer component this is, or null for a one-frame draw; asked per object per
    // frame, where a cross-cast costs more.
    virtual Renderer* AsSceneRenderer() { return nullptr; }
    virtual const Renderer* AsSceneRenderer() const { return nullptr; }

    // Refreshes the world data first when the transform or the bounds changed.
    const AABB& GetWorldAABB();
    void SetTransformDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // 255 (none) reads -1.
    int GetLightmapIndexInt() const;
    // -1 stores 255; values outside -1..255 store 255 and log an error.
    void SetLightmapIndex(int index);
    uint8_t GetLightmapIndex() const { return m_LightmapIndex; }
    // 254 and 255 do not count as lightmapped, though 254 is an index.
    static bool IsLightmappedIndex(int index) { return index < 254; }
    bool IsLightmapped() const { return IsLightmappedIndex(m_LightmapIndex); }
    bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmapIndex; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    void SetLightmapST(const Vector4f& st) { m_LightmapST = st; }

    uint8_t GetRendererType() const { return m_RendererType; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    bool IsVisibleInScene() const { return m_VisibleInScene; }

    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    const AABB& GetCachedWorldAABB() const { return m_WorldAABB; }
    float GetInverseScale() const { return m_InverseScale; }
    int GetTransformType() const { return m_TransformType; }

    // The renderer holds one reference to the block; null removes it.
    void SetCustomProperties(MaterialPropertyBlock* properties);
    MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    // The renderer's own block, made empty on first use.
    MaterialPropertyBlock& GetOrCreatePropertyBlock();
    // MurmurHash2 of the block's values, stored and returned; 0 without a block.
    uint32_t ComputeCustomPropertiesHash();
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    // Hands the block to the device for the next draw; the shared material is never changed, so
    // no value reaches another renderer and colours stay as the block holds them.
    void ApplyCustomProperties(GfxDevice& device) const;
    // A copy of the block becomes the renderer's, its hash recomputed.
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    uint32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }

protected:
    // Sets the world matrix with its scale class (tolerance 0.00001) and inverse scale.
    void SetWorldMatrix(const Matrix4x4f& matrix);
    // For renderers whose transform already knows the scale class.
    void SetWorldMatrix(const Matrix4x4f& matrix, int transformType, float inverseScale);
    void SetLocalAABB(const AABB& box) { m_LocalAABB = box; }
    void SetWorldAABB(const AABB& box) { m_WorldAABB = box; }
    void ClearDirtyFlags() { m_TransformDirty = m_BoundsDirty = false; }

private:
    Vector4f m_LightmapST;
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = kNoLightmapIndex;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_VisibleInScene = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB;
    AABB m_LocalAABB;
    float m_InverseScale = 1.0f;
    int m_TransformType = 0;
    MaterialPropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_CustomPropertiesHash = 0;
    uint32_t m_SortingKey = 0;
};
