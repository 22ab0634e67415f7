/*
 * Sets up query objects and answers point questions on the mesh: whether a polygon may be entered,
 * what it costs, how high its surface is and which polygon lies nearest. A reference is resolved
 * to a baked polygon first, and some methods then try it as a run-time link. The nearest-polygon
 * search builds on the closest-point code, which finds a place in xz and then asks the height code
 * for y. An attached height query object replaces the detail triangles as the source of ground
 * heights. Init has to succeed before anything else is called, since the other methods use the
 * mesh pointer without checking it.
 */
#include "Runtime/Navigation/Core/NavQuery.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>
#include <tuple>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMemory.h"
#include "Runtime/Navigation/Core/NavQueryHelpers.h"

namespace
{
// This small pool is allocated for every query, including one created with maxNodes 0.
constexpr int kTinyPoolNodes = 64;
constexpr int kTinyPoolBuckets = 32;
// Size of the stack array that FindNearestPoly reads the tiles of one cell into, and so the most
// it examines per cell in its cell walk.
constexpr int kMaxTilesPerCell = 32;

// Smallest power of two not below v, and 1 for v of 1 or less: 500 gives 512. Above 2^30 the shift
// would overflow; the 16-bit node limit checked in Init keeps v far below that.
int NextPow2(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Whether p lies so far outside the triangle's box in xz that the barycentric test, whose
// tolerance grows the triangle by 1e-4 of its size, cannot take it; far cheaper than that test's
// two divisions.
bool OutsideTriangleBox2D(const float* p, const float* const v[3])
{
    // Steps from x to z and skips the height.
    for (int axis = 0; axis < 3; axis += 2)
    {
        float lo = v[0][axis], hi = lo;
        for (int k = 1; k < 3; ++k)
        {
            lo = v[k][axis] < lo ? v[k][axis] : lo;
            hi = v[k][axis] > hi ? v[k][axis] : hi;
        }
        // The constant part keeps a margin for a triangle with no width on this axis. A box 2
        // units wide gets 0.00201 on either side.
        const float margin = (hi - lo) * 1e-3f + 1e-5f;
        if (p[axis] < lo - margin || p[axis] > hi + margin)
            return true;
    }
    return false;
}

// The nearest point on the polygon in xz (p itself when inside, and then true), heights
// interpolated on its edge.
bool ClosestPointInPolyPlane(const NavMeshTileSlot* slot, const NavMeshPoly* poly, const float* p, float* closest)
{
    // The corner records run parallel to the polygons, so the pointer difference gives the index.
    return ClosestPointOnPolygon2D(p, slot->corners[poly - slot->polys], poly->vertCount, closest);
}
}

NavQuery* CreateNavQuery(const TiledNavMesh* mesh, int maxNodes)
{
    // The storage comes from NavMemAlloc and the object is built in place, so it has to be
    // released through DestroyNavQuery and not with delete.
    void* memory = NavMemAlloc(sizeof(NavQuery));
    if (!memory)
        return nullptr;
    NavQuery* query = new (memory) NavQuery();
    if (NavStatusFailed(query->Init(mesh, maxNodes)))
    {
        // A failed Init may already have allocated a pool, so the half-built query goes through
        // the normal teardown.
        DestroyNavQuery(query);
        return nullptr;
    }
    return query;
}

void DestroyNavQuery(NavQuery* query)
{
    if (!query)
        return;
    // The destructor has to be called by hand, and before the memory under the object is given
    // back. A null query was turned away above.
    query->~NavQuery();
    NavMemFree(query);
}

NavStatus NavQuery::Init(const TiledNavMesh* mesh, int maxNodes)
{
    // Node indices are 16-bit.
    if (!mesh || maxNodes < 0 || maxNodes > kNavMaxSearchNodes)
        return kNavFailure | kNavInvalidParam;
    // Only the pointer is kept, so the mesh must outlive the query.
    m_Mesh = mesh;
    if (!m_TinyNodePool.Init(kTinyPoolNodes, kTinyPoolBuckets))
        return kNavFailure | kNavOutOfMemory;
    // Leaves the main pool and the open list without storage. InitSlicedFindPath notices the zero
    // capacity and refuses to search.
    if (maxNodes == 0)
        return kNavSuccess;
    // Aims at about four nodes per bucket: 2048 nodes give 512 buckets. Three nodes would give
    // zero, so the count is raised to one.
    const int hashSize = NextPow2(maxNodes / 4 > 1 ? maxNodes / 4 : 1);
    if (!m_NodePool.Init(maxNodes, hashSize) || !m_OpenList.Init(maxNodes))
        return kNavFailure | kNavOutOfMemory;
    return kNavSuccess;
}

bool NavQuery::PassesFilter(NavPolyRef ref, const NavAreaFilter* filter) const
{
    // Baked polygons first: they are what searches meet nearly always.
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (!NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)))
        return PolyPasses(poly, filter);
    // The area is tested first so that the shift stays in range. A link whose firstLink is -1 is
    // refused even if its area passes.
    if (const DynamicOffMeshLink* link = m_Mesh->GetDynamicOffMeshLink(ref))
        return link->area < kNavAreaCount && ((1u << link->area) & filter->includeMask) != 0 && link->firstLink != -1;
    return false;
}

