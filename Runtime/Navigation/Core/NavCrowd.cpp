/*
 * Holds the crowd's storage and runs its update. Agents live in slots addressed by index, with
 * their animations and filters in parallel arrays and the free slots chained into a list. Setup
 * calls Init and then SetNavMesh, because Init purges the queries that SetNavMesh creates. Between
 * updates callers change agents and obstacles through index-checked methods; Update then gathers
 * the active slots, plans, fills the neighbour grid and alternates sliced phases with serial ones,
 * copying positions and velocities into snapshots on the way. Growing moves the agent array, so a
 * pointer from GetAgent does not survive an AddAgent that grows.
 */
#include "Runtime/Navigation/Core/NavCrowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Core/NavProfilingContext.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMemory.h"

namespace
{
constexpr int kQueueMaxPath = 256;
constexpr int kQueueSearchNodes = 4096;
constexpr int kCrowdQueryNodes = 512;
constexpr int kMaxRelocateVisited = 32;
// An agent's topology timer must pass this, in the unit of dt, before OptimizeTopology considers
// it.
constexpr float kTopologyInterval = 0.5f;


// Reallocates an array of records that hold pointers they own: the new block is constructed, the
// old records copied over and the old block freed without running anything on them.
template <class T>
bool GrowRecords(T*& array, int oldCount, int newCount)
{
    T* grown = static_cast<T*>(NavMemAlloc(sizeof(T) * size_t(newCount)));
    // On failure the caller's array is untouched and still valid, so a failed growth loses no
    // records.
    if (!grown)
        return false;
    // Constructs the whole new block, including the part about to be overwritten, because the
    // assignment below needs live objects to assign to.
    for (int i = 0; i < newCount; ++i)
        new (&grown[i]) T();
    for (int i = 0; i < oldCount; ++i)
        grown[i] = array[i];
    // Frees the block alone: the memory the records own now belongs to the copies, and releasing
    // it here would leave those with dangling pointers.
    NavMemFree(array);
    array = grown;
    return true;
}

// For arrays whose elements can be moved as raw bytes. The added tail is not initialised here, so
// a caller that reads it before writing must clear it first, as GrowObstacles does.
template <class T>
bool GrowPlain(T*& array, int newCount)
{
    // The result goes into a separate variable so that a failed reallocation does not overwrite
    // the pointer to the old block.
    T* grown = static_cast<T*>(NavMemRealloc(array, sizeof(T) * size_t(newCount)));
    if (!grown)
        return false;
    array = grown;
    return true;
}
}  // namespace

NavCrowd::~NavCrowd()
{
    Purge();
}

void NavCrowd::OccupiedList::Release()
{
    NavMemFree(refs);
    refs = nullptr;
    count = capacity = 0;
}

// Empties the list and makes room for minCapacity entries. When memory runs out the list stays
// empty but usable with its old block and capacity.
bool NavCrowd::OccupiedList::Reset(int minCapacity)
{
    count = 0;
    if (capacity >= minCapacity)
        return true;
    // Nothing is worth keeping here, as count is already zero; growth happens just when the
    // request exceeds the present capacity.
    if (!GrowPlain(refs, minCapacity))
        return false;
    capacity = minCapacity;
    return true;
}

// Duplicates and additions to a full list are dropped silently. Update sizes the list to the
// number of active agents, each of which holds at most one connection, so its own refill always
// fits.
void NavCrowd::OccupiedList::Add(NavPolyRef ref)
{
    if (count < capacity && !Contains(ref))
        refs[count++] = ref;
}

bool NavCrowd::OccupiedList::Contains(NavPolyRef ref) const
{
    return std::find(refs, refs + count, ref) != refs + count;
}

// Order is not kept: removing B from A, B, C, D leaves A, D, C. An absent ref changes nothing.
void NavCrowd::OccupiedList::Remove(NavPolyRef ref)
{
    NavPolyRef* at = std::find(refs, refs + count, ref);
    if (at != refs + count)
        *at = refs[--count];
}

// Starts from an empty crowd, dropping earlier agents, obstacles and queries. A capacity of zero
// or less allocates no slots, which AddAgent and AddObstacle then create on demand. After a
// failure, what was allocated stays owned by the crowd until the next Purge.
bool NavCrowd::Init(int agentCapacity, int pathIterationsPerUpdate)
{
    Purge();
    m_PathIterations = pathIterationsPerUpdate;
    for (AvoidanceParams& params : m_AvoidanceParams)
        params = AvoidanceParams();
    m_PathBuffer = static_cast<NavPolyRef*>(NavMemAlloc(sizeof(NavPolyRef) * kMaxPath));
    if (!m_PathBuffer)
        return false;
    return agentCapacity <= 0 || (GrowAgents(agentCapacity) && GrowObstacles(agentCapacity));
}

