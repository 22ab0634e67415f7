#pragma once
// The one owner of the navigation state that no asset stores: the crowd moving every agent, the
// obstacle carver, and the lists of registered agents, obstacles and off-mesh links (each component
// keeps its index; removal swaps the last entry into the gap). It binds the crowd to the scene's
// mesh when the scene's NavMeshSettings load and runs the navigation step of every frame: carving,
// links, the crowd, then each agent's state and transform. Made by NavMeshSettings' class set-up;
// main thread only.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Navigation/Core/NavProfilingContext.h"

class NavCrowd;
class NavHeightQuery;
class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class NavQuery;
class OffMeshLink;
class TiledNavMesh;

// The context the manager hands the crowd's update: it keeps no time.
class CrowdProfiler : public dtContext
{
protected:
    void DoStartTimer(int) override {}
    void DoStopTimer(int) override {}
    int DoGetAccumulatedTime(int) const override { return -1; }
};

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    virtual void Update();

    // Binds the crowd to the mesh (null: none) and re-places every registered component on it.
    void Initialize(TiledNavMesh* mesh, const NavHeightQuery* heightQuery);
    // Takes every component out of the crowd and destroys it; the second form only when the crowd
    // runs on that mesh.
    void CleanupMeshDependencies();
    void CleanupMeshDependencies(const TiledNavMesh* mesh);

    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);

    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const dynamic_array<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    const dynamic_array<OffMeshLink*>& GetOffMeshLinks() const { return m_OffMeshLinks; }
    NavCrowd* GetCrowd() const { return m_Crowd; }
    NavMeshCarving* GetCarving() const { return m_Carving; }
    // The crowd's query and its mesh; null without a crowd.
    const NavQuery* GetQuery() const;
    TiledNavMesh* GetMesh() const;

    // Into every crowd agent's filter.
    void SetLayerCost(int layer, float cost);

private:
    dynamic_array<NavMeshAgent*> m_Agents;
    dynamic_array<NavMeshObstacle*> m_Obstacles;
    dynamic_array<OffMeshLink*> m_OffMeshLinks;
    NavMeshCarving* m_Carving = nullptr;
    NavCrowd* m_Crowd = nullptr;
    CrowdProfiler m_Profiler;
    // The crowd's mesh, writable for run-time links.
    TiledNavMesh* m_Mesh = nullptr;
};

NavMeshManager* GetNavMeshManager();
void CreateNavMeshManager();
void DestroyNavMeshManager();
