/*
 * Runs the navigation of the scene: it ties one crowd to one mesh and steps it every frame.
 * Components register themselves in three lists and keep their index. Initialize binds the crowd
 * and then has every listed component place itself again, while CleanupMeshDependencies takes them
 * all out before the crowd is destroyed. Update carves first, then moves links, then steps the
 * crowd and lets the agents follow, so each stage works on the result of the one before.
 */
#include "Runtime/Navigation/Components/NavMeshManager.h"

#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
NavMeshManager* s_Manager = nullptr;

constexpr int kInitialAgents = 4;
constexpr int kPathIterationsPerUpdate = 100;

template <class T>
void Register(dynamic_array<T*>& list, T& component, int& index)
{
    // An index of 0 or more means the component is already listed, so registering twice adds no
    // second entry.
    if (index >= 0)
        return;
    index = static_cast<int>(list.size());
    list.push_back(&component);
}

// The last entry moves into the gap and learns its new index.
template <class T>
void Unregister(dynamic_array<T*>& list, int& index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    // Kept apart because index is normally the component's own field, which is cleared before the
    // gap is numbered.
    const int removed = index;
    T* last = list.back();
    list[removed] = last;
    list.resize_uninitialized(list.size() - 1);
    index = -1;
    // When the removed component was itself the last, its index has just become -1 and must stay
    // so. Otherwise, with three entries and 0 removed, the former entry 2 now learns index 0.
    if (last->GetManagerIndex() != -1)
        last->SetManagerIndex(removed);
}

// Adaptive sampling counts of avoidance sets 1..4; set 0 keeps the crowd's own.
struct AvoidanceSamples
{
    uint8_t divisions, rings, depth;
};
const AvoidanceSamples kAvoidanceSets[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
}  // namespace

NavMeshManager::NavMeshManager() : m_Agents(kMemNavigation), m_Obstacles(kMemNavigation), m_OffMeshLinks(kMemNavigation)
{
}

NavMeshManager::~NavMeshManager()
{
    // Must come first: the components are reached through the lists and give up their places while
    // the crowd still exists. The indices are then set to -1, so a later unregister by a component
    // that outlives the manager has no effect.
    CleanupMeshDependencies();
    for (NavMeshAgent* agent : m_Agents)
        agent->SetManagerIndex(-1);
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->SetManagerIndex(-1);
    for (OffMeshLink* link : m_OffMeshLinks)
        link->SetManagerIndex(-1);
    delete m_Carving;
}

const NavQuery* NavMeshManager::GetQuery() const { return m_Crowd ? m_Crowd->GetQuery() : nullptr; }

TiledNavMesh* NavMeshManager::GetMesh() const { return GetQuery() ? m_Mesh : nullptr; }

void NavMeshManager::Initialize(TiledNavMesh* mesh, const NavHeightQuery* heightQuery)
{
    // Made even when there is no usable mesh, so that carving obstacles can already get their
    // entries.
    if (!m_Carving)
        m_Carving = new NavMeshCarving();
    const NavMeshTileSlot* first = mesh && mesh->GetLoadedTileCount() != 0 ? mesh->GetTileSlot(0) : nullptr;
    if (!first || !first->header)
    {
        CleanupMeshDependencies();
        return;
    }
    // A crowd that already exists is kept and only bound to the new mesh below.
    if (!m_Crowd)
    {
        m_Crowd = new NavCrowd();
        if (!m_Crowd->Init(kInitialAgents, kPathIterationsPerUpdate))
        {
            CleanupMeshDependencies();
            return;
        }
    }
    // The second argument grows with the baked agent size: a walkable radius of 0.5 gives 5.
    if (!m_Crowd->SetNavMesh(mesh, 10.0f * first->header->walkableRadius))
    {
        CleanupMeshDependencies();
        return;
    }
    m_Crowd->SetHeightQuery(heightQuery);
    m_Mesh = mesh;
    m_Carving->ClearDirtyRegions();
    const AvoidanceParams base = m_Crowd->GetAvoidanceParams(0);
    // Set 0 is only read, as the base for the others. Set n takes row n - 1 of the table, so its
    // four rows must cover the crowd's sets from 1 up.
    for (int set = 1; set < NavCrowd::kAvoidanceParamSets; ++set)
    {
        AvoidanceParams params = base;
        params.adaptiveDivisions = kAvoidanceSets[set - 1].divisions;
        params.adaptiveRings = kAvoidanceSets[set - 1].rings;
        params.adaptiveDepth = kAvoidanceSets[set - 1].depth;
        m_Crowd->SetAvoidanceParams(set, params);
    }
    // The crowd and m_Mesh are in place by now, as the components reach them through the manager.
    // Obstacles are also marked for a forced carve here, so the next update cuts them into the new
    // mesh.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->ReplaceOnNavMesh();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnMeshBound();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->ResetRuntimeLink();
}