// Replaces the crowd's query, the job queries and the path queue's mesh. The old queries are
// destroyed and their pointers cleared first, so an early return leaves no pointer to a destroyed
// query.
bool NavCrowd::SetNavMesh(const TiledNavMesh* mesh, float maxAgentRadius)
{
    m_Mesh = mesh;
    DestroyNavQuery(m_Query);
    m_Query = nullptr;
    for (NavQuery*& query : m_JobQueries)
    {
        DestroyNavQuery(query);
        query = nullptr;
    }
    if (!m_Queue.Init(kQueueMaxPath, kQueueSearchNodes, mesh))
        return false;
    // While this query is null, AddAgent refuses new agents and Update returns early.
    m_Query = CreateNavQuery(mesh, kCrowdQueryNodes);
    if (!m_Query)
        return false;
    for (NavQuery*& query : m_JobQueries)
        if (!(query = CreateNavQuery(mesh, 0)))
            return false;
    // The half-size of the polygon search box scales with the largest agent: a radius of 0.5 gives
    // 1 by 0.75 by 1, so the search reaches less far vertically than sideways.
    m_SearchExtents[0] = 2 * maxAgentRadius;
    m_SearchExtents[1] = 1.5f * maxAgentRadius;
    m_SearchExtents[2] = 2 * maxAgentRadius;
    return true;
}

// Hands the height query to the queries that exist now. SetNavMesh creates new ones without it, so
// this has to be called again after a mesh change.
void NavCrowd::SetHeightQuery(const NavHeightQuery* heightQuery)
{
    m_Queue.SetHeightQuery(heightQuery);
    if (m_Query)
        m_Query->SetHeightQuery(heightQuery);
    for (NavQuery* query : m_JobQueries)
        if (query)
            query->SetHeightQuery(heightQuery);
}

void NavCrowd::SetAvoidanceParams(int index, const AvoidanceParams& params)
{
    if (index >= 0 && index < kAvoidanceParamSets)
        m_AvoidanceParams[index] = params;
}

const AvoidanceParams& NavCrowd::GetAvoidanceParams(int index) const
{
    // Clamps instead of failing, so an index of -1 reads set 0 and 7 reads set 4. The setter, by
    // contrast, ignores an index out of range.
    return m_AvoidanceParams[std::max(0, std::min(index, kAvoidanceParamSets - 1))];
}

// Returns the crowd to an unallocated state from which Init can start again. Pointers and counts
// are reset along with the memory, so calling it twice, or from the destructor after an explicit
// call, frees nothing twice.
void NavCrowd::Purge()
{
    // Covers free slots too, since GrowRecords constructed a corridor in each. This must come
    // before the agent array is freed, because that runs no destructors.
    for (int i = 0; i < m_AgentCapacity; ++i)
        m_Agents[i].corridor.Release();
    NavMemFree(m_Agents);
    NavMemFree(m_Animations);
    NavMemFree(m_Filters);
    NavMemFree(m_ActiveAgents);
    NavMemFree(m_ActiveObstacles);
    NavMemFree(m_ObstacleInUse);
    NavMemFree(m_Obstacles);
    NavMemFree(m_MoveRequests);
    NavMemFree(m_PathBuffer);
    NavMemFree(m_SnapshotPositions);
    NavMemFree(m_SnapshotVelocities);
    NavMemFree(m_SnapshotDesiredVelocities);
    m_Agents = nullptr;
    m_Animations = nullptr;
    m_Filters = nullptr;
    m_ActiveAgents = m_ActiveObstacles = nullptr;
    m_ObstacleInUse = nullptr;
    m_Obstacles = nullptr;
    m_MoveRequests = nullptr;
    m_PathBuffer = nullptr;
    m_SnapshotPositions = m_SnapshotVelocities = m_SnapshotDesiredVelocities = nullptr;
    m_Occupied.Release();
    m_Grid.Init(0);
    DestroyNavQuery(m_Query);
    m_Query = nullptr;
    for (NavQuery*& query : m_JobQueries)
    {
        DestroyNavQuery(query);
        query = nullptr;
    }
    m_AgentCapacity = m_ObstacleCapacity = m_ObstacleCount = 0;
    m_ActiveAgentCount = m_ActiveObstacleCount = m_MoveRequestCount = 0;
    m_FreeAgent = -1;
    m_JobCount = 0;
}

