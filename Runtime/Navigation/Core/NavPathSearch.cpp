// The sliced A* search of NavQuery: start, bounded iterations, finish. Node positions lie on the
// portals, clamped to 5..95 % of them, so that paths do not hug polygon corners.

#include <cfloat>
#include <cmath>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/NavQueryHelpers.h"

namespace
{
// Keeps the estimate a little under the straight-line distance: 100 units count as 99.9.
constexpr float kHeuristicScale = 0.999f;
}

// Copies both positions but keeps only the pointer to the filter, which therefore has to live
// until the search is finalised. Any earlier search is discarded, even when this call then fails.
NavStatus NavQuery::InitSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos,
                                       const float* endPos, const NavAreaFilter* filter)
{
    m_Query = SlicedState();
    m_Query.startRef = startRef;
    m_Query.endRef = endRef;
    NavCopy(m_Query.startPos, startPos);
    NavCopy(m_Query.endPos, endPos);
    m_Query.filter = filter;
    if (!startRef || !endRef || !m_Mesh->IsValidPolyRef(startRef) || !m_Mesh->IsValidPolyRef(endRef))
        return kNavFailure | kNavInvalidParam;
    if (!PassesFilter(startRef, filter))
        return kNavFailure;
    // No node is made in this case. The finalising methods recognise it by comparing the two
    // references again, and write the single polygon.
    if (startRef == endRef)
    {
        m_Query.status = kNavSuccess;
        return kNavSuccess;
    }
    // Without a main pool (a query of local searches only) there is nothing to search with.
    if (m_NodePool.GetCapacity() == 0)
        return kNavFailure | kNavOutOfNodes;
    // The open list holds pointers into the pool, so the two are emptied together.
    m_NodePool.Clear();
    m_OpenList.Clear();
    NavSearchNode* start = m_NodePool.GetNode(startRef);
    NavCopy(start->pos, startPos);
    float closest[3];
    float h = 0;
    if (!NavStatusFailed(ClosestPointOnPoly(startRef, endPos, closest)))
        h = NavDist(endPos, closest) * kHeuristicScale;
    start->cost = 0;
    start->total = h;
    start->parentAndState = kNavNodeOpen;
    start->id = startRef;
    m_OpenList.Push(start);
    // The start is the first best node, so there is a path to write even if no neighbour can be
    // entered.
    m_Query.lastBestNode = start;
    m_Query.lastBestHeuristic = h;
    m_Query.status = kNavInProgress;
    return m_Query.status;
}

