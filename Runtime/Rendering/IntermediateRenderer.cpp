#include "Runtime/Rendering/IntermediateRenderer.h"

#include <memory>

#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/DrawMeshNow.h"
#include "Runtime/Rendering/RendererScene.h"

namespace
{
constexpr size_t kPoolChunkBytes = 16 * 1024;
// The sprite variant is drawn by the sprite module; its blocks are sized like the mesh ones.
constexpr size_t kSpriteIntermediateRendererSize = sizeof(MeshIntermediateRenderer);

std::unique_ptr<FixedBlockPool> s_MeshPool;
std::unique_ptr<FixedBlockPool> s_SpritePool;

[[maybe_unused]] const bool s_Registered =
    RegisterInitCleanup(0, &InitializeIntermediateRendererPools, &CleanupIntermediateRendererPools);
}

void InitializeIntermediateRendererPools()
{
    if (!s_MeshPool)
        s_MeshPool.reset(new FixedBlockPool(sizeof(MeshIntermediateRenderer), kPoolChunkBytes, kMemRenderer));
    if (!s_SpritePool)
        s_SpritePool.reset(new FixedBlockPool(kSpriteIntermediateRendererSize, kPoolChunkBytes, kMemRenderer));
}

void CleanupIntermediateRendererPools()
{
    s_MeshPool.reset();
    s_SpritePool.reset();
}

FixedBlockPool* GetSpriteIntermediateRendererPool()
{
    return s_SpritePool.get();
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, PPtr<Orvun::Material> material, const AABB& localBounds,
                                      int layer, bool castShadows, bool receiveShadows)
{
    m_Material = material;
    // 1 << layer must stay defined for every layer a script can pass.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    SetCastShadows(castShadows);
    SetReceiveShadows(receiveShadows);
    SetWorldMatrix(matrix);
    SetLocalAABB(localBounds);
    AABB world;
    TransformAABB(localBounds, matrix, world);
    SetWorldAABB(world);
    NotifyBecameVisible();
    ClearDirtyFlags();
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    m_MeshNode.RemoveFromList();
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Orvun::Material> material,
                                          int layer, bool castShadows, bool receiveShadows, int subMeshIndex)
{
    m_Mesh = mesh;
    AABB localBounds;
    if (mesh)
    {
        mesh->AddIntermediateUser(m_MeshNode);
        localBounds = mesh->GetBounds();
        if (subMeshIndex < 0 || subMeshIndex >= static_cast<int>(mesh->GetSubMeshCount()))
            subMeshIndex = 0;
    }
    m_SubMeshIndex = subMeshIndex;
    IntermediateRenderer::Initialize(matrix, material, localBounds, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (!m_Mesh || m_SubMeshIndex >= static_cast<int>(m_Mesh->GetSubMeshCount()))
        return;
    GfxDevice* device = CurrentGfxDevice();
    if (device && !GetProperties().IsEmpty())
        GetProperties().ApplyTo(*device);
    DrawMeshSubset(channels, *m_Mesh, m_SubMeshIndex);
}

void* MeshIntermediateRenderer::operator new(size_t)
{
    InitializeIntermediateRendererPools();
    return s_MeshPool->Allocate();
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    if (s_MeshPool)
        s_MeshPool->Deallocate(block);
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetCachedWorldAABB());
}

void IntermediateRenderers::Clear(size_t keepCount)
{
    for (size_t i = keepCount; i < m_Nodes.size(); ++i)
        delete m_Nodes[i].renderer;
    if (keepCount < m_Nodes.size())
    {
        m_Nodes.resize(keepCount);
        m_Bounds.resize(keepCount);
    }
}

MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                         PPtr<Orvun::Material> material, int layer, bool castShadows,
                                                         bool receiveShadows, int subMeshIndex, Camera* camera)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    renderer->Initialize(matrix, mesh, material, layer, castShadows, receiveShadows, subMeshIndex);
    IntermediateRenderers& list =
        camera ? camera->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
    list.Add(renderer, renderer->GetLayerIndex());
    return renderer;
}