// Grows the arrays indexed by agent and puts the new slots at the head of the free list. The
// capacity must exceed the old one, or the free list would start outside the array.
bool NavCrowd::GrowAgents(int capacity)
{
    const int oldCapacity = m_AgentCapacity;
    // Stops at the first failure. Arrays grown so far are then larger than m_AgentCapacity says,
    // which is harmless: the capacity still describes the smallest, and a retry copies the old
    // slots again.
    if (!GrowRecords(m_Agents, oldCapacity, capacity) || !GrowRecords(m_Animations, oldCapacity, capacity) ||
        !GrowRecords(m_Filters, oldCapacity, capacity) || !GrowPlain(m_ActiveAgents, capacity) ||
        !GrowPlain(m_MoveRequests, capacity) || !GrowPlain(m_SnapshotPositions, capacity * 3) ||
        !GrowPlain(m_SnapshotVelocities, capacity * 3) || !GrowPlain(m_SnapshotDesiredVelocities, capacity * 3))
        return false;
    // The grown arrays all hold the new capacity now: what is allocated stays consistent.
    m_AgentCapacity = capacity;
    for (int i = oldCapacity; i < capacity; ++i)
    {
        NavCrowdAgent& agent = m_Agents[i];
        std::memset(&agent.params, 0, sizeof(agent.params));
        agent.active = 0;
        // Chains the new slots and hangs the former list on the last. Growing from 4 to 8 links 4
        // to 5, 6 and 7, and 7 to the old head, which is -1 when growth came from AddAgent.
        agent.neighbourCount = i + 1 < capacity ? i + 1 : m_FreeAgent;
        std::memset(&m_Animations[i], 0, sizeof(NavOffMeshAnimation));
    }
    m_FreeAgent = oldCapacity;
    // The grid is sized for agents and obstacles together, so either kind growing sets it up
    // again. Its contents are lost, but RebuildGrid refills it in the next update.
    return m_Grid.Init(4 * (m_AgentCapacity + m_ObstacleCapacity));
}

bool NavCrowd::GrowObstacles(int capacity)
{
    const int oldCapacity = m_ObstacleCapacity;
    if (!GrowPlain(m_Obstacles, capacity) || !GrowPlain(m_ObstacleInUse, capacity) ||
        !GrowPlain(m_ActiveObstacles, capacity))
        return false;
    // Marks the added slots as free; AddObstacle finds free slots by scanning these flags.
    std::memset(m_ObstacleInUse + oldCapacity, 0, size_t(capacity - oldCapacity));
    std::memset(m_Obstacles + oldCapacity, 0, sizeof(NavCrowdObstacle) * size_t(capacity - oldCapacity));
    m_ObstacleCapacity = capacity;
    return m_Grid.Init(4 * (m_AgentCapacity + m_ObstacleCapacity));
}

// The check behind the index-based agent methods: an index out of range or a free slot gives null,
// and callers then do nothing or return a neutral value.
NavCrowdAgent* NavCrowd::Agent(int index)
{
    return index >= 0 && index < m_AgentCapacity && m_Agents[index].active ? &m_Agents[index] : nullptr;
}

const NavCrowdAgent* NavCrowd::Agent(int index) const
{
    return index >= 0 && index < m_AgentCapacity && m_Agents[index].active ? &m_Agents[index] : nullptr;
}

// Pushes the slot onto the free list, storing the link in neighbourCount. The last slot released
// is the first reused: after releasing 3 and then 5, the next agents get 5 and then 3.
void NavCrowd::ReleaseSlot(int index)
{
    m_Agents[index].neighbourCount = m_FreeAgent;
    m_FreeAgent = index;
}

// Takes a slot, places the agent on the nearest polygon its mask allows and starts it idle there.
// On failure index is -1 and a slot already taken goes back to the free list.
bool NavCrowd::AddAgent(int& index, const float* position, const NavCrowdAgentParams& params)
{
    index = -1;
    if (!m_Query || !NavIsFinite(position))
        return false;
    if (m_FreeAgent < 0 && !GrowAgents(m_AgentCapacity ? m_AgentCapacity * 2 : 1))
        return false;
    // References into the arrays are taken after the possible growth, which moves them. The free
    // list's head is read from neighbourCount before that field becomes a count again.
    const int slot = m_FreeAgent;
    NavCrowdAgent& agent = m_Agents[slot];
    m_FreeAgent = agent.neighbourCount;
    NavAreaFilter& filter = m_Filters[slot];
    // Clears the area costs a previous agent may have left in this slot. The mask is set before
    // the search so that the agent does not start on a polygon it may not walk.
    filter = NavAreaFilter();
    filter.includeMask = params.walkableMask;
    NavPolyRef ref = 0;
    float nearest[3];
    if (NavStatusFailed(m_Query->FindNearestPoly(position, m_SearchExtents, &filter, &ref, nearest)) || !ref ||
        !agent.corridor.Init(m_Mesh, kMaxPath))
    {
        ReleaseSlot(slot);
        return false;
    }
    agent.corridor.Reset(ref, nearest);
    agent.walls.Reset();
    // Must precede UpdateAgentParameters, which ignores inactive slots. As the filter already has
    // the same mask, that call does not reach OnFilterChanged, which would read corners and flags
    // not yet reset.
    agent.active = 1;
    UpdateAgentParameters(slot, params);
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    std::memset(agent.displacement, 0, sizeof(agent.displacement));
    std::memset(agent.desiredVelocity, 0, sizeof(agent.desiredVelocity));
    std::memset(agent.velocity, 0, sizeof(agent.velocity));
    std::memset(agent.newVelocity, 0, sizeof(agent.newVelocity));
    std::memset(agent.previousPosition, 0, sizeof(agent.previousPosition));
    NavCopy(agent.position, nearest);
    agent.remainingDistance = -1;
    agent.topologyTimer = 0;
    agent.desiredSpeed = 0;
    agent.state = kNavAgentIdle;
    agent.stopped = agent.braking = agent.movePending = agent.relocatedLeg = 0;
    m_Animations[slot].ref = 0;
    index = slot;
    return true;
}

