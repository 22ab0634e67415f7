// Queries along the mesh surface near one point: sliding, ray casts, the local neighbourhood, wall
// segments and the distance to the nearest wall. The local floods use the 64-node pool and a queue
// of 48 entries, so they never allocate.

#include <cfloat>
#include <cmath>

#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/NavQueryHelpers.h"

namespace
{
constexpr int kLocalQueueSize = 48;
// MoveAlongSurface follows at most this many links from one edge; further ones are ignored.
constexpr int kMaxEdgeNeighbours = 8;
// Room for the links of one edge. GetPolyWallSegments adds two slots for its end markers, so the
// markers fit even when links fill all 16.
constexpr int kMaxWallIntervals = 16;
// A cast crosses one polygon per step; damaged geometry must not keep it going round.
constexpr int kMaxRaycastSteps = 65536;

// First-in, first-out ring of node pointers, which makes the floods spread breadth-first from the
// start polygon. The nodes belong to the query's pool, so the pool must not be cleared while a
// queue is in use.
class LocalQueue
{
public:
    bool Empty() const { return m_Size == 0; }
    bool Full() const { return m_Size >= kLocalQueueSize; }
    void Push(NavSearchNode* node)
    {
        // A full queue drops the node silently. The callers have already marked it closed, so that
        // polygon is not expanded later: the flood stays bounded but reaches less far.
        if (Full())
            return;
        // The write slot follows from head and size: with head 46 and size 3, 49 % 48 puts the
        // node in slot 1.
        m_Nodes[(m_Head + m_Size) % kLocalQueueSize] = node;
        ++m_Size;
    }
    // Must not be called on an empty queue, as the size would drop to -1; callers loop on Empty().
    NavSearchNode* Pop()
    {
        NavSearchNode* node = m_Nodes[m_Head];
        m_Head = (m_Head + 1) % kLocalQueueSize;
        --m_Size;
        return node;
    }

private:
    NavSearchNode* m_Nodes[kLocalQueueSize];
    int m_Head = 0;
    int m_Size = 0;
};

// One stretch of a border edge, in units where 0 is the edge's first vertex and 255 its second.
// The signed 16-bit fields also hold the end markers, which reach -1 and 256 and carry reference
// 0.
struct WallInterval
{
    NavPolyRef ref;
    int16_t tmin;
    int16_t tmax;
};

// Keeps the array ordered by placing the new interval before the first one that starts at or after
// its end. Adding 0..64 to a list holding 64..128 stops at once, since 64 < 64 is false, and goes
// in front; 128..255 would go behind. A full array leaves the interval out.
void InsertInterval(WallInterval* ints, int& count, int capacity, int16_t tmin, int16_t tmax, NavPolyRef ref)
{
    if (count >= capacity)
        return;
    int at = 0;
    while (at < count && ints[at].tmin < tmax)
        ++at;
    for (int k = count; k > at; --k)
        ints[k] = ints[k - 1];
    ints[at] = {ref, tmin, tmax};
    ++count;
}

// FindDistanceToWall uses this both to rank edges and to report the hit, so the reported point is
// the one that won the search.
void NearestPointOnEdge(const float* p, const float* a, const float* b, float* point)
{
    float t;
    DistancePointSegmentSquared2D(p, a, b, t);
    NavLerp(point, a, b, t);
}
}