// A cost override wins over the filter's area cost. A reference that resolves to nothing, or a
// run-time link with an area out of range, costs FLT_MAX.
float NavQuery::GetAreaCost(NavPolyRef ref, const NavAreaFilter* filter) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)))
    {
        const DynamicOffMeshLink* link = m_Mesh->GetDynamicOffMeshLink(ref);
        if (!link)
            return FLT_MAX;
        // Zero is a valid override that makes the link free; a negative value means that there is
        // none.
        if (link->costOverride >= 0)
            return link->costOverride;
        return link->area < kNavAreaCount ? filter->areaCost[link->area] : FLT_MAX;
    }
    if (poly->GetType() == kNavPolyOffMeshConnection)
    {
        const NavMeshOffMeshConnection* connection;
        if (m_Mesh->GetOffMeshConnectionByRef(ref, connection, poly) && connection->costOverride >= 0)
            return connection->costOverride;
    }
    return GroundAreaCost(poly, filter);
}

NavStatus NavQuery::GetPolyHeight(NavPolyRef ref, const float* pos, float* height) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    // Run-time links have no polygon, so they end here as an invalid parameter.
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)))
        return kNavFailure | kNavInvalidParam;
    return PolyHeight(slot, poly, pos, height);
}

// Takes an already resolved polygon, which spares callers that have the slot a second lookup.
NavStatus NavQuery::PolyHeight(const NavMeshTileSlot* slot, const NavMeshPoly* poly, const float* pos,
                               float* height) const
{
    if (poly->GetType() == kNavPolyOffMeshConnection)
    {
        const float* v0 = &slot->verts[poly->verts[0] * 3];
        const float* v1 = &slot->verts[poly->verts[1] * 3];
        // The height is blended by the distances to the two ends. With ends at heights 2 and 6 and
        // distances 1 and 3, the result is 2 + 4 * 1 / 4 = 3. If both distances are zero, the
        // start's height is used.
        const float d0 = NavDist(pos, v0), d1 = NavDist(pos, v1);
        *height = d0 + d1 > 0 ? v0[1] + (v1[1] - v0[1]) * d0 / (d0 + d1) : v0[1];
        return kNavSuccess;
    }
    // An attached height query decides for ground polygons alone: if it fails, the detail
    // triangles are not tried.
    if (m_HeightQuery)
        return m_HeightQuery->GetHeight(slot, poly, pos, height);
    // A height mesh is for the height query object alone.
    if (slot->header->flags & kNavTileHeightMesh)
        return kNavFailure;
    // Detail records are indexed like the ground polygons. Connections come after those and have
    // returned above, so the index stays among the records.
    const int polyIndex = int(poly - slot->polys);
    const NavMeshDetailMesh& mesh = slot->detailMeshes[polyIndex];
    for (int j = 0; j < mesh.triCount; ++j)
    {
        const float* v[3];
        GetDetailTriangle(slot, polyIndex, j, v);
        if (OutsideTriangleBox2D(pos, v) || !ClosestHeightOnTriangle(pos, v[0], v[1], v[2], *height))
            continue;
        return kNavSuccess;
    }
    // No detail triangle covers the position in xz, so the polygon has no height there.
    return kNavFailure | kNavInvalidParam;
}

