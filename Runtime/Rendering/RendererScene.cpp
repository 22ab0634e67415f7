/*
 * Keeps the scene's nodes in three parallel arrays, node, bounds and visibility, in which a handle
 * is simply an index. Removing a node moves the last one into the gap, so handles change and each
 * moved renderer is told its new one. A frame's cameras call BeginCameraRender, which rebuilds
 * stale occlusion data, then NotifyVisible with the culling results, and EndCameraRender, which
 * carries out postponed removals. NotifyInvisible closes the frame's visibility history.
 */
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Rendering/Renderer.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/SceneSettings.h"

namespace
{
// Null outside the span between Create and Destroy.
RendererScene* s_Scene = nullptr;

// Removals from callbacks that run while the depth is raised wait for EndCameraRender.
class CullingDepthScope
{
public:
    // Lowering the depth does not carry out the waiting removals; EndCameraRender has to be called
    // for that.
    explicit CullingDepthScope(RendererScene& scene) : m_Scene(scene) { m_Scene.RaiseCullingDepth(); }
    ~CullingDepthScope() { m_Scene.LowerCullingDepth(); }

private:
    RendererScene& m_Scene;
};
}

void RendererScene::Create()
{
    // A repeated call keeps the existing scene and does not connect the callbacks again.
    if (s_Scene)
        return;
    s_Scene = new RendererScene();
    ConnectRendererCallbacks();
}

void RendererScene::Destroy()
{
    delete s_Scene;
    s_Scene = nullptr;
}

RendererScene& GetRendererScene()
{
    // Callers that may run without a scene use GetRendererScenePointer instead.
    OrvunAssert(s_Scene);
    return *s_Scene;
}

RendererScene* GetRendererScenePointer()
{
    return s_Scene;
}

RendererScene::RendererScene() = default;

RendererScene::~RendererScene()
{
    m_IntermediateRenderers.Clear(0);
}

// Appends, so the new node is dynamic and no existing handle changes. A null renderer is refused
// with -1 too. Growing the arrays during culling could move them away from the pointers that
// GetStaticNodes and its siblings hand out.
int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_CullingDepth > 0 || !renderer)
        return -1;
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayerIndex();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetWorldAABB());
    m_Visibility.push_back(0);
    return int(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (!IsValidHandle(handle))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[handle].renderer;
    ++m_RemovalCount;
    // While culling runs the node stays in place, so indices already collected remain right. The
    // flag keeps a handle from being queued twice and silences further visibility callbacks.
    if (m_CullingDepth > 0)
    {
        if (!m_Nodes[handle].pendingRemoval)
            m_PendingRemovals.push_back(handle);
        m_Nodes[handle].pendingRemoval = true;
        return renderer;
    }
    RemoveNodeNow(handle);
    return renderer;
}

