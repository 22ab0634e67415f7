/*
 * Keeps renderer components and their nodes in the renderer scene in step. Loading, showing or
 * enabling a renderer only links it into the shared pending list; ProcessPendingRendererUpdates
 * later runs UpdateSceneRegistration, which adds the node if needed and refreshes its bounds,
 * layer and level of detail. Hiding or deactivating takes the node out at once. m_SceneHandle ties
 * component to node, and the scene calls here are made only while it is not -1.
 * ConnectRendererCallbacks has to run before the scene can drive the pending updates, because the
 * scene reaches them through the pointers it installs.
 */
#include "Runtime/Rendering/Renderer.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/RendererAnimationBindings.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Hidden plus the bit that keeps the lightmap fields out of animation.
constexpr int kLightmapFieldFlags = 0x800000 | kMetaFlagHidden;
// "OnWillRenderObject" in the game object's supported-message mask.
constexpr uint32_t kWillRenderObjectMessageBit = 16;

// Linked through each renderer's own m_PendingNode, so queueing allocates nothing and a renderer
// is in the list at most once.
List<Renderer> s_PendingRenderers;
// An instance ID and not a pointer, so a destroyed host is noticed on lookup instead of being
// used.
int s_IdentityTransformID = 0;

// Unchecked cast: the callback tables carry plain Object pointers, and the caller must pass a real
// Renderer.
Renderer* AsRenderer(Object* object)
{
    return static_cast<Renderer*>(object);
}

// The handlers are those of every class listed under the renderer class; one listed there without
// being a renderer (a stand-in) is left alone.
void OnRendererTransformChanged(Object* receiver, int, MessageData&)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(receiver))
        renderer->SetTransformDirty();
}

void OnRendererLayersChanged(Object* receiver, int, MessageData&)
{
    Renderer* renderer = dynamic_cast<Renderer*>(receiver);
    // Outside the scene there is no node to update; UpdateSceneNode reads the layer afresh when
    // the renderer is added.
    if (renderer && renderer->IsInScene())
        GetRendererScene().SetNodeLayer(renderer->GetSceneHandle(), renderer->GetLayerIndex());
}

void SetSceneHandle(BaseRenderer* renderer, int handle)
{
    // BaseRenderer is the second base of Renderer, so static_cast has to adjust the address; a
    // reinterpreting cast would point into the wrong part of the object.
    static_cast<Renderer*>(renderer)->SetSceneHandle(handle);
}

void WillRenderObject(BaseRenderer* renderer)
{
    MessageData data;
    static_cast<Renderer*>(renderer)->SendMessage(kOnWillRenderObjectMessage, data);
}

// On false localToWorld is left unwritten, so the caller must test the result before using it.
bool RenderingBounds(Object* object, AABB& localBounds, Matrix4x4f& localToWorld)
{
    Renderer& renderer = *AsRenderer(object);
    Orvun::GameObject* gameObject = renderer.GetGameObject();
    if (!gameObject || !CalculateLocalAABB(*gameObject, localBounds))
        return false;
    localToWorld = renderer.GetLocalToWorldMatrix();
    return true;
}
}  // namespace

Renderer::Renderer(MemoryLabel label, uint8_t rendererType) : Super(label), BaseRenderer(rendererType)
{
    // Lets the pending walk get from a list node back to its renderer.
    m_PendingNode.SetOwner(this);
}

Renderer::~Renderer()
{
    // Listeners that keep this renderer (animation culling) drop it here.
    InvokeEvents(kRendererGoingAway);
    if (m_LODGroup)
        m_LODGroup->RemoveCachedRenderer(this);
    // A node left linked would lead the next pending walk into freed memory.
    m_PendingNode.RemoveFromList();
}

void Renderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnRendererTransformChanged, kMessageIntParameter);
    RegisterMessageCallback(kClassID, kOnLayersChangedMessage, &OnRendererLayersChanged, 0);
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    s_IdentityTransformID = 0;
    UnregisterRendererAnimationBindings();
}