NavStatus NavQuery::ClosestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)))
        return kNavFailure | kNavInvalidParam;
    ClosestPointOnBakedPoly(slot, poly, pos, closest);
    return kNavSuccess;
}

// Finds the nearest place in xz first, then replaces y with the surface height there. If no height
// is found, closest keeps the y from the first step.
void NavQuery::ClosestPointOnBakedPoly(const NavMeshTileSlot* slot, const NavMeshPoly* poly, const float* pos,
                                       float* closest) const
{
    if (poly->GetType() == kNavPolyOffMeshConnection)
    {
        const float* v0 = &slot->verts[poly->verts[0] * 3];
        const float* v1 = &slot->verts[poly->verts[1] * 3];
        // A connection snaps to its nearer end and not to a point between them; on a tie the start
        // wins.
        NavCopy(closest, NavDistSqr(pos, v0) <= NavDistSqr(pos, v1) ? v0 : v1);
        return;
    }
    const NavPolyCorners& corners = slot->corners[poly - slot->polys];
    const bool inside = ClosestPointOnPolygon2D(pos, corners, poly->vertCount, closest);
    // A point on the boundary of a level polygon whose detail mesh adds no vertex already has the
    // only height the polygon's triangles could give it; path searches ask this of nearly every
    // polygon they meet.
    if (!inside && !m_HeightQuery && corners.flatBoundary)
        return;
    float h;
    if (!NavStatusFailed(PolyHeight(slot, poly, closest, &h)))
    {
        closest[1] = h;
        return;
    }
    // PolyHeight refuses such a tile when there is no height query. A fan over the polygon's own
    // corners then gives an approximate height, with (0,1,2) and (0,2,3) for a quad.
    if (slot->header->flags & kNavTileHeightMesh)
    {
        const float* v0 = &slot->verts[poly->verts[0] * 3];
        for (int i = 1; i + 1 < poly->vertCount; ++i)
            if (ClosestHeightOnTriangle(closest, v0, &slot->verts[poly->verts[i] * 3],
                                        &slot->verts[poly->verts[i + 1] * 3], h))
            {
                closest[1] = h;
                break;
            }
    }
}

NavStatus NavQuery::ClosestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)))
        return kNavFailure | kNavInvalidParam;
    // Whether the point was inside is ignored, so an inside position comes back as it is and not
    // moved to an edge. The height is not looked up on the detail mesh either.
    ClosestPointInPolyPlane(slot, poly, pos, closest);
    return kNavSuccess;
}