void NavCrowd::RemoveAgent(int index)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent)
        return;
    // Frees the connection the agent may be on while the slot still counts as active; once active
    // is 0 this call would do nothing and the connection would stay listed as occupied until the
    // next update.
    CompleteOffMeshLink(index);
    agent->active = 0;
    agent->corridor.Release();
    ReleaseSlot(index);
}

// Makes existing plans follow a changed mask or cost. An agent with no corners, a complete
// corridor and at most one polygon has nothing to replan, so its corridor is not marked stale. A
// pending request has its queue entry invalidated, as it was searched with the old filter.
void NavCrowd::OnFilterChanged(int index)
{
    NavCrowdAgent& agent = m_Agents[index];
    if (agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1 || agent.corridor.IsPartial())
        agent.corridor.SetStale(true);
    if (agent.movePending)
        if (NavMoveRequest* request = FindMoveRequest(index))
            m_Queue.InvalidateStamp(request->queueId);
}

void NavCrowd::UpdateAgentParameters(int index, const NavCrowdAgentParams& params)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent)
        return;
    agent->params = params;
    NavAreaFilter& filter = m_Filters[index];
    if (filter.includeMask != params.walkableMask)
    {
        filter.includeMask = params.walkableMask;
        OnFilterChanged(index);
    }
}

void NavCrowd::SetAgentAreaCost(int index, int area, float cost)
{
    // An unchanged cost returns early, which avoids a needless replan.
    if (!Agent(index) || area < 0 || area >= kNavAreaCount || m_Filters[index].areaCost[area] == cost)
        return;
    m_Filters[index].areaCost[area] = cost;
    OnFilterChanged(index);
}

// Free slots are skipped by SetAgentAreaCost. Agents added later do not get this cost, since
// AddAgent resets the filter.
void NavCrowd::SetAreaCostForAll(int area, float cost)
{
    for (int i = 0; i < m_AgentCapacity; ++i)
        SetAgentAreaCost(i, area, cost);
}

void NavCrowd::SetAgentAreaCosts(int index, const float* costs, int count)
{
    // The count is clamped to 0 to kNavAreaCount, so a longer array is cut and a negative count
    // copies nothing. Areas past the count keep their costs.
    if (Agent(index))
        std::memcpy(m_Filters[index].areaCost, costs, sizeof(float) * size_t(std::max(0, std::min(count, kNavAreaCount))));
}

const NavCrowdAgent* NavCrowd::GetAgent(int index) const
{
    return Agent(index);
}

const NavAreaFilter* NavCrowd::GetAgentFilter(int index) const
{
    return Agent(index) ? &m_Filters[index] : nullptr;
}

const NavOffMeshAnimation* NavCrowd::GetAgentAnimation(int index) const
{
    return Agent(index) ? &m_Animations[index] : nullptr;
}

// Shrinks the corridor to its first polygon at the agent's position and marks it invalid, for a
// path that cannot be followed. The corner count is left to the caller; SetAgentPath clears it
// beforehand.
void NavCrowd::ResetToIdle(NavCrowdAgent& agent)
{
    agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.position);
    agent.corridor.SetValid(false);
    agent.state = kNavAgentIdle;
}

