#pragma once
// The flat list of everything that can be drawn: one scene node per registered renderer with its
// world bounds and visibility history, the scene's one-frame draws and the baked occlusion data.
// Nodes with an occlusion index (static nodes) come first, each at its index; the rest are dynamic.
// While culling or its callbacks run (culling depth above 0) removals are deferred to the end of the
// camera's render and additions refused. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Kits/Occlusion/OcclusionKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/SceneNode.h"

class BaseRenderer;
class Object;
class SceneSettings;

// What the scene asks of the scene renderer component, which lives with the renderers: each entry
// is filled when that module is created, and an empty one is skipped.
#define ORVUN_RENDERER_SCENE_CALLBACKS_SLOTS(SLOT)                                \
    /* The renderer's node moved to another handle. */                            \
    SLOT(Rendering, void (*)(BaseRenderer* renderer, int handle), setSceneHandle) \
    /* The scene handle of a renderer component, -1 when it has none. */          \
    SLOT(Rendering, int (*)(Object* renderer), sceneHandleOf)                     \
    /* Sends "OnWillRenderObject" to the renderer's game object. */               \
    SLOT(Rendering, void (*)(BaseRenderer* renderer), willRenderObject)           \
    /* Gives every renderer queued for a scene update its update. */              \
    SLOT(Rendering, void (*)(), updatePendingRenderers)

struct RendererSceneCallbacks
{
    ORVUN_RENDERER_SCENE_CALLBACKS_SLOTS(ORVUN_DECLARE_SLOT)
};

// Visibility bits of a node.
enum
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();

    // -1 while culling; otherwise the node's handle.
    int AddRenderer(BaseRenderer* renderer);
    // The node's renderer; null with "Invalid SceneHandle" for a handle out of range.
    BaseRenderer* RemoveRenderer(int handle);
    // Queues the node so that its bounds are refreshed before the next culling.
    void SetDirty(int handle);
    void SetNodeLOD(int handle, int lodGroup, uint32_t lodMask);
    void SetNodeBounds(int handle, const AABB& bounds);
    void SetNodeLayer(int handle, int layer);
    void SetNeedsWillRenderObject(int handle, bool needs);
    void ApplyDirtyBounds();

    void NotifyVisible(const std::vector<int>& staticVisible, const std::vector<int>& dynamicVisible);
    // Once a frame, before scripts update: "became invisible" for the nodes seen last frame and
    // not this one, then the history rolls over.
    void NotifyInvisible();

    void BeginCameraRender();
    void EndCameraRender();

    void MarkOcclusionDataStale();
    bool IsOcclusionDataStale() const { return m_OcclusionDataStale; }
    void SetPortalState(int portalIndex, bool open);
    bool GetPortalState(int portalIndex) const;

    void RaiseCullingDepth() { ++m_CullingDepth; }
    void LowerCullingDepth() { --m_CullingDepth; }
    int GetCullingDepth() const { return m_CullingDepth; }
    // Counts every renderer removal, so that what was culled can tell whether one of its renderers
    // may be gone since.
    uint32_t GetRemovalCount() const { return m_RemovalCount; }

    int GetNodeCount() const { return int(m_Nodes.size()); }
    int GetStaticNodeCount() const { return m_StaticCount; }
    int GetDynamicNodeCount() const { return int(m_Nodes.size()) - m_StaticCount; }
    const SceneNode& GetNode(int handle) const { return m_Nodes[handle]; }
    const AABB& GetNodeBounds(int handle) const { return m_Bounds[handle]; }
    uint8_t GetVisibility(int handle) const { return m_Visibility[handle]; }
    const SceneNode* GetStaticNodes() const { return m_Nodes.data(); }
    const AABB* GetStaticBounds() const { return m_Bounds.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }

    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    const Occlusion::Tome* GetTome() const { return m_Tome; }
    const Occlusion::Query* GetOcclusionQuery() const { return m_Query.get(); }
    const uint8_t* GetPortalStates() const { return m_PortalStates.data(); }

    RendererSceneCallbacks& GetCallbacks() { return m_Callbacks; }

    // Made and freed with the scene settings class.
    static void Create();
    static void Destroy();

private:
    bool IsValidHandle(int handle) const { return handle >= 0 && handle < int(m_Nodes.size()); }
    // Moves node from into the slot to (which is overwritten) and tells its renderer.
    void MoveNode(int from, int to);
    void SwapNodes(int a, int b);
    void RemoveNodeNow(int handle);
    void RebuildOcclusionData();
    void BindPortals(SceneSettings& settings);
    void ClearOcclusionData();
    void TellHandle(int handle);

    IntermediateRenderers m_IntermediateRenderers;
    std::vector<int> m_PendingRemovals;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_Visibility;
    std::vector<int> m_DirtyHandles;
    std::unique_ptr<Occlusion::Query> m_Query;
    std::vector<uint8_t> m_PortalStates;
    const Occlusion::Tome* m_Tome = nullptr;
    int m_StaticCount = 0;
    int m_CullingDepth = 0;
    uint32_t m_RemovalCount = 0;
    bool m_OcclusionDataStale = false;
    RendererSceneCallbacks m_Callbacks;
};

RendererScene& GetRendererScene();
// Null before the scene settings class made it.
RendererScene* GetRendererScenePointer();
