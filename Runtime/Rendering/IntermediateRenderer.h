#pragma once
// One-frame draws that are not components: a mesh with a material at a matrix. They are culled and
// drawn like scene renderers; a draw queued for a camera lives until that camera has rendered, one
// queued for every camera until the end of the frame's rendering. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/SceneNode.h"

class Camera;
class FixedBlockPool;

class IntermediateRenderer : public BaseRenderer
{
public:
    explicit IntermediateRenderer(uint8_t rendererType) : BaseRenderer(rendererType) {}

    // The world data is fixed here; a layer outside 0-31 is stored as 0.
    void Initialize(const Matrix4x4f& matrix, PPtr<Orvun::Material> material, const AABB& localBounds, int layer,
                    bool castShadows, bool receiveShadows);

    void RefreshWorldData() override {}
    int GetLayerIndex() const override { return m_Layer; }
    // For renderers kept across frames (trees); a layer outside 0-31 is stored as 0.
    void SetLayer(int layer) { m_Layer = layer >= 0 && layer < 32 ? layer : 0; }
    int MaterialCount() const override { return 1; }
    PPtr<Orvun::Material> MaterialAt(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }

    // Handed to the device at each draw of this renderer; a script's block is the renderer's own
    // (SetPropertyBlock), which the render loops apply and batch by.
    MaterialPropertyBlock& GetProperties() { return m_Properties; }

private:
    PPtr<Orvun::Material> m_Material;
    MaterialPropertyBlock m_Properties;
    int32_t m_Layer = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer, public MeshIntermediateUser
{
public:
    MeshIntermediateRenderer() : IntermediateRenderer(kRendererIntermediateMesh) {}
    ~MeshIntermediateRenderer() override;

    // Links into the mesh's one-frame users; a sub-mesh index outside the mesh's becomes 0.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Orvun::Material> material, int layer, bool castShadows,
                    bool receiveShadows, int subMeshIndex);

    // Nothing once the mesh is gone; the property block goes to the device for this draw only.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int GetMeshID() const override { return m_Mesh ? m_Mesh->GetMeshID() : 0; }

    void OnMeshDestroyed() override { m_Mesh = nullptr; }
    void OnMeshChanged() override {}

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

    // The renderers come from the mesh draws' pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);

private:
    MeshIntermediateUserNode m_MeshNode{this};
    Mesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
};

// A node list of one-frame draws: nodes and world bounds side by side. It owns its renderers.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Destroys every renderer from position keepCount on.
    void Clear(size_t keepCount = 0);

    size_t GetCount() const { return m_Nodes.size(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
};

// Queues a mesh draw for one camera, or for every camera of the frame when camera is null. Without
// a mesh the local bounds are a zero box.
MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                         PPtr<Orvun::Material> material, int layer, bool castShadows,
                                                         bool receiveShadows, int subMeshIndex, Camera* camera);

// The fixed-block pools of the one-frame renderers (mesh and sprite draws), made at start-up and
// freed at shut-down.
void InitializeIntermediateRendererPools();
void CleanupIntermediateRendererPools();
// The sprite draws' blocks, for the sprite module's one-frame renderer.
FixedBlockPool* GetSpriteIntermediateRendererPool();
