#pragma once
// Draws the details (grass and detail meshes) of one terrain for one camera. Per render mode it
// caches the patch meshes the detail database builds, for the patches in a square window around
// the camera; each pass culls them by distance and frustum, hands the visible ones to the camera as
// one-frame mesh renderers with the waving and billboard parameters, and drops the entries the pass
// did not ask for. A mesh is built once per entry: any change reaches the screen by removing
// entries. Main thread only, inside the camera's culling.

#include <functional>
#include <map>
#include <memory>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Loading/FixedBlockPoolAllocator.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class FixedBlockPool;
class Mesh;
class TerrainData;
struct Plane;
struct DetailShaderNames;
namespace Orvun
{
class Material;
}

struct DetailRenderPatch
{
    // Owned; none when the patch has nothing in this mode. Held by reference, so that a mesh an
    // unload of everything deleted first is not freed again.
    PPtr<Mesh> mesh;
    bool visible = false;
    bool empty = false;
    bool initialized = false;
    int lastUsed = 0;
    int x = 0;
    int y = 0;
};

// The pool every detail renderer's cache nodes come from ("mempoolalloc"), made on first use; its
// blocks hold one node of the cache on this platform.
FixedBlockPool& GetDetailPatchPool();

class DetailRenderer
{
public:
    enum
    {
        kBillboardMode = 0,
        kVertexLitMode = 1,
        kGrassMode = 2,
        kModeCount = 3
    };
    typedef std::map<int, DetailRenderPatch, std::less<int>,
                     FixedBlockPoolAllocator<std::pair<const int, DetailRenderPatch>>>
        PatchCache;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // One pass for the camera; the terrain data must resolve.
    void Render(Camera& camera, float viewDistance, int layer, float density);
    DetailRenderPatch& GetOrCreatePatch(int x, int y, int mode, float density);
    void ReleaseAllPatches();
    void ReleaseDirtyPatches();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // The clock moves only while the world plays.
    void AdvanceWaveTime(bool playing, float strength, float deltaTime);
    float GetWaveTime() const { return m_WaveTime; }
    int GetRenderCount() const { return m_RenderCount; }
    const PatchCache& GetPatches(int mode) const { return m_PatchMeshes[mode]; }
    Orvun::Material* GetMaterial(int mode) const;

private:
    void ErasePatch(PatchCache& cache, PatchCache::iterator entry);
    void Cull(DetailRenderPatch& patch, const Vector3f& cameraPosition, float sqrDistance, const Plane* planes) const;

    // Looked up once per renderer: the names live as long as the shader runtime.
    std::unique_ptr<const DetailShaderNames> m_Names;
    // Held by reference, so that unloading them first leaves nothing to free twice.
    PPtr<Orvun::Material> m_Materials[kModeCount];
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    int m_LightmapIndex;
    PatchCache m_PatchMeshes[kModeCount];
    Vector3f m_Position;
    int m_RenderCount = 0;
    float m_WaveTime = 0.0f;
};
