/*
 * Gives a terrain in the scene one set of terrain, tree and detail renderers per camera and keeps
 * them in step with the terrain data. GetCurrentRendererSet finds or makes the current camera's
 * set, and GarbageCollectRenderers drops those out of use. Changes arrive in OnTerrainChanged,
 * which flushes the sets for a full rebuild and otherwise gathers flags until ApplyPendingChanges.
 * Tree edits made through an instance update its renderers at once and bypass that wait. A
 * registry of living instances backs the handle lookup and the clearing of neighbour links.
 */
#include "Runtime/Terrain/TerrainInstance.h"

#include <algorithm>
#include <set>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
std::set<const TerrainInstance*>& LiveInstances()
{
    // Made on first use, so it exists even for an instance constructed during static
    // initialisation.
    static std::set<const TerrainInstance*> live;
    return live;
}

int CurrentFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFrameCount() : 0;
}
}  // namespace

Camera* CurrentCamera()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry ? registry->GetCurrentCamera() : nullptr;
}

// These are defined here because deleting the owned renderers needs their complete types, which
// this file includes.
CameraRenderers::CameraRenderers() = default;
CameraRenderers::CameraRenderers(CameraRenderers&&) noexcept = default;
CameraRenderers& CameraRenderers::operator=(CameraRenderers&&) noexcept = default;
CameraRenderers::~CameraRenderers() = default;

TerrainInstance::TerrainInstance(Orvun::GameObject* owner) : m_GameObject(owner)
{
    LiveInstances().insert(this);
}

TerrainInstance::~TerrainInstance()
{
    // Leaving the registry first means that the loop visits just the other instances. Neighbour
    // links are plain pointers, so one left behind would point to freed memory.
    LiveInstances().erase(this);
    for (const TerrainInstance* other : LiveInstances())
    {
        TerrainInstance* links = const_cast<TerrainInstance*>(other);
        for (TerrainInstance** link : {&links->m_LeftNeighbor, &links->m_RightNeighbor, &links->m_BottomNeighbor,
                                       &links->m_TopNeighbor})
            if (*link == this)
                *link = nullptr;
    }
    // The manager may already have been deleted by TerrainData::CleanupClass.
    if (TerrainManager* manager = GetTerrainManager())
        manager->Forget(this);
}

TerrainInstance* TerrainInstance::FindLive(const void* handle)
{
    // The handle is compared by address and never dereferenced, so a pointer to a destroyed
    // instance can be passed in.
    const std::set<const TerrainInstance*>& live = LiveInstances();
    const auto found = live.find(static_cast<const TerrainInstance*>(handle));
    return found != live.end() ? const_cast<TerrainInstance*>(*found) : nullptr;
}

Orvun::GameObject* TerrainInstance::GetGameObject() const { return m_GameObject.Get(); }

TerrainData* TerrainInstance::GetTerrainData() const { return m_TerrainData.Get(); }

void TerrainInstance::AddToUsers()
{
    if (TerrainData* terrain = GetTerrainData())
        terrain->AddUser(GetGameObject());
}

void TerrainInstance::RemoveFromUsers()
{
    // Works on the terrain data and game object as they resolve now, so call it before
    // m_TerrainData is changed. With the game object already gone, ID 0 would be removed and the
    // real entry would stay.
    if (TerrainData* terrain = GetTerrainData())
        terrain->RemoveUser(GetGameObject());
}

Vector3f TerrainInstance::GetPosition() const
{
    Orvun::GameObject* owner = GetGameObject();
    Transform* transform = owner ? owner->GetTransform() : nullptr;
    return transform ? transform->GetPosition() : Vector3f::zero;
}

int TerrainInstance::GetLayer() const
{
    Orvun::GameObject* owner = GetGameObject();
    return owner ? static_cast<int>(owner->GetLayer()) : 0;
}