Transform* Renderer::GetIdentityTransform()
{
    // Made on first use, and again when a scene unload took the hidden host with it.
    if (Transform* transform = dynamic_cast<Transform*>(Object::IDToPointer(s_IdentityTransformID)))
        return transform;
    Orvun::GameObject* host = Orvun::CreateGameObject("RendererIdentityTransform", "Transform", nullptr);
    if (!host)
        return nullptr;
    host->SetHideFlags(13);
    s_IdentityTransformID = host->GetTransform()->GetInstanceID();
    return host->GetTransform();
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagHidden);
    // These four values sit in BaseRenderer behind accessors, so they pass through locals: loaded
    // here for writing, and handed to the setters below only when reading.
    bool castShadows = GetCastShadows();
    bool receiveShadows = GetReceiveShadows();
    UInt8 lightmapIndex = GetLightmapIndex();
    Vector4f lightmapST = GetLightmapST();
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    transfer.Transfer(lightmapIndex, "m_LightmapIndex", kLightmapFieldFlags);
    transfer.Transfer(lightmapST, "m_LightmapTilingOffset", kLightmapFieldFlags);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaFlagHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaFlagHidden);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kMetaFlagHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaFlagHidden);
    if (transfer.IsReading())
    {
        SetCastShadows(castShadows);
        SetReceiveShadows(receiveShadows);
        // The byte that stands for no lightmap becomes the -1 the setter takes.
        SetLightmapIndex(lightmapIndex == kNoLightmapIndex ? -1 : lightmapIndex);
        SetLightmapST(lightmapST);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    Orvun::GameObject* gameObject = GetGameObject();
    // Queues even a renderer that is already in the scene, so its node picks up the loaded values.
    // A disabled one on an active game object is queued too; UpdateSceneRegistration then keeps it
    // out.
    SetPendingUpdate(gameObject && gameObject->IsActive());
    // Transfer writes the sorting fields directly, past the setters that would rebuild the key.
    UpdateSortingKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may hold a subset list whose length differs from the number of material slots.
    SyncSubsetIndicesToMaterials();
}

void Renderer::Reset()
{
    Super::Reset();
    // Gives a fresh renderer one empty slot; one that already has exactly one slot keeps its
    // material.
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesChanged(uint32_t mask)
{
    if (IsInScene())
        GetRendererScene().SetNeedsWillRenderObject(m_SceneHandle, (mask & kWillRenderObjectMessageBit) != 0);
}

void Renderer::OnDeactivating(int)
{
    // RemoveFromScene can call listeners and scripts. Unlinking after it also cancels any queueing
    // they did meanwhile.
    RemoveFromScene();
    SetPendingUpdate(false);
}

// m_Enabled is saved with the object, while m_Visible is run-time state; either one alone keeps
// the renderer out.
bool Renderer::ShouldBeInScene() const
{
    if (!m_Enabled || !m_Visible)
        return false;
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool should = ShouldBeInScene();
    // Compares with actual membership, not with the pending list. Enabling and then disabling
    // before the next update leaves the renderer queued: the second call returns here since it was
    // never added, and UpdateSceneRegistration later finds ShouldBeInScene false and adds nothing.
    if (should == IsInScene())
        return;
    if (should)
    {
        SetPendingUpdate(true);
        return;
    }
    RemoveFromScene();
    SetPendingUpdate(false);
    // Reaches listeners even when the node was not visible and RemoveFromScene therefore announced
    // nothing.
    InvokeEvents(kRendererBecameInvisible);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the unchanged flag makes SetVisible weigh membership again with the new m_Enabled.
    SetVisible(m_Visible);
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    // Read while the node still exists; the handle is given up before the notification.
    const bool wasVisible = IsVisibleInScene();
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    // Cleared before the handlers run, so they see a renderer outside the scene and a nested
    // RemoveFromScene returns at once.
    m_SceneHandle = -1;
    if (wasVisible)
        NotifyBecameInvisible();
}

// Checks membership again because the renderer's state may have changed since it was queued.
void Renderer::UpdateSceneRegistration()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (!IsInScene())
        m_SceneHandle = GetRendererScene().AddRenderer(this);
    // Runs for existing nodes as well, which makes queueing a renderer a way to refresh its whole
    // node.
    UpdateSceneNode();
}

void Renderer::UpdateSceneNode()
{
    if (!IsInScene())
        return;
    RendererScene& scene = GetRendererScene();
    scene.SetNodeBounds(m_SceneHandle, GetWorldAABB());
    Orvun::GameObject* gameObject = GetGameObject();
    scene.SetNeedsWillRenderObject(m_SceneHandle,
                                   gameObject && (gameObject->GetSupportedMessages() & kWillRenderObjectMessageBit));
    scene.SetNodeLayer(m_SceneHandle, GetLayerIndex());
    if (m_LODGroup)
        scene.SetNodeLOD(m_SceneHandle, m_LODGroup->GetLODGroupIndex(), m_LODGroup->GetLODMaskOf(GetInstanceID()));
    else
        scene.SetNodeLOD(m_SceneHandle, 0, 0);
}

