/*
 * Ties a group's renderers to levels of detail by keeping a record in the LOD group manager and
 * stamping the group's index and level bits on the renderers' scene nodes. Registration computes a
 * world point and size, gets an index from the manager, then binds the renderers through the
 * callback table; unregistration releases the renderers first and then the record. A changed
 * setting is stored and followed by a new registration, which rebuilds record and bindings
 * together. m_LODGroupIndex decides what each step may do.
 */
#include "Runtime/Rendering/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/LODGroupBounds.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/RendererScene.h"

namespace
{
constexpr int kRendererClassID = ClassID::Renderer;

LODRendererCallbacks s_RendererCallbacks;

void OnLODGroupTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetInt());
}

int SceneHandleOf(Object* renderer)
{
    return s_RendererCallbacks.sceneHandle ? s_RendererCallbacks.sceneHandle(renderer) : -1;
}

void SetNodeLOD(Object* renderer, int group, uint32_t mask)
{
    const int handle = SceneHandleOf(renderer);
    RendererScene* scene = GetRendererScenePointer();
    if (scene && handle >= 0)
        scene->SetNodeLOD(handle, group, mask);
}
}  // namespace

Object* ResolveRendererReference(const RendererReference& reference)
{
    Object* object = reference.Resolve();
    return object && ClassRegistry::IsDerivedFrom(object->GetClassID(), kRendererClassID) ? object : nullptr;
}

LODRendererCallbacks& GetLODRendererCallbacks()
{
    return s_RendererCallbacks;
}

void SetLODParameters(float bias, int maximumLevel)
{
    if (LODGroupManager* manager = GetLODGroupManagerPointer())
    {
        manager->SetLODBias(bias);
        manager->SetMaximumLODLevel(maximumLevel);
    }
}

// The renderers and the manager's record both refer to this group, so they must be released before
// its memory goes.
LODGroup::~LODGroup()
{
    UnregisterFromManager();
}

void LODGroup::InitializeClass()
{
    LODGroupManager::Create();
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnLODGroupTransformChanged, kMessageIntParameter);
}

void LODGroup::CleanupClass()
{
    LODGroupManager::Destroy();
}

void LODGroup::ResetDefaults()
{
    Super::ResetDefaults();
    m_LocalReferencePoint = Vector3f::zero;
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

// Smaller heights reach farther, because a switch distance is world size divided by height: at
// size 1 the three levels end at about 1.67, 3.33 and 10.
void LODGroup::Reset()
{
    Super::Reset();
    m_LODs = {LOD(0.6f), LOD(0.3f), LOD(0.1f)};
}

// Level masks hold one bit per level and a record holds kMaximumLODLevels distances, so surplus
// levels are dropped.
void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(kMaximumLODLevels);
}

template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", kMetaFlagVectorValueType);
    TRANSFER(m_Size);
    TRANSFER(m_ScreenRelativeTransitionHeight);
    TRANSFER(m_LODs);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void LODGroup::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading may have replaced the levels of a registered group. Unregistering works from
    // m_CachedRenderers, not m_LODs, so it still releases the renderers bound before the load.
    UnregisterFromManager();
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActive())
        RegisterWithManager();
}

void LODGroup::OnDeactivating(int)
{
    UnregisterFromManager();
}

void LODGroup::ComputeWorldParameters(Vector3f& worldPoint, float& worldSize) const
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
    {
        worldPoint = m_LocalReferencePoint;
        worldSize = m_Size;
        return;
    }
    worldPoint = transform->TransformPoint(m_LocalReferencePoint);
    // The largest absolute scale axis counts: a size of 2 under a scale of (1, -3, 2) gives 6, and
    // a mirrored axis does not turn the size negative.
    worldSize = m_Size * MaxComponent(Abs(transform->GetWorldScaleLossy()));
}