// Puts the agent on a path found elsewhere. If the path contains the agent's polygon, the part
// before it is cut; otherwise the corridor is laid from startPos and moved to the agent. An empty
// path, a polygon the filter excludes or a corridor that does not lead back to the agent's polygon
// leaves the agent idle.
void NavCrowd::SetAgentPath(int index, const float* startPos, const float* endPos, const NavPolyRef* path,
                            int count, bool partial)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent || !NavIsFinite(startPos) || !NavIsFinite(endPos))
        return;
    // Comes first because it moves the agent to the connection's end, and the position is used
    // below.
    CompleteOffMeshLink(index);
    agent->cornerCount = 0;
    count = std::min(count, kMaxPath);
    if (count <= 0)
    {
        ResetToIdle(*agent);
        return;
    }
    const NavPolyRef current = agent->corridor.GetFirstPoly();
    int from = 0;
    // An agent without a polygon accepts the path from its start. Otherwise the first match
    // decides: with path A, B, C, D and the agent on C, from is 2 and the corridor becomes C, D.
    bool found = current == 0;
    if (current)
        for (int i = 0; i < count && !found; ++i)
            if (path[i] == current)
            {
                from = i;
                found = true;
            }
    const NavAreaFilter& filter = m_Filters[index];
    // Checks just the part still to be walked, so an excluded polygon behind the agent does not
    // reject the path.
    for (int i = from; i < count; ++i)
        if (!(m_Mesh->GetPolyFlags(path[i]) & filter.includeMask))
        {
            ResetToIdle(*agent);
            return;
        }
    if (found)
        agent->corridor.SetCorridor(endPos, path + from, count - from, partial);
    else
    {
        agent->corridor.SetCorridor(endPos, path, count, partial);
        // Starts the corridor at the path's own start and then drags it to where the agent stands.
        // It is accepted if that ends on the polygon the agent was on, as otherwise the path does
        // not connect to the agent.
        agent->corridor.SetPosition(startPos);
        agent->corridor.MovePosition(agent->position, m_Query, &filter);
        if (agent->corridor.GetFirstPoly() != current)
        {
            agent->corridor.Reset(current, agent->position);
            agent->corridor.SetValid(false);
            agent->state = kNavAgentIdle;
            return;
        }
    }
    agent->cornerCount = agent->corridor.FindCorners(agent->corners, agent->cornerFlags, agent->cornerRefs,
                                                     NavCrowdAgent::kMaxCorners, m_Query, &filter);
    // The cached distance belonged to the old path; -1 makes GetRemainingDistance compute it anew.
    agent->remainingDistance = -1;
    agent->state = kNavAgentWalking;
}

void NavCrowd::ResetMoveTarget(int index)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent)
        return;
    // Runs before the corridor is reset, since finishing the connection changes the position used
    // there and sets the state to walking, which is overwritten with idle below.
    CompleteOffMeshLink(index);
    agent->cornerCount = 0;
    agent->movePending = 0;
    agent->corridor.Reset(agent->corridor.GetFirstPoly(), agent->position);
    agent->state = kNavAgentIdle;
    agent->remainingDistance = -1;
    std::memset(agent->desiredVelocity, 0, sizeof(agent->desiredVelocity));
}

// Finds the agent's place on the mesh again, from the corridor's position. The new corridor is
// marked stale and partial so that it counts as a stopgap. If the agent had corners, it gets a
// straight leg towards its first old corner to walk meanwhile. With no polygon nearby the move
// target is dropped and the result is false.
bool NavCrowd::RelocateAgent(int index)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent)
        return false;
    const NavAreaFilter& filter = m_Filters[index];
    NavPolyRef ref = 0;
    float nearest[3];
    if (NavStatusFailed(m_Query->FindNearestPoly(agent->corridor.GetPosition(), m_SearchExtents, &filter, &ref,
                                                 nearest)) ||
        !ref)
    {
        ResetMoveTarget(index);
        agent->corridor.SetValid(false);
        agent->cornerCount = 0;
        return false;
    }
    NavCopy(agent->position, nearest);
    agent->corridor.Reset(ref, nearest);
    agent->corridor.SetStale(true);
    agent->corridor.SetPartial(true);
    agent->relocatedLeg = 0;
    if (agent->cornerCount > 0)
    {
        float corner[3], t = 0, hitPosition[3], hitNormal[3];
        NavCopy(corner, agent->corners);
        NavPolyRef crossed[kMaxRelocateVisited];
        int crossedCount = 0;
        m_Query->RaycastWithPath(ref, nearest, corner, &filter, &t, hitPosition, hitNormal, crossed, &crossedCount,
                                 kMaxRelocateVisited);
        if (crossedCount > 0)
        {
            float reached[3];
            // The leg ends where the ray stopped, and capping t at 1 keeps it from passing the
            // corner. From x = 0 towards a corner at x = 10, t = 0.4 ends the leg at x = 4.
            NavLerp(reached, nearest, corner, std::min(t, 1.0f));
            agent->corridor.SetCorridor(reached, crossed, crossedCount, true);
            NavCopy(agent->corners, reached);
            agent->cornerRefs[0] = crossed[crossedCount - 1];
            agent->relocatedLeg = 1;
        }
        else
        {
            // With no polygons reported by the ray, the agent steers to the point of its own
            // polygon closest to the old corner.
            m_Query->ClosestPointOnPoly(ref, corner, agent->corners);
            agent->cornerRefs[0] = ref;
        }
        // Whichever way it was found, the one remaining corner is flagged as the end of the path,
        // so PathLength treats it as a complete stretch.
        agent->cornerFlags[0] = kNavStraightPathEnd;
        agent->cornerCount = 1;
    }
    return true;
}

// Moves the corridor along the surface towards position and takes over where it ended up, so the
// agent stays on the mesh and may stop short of the request.
void NavCrowd::SetAgentPosition(int index, const float* position)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent || !NavIsFinite(position))
        return;
    agent->corridor.MovePosition(position, m_Query, &m_Filters[index]);
    NavCopy(agent->position, agent->corridor.GetPosition());
    agent->remainingDistance = -1;
}

