#pragma once
// Draws the trees of one terrain for one camera. Trees within the billboard distance plus the
// cross-fade length are their real meshes: every tree owns, for the renderer's life, one renderer
// per drawn sub-mesh, which each pass hands to the camera's culling with its shader properties
// (wind bend, tint, scale, squash). Farther trees within the tree distance are camera-facing
// billboards from the imposter atlas: whole far cells one mesh each, single far trees one mesh
// rebuilt each pass. Main thread only, inside the camera's culling.

#include <memory>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/BlockArena.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Terrain/TreeCell.h"

class Camera;
class ImposterRenderTexture;
class Light;
class TreeDatabase;
struct TreeShaderNames;

class TreeRenderer
{
public:
    static constexpr int kLeafLimit = 500;
    static constexpr size_t kArenaBlockSize = 8192;

    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // One pass for the camera; the full-mesh count is accepted and has no effect.
    void RenderTrees(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                     float crossFadeLength, int maximumFullMeshes, int layer);
    // The scene nodes and bounds of this pass's mesh trees, appended.
    void CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const;
    // The database has just appended one instance.
    void InjectTree();
    void RemoveTrees() { ReloadTrees(); }
    // After the instance list or the heights changed.
    void ReloadTrees();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    bool DrawsNothing() const { return m_Database == nullptr; }
    const std::vector<int>& GetMeshTrees() const { return m_Walk.meshTrees; }
    const std::vector<TreeCell*>& GetDrawnCells() const { return m_Walk.drawnCells; }
    const TreeBillboardMeshes& GetPassBillboards() const { return m_PassBillboards; }
    const std::vector<SceneNode>& GetSceneNodes() const { return m_SceneNodes; }
    // Per instance: first scene node and count; (-1, 0) for a tree drawn by no mesh.
    const std::vector<std::pair<int, int>>& GetRanges() const { return m_Ranges; }
    const TreeCell* GetRootCell() const { return m_RootCell.get(); }
    const ImposterRenderTexture* GetImposter() const { return m_Imposter.get(); }
    Orvun::Material* GetBillboardMaterial() const;
    // The pass's distances as used: squared tree and billboard distances and the cross-fade.
    float GetSqrTreeDistance() const { return m_Walk.sqrTreeDistance; }
    float GetSqrBillboardDistance() const { return m_SqrBillboardDistance; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }

private:
    TreeField Field() const;
    void BuildCells();
    void CreateTreeRenderers(int index);
    void DestroyTreeRenderers();
    void SetLightProperties(const std::vector<Light*>& lights) const;
    void SetBillboardCameraProperties(const Camera& camera);
    void SetTreeProperties(int layer);

    // Looked up once per renderer: the names live as long as the shader runtime.
    std::unique_ptr<const TreeShaderNames> m_Names;
    MaterialPropertyBlock m_PropertyBlock;
    TreeDatabase* m_Database = nullptr;
    // This renderer's own, held by reference: an unload of everything may delete it first.
    PPtr<Orvun::Material> m_BillboardMaterial;
    Vector3f m_TerrainSize;
    Vector3f m_Position;
    std::unique_ptr<TreeCell> m_RootCell;
    TreeCellWalk m_Walk;
    float m_SqrBillboardDistance = 0.0f;
    float m_CrossFadeLength = 0.0f;
    int m_LightmapIndex;
    Vector3f m_CameraForward;
    TreeBillboardMeshes m_PassBillboards;
    std::unique_ptr<ImposterRenderTexture> m_Imposter;
    BlockArena m_RendererArena;
    std::vector<SceneNode> m_SceneNodes;
    std::vector<AABB> m_NodeBounds;
    std::vector<std::pair<int, int>> m_Ranges;
};