void Renderer::SetPendingUpdate(bool pending)
{
    // Unlinking first turns a repeated request into a move to the front instead of a second link.
    m_PendingNode.RemoveFromList();
    if (!pending)
        return;
    // At the front: the walk takes the last queued first, and one queued again during its own
    // update lands behind the walk.
    if (ListNode<Renderer>* first = s_PendingRenderers.First())
        m_PendingNode.InsertBefore(*first);
    else
        s_PendingRenderers.PushBack(m_PendingNode);
}

// Queueing A, B, C gives the order C, B, A. If C queues itself during its update it lands before
// B, and the walk, already holding B, leaves it for the next call. This keeps a renderer that
// requeues itself from looping forever.
void Renderer::ProcessPendingRendererUpdates()
{
    for (ListNode<Renderer>* node = s_PendingRenderers.First(); node;)
    {
        // Fetched before the unlinking, which takes this node's links away.
        ListNode<Renderer>* next = s_PendingRenderers.Next(*node);
        node->RemoveFromList();
        node->GetOwner()->UpdateSceneRegistration();
        node = next;
    }
}

// A renderer outside the scene needs no mark, since registration sets the bounds.
void Renderer::SetDirty()
{
    if (IsInScene())
        GetRendererScene().SetDirty(m_SceneHandle);
}

// The base class marks the matrix stale and SetDirty tells the scene; without the second, culling
// could go on using the old box.
void Renderer::SetTransformDirty()
{
    BaseRenderer::SetTransformDirty();
    SetDirty();
}

void Renderer::NotifyBecameVisible()
{
    BaseRenderer::NotifyBecameVisible();
    // Listeners hear this before the scripts do, and after them in NotifyBecameInvisible, so the
    // listeners' visible period encloses the scripts'.
    InvokeEvents(kRendererBecameVisible);
    MessageData data;
    SendMessage(kOnBecameVisibleMessage, data);
}

void Renderer::NotifyBecameInvisible()
{
    BaseRenderer::NotifyBecameInvisible();
    MessageData data;
    SendMessage(kOnBecameInvisibleMessage, data);
    InvokeEvents(kRendererBecameInvisible);
}

int Renderer::GetLayerIndex() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? int(gameObject->GetLayer()) : 0;
}

// Rebuilds what is stale in dependency order: matrix, local bounds, then the world box made from
// both. A scaled transform then gets its matrix and scale separated for drawing. Without a
// transform the old values stay.
void Renderer::RefreshWorldData()
{
    Transform* transform = GetTransformForRendering();
    if (!transform)
        return;
    // Starts from the cached values, so a refresh for changed bounds alone keeps the current
    // matrix, type and inverse scale.
    Matrix4x4f world = GetWorldMatrix();
    int type = GetTransformType();
    float inverseScale = GetInverseScale();
    if (IsTransformDirty())
    {
        inverseScale = 1.0f;
        type = transform->CalculateLocalToWorldMatrix(world);
    }
    if (IsBoundsDirty())
        UpdateLocalAABB();
    AABB worldBounds;
    // Done before the block below, which may replace both the matrix and the local bounds.
    TransformAABB(GetLocalAABB(), world, worldBounds);
    SetWorldAABB(worldBounds);
    if (type != kNoScaleTransform)
    {
        Matrix4x4f scale;
        float uniformScale = 1.0f;
        type = transform->GetWorldMatrixAndScale(world, scale, uniformScale);
        // A uniform scale of 2 gives an inverse scale of 0.5.
        inverseScale = 1.0f / uniformScale;
        if (type & kNonUniformScaleTransform)
        {
            // Non-uniform scale moves out of the matrix and into the local bounds: with scale (2,
            // 1, 1), an x extent of 1 becomes 2. The box is written anew first, so the scale is
            // not applied on top of an earlier refresh's result.
            UpdateLocalAABB();
            AABB scaled;
            TransformAABB(GetLocalAABB(), scale, scaled);
            SetLocalAABB(scaled);
        }
    }
    SetWorldMatrix(world, type, inverseScale);
}

// A non-empty subset list marks a statically batched renderer. Its combined geometry is placed by
// the batch root, or by the identity transform when there is none; the game object's own transform
// would move it a second time.
Transform* Renderer::GetTransformForRendering() const
{
    if (m_SubsetIndices.empty())
    {
        Orvun::GameObject* gameObject = GetGameObject();
        return gameObject ? gameObject->GetTransform() : nullptr;
    }
    if (Transform* root = dynamic_cast<Transform*>(m_StaticBatchRoot.Resolve()))
        return root;
    return GetIdentityTransform();
}

