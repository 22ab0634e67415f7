/*
 * Builds a navigation mesh with a crowd on it and drives that crowd through short helpers. A test
 * loads a grid or a baked tile set first, since adding, targeting and stepping work on the crowd
 * that loading initialises. MoveTo snaps a point to the mesh before requesting it, and Step then
 * runs the updates that carry the request out. A failed ASSERT only leaves the loader itself, so
 * tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop there too.
 */
#pragma once
// A crowd on a loaded mesh, for the crowd tests: grid tiles of unit cells or a baked scene.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Bake/NavMeshBake.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"

inline NavCrowdAgentParams CrowdAgentParams(float radius = 0.3f, int rank = 50)
{
    NavCrowdAgentParams params = {};
    params.radius = radius;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5f;
    params.avoidanceRank = rank;
    params.updateFlags = kNavCrowdObstacleAvoidance | kNavCrowdAutoTraverseOffMesh | kNavCrowdAutoBraking;
    params.avoidanceType = 0;
    params.walkableMask = 0xFFFFFFFFu;
    return params;
}

class CrowdFixture
{
public:
    CrowdFixture() = default;
    CrowdFixture(const CrowdFixture&) = delete;
    CrowdFixture& operator=(const CrowdFixture&) = delete;
    ~CrowdFixture()
    {
        // The crowd was given the mesh, so it is purged before the mesh is destroyed.
        m_Crowd.Purge();
        DestroyTiledNavMesh(m_Mesh);
    }

    // One 10 x 10 tile of unit cells (or the tiles given), a crowd of 4 slots and 100 search
    // iterations, as the navigation manager makes it.
    void LoadGrid(const std::vector<std::vector<uint8_t>>& tiles, int iterations = 100)
    {
        m_Mesh = LoadTiles(MakeTileParams(10), tiles);
        ASSERT_TRUE(m_Mesh);
        ASSERT_TRUE(m_Crowd.Init(4, iterations));
        ASSERT_TRUE(m_Crowd.SetNavMesh(m_Mesh, 1.0f));
    }

    // A tile set baked once per test program.
    void LoadBake(const std::vector<uint8_t>& tileSet)
    {
        m_Mesh = CreateTiledNavMesh();
        ASSERT_FALSE(NavStatusFailed(m_Mesh->LoadTileSet(tileSet.data(), int32_t(tileSet.size()))));
        ASSERT_TRUE(m_Crowd.Init(4, 100));
        ASSERT_TRUE(m_Crowd.SetNavMesh(m_Mesh, 1.0f));
    }

    int Add(float x, float z, const NavCrowdAgentParams& params = CrowdAgentParams())
    {
        const float p[3] = {x, 0, z};
        int index = -1;
        EXPECT_TRUE(m_Crowd.AddAgent(index, p, params)) << "at " << x << ", " << z;
        return index;
    }

    NavPolyRef NearestPoly(float x, float z, float* nearest) const
    {
        const float p[3] = {x, 0, z}, extents[3] = {2, 1.5f, 2};
        // Stays 0, meaning no polygon, unless the search writes a reference.
        NavPolyRef ref = 0;
        const NavAreaFilter filter;
        m_Crowd.GetQuery()->FindNearestPoly(p, extents, &filter, &ref, nearest);
        return ref;
    }

    bool MoveTo(int agent, float x, float z)
    {
        float nearest[3];
        const NavPolyRef ref = NearestPoly(x, z, nearest);
        // With no polygon found, nearest may be unset; the short circuit keeps it from being read.
        return ref && m_Crowd.RequestMoveTarget(agent, ref, nearest);
    }

    // Sixty updates of the default dt make one second, so Step(240) simulates four.
    void Step(int updates, JobScheduler* scheduler = nullptr, float dt = 1.0f / 60)
    {
        for (int i = 0; i < updates; ++i)
            m_Crowd.Update(dt, scheduler);
    }

    // Only for an index that holds an agent: the pointer is dereferenced as it comes.
    const NavCrowdAgent& Agent(int index) const { return *m_Crowd.GetAgent(index); }

    TiledNavMesh* m_Mesh = nullptr;
    NavCrowd m_Crowd;
};

inline std::vector<uint8_t> BakeTileSet(const NavBakeInput& input)
{
    NavBakeResult bake;
    EXPECT_TRUE(BakeNavMesh(input, NavBakeSettings(), bake));
    return bake.tileSet;
}

// Height is ignored: (0, 5, 0) and (3, 1, 4) are 5 apart.
inline float DistanceXZ(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}
