/*
 * Turns the serialized tile blob into a runtime mesh with a query object, and answers path,
 * raycast, sampling and edge requests through them. Loading ends in Create, which first tears down
 * what an earlier load built and leaves either both mesh and query or neither. Requests therefore
 * test one pointer and return an empty result when nothing is loaded. Most of them first snap the
 * given point to the nearest polygon within m_QueryExtents and then work from that polygon.
 */
#include "Runtime/Navigation/Components/NavMesh.h"

#include <cmath>
#include <map>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"
#include "Runtime/Objects/ObjectSerialize.h"

void NavMeshHit::Reset()
{
    // Infinite position and distance mark a hit that no query has filled in.
    position = Vector3f::infinity;
    normal = Vector3f(0.0f, 0.0f, 0.0f);
    distance = kInfinity;
    mask = 0;
    hit = 0;
}

NavMesh::NavMesh(MemoryLabel label)
    : Super(label), m_QueryExtents(1.0f, 1.0f, 1.0f), m_MeshData(kMemNavigation)
{
}

NavMesh::~NavMesh() { Cleanup(); }

template <class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_MeshData);
    // The blob may have any byte length, so the stream is realigned before the next field; reading
    // and writing share this function and so pad alike.
    transfer.Align();
    TRANSFER(m_Heightmaps);
    // The runtime mesh, its query and the height query are built from these on load.
}

IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

void NavMesh::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    Create();
}

void NavMesh::CreationFailed()
{
    ErrorString("Creating NavMesh failed");
    Cleanup();
}

void NavMesh::Create()
{
    // Create can run on an object that is already built, so the old mesh and queries go first.
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_Mesh = CreateTiledNavMesh();
    if (!m_Mesh || NavStatusFailed(m_Mesh->LoadTileSet(m_MeshData.data(), static_cast<int32_t>(m_MeshData.size()))))
    {
        CreationFailed();
        return;
    }
    // A tile set that loads but holds no tiles counts as an empty mesh, not an error: nothing is
    // logged and no query is made.
    if (m_Mesh->GetLoadedTileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_Query = CreateNavQuery(m_Mesh, kQueryNodes);
    if (!m_Query)
    {
        CreationFailed();
        return;
    }
    const NavMeshTileSlot* first = m_Mesh->GetTileSlot(0);
    if (!first || !first->header)
    {
        m_QueryExtents = Vector3f(1.0f, 1.0f, 1.0f);
        return;
    }
    const NavMeshTileHeader& header = *first->header;
    // The search box for snapping points follows the agent size stored in the first tile: its
    // radius sideways, its height up and down.
    m_QueryExtents = Vector3f(header.walkableRadius, header.walkableHeight, header.walkableRadius);
    // Without baked detail triangles or terrains there is nothing for a height query to read, so
    // none is attached.
    if (!(header.flags & kNavTileHeightMesh) && m_Heightmaps.empty())
        return;
    // The extra 5% lifts the probe past a full climb step: a climb of 0.4 gives a range of 0.42,
    // so a terrain exactly 0.4 above the point still passes the strict below-the-probe test. The
    // query keeps a pointer to m_Heightmaps, which stays valid because Cleanup deletes the query
    // before the member goes away.
    m_HeightQuery = new HeightMeshQuery(&m_Heightmaps, header.walkableClimb * 1.05f);
    m_Query->SetHeightQuery(m_HeightQuery);
}

void NavMesh::Cleanup()
{
    // The order matters: the manager drops what depends on the mesh while the mesh still exists,
    // then the query goes before the mesh and the height query it points to. Nulling the pointers
    // afterwards keeps a second Cleanup from freeing them twice and makes later requests return
    // empty.
    if (m_Mesh)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->CleanupMeshDependencies(m_Mesh);
    DestroyNavQuery(m_Query);
    DestroyTiledNavMesh(m_Mesh);
    delete m_HeightQuery;
    m_Query = nullptr;
    m_Mesh = nullptr;
    m_HeightQuery = nullptr;
}

int NavMesh::CalculatePolygonPath(const Vector3f& start, const Vector3f& end, const NavAreaFilter& filter,
                                  NavMeshPathData& path) const
{
    if (!m_Query)
        return 0;
    NavPolyRef endRef = 0, startRef = 0;
    Vector3f nearestEnd, nearestStart;
    m_Query->FindNearestPoly(&end.x, &m_QueryExtents.x, &filter, &endRef, &nearestEnd.x);
    if (!endRef)
        return 0;
    m_Query->FindNearestPoly(&start.x, &m_QueryExtents.x, &filter, &startRef, &nearestStart.x);
    if (!startRef)
        return 0;
    // The layer costs go into a copy, so the caller's filter stays as it was; the snapping above
    // used that filter directly.
    NavAreaFilter search = filter;
    CopyNavMeshLayerCosts(search.areaCost);
    int count = 0;
    NavStatus status = m_Query->InitSlicedFindPath(startRef, endRef, &nearestStart.x, &nearestEnd.x, &search);
    // The sliced search is run in a single call, with up to 65535 iterations.
    if (!NavStatusFailed(status))
        status = m_Query->UpdateSlicedFindPath(65535, nullptr);
    if (!NavStatusFailed(status))
        status = m_Query->FinalizeSlicedFindPath(path.polygons, &count, NavMeshPathData::kMaxPolygons);
    path.changeStamp = static_cast<int32_t>(m_Mesh->GetChangeStamp());
    path.polygonCount = count;
    path.start = nearestStart;
    path.end = nearestEnd;
    if (NavStatusFailed(status) || count == 0)
    {
        path.status = NavMeshPathData::kInvalid;
        return 0;
    }
    // Without the partial flag the search reached endRef, so the snapped end set above stands.
    if (!NavStatusDetail(status, kNavPartialResult))
    {
        path.status = NavMeshPathData::kComplete;
        return count;
    }
    Vector3f closest;
    // A partial path stops at the reachable polygon it ended on, so its end becomes the point of
    // that last polygon closest to the requested end. If that point can't be found, the path is
    // marked invalid and emptied.
    if (NavStatusFailed(m_Query->ClosestPointOnPoly(path.polygons[count - 1], &end.x, &closest.x)))
    {
        path.status = NavMeshPathData::kInvalid;
        path.polygonCount = 0;
        return 0;
    }
    path.status = NavMeshPathData::kPartial;
    path.end = closest;
    return count;
}

int NavMesh::CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPathData& path) const
{
    if (!m_Query)
        return 0;
    int count = 0;
    const NavStatus status = m_Query->FindStraightPath(&path.start.x, &path.end.x, path.polygons, path.polygonCount,
                                                       &corners[0].x, nullptr, nullptr, &count, maxCorners);
    // The status is compared for equality, so a success that carries a detail flag also yields 0
    // corners.
    return status == kNavSuccess ? count : 0;
}