// Floods outward from the start polygon, crossing only edges whose neighbours pass the filter, and
// keeps the point nearest to endPos on the edges it examines. A polygon that contains endPos ends
// the search with endPos itself. Because a wall offers its closest point, a move into a wall
// becomes a slide along it. The visited list is built from the parent indices left in the pool.
NavStatus NavQuery::MoveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos,
                                     const NavAreaFilter* filter, float* resultPos, NavPolyRef* visited,
                                     int* visitedCount, int maxVisited)
{
    *visitedCount = 0;
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    if (!PassesFilter(startRef, filter))
        return kNavFailure;
    m_TinyNodePool.Clear();
    NavSearchNode* start = m_TinyNodePool.GetNode(startRef);
    // Closed with the parent bits at zero: the start is not queued again and has no parent to lead
    // back to.
    start->parentAndState = kNavNodeClosed;
    LocalQueue queue;
    queue.Push(start);

    float bestPos[3];
    NavCopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    const NavSearchNode* bestNode = nullptr;
    float searchPos[3];
    // Only edges that touch the circle around the start-to-end segment are crossed. A move 6 units
    // long gives a circle at its midpoint with radius 3.001; the extra 0.001 still admits edges
    // right at either end, and those under a move of zero length.
    NavLerp(searchPos, startPos, endPos, 0.5f);
    const float searchRadius = NavDist(startPos, endPos) / 2 + 0.001f;
    const float searchRadiusSqr = searchRadius * searchRadius;

    while (!queue.Empty())
    {
        NavSearchNode* current = queue.Pop();
        const NavMeshTileSlot* slot;
        const NavMeshPoly* poly;
        if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(current->id, slot, poly)))
            continue;
        float verts[kNavMaxPolyVerts * 3];
        const int nv = GatherPolyVerts(slot, poly, verts);
        if (PointInConvexPolygon2D(endPos, verts, nv))
        {
            bestNode = current;
            NavCopy(bestPos, endPos);
            break;
        }
        // Neighbours in the same tile are stored as index + 1, with 0 for a wall, so the tile's
        // base reference joined with code - 1 names the polygon.
        const NavPolyRef base = m_Mesh->GetPolyRefBase(slot);
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            NavPolyRef neighbours[kMaxEdgeNeighbours];
            int n = 0;
            const uint16_t code = poly->neis[j];
            // A border edge can face several polygons of the next tile, so its neighbours come
            // from the link list; an inner edge has at most one.
            if (code & kNavExternalLink)
            {
                for (uint32_t k = poly->firstLink; k != kNavNullLink && n < kMaxEdgeNeighbours; k = slot->links[k].next)
                {
                    const NavMeshLink& link = slot->links[k];
                    if (link.edge == j && link.ref && PassesFilter(link.ref, filter))
                        neighbours[n++] = link.ref;
                }
            }
            else if (code && PassesFilter(base | NavPolyRef(code - 1), filter))
                neighbours[n++] = base | NavPolyRef(code - 1);

            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float t;
            const float d = DistancePointSegmentSquared2D(endPos, vj, vi, t);
            // Passable edges are candidates too: a portal can hold the best point until a polygon
            // behind it offers a nearer one. On a tie the first edge found stays.
            if (d < bestDist)
            {
                bestDist = d;
                NavLerp(bestPos, vj, vi, t);
                bestNode = current;
            }
            for (int k = 0; k < n; ++k)
            {
                NavSearchNode* node = m_TinyNodePool.GetNode(neighbours[k]);
                if (!node || (node->parentAndState & kNavNodeClosed))
                    continue;
                float ts;
                // Skipped without closing the node, so the polygon can still be entered through
                // another edge inside the circle.
                if (DistancePointSegmentSquared2D(searchPos, vj, vi, ts) > searchRadiusSqr)
                    continue;
                // Closed when queued rather than when popped, so a polygon enters the queue only
                // once. State flags and parent index share one word, hence the OR.
                node->parentAndState = kNavNodeClosed | m_TinyNodePool.GetNodeIndex(current);
                queue.Push(node);
            }
        }
    }
    NavCopy(resultPos, bestPos);
    return kNavSuccess | WritePath(m_TinyNodePool, bestNode, visited, visitedCount, maxVisited);
}