// Pointers handed out by GetCurrentRendererSet and GetTerrainRendererDontCreate are invalid after
// this.
void TerrainInstance::Flush() { m_Renderers.clear(); }

void TerrainInstance::GarbageCollectRenderers()
{
    const int frame = CurrentFrame();
    m_Renderers.erase(std::remove_if(m_Renderers.begin(), m_Renderers.end(),
                                     [frame](const CameraRenderers& set) {
                                         // A set last used in frame 100 is kept up to frame 100 +
                                         // kRendererLifetimeFrames and goes in the next one. A set
                                         // whose camera is gone goes regardless of age.
                                         return !set.camera.Get() ||
                                                set.lastUsedFrame < frame - kRendererLifetimeFrames;
                                     }),
                      m_Renderers.end());
}

void TerrainInstance::ApplyPendingChanges()
{
    // Flags gathered since the last call are applied together: 1 and 4 make 5, which leads to one
    // ReloadAll and no separate error reload. A details flag (16) has no branch here, since
    // OnTerrainChanged has already acted on it.
    const int changes = m_PendingChanges;
    for (CameraRenderers& set : m_Renderers)
    {
        // A full reload recomputes the patches' errors too.
        if (changes & kHeightmapChanged)
            set.terrain->ReloadAll();
        else if (changes & kHeightmapChangedDelayedLOD)
            set.terrain->ReloadPrecomputedError();
        if (changes & (kHeightmapChanged | kTreesChanged))
            set.trees->ReloadTrees();
        if (changes & kHeightmapChanged)
            set.details->ReleaseAllPatches();
    }
    // Cleared after the loop, because each camera's set has to see the same changes.
    m_PendingChanges = 0;
}

CameraRenderers* TerrainInstance::GetCurrentRendererSet()
{
    Camera* camera = CurrentCamera();
    // A layer is one bit of the mask: layer 8 is drawn when bit 256 is set.
    if (!camera || (camera->GetCullingMask() & (1u << GetLayer())) == 0)
        return nullptr;
    const int frame = CurrentFrame();
    for (CameraRenderers& set : m_Renderers)
    {
        if (set.camera.Get() != camera)
            continue;
        if (set.terrain->GetTerrainData())
        {
            set.lastUsedFrame = frame;
            // Points into the vector, so it holds until a set is added or removed.
            return &set;
        }
        // The renderer's terrain data is gone, so the sets are dropped together. The vector being
        // walked is now empty, hence the break; a new set follows below if m_TerrainData resolves.
        Flush();
        break;
    }
    if (!GetTerrainData())
        return nullptr;
    CameraRenderers set;
    set.camera = PPtr<Camera>(camera);
    // Position and lightmap index are handed over at construction; a later lightmap index reaches
    // existing sets through SetLightmapIndex.
    set.terrain.reset(new TerrainRenderer(m_TerrainData, GetPosition(), m_LightmapIndex));
    set.trees.reset(new TreeRenderer(GetTerrainData()->GetTreeDatabase(), GetPosition(), m_LightmapIndex));
    set.details.reset(new DetailRenderer(m_TerrainData, GetPosition(), m_LightmapIndex));
    set.lastUsedFrame = frame;
    m_Renderers.push_back(std::move(set));
    return &m_Renderers.back();
}

TerrainRenderer* TerrainInstance::GetTerrainRendererDontCreate()
{
    // Leaves lastUsedFrame alone, so asking through here does not keep a set from being collected.
    Camera* camera = CurrentCamera();
    for (CameraRenderers& set : m_Renderers)
        if (camera && set.camera.Get() == camera)
            return set.terrain.get();
    return nullptr;
}

