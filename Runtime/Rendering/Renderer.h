#pragma once
// The component base of every scene renderer: a component on a game object joined with the render
// node that culling and the render loops draw. It owns the material slots with their mapping to
// mesh subsets (static batching), lightmap, shadow, light-probe and sorting settings, the optional
// property block, and the renderer's place in the renderer scene, which it reaches through a
// once-a-frame pending list. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/BaseRenderer.h"

class LODGroup;
namespace Orvun
{
class Material;
}
class MaterialPropertyBlock;
class Transform;

struct TransformReferenceName
{
    static const char* GetTypeString() { return "Transform"; }
};
typedef PPtr<TransformReferenceName> TransformReference;

// Events a renderer's listeners hear besides the script messages.
enum RendererEvent
{
    kRendererBecameVisible = 0,
    kRendererBecameInvisible = 1,
    kRendererGoingAway = 2,
};

class Renderer : public Orvun::Component, public BaseRenderer
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Renderer;

    Renderer(MemoryLabel label, uint8_t rendererType);
    ~Renderer() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesChanged(uint32_t mask) override;
    void OnDeactivating(int mode) override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsTransformChanged; }
    DECLARE_OBJECT_SERIALIZE(Renderer)

    static void InitializeClass();
    static void CleanupClass();

    // BaseRenderer.
    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;
    int GetLayerIndex() const override;
    Renderer* AsSceneRenderer() override { return this; }
    const Renderer* AsSceneRenderer() const override { return this; }
    void RefreshWorldData() override;
    int MaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Orvun::Material> MaterialAt(int index) const override { return m_Materials[index]; }
    int SubsetIndexForMaterial(int materialIndex) const override;

    // Subclasses write the local bounds.
    virtual void UpdateLocalAABB() {}
    virtual void UpdateSceneRegistration();

    // Scene membership.
    bool ShouldBeInScene() const;
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    void RemoveFromScene();
    void UpdateSceneNode();
    // Queued renderers are (re)registered by the next pending update; false unlinks.
    void SetPendingUpdate(bool pending);
    bool IsPendingUpdate() const { return m_PendingNode.IsInList(); }
    // Queues the node's bounds for refreshing before culling.
    void SetDirty();
    void SetTransformDirty();
    static void ProcessPendingRendererUpdates();

    Transform* GetTransformForRendering() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;

    // Material slots; the slot must exist (SetMaterialCount first).
    void SetMaterial(PPtr<Orvun::Material> material, int index);
    void SetMaterialCount(int count);
    const std::vector<PPtr<Orvun::Material>>& GetMaterials() const { return m_Materials; }
    // The slot's material made this renderer's own: a shared one is copied once.
    Orvun::Material* GetAndAssignInstantiatedMaterial(int index, bool quiet);
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    void ClearSubsetIndices();
    const std::vector<UInt32>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(TransformReference root) { m_StaticBatchRoot = root; }
    TransformReference GetStaticBatchRoot() const { return m_StaticBatchRoot; }

    void SetLightmapTilingOffset(const Vector4f& st);
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    void SetLightProbeAnchor(TransformReference anchor) { m_LightProbeAnchor = anchor; }
    TransformReference GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    Vector3f GetLightProbeInterpolationPosition(const Vector3f& fallback) const;
    // The light-probe cell found last, where the next walk starts (-1: none).
    int GetLastLightProbeTetrahedron() const { return m_LastLightProbeTetrahedron; }
    void SetLastLightProbeTetrahedron(int cell) { m_LastLightProbeTetrahedron = cell; }

    int GetSortingLayerID() const;
    void SetSortingLayerID(int id);
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int GetSortingLayerValue() const { return m_SortingLayer; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);

    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void ClearPropertyBlock();

    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    // Listeners of the visibility events (RendererEvent), called in the order added.
    typedef void (*EventCallback)(void* user, Renderer& renderer, int event);
    void AddEvent(EventCallback callback, void* user);
    void RemoveEvent(EventCallback callback, void* user);

    // The transform drawn by statically batched renderers without a root.
    static Transform* GetIdentityTransform();

private:
    void SyncSubsetIndicesToMaterials();
    void UpdateSortingKey();
    void InvokeEvents(int event);

    struct EventEntry
    {
        EventCallback callback;
        void* user;
    };

    int m_SceneHandle = -1;
    ListNode<Renderer> m_PendingNode;
    std::vector<PPtr<Orvun::Material>> m_Materials;
    std::vector<UInt32> m_SubsetIndices;
    TransformReference m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    bool m_Enabled = true;
    bool m_Visible = true;
    bool m_UseLightProbes = false;
    TransformReference m_LightProbeAnchor;
    int m_LastLightProbeTetrahedron = -1;
    SInt16 m_SortingLayer = 0;
    SInt16 m_SortingOrder = 0;
    std::vector<EventEntry> m_Events;
};

// World bounds of a game object: its shown renderer's, else its mesh filter's mesh; false with a
// zero box when it has neither.
bool CalculateWorldAABB(Orvun::GameObject& gameObject, AABB& out);
// Its bounds in its own space, from its renderer or else its mesh filter's mesh.
bool CalculateLocalAABB(Orvun::GameObject& gameObject, AABB& out);

// Hands the renderer component's operations to the renderer scene and the LOD groups.
void ConnectRendererCallbacks();