void NavMesh::Triangulate(NavMeshTriangulation& triangulation) const
{
    triangulation.indices.clear();
    triangulation.vertices.clear();
    triangulation.areas.clear();
    // Testing the mesh alone is enough for the m_Query use below, since Create never leaves one
    // without the other.
    if (!m_Mesh)
        return;
    // Maps a tile vertex index to its index in the output, for the current polygon only.
    std::map<int, int> emitted;
    for (int s = 0; s < m_Mesh->GetSlotCount(); ++s)
    {
        const NavMeshTileSlot* slot = m_Mesh->GetTileSlot(s);
        if (!slot || !slot->header)
            continue;
        const NavPolyRef base = m_Mesh->GetPolyRefBase(slot);
        for (int p = 0; p < slot->header->polyCount; ++p)
        {
            const NavMeshPoly& poly = slot->polys[p];
            if (poly.GetType() == kNavPolyOffMeshConnection || poly.vertCount <= 2)
                continue;
            // Shared vertices appear once per polygon, each at that polygon's height.
            emitted.clear();
            int indices[kNavMaxPolyVerts];
            for (int k = 0; k < poly.vertCount; ++k)
            {
                auto found = emitted.find(poly.verts[k]);
                if (found == emitted.end())
                {
                    const float* v = &slot->verts[poly.verts[k] * 3];
                    Vector3f vertex(v[0], v[1], v[2]);
                    float height;
                    // The polygon index is combined with the tile's base reference to address this
                    // polygon. When the height lookup fails, the vertex keeps the y stored in the
                    // tile.
                    if (!NavStatusFailed(m_Query->GetPolyHeight(base | static_cast<NavPolyRef>(p), v, &height)))
                        vertex.y = height;
                    found = emitted.emplace(poly.verts[k], static_cast<int>(triangulation.vertices.size())).first;
                    triangulation.vertices.push_back(vertex);
                }
                indices[k] = found->second;
            }
            // Fans the polygon out from its first vertex: 5 vertices give (0,1,2), (0,2,3) and
            // (0,3,4). One area is pushed per triangle, so areas is a third as long as indices.
            for (int k = 2; k < poly.vertCount; ++k)
            {
                triangulation.indices.push_back(indices[0]);
                triangulation.indices.push_back(indices[k - 1]);
                triangulation.indices.push_back(indices[k]);
                triangulation.areas.push_back(poly.GetArea());
            }
        }
    }
}

