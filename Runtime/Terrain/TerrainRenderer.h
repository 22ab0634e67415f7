#pragma once
// Draws one terrain's height field for one camera as a quad tree of patches, one node per patch of
// the heightmap (finest level first, root last). Each pass chooses the drawn patches from the
// camera distance and each patch's error, then keeps drawn neighbours, across the borders of
// linked terrains too, within one level of each other; an edge bordering a coarser patch is
// stitched (its bit clear in the edge mask). Main thread only.

#include <memory>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/Heightmap.h"

class Camera;
class IntermediateRenderers;
class SplatMaterials;
namespace Orvun
{
class Material;
}
class TerrainData;
class VBO;

struct QuadTreeNode
{
    enum State
    {
        kHidden = 0,
        kSubdivided = 1,
        kDrawn = 2,
    };
    enum Flags
    {
        kNearFlag = 1,           // within the base-map distance: drawn with the splat passes
        kRefillVerticesFlag = 2,
        kRefillIndicesFlag = 4,
    };

    VBO* vbo = nullptr;
    PatchDrawInfo drawInfo;
    AABB localBounds;
    int edgeMask = 15;
    float error = 0.0f;
    int state = kHidden;
    int prevState = kHidden;
    int x = 0, y = 0, level = 0;
    AABB worldBounds;
    UInt8 flags = 0;
};

class TerrainRenderer final : public TerrainNeighbors
{
public:
    enum Direction
    {
        kMinusX = 0,
        kPlusX = 1,
        kPlusZ = 2,
        kMinusZ = 3,
    };

    TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void InitializePatches();
    // Everything again from the terrain data: materials, scale, levels and patches (the heights
    // changed); drawn patches' buffers go back to the pool.
    void ReloadAll();
    void ReloadPrecomputedError();
    void ReloadBounds();
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    // The pass parameters from the camera, then the selection from the root.
    void SetupLOD(const Camera& camera, int maximumLOD, float pixelError, float basemapDistance);
    // The parameters given, then the selection; the camera's vertical field of view in degrees,
    // its near distance and its viewport's height in pixels.
    void SetupLOD(const Vector3f& cameraPosition, float fieldOfView, float nearClip, float viewportHeight,
                  int maximumLOD, float pixelError, float basemapDistance);
    void EnforceLODConstraints();
    // Bit i set: the patch beyond edge i (directions as above) is as fine or finer, or absent.
    int CalculateEdgeMask(const QuadTreeNode& patch) const;

    // The drawn patches into the one-frame list, one renderer per splat pass near the camera and
    // one with the base-map material beyond; patches that stop being drawn give their buffers
    // back to the pool, so only drawn patches hold one.
    void Render(int layer, bool castShadows, Orvun::Material* templateMaterial, IntermediateRenderers& out);
    // Every patch's buffer back to the pool, marked for refilling; the pool emptied (device loss).
    void UnloadBuffers();
    // The most recently freed buffer, else a new one from the device.
    VBO* AllocateBuffer();
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }

    // The patch at (x, y, level), stepping once into a linked neighbour across a border; null
    // outside every terrain or for a negative level.
    QuadTreeNode* GetPatch(int x, int y, int level);
    QuadTreeNode* GetPatchAndOwner(int x, int y, int level, TerrainRenderer*& owner);
    const std::vector<QuadTreeNode>& GetPatches() const { return m_Patches; }
    int GetLevels() const { return m_Levels; }
    int GetMaxLODLevel() const { return m_MaxLODLevel; }
    float GetLODFactor() const { return m_LODFactor; }
    const Vector3f& GetPosition() const { return m_Position; }
    TerrainData* GetTerrainData() const;

    // TerrainNeighbors: a linked neighbour whose terrain data resolves.
    const TerrainNeighbors* GetNeighbor(Side side) const override;
    const Heightmap* GetHeightmap() const override;

private:
    QuadTreeNode& Root() { return m_Patches.back(); }
    QuadTreeNode* Child(const QuadTreeNode& patch, int child);
    float SqrDistanceToCamera(const QuadTreeNode& patch) const;
    void RecursiveCalculateLOD(QuadTreeNode& patch);
    void HideSubtree(QuadTreeNode& patch);
    void EnforceLODConstraints(QuadTreeNode& patch);
    static void ForceSplit(TerrainRenderer& owner, QuadTreeNode& patch);
    void RecursiveRenderPatches(QuadTreeNode& patch, IntermediateRenderers& out);
    void ReleaseSubtree(QuadTreeNode& patch);
    void EmitPatch(QuadTreeNode& patch, IntermediateRenderers& out);
    void ReclaimPatchBuffer(QuadTreeNode& patch);
    void DeleteFreeBuffers();

    TerrainRenderer* m_TopNeighbor = nullptr;
    TerrainRenderer* m_RightNeighbor = nullptr;
    TerrainRenderer* m_BottomNeighbor = nullptr;
    TerrainRenderer* m_LeftNeighbor = nullptr;
    Vector3f m_Scale;
    std::vector<QuadTreeNode> m_Patches;
    int m_Levels = 0;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    Vector3f m_CameraPosition;
    int m_MaxLODLevel = 0;
    float m_LODFactor = 0.0f;
    float m_SqrBasemapDistance = 0.0f;
    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
    int m_Layer = 0;
    bool m_CastShadows = false;
    Orvun::Material* m_BasemapMaterial = nullptr;
    const PPtr<Orvun::Material>* m_SplatMaterialArray = nullptr;
    int m_SplatMaterialCount = 0;
    std::vector<VBO*> m_FreeBuffers;
};