// Walks from polygon to polygon through the exit edge of each and adds horizontal length times
// area cost for each stretch. t ends as 1 when the end is reached, otherwise as the fraction at
// the last edge crossed. A wall leaves blockingFlags at 0, while a polygon refused by the filter
// puts its flags there and makes the cost FLT_MAX. Both still return success.
NavStatus NavQuery::RaycastWithCost(NavPolyRef startRef, const float* startPos, const float* endPos,
                                    const NavAreaFilter* filter, float* t, float* hitNormal,
                                    uint32_t* blockingFlags, float* pathCost, float* hitHeight) const
{
    *t = 0;
    *blockingFlags = 0;
    if (pathCost)
        *pathCost = 0;
    if (hitNormal)
        hitNormal[0] = hitNormal[1] = hitNormal[2] = 0;
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    // Height is left out, so slopes change neither the length used for the cost nor the crossing
    // tests.
    const float d[3] = {endPos[0] - startPos[0], 0, endPos[2] - startPos[2]};
    const float lengthSqr = d[0] * d[0] + d[2] * d[2];
    const float length = std::sqrt(lengthSqr);
    float cost = 0;
    float edgeA[3] = {}, edgeB[3] = {};
    bool crossed = false;
    NavPolyRef current = startRef, last = startRef;
    for (int step = 0; current && step < kMaxRaycastSteps; ++step)
    {
        const NavMeshTileSlot* slot;
        const NavMeshPoly* poly;
        if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(current, slot, poly)))
            break;
        last = current;
        // Tested after entry, so t and the stored edge describe the crossing into the refused
        // polygon. If the start itself is refused nothing has been crossed, and t and the normal
        // stay zero.
        if (!PolyPasses(poly, filter))
        {
            *blockingFlags = poly->flags;
            cost = FLT_MAX;
            break;
        }
        float verts[kNavMaxPolyVerts * 3];
        const int nv = GatherPolyVerts(slot, poly, verts);
        // 1 stands for a segment that ends inside this polygon; it holds unless an edge is crossed
        // earlier.
        float best = 1.0f;
        NavPolyRef next = 0;
        bool chosen = false;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            float vj[3], vi[3];
            NavSub(vj, &verts[j * 3], startPos);
            NavSub(vi, &verts[i * 3], startPos);
            const float cj = d[0] * vj[2] - d[2] * vj[0];
            const float ci = d[0] * vi[2] - d[2] * vi[0];
            // The signs of cj and ci tell on which side of the ray the edge's ends lie. Only a
            // change from positive to negative is an exit; the entry edge changes the other way
            // and is passed over, so the walk does not turn back. A zero-length cast gives 0 for
            // both, so no edge qualifies and the division by lengthSqr is not reached.
            if (!((cj > 1e-4f && ci <= 0) || (cj >= 0 && ci < -1e-4f)))
                continue;
            const float dotI = vi[0] * d[0] + vi[2] * d[2];
            const float dotJ = vj[0] * d[0] + vj[2] * d[2];
            // Blends the ends' projections on the ray by their cross values. With d = (10, 0), vj
            // = (4, 3) and vi = (4, -1) in x and z, cj is 30, ci is -10 and both projections are
            // 40, so te = (1200 + 400) / 40 / 100 = 0.4, which is x = 4.
            const float te = (dotI * cj - ci * dotJ) / (cj - ci) / lengthSqr;
            if (te < best || (te == best && !chosen))
            {
                best = te;
                chosen = true;
                next = 0;
                for (uint32_t k = poly->firstLink; k != kNavNullLink; k = slot->links[k].next)
                    if (slot->links[k].edge == j)
                    {
                        next = slot->links[k].ref;
                        break;
                    }
                NavCopy(edgeA, &verts[j * 3]);
                NavCopy(edgeB, &verts[i * 3]);
            }
        }
        // Must run before t moves on, because the stretch inside this polygon is the new fraction
        // minus the old. Going from 0.4 to 0.7 of a 10-unit cast in an area of cost 2 adds 6.
        cost += length * (best - *t) * filter->areaCost[poly->GetArea()];
        // A crossing in the last ten-thousandth counts as arrival, so an end point lying on an
        // edge is not held up by what is behind it.
        if (best > 0.9999f)
        {
            *t = 1;
            break;
        }
        *t = best > 0 ? best : 0;
        crossed = true;
        // At a wall next is 0, which ends the loop with t below 1.
        current = next;
    }
    if (hitNormal && *t != 1 && crossed)
        EdgeNormal(edgeA, edgeB, hitNormal);
    if (pathCost)
        *pathCost = cost;
    // The height is sampled on the polygon entered last, which after a filter stop is the refused
    // one. If sampling fails the caller's value is left alone.
    if (hitHeight)
    {
        float p[3], h;
        NavLerp(p, startPos, endPos, *t);
        if (!NavStatusFailed(GetPolyHeight(last, p, &h)))
            *hitHeight = h;
    }
    return kNavSuccess;
}