// Returns true only when something blocks the ray. A false result has two forms: an infinite
// position when the ray could not be cast, or the target as position when it got through.
bool NavMesh::Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target,
                      const NavAreaFilter& filter) const
{
    hit.Reset();
    if (!m_Query)
        return false;
    NavPolyRef ref = 0;
    Vector3f nearest;
    m_Query->FindNearestPoly(&source.x, &m_QueryExtents.x, &filter, &ref, &nearest.x);
    if (!ref)
        return false;
    float t = 0.0f, height = nearest.y;
    Vector3f normal(0.0f, 0.0f, 0.0f);
    uint32_t blocking = 0;
    if (NavStatusFailed(
            m_Query->RaycastWithCost(ref, &nearest.x, &target.x, &filter, &t, &normal.x, &blocking, nullptr, &height)))
        return false;
    if (t < 1.0f)
    {
        hit.hit = 1;
        hit.mask = blocking;
        // t is a fraction of the way from the snapped start: from x = 2 to x = 10, t = 0.25 stops
        // at x = 4. The y is replaced below by the height the raycast reports.
        hit.position = nearest + (target - nearest) * t;
    }
    else
    {
        hit.hit = 0;
        hit.mask = 0;
        hit.position = target;
    }
    hit.position.y = height;
    hit.normal = normal;
    // Measured from the original source, so the snapping offset is included.
    hit.distance = Magnitude(hit.position - source);
    return hit.hit != 0;
}

bool NavMesh::SamplePosition(NavMeshHit& hit, const Vector3f& position, const NavAreaFilter& filter,
                             float maximumDistance) const
{
    hit.Reset();
    if (!m_Query)
        return false;
    const Vector3f extents(maximumDistance, maximumDistance, maximumDistance);
    NavPolyRef ref = 0;
    Vector3f nearest;
    m_Query->FindNearestPoly(&position.x, &extents.x, &filter, &ref, &nearest.x);
    if (!ref)
        return false;
    const float distance = Magnitude(nearest - position);
    // The search volume is a box, whose corners reach beyond the radius: with a maximum of 1, a
    // point offset by 0.9 in both x and z is found but lies 1.27 away and is rejected.
    if (distance > maximumDistance)
        return false;
    hit.position = nearest;
    // The mask holds the flags of the polygon found, or all 16 low bits when the reference is not
    // valid.
    hit.mask = m_Mesh->IsValidPolyRef(ref) ? m_Mesh->GetPolyFlags(ref) : 0xFFFFu;
    hit.hit = 1;
    hit.distance = distance;
    return true;
}

bool NavMesh::DistanceToEdge(NavMeshHit& hit, const Vector3f& position, const NavAreaFilter& filter) const
{
    hit.Reset();
    if (!m_Query)
        return false;
    NavPolyRef ref = 0;
    Vector3f nearest;
    m_Query->FindNearestPoly(&position.x, &m_QueryExtents.x, &filter, &ref, &nearest.x);
    if (!ref)
        return false;
    uint32_t flags = 0;
    Vector3f normal, wall;
    // The wall search starts from the snapped point, while the distance reported below runs from
    // the caller's position to the wall.
    if (NavStatusFailed(m_Query->FindDistanceToWall(ref, &nearest.x, &filter, &flags, &normal.x, &wall.x)))
        return false;
    hit.position = wall;
    hit.normal = normal;
    hit.mask = flags;
    hit.hit = 1;
    hit.distance = Magnitude(wall - position);
    return true;
}