void NavMeshManager::CleanupMeshDependencies()
{
    // Everyone leaves before the crowd is deleted, because a handle can only be given back to a
    // living crowd. A second call is harmless: the handles are cleared and the crowd is null.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowd();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->ReleaseCrowdObstacle();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->ClearRuntimeLink();
    if (m_Crowd)
        m_Crowd->Purge();
    delete m_Crowd;
    m_Crowd = nullptr;
    m_Mesh = nullptr;
}

void NavMeshManager::CleanupMeshDependencies(const TiledNavMesh* mesh)
{
    const NavQuery* query = GetQuery();
    if (query && query->GetMesh() == mesh)
        CleanupMeshDependencies();
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index) { Register(m_Agents, agent, index); }
void NavMeshManager::UnregisterAgent(int& index) { Unregister(m_Agents, index); }
void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index) { Register(m_Obstacles, obstacle, index); }
void NavMeshManager::UnregisterObstacle(int& index) { Unregister(m_Obstacles, index); }
void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index) { Register(m_OffMeshLinks, link, index); }
void NavMeshManager::UnregisterOffMeshLink(int& index) { Unregister(m_OffMeshLinks, index); }

void NavMeshManager::SetLayerCost(int layer, float cost)
{
    if (m_Crowd)
        m_Crowd->SetAreaCostForAll(layer, cost);
}

void NavMeshManager::Update()
{
    if (!m_Crowd || !m_Crowd->GetQuery())
        return;
    // Rebuilt tiles invalidate what was attached to them, so links are reset and agents placed
    // again before the crowd takes its next step.
    if (m_Carving && m_Carving->Update())
    {
        m_Mesh->ResetAllDynamicLinks();
        for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
            m_OffMeshLinks[i]->ResetRuntimeLink();
        for (size_t i = 0; i < m_Agents.size(); ++i)
            m_Agents[i]->ReplaceOnNavMesh();
    }
    const bool playing = IsWorldPlaying();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
    {
        if (playing)
            m_OffMeshLinks[i]->UpdateMovedPositions();
        else
            m_OffMeshLinks[i]->UpdatePositions();
    }
    // A frame without elapsed time ends here, after carving and links, so both keep up while time
    // stands still.
    const float deltaTime = GetTimeManager().GetDeltaTime();
    if (deltaTime == 0.0f)
        return;
    m_Crowd->Update(deltaTime, &m_Profiler);
    // Two passes: every agent has taken its state from the crowd before the first transform moves.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateTransform(deltaTime);
}

NavMeshManager* GetNavMeshManager() { return s_Manager; }

void CreateNavMeshManager()
{
    if (!s_Manager)
        s_Manager = new NavMeshManager();
}

void DestroyNavMeshManager()
{
    // Cleared only after the delete, since obstacles leaving the crowd in the destructor still
    // look the manager up through GetNavMeshManager.
    delete s_Manager;
    s_Manager = nullptr;
}