Matrix4x4f Renderer::GetLocalToWorldMatrix() const
{
    Transform* transform = GetTransformForRendering();
    return transform ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Renderer::GetWorldToLocalMatrix() const
{
    Transform* transform = GetTransformForRendering();
    return transform ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

void Renderer::SetMaterial(PPtr<Orvun::Material> material, int index)
{
    m_Materials[index] = material;
    SetDirty();
}

void Renderer::SetMaterialCount(int count)
{
    if (count == MaterialCount())
        return;
    // A negative count empties the list; added slots hold empty references.
    m_Materials.resize(std::max(count, 0));
    SyncSubsetIndicesToMaterials();
    SetDirty();
}

// When the material already belongs to this renderer, own equals shared and the slot is left
// alone. An index past the last slot counts as having no shared material.
Orvun::Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool quiet)
{
    using Orvun::Material;
    Material* shared = index < MaterialCount() ? dynamic_cast<Material*>(m_Materials[index].Resolve()) : nullptr;
    Material* own = Material::GetInstantiatedMaterial(shared, this, quiet);
    if (own != shared)
    {
        // With one slot and index 2 the count grows to 3, and slot 1 stays empty.
        if (MaterialCount() < index + 1)
            SetMaterialCount(index + 1);
        SetMaterial(PPtr<Orvun::Material>(own ? own->GetInstanceID() : 0), index);
    }
    return own;
}

int Renderer::SubsetIndexForMaterial(int materialIndex) const
{
    // A list shorter than the slots (a damaged file, until the consistency check) maps the rest to
    // themselves.
    if (materialIndex < 0 || size_t(materialIndex) >= m_SubsetIndices.size())
        return materialIndex;
    return int(m_SubsetIndices[materialIndex]);
}

// The first call writes an identity mapping so the other slots keep their subsets: with three
// slots, mapping slot 1 to subset 5 gives 0, 5, 2. Having a list also switches
// GetTransformForRendering to the batch root.
void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = UInt32(i);
    }
    if (materialIndex >= 0 && materialIndex < int(m_SubsetIndices.size()))
        m_SubsetIndices[materialIndex] = UInt32(subsetIndex);
    SetDirty();
}

// Each slot draws the subset of its own number again, and the game object's transform places the
// renderer once more.
void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    SetDirty();
}

void Renderer::SyncSubsetIndicesToMaterials()
{
    // An empty list has to stay empty, because filling it would mark the renderer as batched.
    // Otherwise 4, 5 grown to four slots becomes 4, 5, 2, 3, and shrinking cuts the tail.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = UInt32(i);
    SetDirty();
}

void Renderer::SetLightmapTilingOffset(const Vector4f& st)
{
    if (!(st == GetLightmapST()))
        SetLightmapST(st);
}

Vector3f Renderer::GetLightProbeInterpolationPosition(const Vector3f& fallback) const
{
    if (Transform* anchor = dynamic_cast<Transform*>(m_LightProbeAnchor.Resolve()))
        return anchor->GetPosition();
    return fallback;
}

// A layer has two numbers: the value stored in m_SortingLayer and the user ID that callers see.
// Value 0 and ID 0 match each other without asking the tag manager.
int Renderer::GetSortingLayerID() const
{
    TagManager* tags = GetTagManager();
    return m_SortingLayer == 0 || !tags ? 0 : int(tags->SortingLayerUserIDFromValue(m_SortingLayer));
}

void Renderer::SetSortingLayerID(int id)
{
    TagManager* tags = GetTagManager();
    const int value = id == 0 || !tags ? 0 : tags->SortingLayerValueFromUserID(UInt32(id));
    if (value == m_SortingLayer)
        return;
    m_SortingLayer = SInt16(value);
    UpdateSortingKey();
}

std::string Renderer::GetSortingLayerName() const
{
    TagManager* tags = GetTagManager();
    if (m_SortingLayer == 0 || !tags)
        return std::string();
    const char* name = tags->SortingLayerNameFromValue(m_SortingLayer);
    return name ? name : "";
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    TagManager* tags = GetTagManager();
    const int value = name.empty() || !tags ? 0 : tags->SortingLayerValueFromName(name);
    // Goes through the ID so that SetSortingLayerID alone compares, stores and rebuilds the key.
    // An empty name selects layer 0.
    SetSortingLayerID(value == 0 || !tags ? 0 : int(tags->SortingLayerUserIDFromValue(value)));
}