// Pops at most maxIterations nodes and can be called repeatedly until the status is no longer in
// progress. Everything needed to resume stays in m_Query, the node pool and the open list.
NavStatus NavQuery::UpdateSlicedFindPath(int maxIterations, int* doneIterations)
{
    int iterations = 0;
    if (doneIterations)
        *doneIterations = 0;
    // A search that has ended reports its status again, with zero iterations done.
    if (!NavStatusInProgress(m_Query.status))
        return m_Query.status;
    // The mesh may have changed between two slices, so both ends are checked again before any node
    // is expanded.
    if (!m_Mesh->IsValidPolyRef(m_Query.startRef) || !m_Mesh->IsValidPolyRef(m_Query.endRef))
    {
        m_Query.status = kNavFailure;
        return m_Query.status;
    }
    while (iterations < maxIterations && !m_OpenList.Empty())
    {
        NavSearchNode* best = m_OpenList.Pop();
        // Swaps the open flag for the closed one and leaves the parent index in the remaining bits
        // untouched.
        best->parentAndState = (best->parentAndState & ~kNavNodeOpen) | kNavNodeClosed;
        ++iterations;
        // The search ends when the end polygon is popped, not when it is first reached, because
        // until then a cheaper way in can still replace its parent. Detail bits gathered on the
        // way, such as running out of nodes, are kept.
        if (best->id == m_Query.endRef)
        {
            m_Query.lastBestNode = best;
            m_Query.status = kNavSuccess | (m_Query.status & kNavStatusDetailMask);
            if (doneIterations)
                *doneIterations = iterations;
            return m_Query.status;
        }
        // A run-time link has a slot but no polygon; baked polygons, by far the most, are tried
        // first.
        const NavMeshTileSlot* slot = nullptr;
        const NavMeshPoly* poly = nullptr;
        if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(best->id, slot, poly)))
        {
            poly = nullptr;
            slot = m_Mesh->GetDynamicOffMeshLink(best->id) ? m_Mesh->GetTileByRef(best->id) : nullptr;
        }
        if (!slot)
        {
            m_Query.status = kNavFailure;
            if (doneIterations)
                *doneIterations = iterations;
            return m_Query.status;
        }
        NavPolyRef parentRef = 0;
        if (const NavSearchNode* parent = m_NodePool.GetNodeAtIndex(best->parentAndState & kNavNodeParentMask))
        {
            parentRef = parent->id;
            // The parent was popped in an earlier iteration, perhaps in an earlier slice, so its
            // polygon or run-time link may be gone by now.
            if (!m_Mesh->IsValidPolyRef(parentRef) && !m_Mesh->GetDynamicOffMeshLink(parentRef))
            {
                m_Query.status = kNavFailure;
                if (doneIterations)
                    *doneIterations = iterations;
                return m_Query.status;
            }
        }
        // Worked out once here and shared by all neighbours. An off-mesh connection may carry its
        // own cost, which has to be looked up by reference.
        const float areaCost = poly && poly->GetType() != kNavPolyOffMeshConnection
                                   ? GroundAreaCost(poly, m_Query.filter)
                                   : GetAreaCost(best->id, m_Query.filter);
        // The way back to the parent (half the links in a maze) is passed over before the call.
        const auto expand = [&](NavPolyRef neighbourRef, const NavMeshLink* link) {
            if (neighbourRef && neighbourRef != parentRef)
                ExpandNeighbour(best, slot, poly, areaCost, neighbourRef, link);
        };
        // Extra links are passed without a link record, which sends the portal lookup through
        // GetPortalPoints. A run-time link has no polygon, so this is the only list walked for it.
        for (int32_t l = m_Mesh->FirstExtraLink(slot, best->id); l != -1; l = m_Mesh->NextExtraLink(slot, l))
            expand(m_Mesh->GetExtraLink(slot, l).ref, nullptr);
        if (poly)
            for (uint32_t i = poly->firstLink; i != kNavNullLink; i = slot->links[i].next)
                expand(slot->links[i].ref, &slot->links[i]);
    }
    // Running dry without reaching the end still counts as success. Finalising then finds that the
    // best node is not the end and marks the path partial.
    if (m_OpenList.Empty())
        m_Query.status = kNavSuccess | (m_Query.status & kNavStatusDetailMask);
    if (doneIterations)
        *doneIterations = iterations;
    return m_Query.status;
}

