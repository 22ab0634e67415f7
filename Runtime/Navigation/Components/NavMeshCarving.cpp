/*
 * Cuts obstacles out of the scene's navigation mesh, tile by tile. Update picks the entries whose
 * obstacles ask for a carve, queues the box each one cut before, takes its new shape and box, and
 * passes on to CarveTiles. There a tile under a queued box or a current entry is put back from the
 * baked data and then cut by the entries over it. Each obstacle holds its own index into the entry
 * list, so adding and removing entries must keep the two in step.
 */
#include "Runtime/Navigation/Components/NavMeshCarving.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Navigation/Components/CarveTile.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

namespace
{
// Overlaps nothing, so a new entry restores no tile before it is first carved.
CarveBounds EmptyBounds()
{
    // With min at +infinity and max at -infinity, the first test in Overlaps, min.x < other.max.x,
    // already fails against a finite box.
    return {Vector3f::infinity, Vector3f(-kInfinity, -kInfinity, -kInfinity)};
}

CarveBounds WorldBoundsOf(const CarveShape& shape)
{
    // The box encloses the turned shape: half sizes of 1 turned 45 degrees about y reach about
    // 1.41 along x and z.
    AABB world;
    TransformAABBByCorners(AABB(Vector3f(0.0f, 0.0f, 0.0f), shape.halfSize), shape.matrix, world);
    return {world.GetMin(), world.GetMax()};
}
}  // namespace

bool CarveBounds::Overlaps(const CarveBounds& other) const
{
    return min.x < other.max.x && max.x > other.min.x && min.y < other.max.y && max.y > other.min.y &&
           min.z < other.max.z && max.z > other.min.z;
}

int NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle)
{
    CarveEntry entry;
    entry.shape.matrix = Matrix4x4f::identity;
    entry.shape.halfSize = Vector3f(0.0f, 0.0f, 0.0f);
    entry.bounds = EmptyBounds();
    entry.obstacle = &obstacle;
    m_Entries.push_back(entry);
    return static_cast<int>(m_Entries.size()) - 1;
}

void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || index >= static_cast<int>(m_Entries.size()))
        return;
    // Copied first, because index is the caller's variable and is set to -1 before the slot is
    // used again.
    const int removed = index;
    m_DirtyRegions.push_back(m_Entries[removed].bounds);
    m_Entries[removed] = m_Entries.back();
    m_Entries.pop_back();
    index = -1;
    // Removing the last entry moves nothing: of three entries, removing 2 leaves a size of 2 and
    // the test fails.
    if (removed < static_cast<int>(m_Entries.size()))
        m_Entries[removed].obstacle->SetCarvingIndex(removed);
}

bool NavMeshCarving::Update()
{
    NavMesh* navMesh = GetSceneNavMesh();
    // Without a mesh the flags and dirty regions stay as they are, so the work waits for an update
    // that has one.
    if (!navMesh || !navMesh->GetRuntimeMesh())
        return false;
    bool rebuilt = false;
    for (CarveEntry& entry : m_Entries)
    {
        NavMeshObstacle& obstacle = *entry.obstacle;
        const int flags = obstacle.GetCarveFlags();
        if (flags == 0)
            continue;
        const Vector3f position = obstacle.GetCarvePosition();
        const float threshold = obstacle.GetMoveThreshold();
        // Measured from the last carved position, so small steps add up: with a threshold of 0.5,
        // an offset of 0.3 gives 0.09 against 0.25 and waits, while 0.6 gives 0.36 and carves.
        const bool moved = (flags & NavMeshObstacle::kMoved) &&
                           SqrMagnitude(position - obstacle.GetLastCarvedPosition()) > threshold * threshold;
        if (!(flags & NavMeshObstacle::kForceCarve) && !moved)
            continue;
        // The old box must be queued before it is overwritten below, or the hole at the former
        // place would stay.
        m_DirtyRegions.push_back(entry.bounds);
        entry.shape = obstacle.BuildCarveShape();
        obstacle.MarkCarved(position);
        entry.bounds = WorldBoundsOf(entry.shape);
        rebuilt = true;
    }
    if (!rebuilt && m_DirtyRegions.empty())
        return false;
    const bool changed = CarveTiles(*navMesh);
    m_DirtyRegions.clear();
    return changed;
}

bool NavMeshCarving::CarveTiles(NavMesh& navMesh)
{
    TiledNavMesh& mesh = *navMesh.GetRuntimeMesh();
    const dynamic_array<UInt8>& baked = navMesh.GetMeshData();
    bool restored = false;
    std::vector<const CarveEntry*> shapes;
    // Every slot, not only as many as are loaded: a tile lost from an earlier slot must not keep
    // the later ones from being restored.
    const int slotCount = mesh.GetSlotCount();
    for (int index = 0; index < slotCount; ++index)
    {
        const NavMeshTileSlot* slot = mesh.GetTileSlot(index);
        if (!slot || !slot->header)
            continue;
        const NavMeshTileHeader& header = *slot->header;
        const float r = header.walkableRadius;
        const CarveBounds tile = {Vector3f(header.bmin[0] - r, header.bmin[1], header.bmin[2] - r),
                                  Vector3f(header.bmax[0] + r, header.bmax[1] + r, header.bmax[2] + r)};
        // Gathers unchanged entries too, since restoring the tile wipes their cuts as well.
        shapes.clear();
        for (const CarveEntry& entry : m_Entries)
            if (entry.bounds.Overlaps(tile))
                shapes.push_back(&entry);
        bool dirty = !shapes.empty();
        for (size_t i = 0; i < m_DirtyRegions.size() && !dirty; ++i)
            dirty = m_DirtyRegions[i].Overlaps(tile);
        if (!dirty)
            continue;
        mesh.RestoreTileFromSet(baked.data(), static_cast<int32_t>(baked.size()), index);
        restored = true;
        if (!shapes.empty())
            CarveTile(mesh, index, shapes);
    }
    return restored;
}