void Renderer::SetSortingOrder(int order)
{
    // Stored in 16 bits: larger orders keep only their low bits.
    const SInt16 stored = SInt16(UInt16(uint32_t(order) & 0xFFFF));
    if (stored == m_SortingOrder)
        return;
    m_SortingOrder = stored;
    UpdateSortingKey();
}

void Renderer::UpdateSortingKey()
{
    // Order fills the high half and layer the low half: order 2 on layer 3 gives 0x00020003. The
    // UInt16 casts stop sign extension, without which layer -1 would overwrite the order bits with
    // ones.
    SetSortingKey((uint32_t(UInt16(m_SortingOrder)) << 16) | UInt16(m_SortingLayer));
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const
{
    // Without a block of its own the renderer reports an empty one, not the caller's old contents.
    out.Clear();
    if (const MaterialPropertyBlock* own = GetCustomProperties())
        out.AddPropertiesFrom(*own);
}

void Renderer::ClearPropertyBlock()
{
    SetCustomProperties(nullptr);
    // Recomputed so the hash no longer reflects the dropped block.
    ComputeCustomPropertiesHash();
}

void Renderer::AddEvent(EventCallback callback, void* user)
{
    m_Events.push_back({callback, user});
}

void Renderer::RemoveEvent(EventCallback callback, void* user)
{
    // Both callback and user must match; a pair added twice loses both entries.
    m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(),
                                  [&](const EventEntry& e) { return e.callback == callback && e.user == user; }),
                   m_Events.end());
}

void Renderer::InvokeEvents(int event)
{
    // A listener may remove itself.
    const std::vector<EventEntry> events = m_Events;
    // Walking the copy, a listener added during the round waits for the next event, and one
    // removed by an earlier listener is still called this time.
    for (const EventEntry& entry : events)
        entry.callback(entry.user, *this, event);
}

bool CalculateWorldAABB(Orvun::GameObject& gameObject, AABB& out)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    // GetVisible reads m_Visible alone, so a disabled renderer on an active game object still
    // supplies the bounds.
    if (renderer && gameObject.IsActive() && renderer->GetVisible())
    {
        out = renderer->GetWorldAABB();
        return true;
    }
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    Mesh* mesh = filter ? filter->GetSharedMeshObject() : nullptr;
    Transform* transform = gameObject.GetTransform();
    if (mesh && transform)
    {
        TransformAABB(mesh->GetBounds(), transform->GetLocalToWorldMatrix(), out);
        return true;
    }
    out = AABB(Vector3f::zero, Vector3f::zero);
    return false;
}

bool CalculateLocalAABB(Orvun::GameObject& gameObject, AABB& out)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    Transform* transform = gameObject.GetTransform();
    if (renderer && transform && gameObject.IsActive() && renderer->GetVisible())
    {
        // The returned box is dropped; the call comes first so that a stale matrix and local
        // bounds are refreshed before they are read below.
        renderer->GetWorldAABB();
        Matrix4x4f rendererToLocal;
        // The renderer's local box belongs to its own world matrix, which may be a batch root's or
        // lack the non-uniform scale, so it goes through world space into the game object's space.
        MultiplyMatrices4x4(transform->GetWorldToLocalMatrix(), renderer->GetWorldMatrix(), rendererToLocal);
        TransformAABB(renderer->GetLocalAABB(), rendererToLocal, out);
        return true;
    }
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    if (Mesh* mesh = filter ? filter->GetSharedMeshObject() : nullptr)
    {
        out = mesh->GetBounds();
        return true;
    }
    out = AABB(Vector3f::zero, Vector3f::zero);
    return false;
}

// Only assigns pointers, so a repeated call changes nothing. The lambdas capture nothing, which
// lets them convert to plain function pointers.
void ConnectRendererCallbacks()
{
    RendererSceneCallbacks& scene = GetRendererScene().GetCallbacks();
    scene.setSceneHandle = &SetSceneHandle;
    scene.sceneHandleOf = [](Object* renderer) { return AsRenderer(renderer)->GetSceneHandle(); };
    scene.willRenderObject = &WillRenderObject;
    scene.updatePendingRenderers = &Renderer::ProcessPendingRendererUpdates;
    LODRendererCallbacks& lod = GetLODRendererCallbacks();
    lod.getLODGroup = [](Object* renderer) { return AsRenderer(renderer)->GetLODGroup(); };
    lod.setLODGroup = [](Object* renderer, LODGroup* group) { AsRenderer(renderer)->SetLODGroup(group); };
    lod.sceneHandle = [](Object* renderer) { return AsRenderer(renderer)->GetSceneHandle(); };
    lod.renderingBounds = &RenderingBounds;
}