void TerrainInstance::SetLightmapIndex(int index)
{
    m_LightmapIndex = index;
    for (CameraRenderers& set : m_Renderers)
    {
        set.terrain->SetLightmapIndex(index);
        set.trees->SetLightmapIndex(index);
        set.details->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float density)
{
    // Written so that NaN becomes 0.
    const float clamped = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    // Compared after clamping: with the density at 1, a request for 2.5 also becomes 1 and leaves
    // the patches in place.
    if (clamped == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = clamped;
    for (CameraRenderers& set : m_Renderers)
        set.details->ReleaseAllPatches();
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    // Sets this side's links alone; each neighbour needs its own call. Null means no neighbour on
    // that side.
    m_LeftNeighbor = left;
    m_TopNeighbor = top;
    m_RightNeighbor = right;
    m_BottomNeighbor = bottom;
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    // Handled at once, before the flags are stored, and limited to the dirty patches; a height
    // change later releases all of them.
    if (flags & kDetailsChanged)
        for (CameraRenderers& set : m_Renderers)
            set.details->ReleaseDirtyPatches();
    if (flags & kRebuildAll)
        Flush();
    else
        m_PendingChanges |= flags;
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* terrain = GetTerrainData();
    if (!terrain)
        return;
    std::vector<int> patches;
    terrain->GetHeightmap().RecomputeInvalidPatches(patches);
    // With no patch recomputed, the tree positions and renderers are left as they are.
    if (patches.empty())
        return;
    // Comes after the patches are recomputed and before the renderers are refreshed.
    terrain->GetTreeDatabase().RecalculateTreePositions();
    for (CameraRenderers& set : m_Renderers)
    {
        set.terrain->ReloadPrecomputedError();
        set.terrain->ReloadBounds();
        set.details->ReleaseAllPatches();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* terrain = GetTerrainData();
    if (!terrain)
        return;
    TreeDatabase& trees = terrain->GetTreeDatabase();
    // Has to be read before AddTree, after which the list is no longer empty. The first tree gets
    // a newly made renderer, later ones are injected into the existing one.
    const bool hadTrees = !trees.GetInstances().empty();
    const int pending = m_PendingChanges;
    trees.AddTree(tree);
    KeepPendingTreeChanges(pending);
    for (CameraRenderers& set : m_Renderers)
    {
        if (hadTrees)
            set.trees->InjectTree();
        else
            set.trees.reset(new TreeRenderer(trees, GetPosition(), m_LightmapIndex));
    }
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    TerrainData* terrain = GetTerrainData();
    if (!terrain)
        return;
    // Saved before the edit, because the database's announcement sets the tree flag in
    // m_PendingChanges.
    const int pending = m_PendingChanges;
    const int removed = terrain->GetTreeDatabase().RemoveTrees(position, radius, prototype);
    KeepPendingTreeChanges(pending);
    if (removed == 0)
        return;
    for (CameraRenderers& set : m_Renderers)
        set.trees->RemoveTrees();
}

void TerrainInstance::KeepPendingTreeChanges(int pending)
{
    // The database's announcement of the change comes back to this instance; its tree renderers
    // take the change at once, so the next pass need not rebuild them again.
    m_PendingChanges = (m_PendingChanges & ~kTreesChanged) | (pending & kTreesChanged);
}

float TerrainInstance::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* terrain = GetTerrainData();
    if (!terrain)
        return 0.0f;
    const Heightmap& heightmap = terrain->GetHeightmap();
    const Vector3f position = GetPosition();
    const Vector3f size = heightmap.GetSize();
    // Outside the terrain the border is read; a map of no extent has its corner's height.
    const auto unit = [](float offset, float extent) {
        // On a terrain at x 100 and 200 wide, x 150 gives 0.25, x 350 gives 1.25 and is cut to 1,
        // and x 50 gives -0.25 and becomes 0. A NaN fails the comparison and becomes 0 too.
        const float t = extent > 0.0f ? offset / extent : 0.0f;
        return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    };
    // The instance's own y position is not added to the result.
    return heightmap.GetInterpolatedHeight(unit(worldPosition.x - position.x, size.x),
                                           unit(worldPosition.z - position.z, size.z));
}
