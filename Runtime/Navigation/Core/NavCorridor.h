#pragma once
// The polygons between a crowd agent's position and its target. The front of the list follows the
// agent, the back follows a moving target; shortcuts shorten it and an off-mesh connection cuts
// it. The mesh change stamp it was planned against tells the crowd when to plan again.

#include <cstdint>

#include "Runtime/Navigation/Core/NavQuery.h"

// Corridor flags.
constexpr uint8_t kNavCorridorValid = 1;
constexpr uint8_t kNavCorridorPartial = 2;

class NavCorridor
{
public:
    // False when the list cannot be allocated.
    bool Init(const TiledNavMesh* mesh, int capacity);
    void Release();

    void Reset(NavPolyRef ref, const float* position);
    void JumpToTarget();
    void SetCorridor(const float* target, const NavPolyRef* path, int count, bool partial);
    void SetValid(bool valid);
    void SetPartial(bool partial);
    bool IsValid() const { return (m_Flags & kNavCorridorValid) != 0; }
    bool IsPartial() const { return (m_Flags & kNavCorridorPartial) != 0; }
    bool IsStale() const;
    void SetStale(bool stale);
    // The stamp a path search was started with; 0 when its mesh or filter changed meanwhile.
    void SetStamp(uint32_t stamp) { m_Stamp = stamp; }
    // Places the position without checking it against the list; the caller slides it after.
    void SetPosition(const float* position);

    // Corners ahead of the position, those within 0.01 of it dropped, cut after the first
    // off-mesh start.
    int FindCorners(float* corners, uint8_t* flags, NavPolyRef* refs, int maxCorners, const NavQuery* query,
                    const NavAreaFilter* filter) const;
    void OptimizePathVisibility(const float* next, const NavQuery* query, const NavAreaFilter* filter);
    bool OptimizePathTopology(NavQuery* query, const NavAreaFilter* filter);
    bool MoveOverOffMeshConnection(NavPolyRef ref, float* start, float* end, const NavQuery* query);
    void MovePosition(const float* newPosition, NavQuery* query, const NavAreaFilter* filter);
    void MoveTargetPosition(const float* newTarget, NavQuery* query, const NavAreaFilter* filter);

    const float* GetPosition() const { return m_Position; }
    const float* GetTarget() const { return m_Target; }
    const NavPolyRef* GetPath() const { return m_Path; }
    int GetPathCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }
    NavPolyRef GetFirstPoly() const { return m_Count ? m_Path[0] : 0; }
    NavPolyRef GetLastPoly() const { return m_Count ? m_Path[m_Count - 1] : 0; }

private:
    uint32_t MeshStamp() const;

    float m_Position[3] = {};
    float m_Target[3] = {};
    const TiledNavMesh* m_Mesh = nullptr;
    NavPolyRef* m_Path = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
    uint8_t m_Flags = 0;
    uint32_t m_Stamp = 0;  // 0: stale
};

// The corridor merges: each rewrites path (count n, room for capacity) with the polygons a query
// visited and answers the new count, n when the two share no polygon.
// The agent moved: the walk back through visited to the last shared polygon, then the rest.
int MergeCorridorStartMoved(NavPolyRef* path, int n, int capacity, const NavPolyRef* visited, int visitedCount);
// The target moved: the path up to the first shared polygon, then visited beyond it.
int MergeCorridorEndMoved(NavPolyRef* path, int n, int capacity, const NavPolyRef* visited, int visitedCount);
// A shortcut: visited up to the last shared polygon replaces the path's front.
int MergeCorridorStartShortcut(NavPolyRef* path, int n, int capacity, const NavPolyRef* visited, int visitedCount);