// Records the polygons it enters and, where a border edge is split between several, picks the link
// that covers the crossing point. t becomes FLT_MAX when the end is reached. A wall hit leaves t
// at the fraction of the crossing, and only then is hitPosition written. The start polygon is not
// tested against the filter, only its successors are. hitNormal must not be null.
NavStatus NavQuery::RaycastWithPath(NavPolyRef startRef, const float* startPos, const float* endPos,
                                    const NavAreaFilter* filter, float* t, float* hitPosition, float* hitNormal,
                                    NavPolyRef* path, int* pathCount, int maxPath) const
{
    *t = 0;
    if (pathCount)
        *pathCount = 0;
    hitNormal[0] = hitNormal[1] = hitNormal[2] = 0;
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    NavStatus status = kNavSuccess;
    int n = 0;
    NavPolyRef current = startRef;
    for (int step = 0; step < kMaxRaycastSteps; ++step)
    {
        const NavMeshTileSlot* slot;
        const NavMeshPoly* poly;
        if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(current, slot, poly)))
            break;
        float verts[kNavMaxPolyVerts * 3];
        const int nv = GatherPolyVerts(slot, poly, verts);
        float tmin, tmax;
        int segMin, segMax;
        if (!IntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
            break;
        // t only grows, so an exit computed slightly smaller at a shared edge cannot move it back.
        if (tmax > *t)
            *t = tmax;
        // A full path only sets the status bit; the cast goes on, so t and the hit do not depend
        // on maxPath.
        if (n < maxPath)
            path[n++] = current;
        else
            status |= kNavBufferTooSmall;
        // No exit edge means the segment ends in this polygon.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            break;
        }
        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % nv) * 3];
        NavPolyRef next = 0;
        for (uint32_t k = poly->firstLink; k != kNavNullLink && !next; k = slot->links[k].next)
        {
            const NavMeshLink& link = slot->links[k];
            if (link.edge != segMax)
                continue;
            const NavMeshTileSlot* nextSlot;
            const NavMeshPoly* nextPoly;
            if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(link.ref, nextSlot, nextPoly)) ||
                nextPoly->GetType() != kNavPolyGround || !PolyPasses(nextPoly, filter))
                continue;
            // Such a link spans the whole edge, so the crossing point needs no test. Setting next
            // also ends the loop through its condition.
            if (link.side == kNavInternalSide || (link.bmin == 0 && link.bmax == 255))
            {
                next = link.ref;
                continue;
            }
            if (link.side > 6)
                continue;
            // Along the border: z for sides 0 and 4, x for sides 2 and 6.
            const int axis = (link.side == 0 || link.side == 4) ? 2 : 0;
            // bmin and bmax are fractions of the edge in 255ths. On an edge from z = 10 to z = 20,
            // a link of 51..102 covers z = 12 to 14.
            const float s = 1.0f / 255.0f;
            float lmin = va[axis] + (vb[axis] - va[axis]) * (link.bmin * s);
            float lmax = va[axis] + (vb[axis] - va[axis]) * (link.bmax * s);
            // An edge that runs towards lower coordinates yields its range backwards, and without
            // the swap no crossing point could fit between lmin and lmax.
            if (lmin > lmax)
            {
                const float swap = lmin;
                lmin = lmax;
                lmax = swap;
            }
            // Both limits are inclusive, so a crossing exactly between two links takes whichever
            // comes first in the list.
            const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (at >= lmin && at <= lmax)
                next = link.ref;
        }
        if (!next)
        {
            EdgeNormal(va, vb, hitNormal);
            float hit[3];
            NavLerp(hit, startPos, endPos, *t);
            // The segment's own height can be off the surface, so the hit takes its height from
            // the wall edge; x and z stay on the segment.
            float s;
            DistancePointSegmentSquared2D(hit, va, vb, s);
            hit[1] = va[1] + (vb[1] - va[1]) * s;
            NavCopy(hitPosition, hit);
            break;
        }
        current = next;
    }
    if (pathCount)
        *pathCount = n;
    return status;
}

