/*
 * Keeps a list of polygons that leads from an agent to its target and patches it in place as
 * either end moves. Queries walk or search the mesh and report polygons; the merge functions then
 * join that report to the list at a shared polygon, so a small move needs no new search. Init must
 * succeed before a path is stored. Flags record whether the path is valid or partial, and the
 * stamp shows whether the mesh has changed since.
 */
#include "Runtime/Navigation/Core/NavCorridor.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMemory.h"

namespace
{
constexpr float kCornerMinDistanceSqr = 1e-4f;  // 0.01 in xz
constexpr int kMaxMoveVisited = 16;
constexpr int kMaxVisibilityVisited = 32;
constexpr int kTopologyIterations = 8;
constexpr int kMaxTopologyPath = 8;

// The last path index found in visited, and the first visited index holding it; false when none.
bool FindLastShared(const NavPolyRef* path, int n, const NavPolyRef* visited, int visitedCount, int& pathIndex,
                    int& visitedIndex)
{
    // The path is scanned from its end, so the shared polygon nearest the target wins. After a
    // miss pathIndex is -1, and neither index may be used.
    for (pathIndex = n - 1; pathIndex >= 0; --pathIndex)
        for (visitedIndex = 0; visitedIndex < visitedCount; ++visitedIndex)
            if (path[pathIndex] == visited[visitedIndex])
                return true;
    return false;
}

void MovePathTail(NavPolyRef* path, int to, int from, int count)
{
    std::memmove(path + to, path + from, size_t(count) * sizeof(NavPolyRef));
}
}  // namespace

// The last visited polygon is where the agent now stands, so visited is laid down in reverse. Path
// {A, B, C, D} with visited {A, B, E} shares B: E and B go in front, C and D follow, giving {E, B,
// C, D}. When room runs out, the tail is cut first.
int MergeCorridorStartMoved(NavPolyRef* path, int n, int capacity, const NavPolyRef* visited, int visitedCount)
{
    int furthestPath, furthestVisited;
    if (!FindLastShared(path, n, visited, visitedCount, furthestPath, furthestVisited))
        return n;
    const int front = std::min(visitedCount - furthestVisited, capacity);
    const int kept = std::max(0, std::min(n - (furthestPath + 1), capacity - front));
    // The tail has to move before the front is written, or the loop below could overwrite polygons
    // still to be kept.
    MovePathTail(path, front, furthestPath + 1, kept);
    // The visited polygons run back from the farthest one reached to the shared one.
    for (int i = 0; i < front; ++i)
        path[i] = visited[visitedCount - 1 - i];
    return front + kept;
}

// The first shared polygon wins here, which also trims the path when the target moves back. Path
// {A, B, C} with visited {C, D} becomes {A, B, C, D}; with visited {C, B} it becomes {A, B}.
int MergeCorridorEndMoved(NavPolyRef* path, int n, int capacity, const NavPolyRef* visited, int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    for (int i = 0; i < n && furthestPath < 0; ++i)
        for (int j = 0; j < visitedCount; ++j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                break;
            }
    if (furthestPath < 0)
        return n;
    const int pathEnd = furthestPath + 1, visitedStart = furthestVisited + 1;
    const int appended = std::max(0, std::min(visitedCount - visitedStart, capacity - pathEnd));
    std::memcpy(path + pathEnd, visited + visitedStart, size_t(appended) * sizeof(NavPolyRef));
    return pathEnd + appended;
}

// Path {A, B, C, D} with visited {A, E, D} becomes {A, E, D}. The shared polygon is kept from the
// path's own tail, so only what precedes it in visited is copied; if nothing does, the path is
// left alone.
int MergeCorridorStartShortcut(NavPolyRef* path, int n, int capacity, const NavPolyRef* visited, int visitedCount)
{
    int furthestPath, furthestVisited;
    if (!FindLastShared(path, n, visited, visitedCount, furthestPath, furthestVisited) || furthestVisited <= 0)
        return n;
    const int front = std::min(furthestVisited, capacity);
    const int kept = std::max(0, std::min(n - furthestPath, capacity - front));
    MovePathTail(path, front, furthestPath, kept);
    std::memcpy(path, visited, size_t(front) * sizeof(NavPolyRef));
    return front + kept;
}