// Fixes the neighbour's position and estimate on first sight, then records this way in if it is
// the first or has a lower total than the one known.
void NavQuery::ExpandNeighbour(NavSearchNode* current, const NavMeshTileSlot* currentSlot,
                               const NavMeshPoly* currentPoly, float currentAreaCost, NavPolyRef neighbourRef,
                               const NavMeshLink* link)
{
    const NavPolyRef currentRef = current->id;
    const NavMeshTileSlot* neighbourSlot = nullptr;
    const NavMeshPoly* neighbourPoly = nullptr;
    const bool baked = !NavStatusFailed(m_Mesh->GetTileAndPolyByRef(neighbourRef, neighbourSlot, neighbourPoly));
    if (baked ? !PolyPasses(neighbourPoly, m_Query.filter) : !PassesFilter(neighbourRef, m_Query.filter))
        return;
    NavSearchNode* node = m_NodePool.GetNode(neighbourRef);
    // With the pool full the neighbour is dropped and the search goes on with the nodes it has.
    // The detail bit tells the caller that a better path may have been missed.
    if (!node)
    {
        m_Query.status |= kNavOutOfNodes;
        return;
    }
    // A node with neither flag has not been reached before. Its position is set once and kept when
    // a cheaper parent turns up later.
    const bool firstSeen = (node->parentAndState & (kNavNodeOpen | kNavNodeClosed)) == 0;
    if (firstSeen)
    {
        float left[3], right[3];
        // A neighbour first seen is first seen through the first of the polygon's links to it, the
        // one the portal is taken from.
        const NavStatus portal =
            baked && link ? BakedPortalPoints(currentRef, currentSlot, currentPoly, *link, neighbourSlot, neighbourPoly,
                                              left, right)
                          : GetPortalPoints(currentRef, neighbourRef, left, right, nullptr, nullptr);
        if (NavStatusFailed(portal))
            return;
        float edge[3];
        NavSub(edge, right, left);
        const float lengthSqr = edge[0] * edge[0] + edge[1] * edge[1] + edge[2] * edge[2];
        // A portal shorter than 0.01 is treated as a point, which also keeps the division away
        // from a length near zero.
        if (lengthSqr > 1e-4f)
        {
            float toCurrent[3];
            NavSub(toCurrent, current->pos, left);
            // A projection before the portal's start or past its end is clamped whatever the
            // quotient: only the ones between need the division.
            const float along = toCurrent[0] * edge[0] + toCurrent[1] * edge[1] + toCurrent[2] * edge[2];
            // For a portal from x = 0 to x = 10 with the current node at x = 2, along is 20 and
            // lengthSqr 100, so t is 0.2. At x = 0.2 the quotient 0.02 is raised to 0.05, and the
            // node lies at x = 0.5.
            float t = along <= 0 ? 0.05f : (along >= lengthSqr ? 0.95f : along / lengthSqr);
            t = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
            NavLerp(node->pos, left, right, t);
        }
        else
            NavCopy(node->pos, left);
    }

    // The step is charged at the rate of the polygon being left: from cost 10, a step of 4 units
    // at area cost 2 gives 18.
    float cost = current->cost + NavDist(node->pos, current->pos) * currentAreaCost;
    float h = 0;
    // The last leg, from the portal to the end position, is added as real cost and h stays 0. The
    // total is then the cost of the whole path and compares fairly with other ways in.
    if (neighbourRef == m_Query.endRef)
        cost += NavDist(node->pos, m_Query.endPos) * GetAreaCost(neighbourRef, m_Query.filter);
    else if (!firstSeen)
        h = node->heuristic;
    else
    {
        if (baked)
            h = kHeuristicScale * DistanceToBakedPoly(neighbourSlot, neighbourPoly, m_Query.endPos);
        else if (const DynamicOffMeshLink* link = m_Mesh->GetDynamicOffMeshLink(neighbourRef))
            h = std::fmin(NavDist(m_Query.endPos, link->start), NavDist(m_Query.endPos, link->end));
        node->heuristic = h;
    }
    const float total = cost + h;
    // Remembers the node that seems nearest to the end, in case the end is never reached. A
    // first-seen node has neither flag and so passes the test below, which means that its id and
    // parent do get filled in.
    if (h < m_Query.lastBestHeuristic)
    {
        m_Query.lastBestHeuristic = h;
        m_Query.lastBestNode = node;
    }
    // Written as "not better" so that a NaN total from far-flung coordinates never reopens a node,
    // which would keep the search going for ever.
    if ((node->parentAndState & (kNavNodeOpen | kNavNodeClosed)) && !(total < node->total))
        return;
    const bool wasOpen = (node->parentAndState & kNavNodeOpen) != 0;
    // Stores the new parent and keeps the open flag if it was set. The closed flag is dropped, so
    // a closed node that became cheaper is opened again.
    node->parentAndState = (node->parentAndState & kNavNodeOpen) | m_NodePool.GetNodeIndex(current);
    node->id = neighbourRef;
    node->cost = cost;
    node->total = total;
    // A node already in the list is only moved to its new place; pushing it again would list it
    // twice.
    if (wasOpen)
        m_OpenList.Modify(node);
    else
    {
        node->parentAndState |= kNavNodeOpen;
        m_OpenList.Push(node);
    }
}