// Fills the gap with the last node: with 5 nodes, removing handle 1 moves node 4 to slot 1 and
// leaves 4 nodes. The order of the dynamic nodes is therefore not kept.
void RendererScene::RemoveNodeNow(int handle)
{
    if (m_Tome && handle < m_StaticCount)
    {
        // A static slot belongs to its occlusion index for as long as the data is loaded.
        SceneNode& node = m_Nodes[handle];
        node.renderer = nullptr;
        node.dirtyBounds = false;
        node.pendingRemoval = false;
        m_Visibility[handle] = 0;
        return;
    }
    const int last = int(m_Nodes.size()) - 1;
    if (handle != last)
    {
        MoveNode(last, handle);
        // The dirty list holds handles, not nodes. The moved node's old handle is now out of
        // range, so it is queued again under the new one.
        if (m_Nodes[handle].dirtyBounds)
            m_DirtyHandles.push_back(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

// The source slot keeps its old contents; the caller drops it.
void RendererScene::MoveNode(int from, int to)
{
    m_Nodes[to] = m_Nodes[from];
    m_Bounds[to] = m_Bounds[from];
    m_Visibility[to] = m_Visibility[from];
    TellHandle(to);
}

void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    TellHandle(a);
    TellHandle(b);
}

// A renderer's stored handle must follow its node, so each move and swap ends here. Slots without
// a renderer have nobody to tell.
void RendererScene::TellHandle(int handle)
{
    BaseRenderer* renderer = m_Nodes[handle].renderer;
    if (renderer && m_Callbacks.setSceneHandle)
        m_Callbacks.setSceneHandle(renderer, handle);
}

void RendererScene::SetDirty(int handle)
{
    // The flag doubles as the mark that the handle is already queued.
    if (!IsValidHandle(handle) || m_Nodes[handle].dirtyBounds)
        return;
    m_Nodes[handle].dirtyBounds = true;
    m_DirtyHandles.push_back(handle);
}

void RendererScene::SetNodeLOD(int handle, int lodGroup, uint32_t lodMask)
{
    if (!IsValidHandle(handle))
        return;
    m_Nodes[handle].lodGroup = lodGroup;
    m_Nodes[handle].lodMask = lodMask;
}

void RendererScene::SetNeedsWillRenderObject(int handle, bool needs)
{
    if (IsValidHandle(handle))
        m_Nodes[handle].needsWillRenderObject = needs;
}

void RendererScene::SetNodeBounds(int handle, const AABB& bounds)
{
    if (!IsValidHandle(handle))
        return;
    m_Bounds[handle] = bounds;
    // The given bounds replace a pending refresh. The handle may stay in the dirty list, where
    // ApplyDirtyBounds skips it because the flag is off.
    m_Nodes[handle].dirtyBounds = false;
}

void RendererScene::SetNodeLayer(int handle, int layer)
{
    if (IsValidHandle(handle))
        m_Nodes[handle].layer = layer;
}

void RendererScene::ApplyDirtyBounds()
{
    for (int handle : m_DirtyHandles)
    {
        // Removals may have left handles here that are out of range or now belong to a clean node.
        if (!IsValidHandle(handle) || !m_Nodes[handle].dirtyBounds)
            continue;
        SceneNode& node = m_Nodes[handle];
        node.dirtyBounds = false;
        if (node.renderer)
            m_Bounds[handle] = node.renderer->GetWorldAABB();
    }
    m_DirtyHandles.clear();
}

void RendererScene::NotifyVisible(const std::vector<int>& staticVisible, const std::vector<int>& dynamicVisible)
{
    // Only the nodes of these lists can have become visible: every other one was sent by an earlier
    // call. Local, as a callback may render a camera, which comes back here.
    std::vector<int> becameVisible;
    // Only a value of exactly 1 means newly visible. A fresh node goes 0, 1, then 5 once marked as
    // sent, so a second camera in the frame finds 5 and sends nothing. A node seen last frame goes
    // from 2 to 3 and is skipped too.
    const auto mark = [this, &becameVisible](int node) {
        m_Visibility[node] |= kVisibleThisFrame;
        if (m_Visibility[node] != kVisibleThisFrame)
            return;
        m_Visibility[node] |= kBecameVisibleSent;
        becameVisible.push_back(node);
    };
    for (int index : staticVisible)
        mark(index);
    // Dynamic indices count from the first dynamic node: with 10 static nodes, index 3 is node 13.
    for (int index : dynamicVisible)
        mark(index + m_StaticCount);
    // The callbacks run in node order whatever order the lists came in.
    std::sort(becameVisible.begin(), becameVisible.end());
    // Keeps the collected indices valid while callbacks remove renderers. All marks are set before
    // the first callback, so a nested call does not send them again.
    CullingDepthScope depth(*this);
    for (int node : becameVisible)
    {
        // A renderer an earlier callback removed may be gone already.
        if (m_Nodes[node].renderer && !m_Nodes[node].pendingRemoval)
            m_Nodes[node].renderer->NotifyBecameVisible();
    }
}

void RendererScene::NotifyInvisible()
{
    {
        CullingDepthScope depth(*this);
        for (size_t i = 0; i < m_Visibility.size(); ++i)
        {
            // Exactly 2 means seen last frame and not in this one.
            if (m_Visibility[i] == kVisibleLastFrame && m_Nodes[i].renderer && !m_Nodes[i].pendingRemoval)
                m_Nodes[i].renderer->NotifyBecameInvisible();
        }
        for (uint8_t& visibility : m_Visibility)
            visibility = uint8_t((visibility << 1) & kVisibleLastFrame);
    }
    // A renderer that left the scene from its own callback goes now, with no camera rendering.
    if (m_CullingDepth == 0)
        EndCameraRender();
}

void RendererScene::BeginCameraRender()
{
    if (m_OcclusionDataStale)
        RebuildOcclusionData();
}

// Works from the highest handle down, because a removal moves the last node. With 5 nodes and
// handles 1 and 4 waiting, going upwards would move node 4 to slot 1 and then miss it. Duplicates
// are dropped, as a second pass would remove the node that moved in.
void RendererScene::EndCameraRender()
{
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    m_PendingRemovals.erase(std::unique(m_PendingRemovals.begin(), m_PendingRemovals.end()), m_PendingRemovals.end());
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        const int handle = m_PendingRemovals[i];
        if (IsValidHandle(handle))
            RemoveNodeNow(handle);
    }
    m_PendingRemovals.clear();
}

// Lets go of the old data at once; the rebuild waits for the next BeginCameraRender. Until then
// all nodes count as dynamic.
void RendererScene::MarkOcclusionDataStale()
{
    ClearOcclusionData();
    m_OcclusionDataStale = true;
}

void RendererScene::ClearOcclusionData()
{
    // The tome and the static count are reset before the loop below, or RemoveNodeNow would keep
    // the empty static slots instead of removing them.
    m_Tome = nullptr;
    m_Query.reset();
    m_PortalStates.clear();
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    // Downwards, so that a node moved into a gap has already been looked at.
    for (int handle = int(m_Nodes.size()); handle-- > 0;)
    {
        if (!m_Nodes[handle].renderer && !m_Nodes[handle].pendingRemoval)
            RemoveNodeNow(handle);
    }
}

// Gives each object of the tome a node, then sorts those nodes to the front so that handle and
// occlusion index agree. Without a tome the scene stays fully dynamic.
void RendererScene::RebuildOcclusionData()
{
    m_OcclusionDataStale = false;
    // Must come before the nodes change places, since the dirty list refers to them by handle.
    ApplyDirtyBounds();
    ClearOcclusionData();
    SceneSettings* settings = GetSceneSettings();
    const Occlusion::Tome* tome = settings ? settings->GetTome() : nullptr;
    if (!tome)
        return;
    const std::vector<RendererReference>& objects = settings->GetPVSObjects();
    for (uint32_t i = 0; i < tome->GetObjectCount(); ++i)
    {
        const uint32_t userIndex = tome->GetObjectUserIndex(i);
        int handle = -1;
        if (userIndex < objects.size() && m_Callbacks.sceneHandleOf)
        {
            // Only objects already in memory: the mapping never loads anything.
            if (Object* renderer = Object::IDToPointer(objects[userIndex].GetInstanceID()))
                handle = m_Callbacks.sceneHandleOf(renderer);
        }
        // A renderer listed twice keeps its first index; every other object gets a slot of its own,
        // so each static index has exactly one node and the swaps below end.
        if (!IsValidHandle(handle) || m_Nodes[handle].occlusionIndex != -1)
        {
            m_Nodes.push_back(SceneNode());
            m_Bounds.push_back(AABB::zero);
            m_Visibility.push_back(0);
            handle = int(m_Nodes.size()) - 1;
        }
        m_Nodes[handle].occlusionIndex = int(i);
    }
    for (int position = 0; position < int(m_Nodes.size()); ++position)
    {
        // Each swap puts one node in its final slot. With indices 1, 2, 0 in slots 0 to 2, slot 0
        // swaps with 1, then with 2, and all three are in place.
        while (m_Nodes[position].occlusionIndex != -1 && m_Nodes[position].occlusionIndex != position)
            SwapNodes(position, m_Nodes[position].occlusionIndex);
    }
    m_Tome = tome;
    m_StaticCount = int(tome->GetObjectCount());
    m_Query.reset(new Occlusion::Query(*tome));
    // Cleared bits mean closed; BindPortals then opens what is open. It needs the tome, the query
    // and this array, so it runs last.
    m_PortalStates.assign(tome->GetPortalStateSize(), 0);
    BindPortals(*settings);
}

void RendererScene::BindPortals(SceneSettings& settings)
{
    const std::vector<OcclusionPortalReference>& portals = settings.GetPVSPortals();
    if (portals.empty())
        return;
    // A portal's user index counts on from the objects' ones.
    const size_t firstPortal = settings.GetPVSObjects().size();
    for (uint32_t i = 0; i < m_Tome->GetPortalCount(); ++i)
    {
        const size_t userIndex = m_Tome->GetPortalUserIndex(i);
        // With 100 objects, user index 102 is portal reference 2.
        if (userIndex < firstPortal || userIndex - firstPortal >= portals.size())
            continue;
        // Only portals already in memory: the mapping never loads anything.
        Object* object = Object::IDToPointer(portals[userIndex - firstPortal].GetInstanceID());
        if (OcclusionPortal* portal = CheckedObjectCast<OcclusionPortal>(object))
        {
            portal->SetPortalIndex(int(i));
            SetPortalState(int(i), portal->IsEffectivelyOpen());
        }
    }
}

// One bit per portal: portal 10 is bit 2 of byte 1. Without occlusion data the call is ignored
// silently, while a bad index is reported.
void RendererScene::SetPortalState(int portalIndex, bool open)
{
    if (!m_Query)
        return;
    if (portalIndex < 0 || uint32_t(portalIndex) >= m_Tome->GetPortalCount())
    {
        ErrorString("Invalid portal index");
        return;
    }
    const uint8_t bit = uint8_t(1u << (portalIndex & 7));
    if (open)
        m_PortalStates[portalIndex >> 3] |= bit;
    else
        m_PortalStates[portalIndex >> 3] &= uint8_t(~bit);
}

bool RendererScene::GetPortalState(int portalIndex) const
{
    // Missing data and a bad index both read as closed, with no error.
    if (!m_Query || portalIndex < 0 || uint32_t(portalIndex) >= m_Tome->GetPortalCount())
        return false;
    return (m_PortalStates[portalIndex >> 3] >> (portalIndex & 7)) & 1;
}

// Tests the pointer first because GetRendererScene asserts when there is no scene.
ORVUN_LIST_SLOTS(RendererSceneCallbacks, GetRendererScenePointer() ? &GetRendererScenePointer()->GetCallbacks() : nullptr, ORVUN_RENDERER_SCENE_CALLBACKS_SLOTS)
