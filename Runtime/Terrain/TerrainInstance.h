#pragma once
// The native side of one managed Terrain component: its display settings, its terrain data, its
// four neighbour links and one renderer set per camera that looked at it recently. The terrain
// manager drives it once per camera pass; the bindings create it, destroy it and set its fields.
// Instances are known by the set of live ones, so that a handle from managed code or a link to a
// destroyed neighbour never reaches freed memory: destruction clears every link to the instance
// and its place in the manager's lists. Main thread only.

#include <memory>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class DetailRenderer;
class TerrainData;
class TerrainRenderer;
class TreeRenderer;
struct TreeInstance;
namespace Orvun
{
class GameObject;
class Material;
}  // namespace Orvun

// The renderers of one camera, made and destroyed together: the trees first, the details last
// (members go in reverse order).
struct CameraRenderers
{
    PPtr<Camera> camera;
    std::unique_ptr<DetailRenderer> details;
    std::unique_ptr<TerrainRenderer> terrain;
    std::unique_ptr<TreeRenderer> trees;
    int lastUsedFrame = 0;

    CameraRenderers();
    CameraRenderers(CameraRenderers&&) noexcept;
    CameraRenderers& operator=(CameraRenderers&&) noexcept;
    ~CameraRenderers();
};

// The camera being rendered, null without one or without the rendering module.
Camera* CurrentCamera();

class TerrainInstance
{
public:
    enum RenderFlags
    {
        kRenderHeightmap = 1,
        kRenderTrees = 2,
        kRenderDetails = 4,
    };
    // A renderer set unused for more frames than this is dropped.
    static constexpr int kRendererLifetimeFrames = 100;

    explicit TerrainInstance(Orvun::GameObject* owner);
    ~TerrainInstance();
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    // The live instance at this address, or null for one never made or already destroyed.
    static TerrainInstance* FindLive(const void* handle);

    void AddToUsers();
    void RemoveFromUsers();
    // The owner's transform position; zero without one.
    Vector3f GetPosition() const;
    Orvun::GameObject* GetGameObject() const;
    int GetLayer() const;

    void Flush();
    void GarbageCollectRenderers();
    void ApplyPendingChanges();
    // The current camera's set, made when missing; null when the camera does not draw the owner's
    // layer or the terrain data does not resolve.
    CameraRenderers* GetCurrentRendererSet();
    TerrainRenderer* GetTerrainRendererDontCreate();
    const std::vector<CameraRenderers>& GetRenderers() const { return m_Renderers; }

    void SetLightmapIndex(int index);
    // Clamped to 0..1; NaN counts as 0.
    void SetDetailObjectDensity(float density);
    // The size is only read back: it keeps its value.
    void SetLightmapSize(int) {}
    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    void OnTerrainChanged(int flags);
    void ApplyDelayedHeightmapModification();
    // The height under the world point, relative to the terrain's base.
    float SampleHeight(const Vector3f& worldPosition) const;
    // Through the terrain data's tree database; every camera's tree renderer follows.
    void AddTreeInstance(const TreeInstance& tree);
    // Position and radius in normalised terrain units; prototype -1 removes trees of every prototype.
    void RemoveTrees(const Vector2f& position, float radius, int prototype);

    TerrainData* GetTerrainData() const;

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_Position;
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    int m_LightmapIndex = -1;
    int m_LightmapSize = 1024;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    PPtr<Orvun::Material> m_MaterialTemplate;
    TerrainInstance* m_LeftNeighbor = nullptr;
    TerrainInstance* m_RightNeighbor = nullptr;
    TerrainInstance* m_BottomNeighbor = nullptr;
    TerrainInstance* m_TopNeighbor = nullptr;
    int m_EditorRenderFlags = kRenderHeightmap | kRenderTrees | kRenderDetails;
    int m_PendingChanges = 0;

private:
    void KeepPendingTreeChanges(int pending);
    PPtr<Orvun::GameObject> m_GameObject;
    std::vector<CameraRenderers> m_Renderers;
};