// Gathers polygons breadth-first through portals within the radius, leaving out those that overlap
// a polygon already kept when seen in the xz plane. The result can thus be treated as a flat patch
// even where floors lie above each other. refs and parents run in parallel, with the start first
// and parent 0; parents may be null.
NavStatus NavQuery::FindLocalNeighbourhood(NavPolyRef startRef, const float* centre, float radius,
                                           const NavAreaFilter* filter, NavPolyRef* refs, NavPolyRef* parents,
                                           int* count, int maxResult)
{
    *count = 0;
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    m_TinyNodePool.Clear();
    NavSearchNode* start = m_TinyNodePool.GetNode(startRef);
    start->parentAndState = kNavNodeClosed;
    NavStatus status = kNavSuccess;
    int n = 0;
    if (maxResult > 0)
    {
        refs[n] = startRef;
        if (parents)
            parents[n] = 0;
        ++n;
    }
    else
        status |= kNavBufferTooSmall;
    LocalQueue queue;
    queue.Push(start);
    const float radiusSqr = radius * radius;
    while (!queue.Empty())
    {
        NavSearchNode* current = queue.Pop();
        const NavMeshTileSlot* slot;
        const NavMeshPoly* poly;
        if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(current->id, slot, poly)))
            continue;
        for (uint32_t k = poly->firstLink; k != kNavNullLink; k = slot->links[k].next)
        {
            const NavPolyRef neighbourRef = slot->links[k].ref;
            if (!neighbourRef)
                continue;
            NavSearchNode* node = m_TinyNodePool.GetNode(neighbourRef);
            if (!node || (node->parentAndState & kNavNodeClosed))
                continue;
            const NavMeshTileSlot* neighbourSlot;
            const NavMeshPoly* neighbourPoly;
            if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(neighbourRef, neighbourSlot, neighbourPoly)) ||
                neighbourPoly->GetType() != kNavPolyGround || !PolyPasses(neighbourPoly, filter))
                continue;
            float left[3], right[3], t;
            // A portal out of range does not close the node, so the polygon can still be reached
            // through a nearer portal.
            if (NavStatusFailed(GetPortalPoints(current->id, neighbourRef, left, right, nullptr, nullptr)) ||
                DistancePointSegmentSquared2D(centre, left, right, t) > radiusSqr)
                continue;
            // Closed before the overlap test, so a polygon that fails it is not tried again from
            // another side.
            node->parentAndState = kNavNodeClosed | m_TinyNodePool.GetNodeIndex(current);

            float verts[kNavMaxPolyVerts * 3];
            const int nv = GatherPolyVerts(neighbourSlot, neighbourPoly, verts);
            bool overlap = false;
            for (int r = 0; r < n && !overlap; ++r)
            {
                if (FindLinkTo(slot, poly, refs[r]))
                    continue;  // polygons joined to the current one may touch it
                const NavMeshTileSlot* pastSlot;
                const NavMeshPoly* pastPoly;
                // The status needs no check here, since each entry of refs was already resolved
                // earlier in this call.
                m_Mesh->GetTileAndPolyByRefUnsafe(refs[r], pastSlot, pastPoly);
                float pastVerts[kNavMaxPolyVerts * 3];
                const int np = GatherPolyVerts(pastSlot, pastPoly, pastVerts);
                overlap = OverlapPolygons2D(verts, nv, pastVerts, np);
            }
            if (overlap)
                continue;
            if (n < maxResult)
            {
                refs[n] = neighbourRef;
                if (parents)
                    parents[n] = current->id;
                ++n;
            }
            else
                status |= kNavBufferTooSmall;
            // Queued even when refs is full; the flood continues and the status bit tells the
            // caller that results were left out.
            queue.Push(node);
        }
    }
    *count = n;
    return status;
}