// Gives the segment through which one polygon is left for the other. With a run-time link on
// either side the segment shrinks to a point, left and right being equal. Both type pointers may
// be null.
NavStatus NavQuery::GetPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right, uint8_t* fromType,
                                    uint8_t* toType) const
{
    const NavMeshTileSlot *fromSlot = nullptr, *toSlot = nullptr;
    const NavMeshPoly *fromPoly = nullptr, *toPoly = nullptr;
    const bool fromBaked = !NavStatusFailed(m_Mesh->GetTileAndPolyByRef(from, fromSlot, fromPoly));
    const bool toBaked = !NavStatusFailed(m_Mesh->GetTileAndPolyByRef(to, toSlot, toPoly));
    const DynamicOffMeshLink* fromLink = fromBaked ? nullptr : m_Mesh->GetDynamicOffMeshLink(from);
    const DynamicOffMeshLink* toLink = toBaked ? nullptr : m_Mesh->GetDynamicOffMeshLink(to);
    if (fromLink || toLink)
    {
        const NavMeshTileSlot* slot = m_Mesh->GetTileByRef(from);
        if (!slot)
            return kNavFailure;
        // Only the links stored on the from side are walked, so a connection recorded solely in
        // the other direction is not found.
        for (int32_t l = m_Mesh->FirstExtraLink(slot, from); l != -1; l = m_Mesh->NextExtraLink(slot, l))
        {
            const NavMeshLink& link = m_Mesh->GetExtraLink(slot, l);
            if (link.ref != to)
                continue;
            // The link's edge names the end of the run-time link: 0 its start, 1 its end.
            const DynamicOffMeshLink* record = fromLink ? fromLink : toLink;
            const float* point = (link.edge & 1) ? record->end : record->start;
            NavCopy(left, point);
            NavCopy(right, point);
            // A run-time link has no polygon to ask, so it is reported with the type of an
            // off-mesh connection.
            const auto typeOf = [this](NavPolyRef ref, bool dynamic) {
                const NavMeshTileSlot* other;
                const NavMeshPoly* poly;
                if (dynamic || NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, other, poly)))
                    return uint8_t(kNavPolyOffMeshConnection);
                return poly->GetType();
            };
            if (fromType)
                *fromType = typeOf(from, fromLink != nullptr);
            if (toType)
                *toType = typeOf(to, toLink != nullptr);
            return kNavSuccess;
        }
        return kNavFailure;
    }
    if (!fromBaked || !toBaked)
        return kNavFailure | kNavInvalidParam;
    // Two valid polygons are not enough: without a link from one to the other there is no portal.
    const NavMeshLink* link = FindLinkTo(fromSlot, fromPoly, to);
    if (!link)
        return kNavFailure | kNavInvalidParam;
    if (fromType)
        *fromType = fromPoly->GetType();
    if (toType)
        *toType = toPoly->GetType();
    return BakedPortalPoints(from, fromSlot, fromPoly, *link, toSlot, toPoly, left, right);
}

bool NavQuery::GetEdgeVertices(NavPolyRef ref, int edgeIndex, float* a, float* b) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)) || edgeIndex < 0 ||
        edgeIndex >= poly->vertCount)
        return false;
    NavCopy(a, &slot->verts[poly->verts[edgeIndex] * 3]);
    // The modulo closes the loop, so edge 3 of a quad runs from vertex 3 back to vertex 0.
    NavCopy(b, &slot->verts[poly->verts[(edgeIndex + 1) % poly->vertCount] * 3]);
    return true;
}

