/*
 * Draws one terrain patch for one material pass, using renderer objects that come from a
 * fixed-block pool. Create makes the renderer, SetTerrain ties it to its patch, and Render refills
 * what the patch's flags mark as stale before drawing from the patch's buffer. The buffer, flags
 * and draw info live in the patch, not in the renderer, so a refill done by one pass serves the
 * next.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
constexpr size_t kPoolChunkBytes = 16 * 1024;

// The process's pool registry destroys it at shut-down, so no static destructor frees its chunks
// after the memory manager is gone.
FixedBlockPool* s_Pool = nullptr;

void InitializePool()
{
    // Both the start-up registration and operator new come here, so a later call must keep the
    // pool that already holds live blocks.
    if (s_Pool)
        return;
    s_Pool = ORVUN_NEW(kMemPoolAlloc, FixedBlockPool, sizeof(QuadTreeNodeRenderer), kPoolChunkBytes, kMemTerrain);
    RegisterFixedBlockPool(s_Pool);
}

void CleanupPool()
{
    s_Pool = nullptr;
}

[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, &InitializePool, &CleanupPool);
}  // namespace

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                                   PPtr<Orvun::Material> material, int layer, bool castShadows,
                                                   bool receiveShadows)
{
    auto* renderer = new QuadTreeNodeRenderer();
    renderer->Initialize(matrix, material, localBounds, layer, castShadows, receiveShadows);
    return renderer;
}

void QuadTreeNodeRenderer::SetTerrain(TerrainRenderer* terrain, QuadTreeNode* patch)
{
    m_Terrain = terrain;
    m_Patch = patch;
}

void QuadTreeNodeRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (!m_Terrain || !m_Patch)
        return;
    const Heightmap* heightmap = m_Terrain->GetHeightmap();
    QuadTreeNode& patch = *m_Patch;
    if (!patch.vbo)
        patch.vbo = m_Terrain->AllocateBuffer();
    // Leaving here keeps the refill bits set, so a later draw still fills the buffer.
    if (!heightmap || !patch.vbo)
        return;
    // Only the first pass of a frame finds the bits set.
    if (patch.flags & QuadTreeNode::kRefillVerticesFlag)
    {
        heightmap->UpdatePatchMesh(*patch.vbo, patch.drawInfo, patch.x, patch.y, patch.level, patch.edgeMask,
                                   m_Terrain);
        patch.flags &= ~QuadTreeNode::kRefillVerticesFlag;
    }
    if (patch.flags & QuadTreeNode::kRefillIndicesFlag)
    {
        heightmap->UpdatePatchIndices(*patch.vbo, patch.drawInfo, patch.x, patch.y, patch.level, patch.edgeMask);
        patch.flags &= ~QuadTreeNode::kRefillIndicesFlag;
    }
    GfxDevice* device = CurrentGfxDevice();
    if (device && !GetProperties().IsEmpty())
        GetProperties().ApplyTo(*device);
    const PatchDrawInfo& info = patch.drawInfo;
    // The start is passed as a byte offset and the indices are 16 bits wide: firstIndex 300
    // becomes 600.
    patch.vbo->DrawVBO(channels, static_cast<uint32_t>(info.firstIndex) * 2, static_cast<uint32_t>(info.indexCount),
                       static_cast<GfxPrimitiveType>(info.primitive), static_cast<uint32_t>(info.firstVertex),
                       static_cast<uint32_t>(info.vertexCount));
}

void* QuadTreeNodeRenderer::operator new(size_t)
{
    InitializePool();
    return s_Pool->Allocate();
}

void QuadTreeNodeRenderer::operator delete(void* block)
{
    // Once CleanupPool has cleared the pointer the block is not handed back; its memory goes with
    // the pool's chunks.
    if (s_Pool)
        s_Pool->Deallocate(block);
}
