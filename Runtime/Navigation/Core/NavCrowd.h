#pragma once
// Moves all navigation agents of a scene together on one mesh: each update it plans through move
// requests and the path request queue, steers the agents along their corridors' corners,
// separates them, steps two of equal rank that walk into each other round one another, avoids
// agents, obstacles and walls by velocity sampling, integrates, resolves overlaps, animates agents
// over off-mesh connections and slides them along the surface. Four of the update's phases run
// per slice of the agents on the job scheduler's workers.

#include <cstdint>

#include "Runtime/Navigation/Core/AvoidanceSampler.h"
#include "Runtime/Navigation/Core/LocalWallSegments.h"
#include "Runtime/Navigation/Core/NavCorridor.h"
#include "Runtime/Navigation/Core/NeighbourGrid.h"
#include "Runtime/Navigation/Core/PathRequestQueue.h"

class JobScheduler;
class dtContext;

// Agent update flags.
constexpr uint8_t kNavCrowdObstacleAvoidance = 1;  // neighbours, wall cache and avoidance
constexpr uint8_t kNavCrowdAutoTraverseOffMesh = 2;
constexpr uint8_t kNavCrowdAutoBraking = 4;

// Agent states.
constexpr uint8_t kNavAgentIdle = 0;
constexpr uint8_t kNavAgentWalking = 1;
constexpr uint8_t kNavAgentOnOffMesh = 2;
constexpr uint8_t kNavAgentWaitingAtLink = 3;

// Move request states.
constexpr uint8_t kNavMoveRequestNone = 0;  // or failed
constexpr uint8_t kNavMoveRequestDone = 1;
constexpr uint8_t kNavMoveRequestRequesting = 2;
constexpr uint8_t kNavMoveRequestWaiting = 3;
constexpr uint8_t kNavMoveRequestAdjusting = 4;

struct NavCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    int32_t avoidanceRank;  // higher takes precedence
    uint8_t updateFlags;
    uint8_t avoidanceType;  // avoidance parameter set, 0..4
    uint32_t walkableMask;
};

struct NavCrowdNeighbour
{
    // Index into the active agents; from the active agent count on, an active obstacle.
    int32_t index;
    float key;
};

struct NavCrowdAgent
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    NavCorridor corridor;
    LocalWallSegments walls;
    NavCrowdAgentParams params;
    NavCrowdNeighbour neighbours[kMaxNeighbours];
    int32_t neighbourCount;  // in a free slot: the next free slot
    NavPolyRef cornerRefs[kMaxCorners];
    float corners[kMaxCorners * 3];
    uint8_t cornerFlags[kMaxCorners];
    int32_t cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float newVelocity[3];
    float previousPosition[3];  // during the update; afterwards the measured velocity
    float remainingDistance;    // -1: not known
    float topologyTimer;
    float desiredSpeed;
    uint8_t state;
    uint8_t active;
    uint8_t stopped;
    uint8_t braking;
    uint8_t movePending;
    uint8_t relocatedLeg;  // relocation left a corridor to the old first corner: a replan starts at its end
};

struct NavOffMeshAnimation
{
    float initialPosition[3];
    float start[3];
    float end[3];
    NavPolyRef ref;  // 0: none
    float t;
    float tmax;  // xz distance from start to end
};

struct NavCrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

struct NavMoveRequest
{
    static constexpr int kMaxPath = 32;

    uint8_t state;
    int32_t agentIndex;
    NavPolyRef targetRef;
    float target[3];
    int32_t queueId;
    NavPolyRef adjustedRef;  // 0: no adjustment pending
    float adjustedTarget[3];
    NavPolyRef path[kMaxPath];  // the request's own path; the first entry is the target polygon
    int32_t pathCount;
    uint8_t fromCorridorEnd;  // search from the corridor's end, and let the agent walk it meanwhile
};

class NavCrowd
{
public:
    static constexpr int kAvoidanceParamSets = 5;
    static constexpr int kMaxJobs = 16;
    static constexpr int kMinAgentsPerJob = 50;
    static constexpr int kMaxPath = 256;

    NavCrowd() = default;
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;
    ~NavCrowd();

    bool Init(int agentCapacity, int pathIterationsPerUpdate);
    bool SetNavMesh(const TiledNavMesh* mesh, float maxAgentRadius);
    // Every query of the crowd (its own, the jobs' and the path queue's) consults it; not owned.
    void SetHeightQuery(const NavHeightQuery* heightQuery);
    void SetAvoidanceParams(int index, const AvoidanceParams& params);
    const AvoidanceParams& GetAvoidanceParams(int index) const;
    void Purge();

    // False when no polygon lies near position, position is not finite or memory runs out.
    bool AddAgent(int& index, const float* position, const NavCrowdAgentParams& params);
    void RemoveAgent(int index);
    void UpdateAgentParameters(int index, const NavCrowdAgentParams& params);
    void SetAgentAreaCost(int index, int area, float cost);
    void SetAreaCostForAll(int area, float cost);
    // Up to 32 costs, with no re-planning.
    void SetAgentAreaCosts(int index, const float* costs, int count);
    const NavCrowdAgent* GetAgent(int index) const;
    const NavAreaFilter* GetAgentFilter(int index) const;
    const NavOffMeshAnimation* GetAgentAnimation(int index) const;

    bool RequestMoveTarget(int index, NavPolyRef ref, const float* position);
    // The agent's move request while one is pending, else null.
    const NavMoveRequest* GetMoveRequest(int index) const;
    bool AdjustMoveTarget(int index, NavPolyRef ref, const float* position);
    void SetAgentPath(int index, const float* startPos, const float* endPos, const NavPolyRef* path, int count,
                      bool partial);
    void ResetMoveTarget(int index);
    bool RelocateAgent(int index);

