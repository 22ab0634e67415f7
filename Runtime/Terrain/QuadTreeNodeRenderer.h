#pragma once
// One frame's draw of one terrain patch with one material: made by the terrain renderer for every
// drawn patch and material pass, destroyed by its one-frame list after drawing. Its first draw of
// a frame fills the patch's buffer (taken from the terrain renderer's pool) as its flags ask.
// Blocks come from a fixed-block pool of their own.

#include "Runtime/Rendering/IntermediateRenderer.h"

class TerrainRenderer;
struct QuadTreeNode;

class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    QuadTreeNodeRenderer() : IntermediateRenderer(kRendererIntermediateMesh) {}

    static QuadTreeNodeRenderer* Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                        PPtr<Orvun::Material> material, int layer, bool castShadows,
                                        bool receiveShadows);
    void SetTerrain(TerrainRenderer* terrain, QuadTreeNode* patch);
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    static void* operator new(size_t size);
    static void operator delete(void* block);

private:
    TerrainRenderer* m_Terrain = nullptr;
    QuadTreeNode* m_Patch = nullptr;
};
