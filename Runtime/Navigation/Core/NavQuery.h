#pragma once
// Questions about one TiledNavMesh: nearest polygons, closest points and heights, portals, the
// sliced path search and the surface queries along a polygon path. One thread uses a query object
// at a time; its node pools and heap are sized at creation, so queries never allocate.

#include <cstdint>

#include "Runtime/Navigation/Core/NavAreaFilter.h"
#include "Runtime/Navigation/Core/NavHeightQuery.h"
#include "Runtime/Navigation/Core/NavSearchNodePool.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

// Straight-path point flags.
constexpr uint8_t kNavStraightPathStart = 1;
constexpr uint8_t kNavStraightPathEnd = 2;
constexpr uint8_t kNavStraightPathOffMeshConnection = 4;

class NavQuery
{
public:
    NavQuery() = default;
    NavQuery(const NavQuery&) = delete;
    NavQuery& operator=(const NavQuery&) = delete;

    // maxNodes 0 gives only the small pool of the local searches; more than 65535 is refused.
    NavStatus Init(const TiledNavMesh* mesh, int maxNodes);
    const TiledNavMesh* GetMesh() const { return m_Mesh; }
    // Consulted by GetPolyHeight for ground polygons; null for none. Not owned.
    void SetHeightQuery(const NavHeightQuery* heightQuery) { m_HeightQuery = heightQuery; }
    const NavHeightQuery* GetHeightQuery() const { return m_HeightQuery; }

    NavStatus InitSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                                 const NavAreaFilter* filter);
    NavStatus UpdateSlicedFindPath(int maxIterations, int* doneIterations);
    NavStatus FinalizeSlicedFindPath(NavPolyRef* path, int* pathCount, int maxPath);
    NavStatus FinalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingCount, NavPolyRef* path,
                                            int* pathCount, int maxPath);

    NavStatus FindNearestPoly(const float* centre, const float* halfExtents, const NavAreaFilter* filter,
                              NavPolyRef* nearestRef, float* nearestPoint) const;
    NavStatus ClosestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus ClosestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus GetPolyHeight(NavPolyRef ref, const float* pos, float* height) const;
    bool PassesFilter(NavPolyRef ref, const NavAreaFilter* filter) const;
    float GetAreaCost(NavPolyRef ref, const NavAreaFilter* filter) const;
    NavStatus GetPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right, uint8_t* fromType,
                              uint8_t* toType) const;
    bool GetEdgeVertices(NavPolyRef ref, int edgeIndex, float* a, float* b) const;

    NavStatus FindStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path, int pathCount,
                               float* points, uint8_t* flags, NavPolyRef* refs, int* pointCount, int maxPoints) const;
    NavStatus MoveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos,
                               const NavAreaFilter* filter, float* resultPos, NavPolyRef* visited, int* visitedCount,
                               int maxVisited);
    // hitNormal, pathCost and hitHeight may be null.
    NavStatus RaycastWithCost(NavPolyRef startRef, const float* startPos, const float* endPos,
                              const NavAreaFilter* filter, float* t, float* hitNormal, uint32_t* blockingFlags,
                              float* pathCost, float* hitHeight) const;
    NavStatus RaycastWithPath(NavPolyRef startRef, const float* startPos, const float* endPos,
                              const NavAreaFilter* filter, float* t, float* hitPosition, float* hitNormal,
                              NavPolyRef* path, int* pathCount, int maxPath) const;
    NavStatus FindLocalNeighbourhood(NavPolyRef startRef, const float* centre, float radius,
                                     const NavAreaFilter* filter, NavPolyRef* refs, NavPolyRef* parents, int* count,
                                     int maxResult);
    // Six floats per segment; segmentRefs may be null, and then portals are left out.
    NavStatus GetPolyWallSegments(NavPolyRef ref, const NavAreaFilter* filter, float* segments,
                                  NavPolyRef* segmentRefs, int* count, int maxSegments) const;
    NavStatus FindDistanceToWall(NavPolyRef startRef, const float* centre, const NavAreaFilter* filter,
                                 uint32_t* hitFlags, float* hitNormal, float* hitPosition);

    const NavSearchNodePool& GetNodePool() const { return m_NodePool; }

private:
    struct SlicedState
    {
        NavStatus status = kNavFailure;
        NavSearchNode* lastBestNode = nullptr;
        float lastBestHeuristic = 0;
        NavPolyRef startRef = 0;
        NavPolyRef endRef = 0;
        float startPos[3] = {};
        float endPos[3] = {};
        const NavAreaFilter* filter = nullptr;
    };

    // The current node's slot and polygon (null polygon for a run-time link), and the link of the
    // polygon's own list that leads to the neighbour (null for an extra link). The caller has
    // passed over a null neighbour and the current node's parent.
    void ExpandNeighbour(NavSearchNode* current, const NavMeshTileSlot* currentSlot, const NavMeshPoly* currentPoly,
                         float currentAreaCost, NavPolyRef neighbourRef, const NavMeshLink* link);
    // The parts of the queries above for polygons already looked up.
    NavStatus PolyHeight(const NavMeshTileSlot* slot, const NavMeshPoly* poly, const float* pos, float* height) const;
    void ClosestPointOnBakedPoly(const NavMeshTileSlot* slot, const NavMeshPoly* poly, const float* pos,
                                 float* closest) const;
    // NavDist (pos, the closest point above).
    float DistanceToBakedPoly(const NavMeshTileSlot* slot, const NavMeshPoly* poly, const float* pos) const;
    // The portal through the link, the first of from's links to the other polygon.
    NavStatus BakedPortalPoints(NavPolyRef from, const NavMeshTileSlot* fromSlot, const NavMeshPoly* fromPoly,
                                const NavMeshLink& link, const NavMeshTileSlot* toSlot, const NavMeshPoly* toPoly,
                                float* left, float* right) const;
    static NavStatus WritePath(const NavSearchNodePool& pool, const NavSearchNode* last, NavPolyRef* path,
                               int* pathCount, int maxPath);

    const TiledNavMesh* m_Mesh = nullptr;
    const NavHeightQuery* m_HeightQuery = nullptr;
    SlicedState m_Query;
    NavSearchNodePool m_TinyNodePool;
    NavSearchNodePool m_NodePool;
    NavOpenHeap m_OpenList;
};

// Null when out of memory or refused.
NavQuery* CreateNavQuery(const TiledNavMesh* mesh, int maxNodes);
void DestroyNavQuery(NavQuery* query);