// Writes the position as given. Unless the agent is idle, the corridor stays as it is; an idle
// agent has its corridor moved too and cut to one polygon, and takes the corridor's position.
void NavCrowd::MoveAgent(int index, const float* position)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent || !NavIsFinite(position))
        return;
    NavCopy(agent->position, position);
    agent->remainingDistance = -1;
    if (agent->state != kNavAgentIdle)
        return;
    agent->corridor.MovePosition(position, m_Query, &m_Filters[index]);
    agent->corridor.Reset(agent->corridor.GetFirstPoly(), agent->corridor.GetPosition());
    NavCopy(agent->position, agent->corridor.GetPosition());
    agent->cornerCount = 0;
}

void NavCrowd::SetAgentVelocity(int index, const float* velocity)
{
    if (NavCrowdAgent* agent = Agent(index); agent && NavIsFinite(velocity))
        NavCopy(agent->velocity, velocity);
}

void NavCrowd::SetAgentStopped(int index, bool stopped)
{
    if (NavCrowdAgent* agent = Agent(index))
        agent->stopped = stopped ? 1 : 0;
}

// Ends a traversal at once, wherever the agent is on the connection: the entry is freed, the agent
// is put at the far end and walks on. Returns false if it was on none.
bool NavCrowd::CompleteTraversal(NavCrowdAgent& agent, NavOffMeshAnimation& animation)
{
    if (!animation.ref)
        return false;
    m_Occupied.Remove(animation.ref);
    animation.ref = 0;
    agent.state = kNavAgentWalking;
    NavCopy(agent.position, animation.end);
    return true;
}

void NavCrowd::CompleteOffMeshLink(int index)
{
    if (NavCrowdAgent* agent = Agent(index))
        CompleteTraversal(*agent, m_Animations[index]);
}

bool NavCrowd::IsOffMeshLinkOccupied(NavPolyRef ref) const
{
    return m_Occupied.Contains(ref);
}

void NavCrowd::MarkOffMeshLinkOccupied(NavPolyRef ref)
{
    m_Occupied.Add(ref);
}

// Sums the stretch to the first corner and those between corners. On flat ground, from the origin
// through (3, 0, 0) to (3, 0, 4), that is 3 + 4 = 7. If the last corner is not the path's end,
// more path follows and the result is infinity.
float NavCrowd::PathLength(const float* position, const float* corners, const uint8_t* flags, int count,
                           const NavCorridor& corridor)
{
    if (count > 0)
    {
        if (!(flags[count - 1] & kNavStraightPathEnd))
            return std::numeric_limits<float>::infinity();
        float length = NavDist(position, corners);
        for (int i = 1; i < count; ++i)
            length += NavDist(&corners[(i - 1) * 3], &corners[i * 3]);
        return length;
    }
    // Without corners, a corridor of one polygon is measured straight to its target.
    if (corridor.GetPathCount() == 1)
        return NavDist(position, corridor.GetTarget());
    return std::numeric_limits<float>::infinity();
}

float NavCrowd::GetRemainingDistance(int index) const
{
    const NavCrowdAgent* agent = Agent(index);
    if (!agent)
        return std::numeric_limits<float>::infinity();
    // A cached value wins; otherwise the corners are searched again into local buffers, leaving
    // the agent unchanged.
    if (agent->remainingDistance >= 0)
        return agent->remainingDistance;
    if (agent->state == kNavAgentOnOffMesh)
        return std::numeric_limits<float>::infinity();
    float corners[NavCrowdAgent::kMaxCorners * 3];
    uint8_t flags[NavCrowdAgent::kMaxCorners];
    NavPolyRef refs[NavCrowdAgent::kMaxCorners];
    const int count =
        agent->corridor.FindCorners(corners, flags, refs, NavCrowdAgent::kMaxCorners, m_Query, &m_Filters[index]);
    return PathLength(agent->position, corners, flags, count, agent->corridor);
}

// Gives the next corner, or the corridor's target if there is none. For an invalid index point is
// left unwritten.
void NavCrowd::GetSteeringTarget(int index, float* point) const
{
    const NavCrowdAgent* agent = Agent(index);
    if (!agent)
        return;
    NavCopy(point, agent->cornerCount > 0 ? agent->corners : agent->corridor.GetTarget());
}

bool NavCrowd::AddObstacle(int& index)
{
    index = -1;
    int slot = 0;
    while (slot < m_ObstacleCapacity && m_ObstacleInUse[slot])
        ++slot;
    // After growth, slot is the old capacity and thus the first of the new free slots.
    if (slot == m_ObstacleCapacity && !GrowObstacles(m_ObstacleCapacity ? m_ObstacleCapacity * 2 : 1))
        return false;
    std::memset(&m_Obstacles[slot], 0, sizeof(NavCrowdObstacle));
    m_ObstacleInUse[slot] = 1;
    ++m_ObstacleCount;
    index = slot;
    return true;
}