// Splits each edge into walls and, when segmentRefs is given, portals. A segment takes six floats,
// start then end, and its reference is 0 for a wall or the neighbour for a portal. Without
// segmentRefs only walls are stored, because the caller could not tell the two apart.
NavStatus NavQuery::GetPolyWallSegments(NavPolyRef ref, const NavAreaFilter* filter, float* segments,
                                        NavPolyRef* segmentRefs, int* count, int maxSegments) const
{
    *count = 0;
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, slot, poly)))
        return kNavFailure | kNavInvalidParam;
    NavStatus status = kNavSuccess;
    int n = 0;
    // Once maxSegments is reached further segments only set the status bit, so count stays within
    // the caller's buffers.
    const auto store = [&](const float* a, const float* b, float tmin, float tmax, NavPolyRef segmentRef) {
        if (n >= maxSegments)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        NavLerp(&segments[n * 6], a, b, tmin);
        NavLerp(&segments[n * 6 + 3], a, b, tmax);
        if (segmentRefs)
            segmentRefs[n] = segmentRef;
        ++n;
    };
    const bool storePortals = segmentRefs != nullptr;
    const NavPolyRef base = m_Mesh->GetPolyRefBase(slot);
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        const float* vj = &slot->verts[poly->verts[j] * 3];
        const float* vi = &slot->verts[poly->verts[i] * 3];
        const uint16_t code = poly->neis[j];
        if (code & kNavExternalLink)
        {
            WallInterval ints[kMaxWallIntervals + 2];
            int nints = 0;
            for (uint32_t k = poly->firstLink; k != kNavNullLink; k = slot->links[k].next)
            {
                const NavMeshLink& link = slot->links[k];
                if (link.edge == j && link.ref && PassesFilter(link.ref, filter))
                    InsertInterval(ints, nints, kMaxWallIntervals, link.bmin, link.bmax, link.ref);
            }
            // The two markers turn the space before the first link and after the last into
            // ordinary gaps. One link of 64..128 gives -1..0, 64..128, 255..256, and so walls at
            // 0..64 and 128..255. With no link at all the whole edge, 0..255, becomes one wall.
            InsertInterval(ints, nints, kMaxWallIntervals + 2, -1, 0, 0);
            InsertInterval(ints, nints, kMaxWallIntervals + 2, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                if (storePortals && ints[k].ref)
                    store(vj, vi, ints[k].tmin / 255.0f, ints[k].tmax / 255.0f, ints[k].ref);
                const int imin = ints[k - 1].tmax, imax = ints[k].tmin;
                // Equal limits mean that the two intervals touch and no wall lies between them.
                if (imin != imax)
                    store(vj, vi, imin / 255.0f, imax / 255.0f, 0);
            }
            continue;
        }
        NavPolyRef neighbour = 0;
        if (code && PassesFilter(base | NavPolyRef(code - 1), filter))
            neighbour = base | NavPolyRef(code - 1);
        if (neighbour && !storePortals)
            continue;
        store(vj, vi, 0, 1, neighbour);
    }
    *count = n;
    return status;
}