LODGroupDescription LODGroup::Describe() const
{
    LODGroupDescription description;
    description.levelCount = std::min(int(m_LODs.size()), kMaximumLODLevels);
    for (int level = 0; level < description.levelCount; ++level)
        description.screenRelativeHeights[level] = m_LODs[level].screenRelativeHeight;
    description.screenRelativeTransitionHeight = m_ScreenRelativeTransitionHeight;
    return description;
}

// Must be called on an unregistered group, as a second call would append a second record. Without
// a manager the index stays -1 and no renderer is bound. A disabled group still binds its
// renderers, with index 0.
void LODGroup::RegisterWithManager()
{
    LODGroupManager* manager = GetLODGroupManagerPointer();
    if (!manager)
        return;
    if (m_Enabled)
    {
        Vector3f worldPoint;
        float worldSize = 0.0f;
        ComputeWorldParameters(worldPoint, worldSize);
        m_LODGroupIndex = manager->AddLODGroup(this, Describe(), worldPoint, worldSize);
    }
    else
        m_LODGroupIndex = 0;
    // Binding comes last because it writes m_LODGroupIndex into the scene nodes.
    BindRenderers();
}

void LODGroup::UnregisterFromManager()
{
    if (m_LODGroupIndex == -1)
        return;
    UnbindRenderers();
    LODGroupManager* manager = GetLODGroupManagerPointer();
    if (m_LODGroupIndex != 0 && manager)
    {
        // The manager fills the gap with its last record. With groups at 1, 2 and 3, removing 1
        // moves the third record to slot 1, and that group must be told so or its renderers would
        // be culled by a wrong mask.
        if (LODGroup* moved = manager->RemoveLODGroup(m_LODGroupIndex))
            moved->SetLODGroupIndex(m_LODGroupIndex);
    }
    m_LODGroupIndex = -1;
}

// The new record starts without a forced mask, so a level set by ForceLOD ends here.
void LODGroup::Reregister()
{
    if (m_LODGroupIndex == -1)
        return;
    UnregisterFromManager();
    RegisterWithManager();
}

// The level bits are looked up again because SetNodeLOD writes index and mask together.
void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    for (Object* renderer : m_CachedRenderers)
        SetNodeLOD(renderer, index, GetLODMaskOf(renderer->GetInstanceID()));
}

// Claims the listed renderers for this group. The first level that lists a renderer binds it and a
// later level adds its bit, so one listed in levels 0 and 1 ends with mask 3. A renderer owned by
// another group stays with it and a warning is logged.
void LODGroup::BindRenderers()
{
    if (!s_RendererCallbacks.getLODGroup || !s_RendererCallbacks.setLODGroup)
        return;
    RendererScene* scene = GetRendererScenePointer();
    for (int level = 0; level < std::min(int(m_LODs.size()), kMaximumLODLevels); ++level)
    {
        const uint32_t bit = 1u << level;
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            Object* renderer = ResolveRendererReference(entry.renderer);
            if (!renderer)
                continue;
            LODGroup* owner = s_RendererCallbacks.getLODGroup(renderer);
            if (!owner)
            {
                s_RendererCallbacks.setLODGroup(renderer, this);
                SetNodeLOD(renderer, m_LODGroupIndex, bit);
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner != this)
                WarningStringObject(FormatString("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                                 renderer->GetName(), GetName(), owner->GetName()),
                                    renderer->GetInstanceID());
            else
            {
                const int handle = SceneHandleOf(renderer);
                if (scene && handle >= 0)
                    scene->SetNodeLOD(handle, m_LODGroupIndex, scene->GetNode(handle).lodMask | bit);
            }
        }
    }
}

// Works from the cached pointers, so a renderer that is destroyed must be dropped through
// RemoveCachedRenderer first.
void LODGroup::UnbindRenderers()
{
    for (Object* renderer : m_CachedRenderers)
    {
        if (s_RendererCallbacks.setLODGroup)
            s_RendererCallbacks.setLODGroup(renderer, nullptr);
        SetNodeLOD(renderer, 0, 0);
    }
    m_CachedRenderers.clear();
}