void NavCrowd::RemoveObstacle(int index)
{
    if (index >= 0 && index < m_ObstacleCapacity && m_ObstacleInUse[index])
    {
        m_ObstacleInUse[index] = 0;
        --m_ObstacleCount;
    }
}

void NavCrowd::SetObstaclePosition(int index, const float* position)
{
    if (index >= 0 && index < m_ObstacleCapacity && m_ObstacleInUse[index] && NavIsFinite(position))
        NavCopy(m_Obstacles[index].position, position);
}

void NavCrowd::SetObstacleVelocity(int index, const float* velocity)
{
    if (index >= 0 && index < m_ObstacleCapacity && m_ObstacleInUse[index] && NavIsFinite(velocity))
        NavCopy(m_Obstacles[index].velocity, velocity);
}

void NavCrowd::SetObstacleShape(int index, float radius, float height)
{
    if (index >= 0 && index < m_ObstacleCapacity && m_ObstacleInUse[index] && std::isfinite(radius) &&
        std::isfinite(height))
    {
        m_Obstacles[index].radius = radius;
        m_Obstacles[index].height = height;
    }
}

// Optimizes at most one corridor per update, which bounds the cost: the one waiting longest beyond
// the interval. With timers at 0.6 and 0.9 the second goes first and restarts at 0, while the
// first keeps counting. Corridors of two polygons or fewer are skipped.
void NavCrowd::OptimizeTopology(float dt)
{
    NavCrowdAgent* best = nullptr;
    int bestIndex = -1;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        if (agent.state != kNavAgentWalking || agent.corridor.GetPathCount() <= 2)
            continue;
        agent.topologyTimer += dt;
        if (agent.topologyTimer > kTopologyInterval && (!best || agent.topologyTimer > best->topologyTimer))
        {
            best = &agent;
            bestIndex = m_ActiveAgents[i];
        }
    }
    if (best)
    {
        best->corridor.OptimizePathTopology(m_Query, &m_Filters[bestIndex]);
        best->topologyTimer = 0;
    }
}

void NavCrowd::RebuildGrid()
{
    // Ids, links and cells of the grid are 16-bit signed: agents and obstacles beyond its 32767
    // items together get no grid item and so no neighbours.
    m_GridAgentCount = std::min(m_ActiveAgentCount, NeighbourGrid::kMaxItems);
    // Obstacles get what the agents leave free. If agents fill the grid this is 0, so whenever an
    // obstacle is in it, m_GridAgentCount equals m_ActiveAgentCount and obstacle ids start right
    // after the agents'.
    m_GridObstacleCount = std::min(m_ActiveObstacleCount, NeighbourGrid::kMaxItems - m_GridAgentCount);
    float cellWidth = 0, cellHeight = 0;
    auto grow = [&](const float* velocity, float radius) {
        // Matches the box that add builds below, so a cell is at least as large as the largest
        // finite item. With radius 0.5 and velocity (3, 0, -1) that is 7 by 3.
        const float w = 2 * radius + 2 * std::fabs(velocity[0]), h = 2 * radius + 2 * std::fabs(velocity[2]);
        // A position or velocity that is not a number would make every cell one.
        if (std::isfinite(w) && std::isfinite(h))
        {
            cellWidth = std::max(cellWidth, w);
            cellHeight = std::max(cellHeight, h);
        }
    };
    for (int i = 0; i < m_GridAgentCount; ++i)
    {
        const NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        if (NavIsFinite(agent.position))
            grow(agent.velocity, agent.params.radius);
    }
    for (int i = 0; i < m_GridObstacleCount; ++i)
    {
        const NavCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[i]];
        grow(obstacle.velocity, obstacle.radius);
    }
    m_Grid.Clear(cellWidth, cellHeight);
    auto add = [&](int id, const float* p, const float* v, float r) {
        // The box covers the path over the next two time units at the current velocity, widened by
        // the radius. At (10, 0, 10) with the values above it spans 9.5 to 16.5 in x and 7.5 to
        // 10.5 in z.
        const float ax = p[0] + 2 * v[0], az = p[2] + 2 * v[2];
        m_Grid.AddItem(id, std::min(p[0], ax) - r, std::min(p[2], az) - r, std::max(p[0], ax) + r,
                       std::max(p[2], az) + r);
    };
    for (int i = 0; i < m_GridAgentCount; ++i)
    {
        const NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        add(i, agent.position, agent.velocity, agent.params.radius);
    }
    for (int i = 0; i < m_GridObstacleCount; ++i)
    {
        const NavCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[i]];
        add(m_GridAgentCount + i, obstacle.position, obstacle.velocity, obstacle.radius);
    }
}