    // Positions, velocities and targets that are not finite are refused and change nothing.
    void SetAgentPosition(int index, const float* position);
    void MoveAgent(int index, const float* position);
    void SetAgentVelocity(int index, const float* velocity);
    void SetAgentStopped(int index, bool stopped);

    void CompleteOffMeshLink(int index);
    bool IsOffMeshLinkOccupied(NavPolyRef ref) const;
    void MarkOffMeshLinkOccupied(NavPolyRef ref);

    float GetRemainingDistance(int index) const;
    void GetSteeringTarget(int index, float* point) const;

    bool AddObstacle(int& index);
    void RemoveObstacle(int index);
    void SetObstaclePosition(int index, const float* position);
    void SetObstacleVelocity(int index, const float* velocity);
    void SetObstacleShape(int index, float radius, float height);

    // Splits the phases over the process's job scheduler. The profiler, when given, times the
    // planning and the neighbour grid.
    void Update(float dt, dtContext* profiler = nullptr);
    void Update(float dt, JobScheduler* scheduler, dtContext* profiler = nullptr);

    int GetAgentCapacity() const { return m_AgentCapacity; }
    int GetActiveAgentCount() const { return m_ActiveAgentCount; }
    const NavQuery* GetQuery() const { return m_Query; }
    // The half-size of the box searched for an agent's polygon.
    const float* GetQueryExtents() const { return m_SearchExtents; }
    // The agents per slice of the last update.
    int GetJobCount() const { return m_JobCount; }
    int GetJobAgentCount(int job) const { return m_Slices[job].count; }
    static int JobCountFor(int workerCount, int agentCount);

private:
    struct Slice
    {
        NavCrowd* crowd;
        int slice;
        int first;  // into the active agents
        int count;
    };

    // The off-mesh connections agents are on: add only when not full and not present; removal
    // moves the last entry into the gap.
    struct OccupiedList
    {
        NavPolyRef* refs = nullptr;
        int count = 0;
        int capacity = 0;

        void Release();
        bool Reset(int minCapacity);
        void Add(NavPolyRef ref);
        bool Contains(NavPolyRef ref) const;
        void Remove(NavPolyRef ref);
    };

    NavCrowdAgent* Agent(int index);
    const NavCrowdAgent* Agent(int index) const;
    bool GrowAgents(int capacity);
    bool GrowObstacles(int capacity);
    void ReleaseSlot(int index);
    void OnFilterChanged(int index);
    void ResetToIdle(NavCrowdAgent& agent);
    NavMoveRequest* FindMoveRequest(int index);
    NavMoveRequest* AppendMoveRequest(int index, uint8_t state);
    bool FinishMoveRequest(NavMoveRequest& request, NavCrowdAgent& agent);
    void UpdateMoveRequests();
    void OptimizeTopology(float dt);
    void RebuildGrid();
    void SplitJobs(int workerCount);
    typedef void (NavCrowd::*Phase)(const Slice&);
    static int32_t RunSlice(void* slice);
    void RunPhase(JobScheduler* scheduler, Phase phase);
    void Snapshot(bool desiredVelocities);
    static float PathLength(const float* position, const float* corners, const uint8_t* flags, int count,
                            const NavCorridor& corridor);
    bool CompleteTraversal(NavCrowdAgent& agent, NavOffMeshAnimation& animation);

    void FindNeighbours(int activeIndex, NavCrowdAgent& agent);
    void PhaseNeighboursAndCorners(const Slice& slice);
    void PhaseOffMeshTriggers();
    void PhaseSteering(const Slice& slice);
    void PhaseAvoidanceAndIntegration(const Slice& slice);
    void PhaseCollisionResolution();
    void PhaseOffMeshAnimations();
    void PhaseFinalMove(const Slice& slice);

    int m_AgentCapacity = 0;
    int m_FreeAgent = -1;
    int m_PathIterations = 0;
    NavCrowdAgent* m_Agents = nullptr;
    NavOffMeshAnimation* m_Animations = nullptr;
    NavAreaFilter* m_Filters = nullptr;
    PathRequestQueue m_Queue;
    AvoidanceParams m_AvoidanceParams[kAvoidanceParamSets];
    NeighbourGrid m_Grid;
    NavPolyRef* m_PathBuffer = nullptr;
    OccupiedList m_Occupied;
    int* m_ActiveAgents = nullptr;
    int* m_ActiveObstacles = nullptr;
    int m_ActiveAgentCount = 0;
    int m_ActiveObstacleCount = 0;
    int m_ObstacleCapacity = 0;
    int m_ObstacleCount = 0;
    uint8_t* m_ObstacleInUse = nullptr;
    NavCrowdObstacle* m_Obstacles = nullptr;
    float m_SearchExtents[3] = {};
    NavMoveRequest* m_MoveRequests = nullptr;
    int m_MoveRequestCount = 0;
    NavQuery* m_Query = nullptr;
    const TiledNavMesh* m_Mesh = nullptr;

    // What the parallel phases read of other agents, copied at the phase's start and indexed by
    // active agent, so that no job reads what another writes.
    float* m_SnapshotPositions = nullptr;
    float* m_SnapshotVelocities = nullptr;
    float* m_SnapshotDesiredVelocities = nullptr;
    int m_GridAgentCount = 0;
    int m_GridObstacleCount = 0;

    // The job context is the crowd's own, so two crowds may update at once.
    float m_Dt = 0;
    NavQuery* m_JobQueries[kMaxJobs] = {};
    Slice m_Slices[kMaxJobs] = {};
    int m_JobCount = 0;
    Phase m_Phase = nullptr;  // the phase the current job group runs
};