bool NavCorridor::Init(const TiledNavMesh* mesh, int capacity)
{
    Release();
    if (capacity <= 0)
        return false;
    m_Path = static_cast<NavPolyRef*>(NavMemAlloc(sizeof(NavPolyRef) * size_t(capacity)));
    if (!m_Path)
        return false;
    m_Mesh = mesh;
    m_Capacity = capacity;
    m_Count = 0;
    m_Flags = kNavCorridorValid;
    m_Stamp = MeshStamp();
    return true;
}

// The class has no destructor, so the list lives until this runs; Init also calls it to drop an
// earlier list.
void NavCorridor::Release()
{
    NavMemFree(m_Path);
    m_Path = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

uint32_t NavCorridor::MeshStamp() const
{
    return m_Mesh ? m_Mesh->GetChangeStamp() : 0;
}

void NavCorridor::Reset(NavPolyRef ref, const float* position)
{
    NavCopy(m_Position, position);
    NavCopy(m_Target, position);
    m_Path[0] = ref;
    m_Count = 1;
    m_Flags = kNavCorridorValid;
    m_Stamp = MeshStamp();
}

void NavCorridor::JumpToTarget()
{
    NavCopy(m_Position, m_Target);
    if (m_Count > 1)
    {
        m_Path[0] = m_Path[m_Count - 1];
        m_Count = 1;
    }
}

// A path longer than the capacity loses its far end, while the target stays as given. The stamp is
// not touched here; SetStamp or SetStale sets it.
void NavCorridor::SetCorridor(const float* target, const NavPolyRef* path, int count, bool partial)
{
    NavCopy(m_Target, target);
    m_Count = std::max(0, std::min(count, m_Capacity));
    std::memcpy(m_Path, path, sizeof(NavPolyRef) * size_t(m_Count));
    m_Flags = uint8_t((count > 0 ? kNavCorridorValid : 0) | (partial ? kNavCorridorPartial : 0));
}

void NavCorridor::SetPosition(const float* position)
{
    NavCopy(m_Position, position);
}

void NavCorridor::SetValid(bool valid)
{
    m_Flags = uint8_t(valid ? m_Flags | kNavCorridorValid : m_Flags & ~kNavCorridorValid);
}

void NavCorridor::SetPartial(bool partial)
{
    m_Flags = uint8_t(partial ? m_Flags | kNavCorridorPartial : m_Flags & ~kNavCorridorPartial);
}

bool NavCorridor::IsStale() const
{
    return m_Stamp == 0 || m_Stamp != MeshStamp();
}

void NavCorridor::SetStale(bool stale)
{
    m_Stamp = stale ? 0 : MeshStamp();
}

int NavCorridor::FindCorners(float* corners, uint8_t* flags, NavPolyRef* refs, int maxCorners,
                             const NavQuery* query, const NavAreaFilter*) const
{
    int count = 0;
    if (NavStatusFailed(
            query->FindStraightPath(m_Position, m_Target, m_Path, m_Count, corners, flags, refs, &count, maxCorners)))
        return 0;
    int first = 0;
    // An off-mesh start is kept however close it is, so that the cut below can still find it.
    while (first < count && !(flags[first] & kNavStraightPathOffMeshConnection) &&
           NavDistSqr2D(&corners[first * 3], m_Position) <= kCornerMinDistanceSqr)
        ++first;
    if (first > 0)
    {
        count -= first;
        std::memmove(corners, corners + first * 3, sizeof(float) * 3 * size_t(count));
        std::memmove(flags, flags + first, size_t(count));
        std::memmove(refs, refs + first, sizeof(NavPolyRef) * size_t(count));
    }
    // Steering stops at a link's start; what lies beyond it follows the traversal.
    for (int i = 0; i < count; ++i)
        if (flags[i] & kNavStraightPathOffMeshConnection)
            return i + 1;
    return count;
}

void NavCorridor::OptimizePathVisibility(const float* next, const NavQuery* query, const NavAreaFilter* filter)
{
    float t = 0, hitPosition[3], hitNormal[3];
    NavPolyRef visited[kMaxVisibilityVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query->RaycastWithPath(GetFirstPoly(), m_Position, next, filter, &t, hitPosition, hitNormal,
                                               visited, &visitedCount, kMaxVisibilityVisited)))
        return;
    // One visited polygon offers no shortcut, and a t of 0.99 or less means the ray stopped short
    // of next.
    if (visitedCount > 1 && t > 0.99f)
        m_Count = MergeCorridorStartShortcut(m_Path, m_Count, m_Capacity, visited, visitedCount);
}

