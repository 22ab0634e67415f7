#pragma once
// The renderer of a game object's particle system and of every descendant system without a renderer
// of its own. The system's finishing hands it the particles' bounds, which culling uses; each draw
// waits for the particle jobs, sorts when asked, and writes the particles into the device's dynamic
// vertex buffer as view-space quads or as instances of up to four meshes. Quad renderers also draw
// in batches that share one chunk. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleVertices.h"
#include "Runtime/Rendering/Renderer.h"

class ParticleSystem;

enum ParticleSortMode
{
    kSortNone = 0,
    kSortByDepth = 1,
    kSortYoungestFirst = 2,
    kSortOldestFirst = 3,
};

class ParticleSystemRenderer : public Renderer, public BatchableRenderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::ParticleSystemRenderer;
    static constexpr int kMaxMeshes = 4;
    // 5333 quads need 31998 indices when split into triangles: one chunk's 16-bit room.
    static constexpr size_t kMaxQuadsPerChunk = 5333;
    static constexpr uint32_t kMaxMeshChunkVertices = 65536;
    static constexpr uint32_t kMaxMeshChunkIndices = 32000;

    explicit ParticleSystemRenderer(MemoryLabel label);
    ~ParticleSystemRenderer() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(ParticleSystemRenderer)
    // The mesh messages.
    static void InitializeClass();

    // Renderer and BaseRenderer.
    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;
    void UpdateLocalAABB() override;
    void UpdateSceneRegistration() override;
    // The world box is the local one moved and turned by the transform; scale is not applied, as
    // the local box was made without it.
    void RefreshWorldData() override;
    float GetSortingFudge() const override { return m_SortingFudge; }
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // BatchableRenderer.
    BatchRendererKind GetBatchRendererKind() const override { return kBatchRendererParticleSystem; }
    int GetRenderMode() const override { return m_RenderMode; }
    BatchableRenderer* AsBatchable() override { return this; }
    // The render loops' batch drawer of particle renderers.
    static void RenderParticleBatch(const RenderBatcher::Entry* entries, size_t count,
                                    const VertexChannelBindings& channels);

    // Packs the usable meshes of the four slots to the front and copies their triangles. A mesh of
    // other than one sub-mesh, or whose indices pass its vertices, is not used.
    void CacheMeshes();
    // Every cached slot holding the mesh forgets it.
    void OnMeshDeleted(const Mesh* mesh);
    // The particles' bounds in this renderer's space, from the system's finishing.
    void SetParticleBounds(const AABB& bounds);
    const AABB& GetParticleBounds() const { return m_ParticleBounds; }

    // Writes the particles of system and its renderer-less descendants: into target (4 vertices a
    // particle, drawn by the caller) when given, else drawn here in chunks.
    void RenderParticles(ParticleSystem& system, const VertexChannelBindings& channels, ParticleQuadVertex* target,
                         size_t count);

    void SetRenderMode(int mode) { m_RenderMode = mode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    float GetNormalDirection() const { return m_NormalDirection; }
    // Slot 0 to 3; recaches.
    void SetMesh(int slot, PPtr<Mesh> mesh);
    PPtr<Mesh> GetMesh(int slot) const { return m_Meshes[slot]; }
    // The packed cache: slot i's mesh and its triangle indices (0 indices: unusable).
    const Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const dynamic_array<uint16_t>& GetCachedIndices(int slot) const { return m_Indices[slot]; }

private:
    ParticleQuadSettings QuadSettings() const;
    void ClearMeshCache();
    void RenderMeshParticles(const ParticleBuffer& buffer, const ParticleRenderArrays& arrays,
                             const VertexChannelBindings& channels, const Matrix4x4f& view,
                             const Matrix4x4f& localToWorld);

    int m_RenderMode = kRenderBillboard;
    int m_SortMode = kSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    Mesh* m_CachedMeshes[kMaxMeshes] = {};
    // The slots' meshes, usable or not, whose messages the nodes hear.
    Mesh* m_HeardMeshes[kMaxMeshes] = {};
    MeshUserNode m_MeshNodes[kMaxMeshes];
    dynamic_array<uint16_t> m_Indices[kMaxMeshes];
    PPtr<Mesh> m_Meshes[kMaxMeshes];
    AABB m_ParticleBounds;
};

// The particle renderer on the component's game object, or null.
ParticleSystemRenderer* RendererOf(const Orvun::Component& component);
// The systems a renderer draws: its own, then its transform's descendants depth first, skipping a
// child with a renderer of its own together with its subtree.
size_t CountRenderedParticles(ParticleSystem& system);
// The rendered systems' bounds as one box in the drawing renderer's space; false when the system's
// game object has no particle renderer.
bool ComputeRenderedBounds(ParticleSystem& system, AABB& out);
// Keeps the axes of rotation in every rendered system's buffers.
void EnableAxisOfRotationForRendering(ParticleSystem& system);

// Orders the particles (and, when given, the render arrays) in place by the sort mode, through the
// sort matrix's third row (depth) or the particles' ages.
void SortParticles(ParticleBuffer& buffer, ParticleRenderArrays* arrays, int sortMode, const Matrix4x4f& sortMatrix);