void LODGroup::OnTransformChanged(int changeMask)
{
    LODGroupManager* manager = GetLODGroupManagerPointer();
    // Index 0 has no record of its own to update; a later registration computes the position
    // afresh.
    if (m_LODGroupIndex <= 0 || !manager)
        return;
    Vector3f worldPoint;
    float worldSize = 0.0f;
    ComputeWorldParameters(worldPoint, worldSize);
    if (changeMask & kScaleChanged)
        manager->UpdateLODGroupParameters(m_LODGroupIndex, this, Describe(), worldPoint, worldSize);
    else
        manager->UpdateLODGroupPosition(m_LODGroupIndex, worldPoint);
}

// Compares instance IDs without resolving the references. A renderer listed in levels 0 and 2
// gives binary 101, which is 5.
uint32_t LODGroup::GetLODMaskOf(int rendererInstanceID) const
{
    uint32_t mask = 0;
    for (int level = 0; level < std::min(int(m_LODs.size()), kMaximumLODLevels); ++level)
    {
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            if (entry.renderer.GetInstanceID() == rendererInstanceID)
                mask |= 1u << level;
        }
    }
    return mask;
}

// The last entry fills the gap, so order is not kept. The renderer's owner and scene node are left
// alone.
void LODGroup::RemoveCachedRenderer(Object* renderer)
{
    std::vector<Object*>::iterator it = std::find(m_CachedRenderers.begin(), m_CachedRenderers.end(), renderer);
    if (it == m_CachedRenderers.end())
        return;
    *it = m_CachedRenderers.back();
    m_CachedRenderers.pop_back();
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    Reregister();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Reregister();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Reregister();
}

void LODGroup::SetScreenRelativeTransitionHeight(float height)
{
    m_ScreenRelativeTransitionHeight = height;
    Reregister();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Stored first because RegisterWithManager reads it to choose between a real record and index
    // 0.
    m_Enabled = enabled;
    UnregisterFromManager();
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActive())
        RegisterWithManager();
}

void LODGroup::RecalculateBounds()
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return;
    const Matrix4x4f worldToGroup = transform->GetWorldToLocalMatrix();
    LODGroupBounds bounds;
    for (const LOD& lod : m_LODs)
    {
        for (const LODRenderer& entry : lod.renderers)
        {
            Object* renderer = ResolveRendererReference(entry.renderer);
            AABB localBounds;
            Matrix4x4f localToWorld;
            if (!renderer || !s_RendererCallbacks.renderingBounds ||
                !s_RendererCallbacks.renderingBounds(renderer, localBounds, localToWorld))
                continue;
            Matrix4x4f rendererToGroup;
            // Renderer space goes to world first and then to group space, so the bounds follow the
            // group's own axes.
            MultiplyMatrices4x4(worldToGroup, localToWorld, rendererToGroup);
            bounds.AddRendererBounds(localBounds, rendererToGroup);
        }
    }
    Vector3f referencePoint;
    float size = 1.0f;
    bounds.Calculate(MaxComponent(Abs(transform->GetWorldScaleLossy())), referencePoint, size);
    m_LocalReferencePoint = referencePoint;
    m_Size = size;
    Reregister();
}

void LODGroup::ForceLOD(int index)
{
    LODGroupManager* manager = GetLODGroupManagerPointer();
    // The mask lives inside the record, and adding a group may reallocate the records, so this
    // pointer must not be kept.
    uint32_t* mask = manager && m_LODGroupIndex > 0 ? &manager->GetRecord(m_LODGroupIndex).forcedMask : nullptr;
    ForceLODLevel(index, int(m_LODs.size()), mask);
}

ORVUN_LIST_SLOTS(LODRendererCallbacks, &GetLODRendererCallbacks(), ORVUN_LOD_RENDERER_CALLBACKS_SLOTS)