bool NavCorridor::OptimizePathTopology(NavQuery* query, const NavAreaFilter* filter)
{
    if (m_Count <= 2)
        return false;
    NavPolyRef result[kMaxTopologyPath];
    int resultCount = 0;
    query->InitSlicedFindPath(m_Path[0], m_Path[m_Count - 1], m_Position, m_Target, filter);
    query->UpdateSlicedFindPath(kTopologyIterations, nullptr);
    const NavStatus status =
        query->FinalizeSlicedFindPathPartial(m_Path, m_Count, result, &resultCount, kMaxTopologyPath);
    if (!NavStatusSucceeded(status) || resultCount <= 0)
        return false;
    // True means the search gave a result, not that the path changed: the merge leaves it alone
    // when the two share nothing beyond the result's first polygon.
    m_Count = MergeCorridorStartShortcut(m_Path, m_Count, m_Capacity, result, resultCount);
    return true;
}

bool NavCorridor::MoveOverOffMeshConnection(NavPolyRef ref, float* start, float* end, const NavQuery* query)
{
    NavPolyRef previous = 0;
    int index = 0;
    // Path {A, B, L, C, D} with ref L stops at index 2 with previous B, and the cut leaves {C, D}.
    while (index < m_Count && m_Path[index] != ref)
        previous = m_Path[index++];
    if (index == m_Count)
        return false;
    // Everything up to and including the connection is behind the agent now.
    if (index > 0)
    {
        m_Count -= index + 1;
        MovePathTail(m_Path, 0, index + 1, m_Count);
    }
    if (NavStatusFailed(query->GetMesh()->GetOffMeshEndPoints(previous, ref, start, end)))
        return false;
    NavCopy(m_Position, end);
    return true;
}

void NavCorridor::MovePosition(const float* newPosition, NavQuery* query, const NavAreaFilter* filter)
{
    // Only x and z are compared, so a change in height alone does nothing.
    if (newPosition[0] == m_Position[0] && newPosition[2] == m_Position[2])
        return;
    float result[3];
    NavPolyRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query->MoveAlongSurface(GetFirstPoly(), m_Position, newPosition, filter, result, visited,
                                                &visitedCount, kMaxMoveVisited)))
    {
        SetValid(false);
        return;
    }
    // The merge comes first because the height is read from m_Path[0], which must be the polygon
    // the agent has reached.
    m_Count = MergeCorridorStartMoved(m_Path, m_Count, m_Capacity, visited, visitedCount);
    float height;
    if (NavStatusSucceeded(query->GetPolyHeight(m_Path[0], result, &height)))
        result[1] = height;
    NavCopy(m_Position, result);
}

void NavCorridor::MoveTargetPosition(const float* newTarget, NavQuery* query, const NavAreaFilter* filter)
{
    float result[3];
    NavPolyRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query->MoveAlongSurface(GetLastPoly(), m_Target, newTarget, filter, result, visited,
                                                &visitedCount, kMaxMoveVisited)))
    {
        // The old target and path stay in place; only the valid flag drops.
        SetValid(false);
        return;
    }
    // Mirrors MovePosition at the other end: the walk started from the last polygon, and the merge
    // must precede the height lookup so that it reads the new last one.
    m_Count = MergeCorridorEndMoved(m_Path, m_Count, m_Capacity, visited, visitedCount);
    float height;
    if (NavStatusSucceeded(query->GetPolyHeight(m_Path[m_Count - 1], result, &height)))
        result[1] = height;
    NavCopy(m_Target, result);
}