int NavCrowd::JobCountFor(int workerCount, int agentCount)
{
    if (workerCount <= 0 || agentCount < kMinAgentsPerJob)
        return 1;
    // Up to four jobs per worker plus four, but no more than kMaxJobs and none averaging under 50
    // agents. With 3 workers, 500 agents give min(16, 10) = 10 jobs and 120 agents give 2.
    return std::max(1, std::min(std::min(4 * workerCount + 4, kMaxJobs), agentCount / kMinAgentsPerJob));
}

void NavCrowd::SplitJobs(int workerCount)
{
    m_JobCount = JobCountFor(workerCount, m_ActiveAgentCount);
    int first = 0;
    for (int j = 0; j < m_JobCount; ++j)
    {
        // Dividing what is left by the jobs left spreads the remainder and gives the last job the
        // rest: 155 agents in 3 jobs become 51, 52 and 52.
        const int count = (m_ActiveAgentCount - first) / (m_JobCount - j);
        m_Slices[j] = Slice{this, j, first, count};
        first += count;
    }
}

int32_t NavCrowd::RunSlice(void* data)
{
    const Slice& slice = *static_cast<const Slice*>(data);
    (slice.crowd->*(slice.crowd->m_Phase))(slice);
    return 0;
}

// Returns once the phase has run for all slices. With a single job, no scheduler or no group to be
// had, the slices run in turn on the calling thread.
void NavCrowd::RunPhase(JobScheduler* scheduler, Phase phase)
{
    m_Phase = phase;
    const int group = m_JobCount > 1 && scheduler ? scheduler->BeginGroup(m_JobCount) : -1;
    if (group < 0)
    {
        for (int j = 0; j < m_JobCount; ++j)
            (this->*phase)(m_Slices[j]);
        return;
    }
    for (int j = 0; j < m_JobCount; ++j)
        scheduler->SubmitJob(group, &NavCrowd::RunSlice, &m_Slices[j], nullptr);
    // The wait is required: the next phase overwrites m_Phase, which RunSlice reads, and the data
    // the slices work on.
    scheduler->WaitForGroup(group);
}

// Copies are indexed by position in the active list, not by slot, with three floats per agent.
void NavCrowd::Snapshot(bool desiredVelocities)
{
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        NavCopy(&m_SnapshotPositions[i * 3], agent.position);
        NavCopy(&m_SnapshotVelocities[i * 3], agent.velocity);
        if (desiredVelocities)
            NavCopy(&m_SnapshotDesiredVelocities[i * 3], agent.desiredVelocity);
    }
}

void NavCrowd::Update(float dt, dtContext* profiler)
{
    Update(dt, GetJobScheduler(), profiler);
}

void NavCrowd::Update(float dt, JobScheduler* scheduler, dtContext* profiler)
{
    m_ActiveAgentCount = 0;
    for (int i = 0; i < m_AgentCapacity; ++i)
        if (m_Agents[i].active)
            m_ActiveAgents[m_ActiveAgentCount++] = i;
    if (m_ActiveAgentCount == 0 || !m_Query)
    {
        m_JobCount = 0;
        return;
    }
    m_ActiveObstacleCount = 0;
    for (int i = 0; i < m_ObstacleCapacity; ++i)
        if (m_ObstacleInUse[i])
            m_ActiveObstacles[m_ActiveObstacleCount++] = i;
    // Rebuilds the list from the running animations, so entries marked since the last update do
    // not carry over.
    if (m_Occupied.Reset(m_ActiveAgentCount))
        for (int i = 0; i < m_ActiveAgentCount; ++i)
            if (const NavPolyRef ref = m_Animations[m_ActiveAgents[i]].ref)
                m_Occupied.Add(ref);

    if (profiler)
        profiler->StartTimer(kNavTimerPlanning);
    UpdateMoveRequests();
    OptimizeTopology(dt);
    if (profiler)
    {
        profiler->StopTimer(kNavTimerPlanning);
        profiler->StartTimer(kNavTimerNeighbourGrid);
    }
    RebuildGrid();
    if (profiler)
        profiler->StopTimer(kNavTimerNeighbourGrid);

    m_Dt = dt;
    SplitJobs(scheduler ? scheduler->GetWorkerCount() : 0);
    RunPhase(scheduler, &NavCrowd::PhaseNeighboursAndCorners);
    PhaseOffMeshTriggers();
    // Desired velocities are left out for steering and copied in the second snapshot, which
    // follows it. Moving either snapshot would give the next phase values from before the
    // preceding step.
    Snapshot(false);
    RunPhase(scheduler, &NavCrowd::PhaseSteering);
    Snapshot(true);
    RunPhase(scheduler, &NavCrowd::PhaseAvoidanceAndIntegration);
    PhaseCollisionResolution();
    PhaseOffMeshAnimations();
    RunPhase(scheduler, &NavCrowd::PhaseFinalMove);
}