// Best-first search from the start polygon, ordered by the distance from centre to the edge
// through which each polygon was entered. Edges without a neighbour all lead to one shared node
// with reference 0, so when that node is popped no nearer edge is waiting. A polygon refused by
// the filter also counts as a wall and reports its flags; a plain wall reports 0.
NavStatus NavQuery::FindDistanceToWall(NavPolyRef startRef, const float* centre, const NavAreaFilter* filter,
                                       uint32_t* hitFlags, float* hitNormal, float* hitPosition)
{
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef) || !PassesFilter(startRef, filter))
        return kNavFailure;
    if (m_NodePool.GetCapacity() == 0)
        return kNavFailure | kNavOutOfNodes;
    // The edge through which a node was entered is kept in its cost, which this search leaves unused.
    m_NodePool.Clear();
    m_OpenList.Clear();
    NavSearchNode* start = m_NodePool.GetNode(startRef);
    NavCopy(start->pos, centre);
    start->cost = -1;
    start->total = 0;
    start->parentAndState = kNavNodeOpen;
    m_OpenList.Push(start);

    const NavSearchNode* hit = nullptr;
    uint32_t flags = 0;
    while (!m_OpenList.Empty())
    {
        NavSearchNode* best = m_OpenList.Pop();
        best->parentAndState = (best->parentAndState & ~kNavNodeOpen) | kNavNodeClosed;
        // The shared wall node has no polygon of its own; its parent is the polygon that owns the
        // wall edge.
        if (best->id == 0)
        {
            hit = best;
            break;
        }
        const NavMeshTileSlot* slot;
        const NavMeshPoly* poly;
        if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(best->id, slot, poly)))
            continue;
        if (!PolyPasses(poly, filter))
        {
            hit = best;
            flags = poly->flags;
            break;
        }
        for (int k = 0; k < poly->vertCount; ++k)
        {
            NavPolyRef neighbourRef = 0;
            for (uint32_t l = poly->firstLink; l != kNavNullLink; l = slot->links[l].next)
                if (slot->links[l].edge == k)
                    neighbourRef = slot->links[l].ref;
            const float* va = &slot->verts[poly->verts[k] * 3];
            const float* vb = &slot->verts[poly->verts[(k + 1) % poly->vertCount] * 3];
            float nearest[3];
            NearestPointOnEdge(centre, va, vb, nearest);
            const float total = NavDist(centre, nearest);
            NavSearchNode* node = m_NodePool.GetNode(neighbourRef);
            if (!node || (node->parentAndState & kNavNodeClosed))
                continue;
            const bool open = (node->parentAndState & kNavNodeOpen) != 0;
            // An open node is updated only by a nearer edge. If the wall node was entered at
            // distance 3 and another wall lies at 2, it takes over the 2 along with that edge and
            // its owner.
            if (open && !(total < node->total))
                continue;
            // Parent, distance and edge index must change together: after the loop the hit edge is
            // rebuilt from the parent and the index alone.
            node->parentAndState = kNavNodeOpen | m_NodePool.GetNodeIndex(best);
            node->total = total;
            node->cost = float(k);
            if (open)
                m_OpenList.Modify(node);
            else
                m_OpenList.Push(node);
        }
    }
    // Finding no wall is still a success, but none of the three outputs has been written.
    if (!hit)
        return kNavSuccess;
    const NavSearchNode* owner = m_NodePool.GetNodeAtIndex(hit->parentAndState & kNavNodeParentMask);
    float a[3], b[3];
    if (!owner || !GetEdgeVertices(owner->id, int(hit->cost), a, b))
        return kNavFailure;
    *hitFlags = flags;
    NearestPointOnEdge(centre, a, b, hitPosition);
    EdgeNormal(a, b, hitNormal);
    return kNavSuccess;
}
