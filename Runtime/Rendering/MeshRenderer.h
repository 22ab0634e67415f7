#pragma once
// Draws the mesh its game object's mesh filter holds, one sub-mesh per material slot. A
// non-uniformly scaled renderer draws a copy of the mesh with the scale baked in; runs of mesh
// renderers are drawn through static batching, dynamic batching of small meshes, or one by one.

#include <memory>

#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/Renderer.h"

class MeshRenderer : public Renderer, public BatchableRenderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::MeshRenderer;
    // Dynamic batching takes meshes of at most this many vertices, and vertices × channels.
    static constexpr uint32_t kMaxBatchVertices = 300;
    static constexpr uint32_t kMaxBatchVertexComponents = 900;

    explicit MeshRenderer(MemoryLabel label);
    ~MeshRenderer() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int materialIndex, int subsetIndex) override;
    int GetStaticBatchIndex() const override;
    int GetMeshID() const override;
    BatchRendererKind GetBatchRendererKind() const override { return kBatchRendererMesh; }
    BatchableRenderer* AsBatchable() override { return this; }
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    static void InitializeClass();

    void SetSharedMesh(MeshReference mesh);
    MeshReference GetSharedMesh() const { return m_MeshReference; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The cached mesh, or its scaled copy while the transform scales non-uniformly.
    Mesh* GetMeshForRendering();
    Mesh* GetScaledMesh() const { return m_ScaledMesh ? m_ScaledMesh->mesh : nullptr; }
    void ReleaseScaledMesh();

    // The batch renderer's drawer for mesh renderers.
    static void RenderMultiple(const RenderBatcher::Entry* entries, size_t count, const VertexChannelBindings& channels);
    static bool CanUseDynamicBatching(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

    // Message handlers.
    void OnTransformChanged(int changeMask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted();
    void OnMeshChanged();

private:
    struct ScaledMesh
    {
        Matrix4x4f scale;
        Mesh* mesh = nullptr;
        // Whoever deletes every object (the engine's shut-down, a test's tear-down) may take the
        // mesh before its renderer, so it is released through its ID.
        int meshID = 0;
    };

    void UpdateCachedMesh();
    void MarkTransformStale();

    MeshUserNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    MeshReference m_MeshReference;
    std::unique_ptr<ScaledMesh> m_ScaledMesh;
    bool m_ScaledMeshDirty = true;
    bool m_MeshChanged = false;
};

// The mesh renderer's part of the primitive-creation services.
void ConnectMeshRendererServices();