// Follows the parents from the last node back to the start, once to count and once to write, so
// that the path comes out start first.
NavStatus NavQuery::WritePath(const NavSearchNodePool& pool, const NavSearchNode* last, NavPolyRef* path,
                              int* pathCount, int maxPath)
{
    // The chain is bounded by the pool, whatever the costs did to the parents.
    int length = 0;
    for (const NavSearchNode* node = last; node && length <= pool.GetNodeCount();
         node = pool.GetNodeAtIndex(node->parentAndState & kNavNodeParentMask))
        ++length;
    NavStatus status = 0;
    if (length > maxPath)
        status |= kNavBufferTooSmall;
    int depth = 0;
    for (const NavSearchNode* node = last; node && depth < length;
         node = pool.GetNodeAtIndex(node->parentAndState & kNavNodeParentMask), ++depth)
    {
        // When the buffer is too short, the far end is cut off. With length 5 and maxPath 3,
        // depths 2, 3 and 4 go to places 2, 1 and 0, and the two polygons nearest the end are left
        // out.
        const int index = length - 1 - depth;
        if (index < maxPath)
            path[index] = node->id;
    }
    *pathCount = length < maxPath ? length : maxPath;
    return status;
}

// Ends the search and resets its state on every exit, so it yields a result once per search. It
// may also be called on a search still in progress, which gives the best path so far.
NavStatus NavQuery::FinalizeSlicedFindPath(NavPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (NavStatusFailed(m_Query.status))
    {
        m_Query = SlicedState();
        return kNavFailure;
    }
    // Read out now because the reset at the end clears the status.
    NavStatus details = m_Query.status & kNavStatusDetailMask;
    if (m_Query.startRef == m_Query.endRef)
    {
        if (maxPath > 0)
        {
            path[0] = m_Query.startRef;
            *pathCount = 1;
        }
        else
            details |= kNavBufferTooSmall;
    }
    else
    {
        // The best node stands in for an end that was not reached, and the caller learns this from
        // the detail bit.
        if (m_Query.lastBestNode->id != m_Query.endRef)
            details |= kNavPartialResult;
        details |= WritePath(m_NodePool, m_Query.lastBestNode, path, pathCount, maxPath);
    }
    m_Query = SlicedState();
    return kNavSuccess | details;
}

// Writes the search's own path to the farthest polygon of an existing path that it has a node for.
// An empty existing path returns before the state is touched; the later exits reset it.
NavStatus NavQuery::FinalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingCount, NavPolyRef* path,
                                                  int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (existingCount <= 0)
        return kNavFailure;
    if (NavStatusFailed(m_Query.status))
    {
        m_Query = SlicedState();
        return kNavFailure;
    }
    NavStatus details = m_Query.status & kNavStatusDetailMask;
    if (m_Query.startRef == m_Query.endRef)
    {
        // No search ran: the path is the one polygon.
        const NavPolyRef only = m_Query.startRef;
        // The reset wipes startRef, which is why it was copied first.
        m_Query = SlicedState();
        if (maxPath <= 0)
            return kNavSuccess | details | kNavBufferTooSmall;
        path[0] = only;
        *pathCount = 1;
        return kNavSuccess | details;
    }
    NavSearchNode* node = nullptr;
    // Goes from the far end backwards and stops at the first polygon with a node. If only the
    // first three of five have one, indices 4 and 3 miss and index 2 is taken.
    for (int i = existingCount - 1; i >= 0 && !node; --i)
        node = m_NodePool.FindNode(existing[i]);
    if (!node)
    {
        m_Query = SlicedState();
        return kNavFailure;
    }
    if (node->id != m_Query.endRef)
        details |= kNavPartialResult;
    details |= WritePath(m_NodePool, node, path, pathCount, maxPath);
    m_Query = SlicedState();
    return kNavSuccess | details;
}