// Searches the cell of the centre first, so that a near hit shrinks the box before other cells are
// chosen. Finding nothing is also a success, with nearestRef 0 and nearestPoint untouched, so
// callers have to test the reference.
NavStatus NavQuery::FindNearestPoly(const float* centre, const float* halfExtents, const NavAreaFilter* filter,
                                    NavPolyRef* nearestRef, float* nearestPoint) const
{
    *nearestRef = 0;
    // An empty mesh may have no usable cell size to walk its cells with.
    if (m_Mesh->GetLoadedTileCount() == 0)
        return kNavSuccess;
    float bmin[3], bmax[3];
    for (int i = 0; i < 3; ++i)
    {
        bmin[i] = centre[i] - halfExtents[i];
        bmax[i] = centre[i] + halfExtents[i];
    }
    float bestDist = FLT_MAX;
    // Measures the candidates of one tile and tightens the shared box, which is captured by
    // reference and so limits the tiles searched later.
    const auto searchTile = [&](const NavMeshTileSlot* slot) {
        const NavPolyRef base = m_Mesh->GetPolyRefBase(slot);
        const auto measure = [&](int index) {
            if (!PolyPasses(&slot->polys[index], filter))
                return;
            float point[3];
            const NavPolyRef ref = base | NavPolyRef(index);
            if (NavStatusFailed(ClosestPointOnPoly(ref, centre, point)))
                return;
            const float d = NavDistSqr(centre, point);
            // Squared distances are compared, and strictly, so the first of several equally near
            // polygons is kept.
            if (d < bestDist)
            {
                bestDist = d;
                *nearestRef = ref;
                if (nearestPoint)
                    NavCopy(nearestPoint, point);
            }
        };
        // The tree offers just the polygons whose boxes meet the search box. Without a tree every
        // ground polygon is measured, and off-mesh connections are passed over.
        if (slot->bvTree)
            m_Mesh->ForEachPolyInBox(slot, bmin, bmax, measure);
        else
            for (int i = 0; i < slot->header->polyCount; ++i)
                if (slot->polys[i].IsGround())
                    measure(i);
        if (*nearestRef)
        {
            // Nothing farther away than the best hit can win. With the centre at x = 10 and a box
            // from 5 to 15, a hit at distance 2 leaves 8 to 12. Taking the tighter of old and new
            // bounds keeps the box within the caller's extents.
            const float d = std::sqrt(bestDist);
            for (int i = 0; i < 3; ++i)
            {
                bmin[i] = std::fmax(bmin[i], centre[i] - d);
                bmax[i] = std::fmin(bmax[i], centre[i] + d);
            }
        }
    };

    const NavMeshTileSlot* slots[kMaxTilesPerCell];
    int cx, cy;
    m_Mesh->CalcTileLoc(centre, cx, cy);
    int n = m_Mesh->GetTilesAt(cx, cy, slots, kMaxTilesPerCell);
    for (int i = 0; i < n; ++i)
        searchTile(slots[i]);

    int minx, miny, maxx, maxy;
    // Taken after the centre cell has been searched, so these are the cells of the shrunken box.
    // If it lies within one cell, the work is done.
    m_Mesh->CalcTileLoc(bmin, minx, miny);
    m_Mesh->CalcTileLoc(bmax, maxx, maxy);
    if ((minx == maxx && miny == maxy) || maxy < miny || maxx < minx)
        return kNavSuccess;
    // Cell numbers far apart would overflow an int difference. Each side is compared with the slot
    // count before the two are multiplied, which keeps the product in range as well.
    const int64_t width = int64_t(maxx) - minx + 1, height = int64_t(maxy) - miny + 1;
    const int64_t slotCount = m_Mesh->GetSlotCount();
    if (width <= slotCount && height <= slotCount && width * height <= slotCount)
    {
        for (int y = miny; y <= maxy; ++y)
            for (int x = minx; x <= maxx; ++x)
            {
                // This cell was searched before the loop.
                if (x == cx && y == cy)
                    continue;
                n = m_Mesh->GetTilesAt(x, y, slots, kMaxTilesPerCell);
                for (int i = 0; i < n; ++i)
                    searchTile(slots[i]);
            }
        return kNavSuccess;
    }
    // A box over more cells than there are tiles (tiny cells or huge extents): visit the tiles in
    // the box in the same row-by-row order, choosing each next one from the slots, instead of
    // walking every empty cell.
    const auto key = [](const NavMeshTileSlot* slot, int index) {
        return std::make_tuple(slot->header->y, slot->header->x, index);
    };
    // Starts below every real key. Each round takes the smallest key above the previous one, so a
    // tile is visited once without a list of visited tiles. Tiles at (y, x) = (0, 1), (0, 3) and
    // (2, 0) come in that order.
    std::tuple<int, int, int> previous(INT_MIN, INT_MIN, -1);
    for (;;)
    {
        int next = -1;
        for (int i = 0; i < m_Mesh->GetSlotCount(); ++i)
        {
            const NavMeshTileSlot* slot = m_Mesh->GetTileSlot(i);
            // A slot without a header holds no tile, and the key would read through a null
            // pointer.
            if (!slot->header)
                continue;
            const int x = slot->header->x, y = slot->header->y;
            if (x < minx || x > maxx || y < miny || y > maxy || (x == cx && y == cy) || !(previous < key(slot, i)))
                continue;
            if (next < 0 || key(slot, i) < key(m_Mesh->GetTileSlot(next), next))
                next = i;
        }
        if (next < 0)
            break;
        searchTile(m_Mesh->GetTileSlot(next));
        previous = key(m_Mesh->GetTileSlot(next), next);
    }
    return kNavSuccess;
}
