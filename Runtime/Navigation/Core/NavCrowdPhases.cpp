// The crowd update's phases. Neighbours and corners, steering, avoidance with integration, and the
// final move run per slice of the active agents, each job writing only its own slice; off-mesh
// triggers, collision resolution and off-mesh animations run alone on the calling thread. Steering
// and avoidance read other agents' positions and velocities from a copy taken at the phase's
// start, since both phases write them.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/NavGeometry.h"

namespace
{
// Limits what one grid query can return to FindNeighbours, before rank, height and time to contact
// thin the candidates out.
constexpr int kMaxNeighbourCandidates = 64;
constexpr int kMaxCornersWhileSteering = 2;
constexpr float kCornerMinDistanceSqr = 1e-4f;  // 0.01 in xz
constexpr float kOffMeshTriggerRadius = 2.25f;  // radii
constexpr float kSeparationRange = 2.5f;        // radii
constexpr float kSeparationWeight = 0.7f;
constexpr float kSidestepShare = 0.5f;  // of the desired speed
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kCollisionIterations = 4;
// Stands in for a rank when RankWeight compares an agent with an obstacle: an agent of lower rank
// takes the full push, since collision resolution moves agents but not obstacles.
constexpr int kObstacleRank = 255;

float Length2D(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}

// Moves velocity towards target by at most maxDelta.
void Accelerate(float* velocity, const float* target, float maxDelta)
{
    float dv[3];
    NavSub(dv, target, velocity);
    const float length = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
    // With velocity (0, 0, 0), target (3, 0, 4) and maxDelta 1, the length is 5 and the scale 0.2,
    // giving (0.6, 0, 0.8). A difference within maxDelta is taken whole, which also avoids
    // dividing by a zero length.
    const float scale = length > maxDelta ? maxDelta / length : 1.0f;
    for (int k = 0; k < 3; ++k)
        velocity[k] += dv[k] * scale;
}

// Two agents of equal rank walking into each other while they touch: every velocity the sampler
// may choose lies ahead (round 0.7 of the desired one) and meets the other at once, and neither
// gives way, so both keep pushing and collision resolution pushes them back, update after update,
// where their ways turn at one point such as a door's jamb. Each then steps round the other along
// their contact, away from the side the other is on. The other sees the same contact and relative
// velocity, both negated, so the two always step opposite ways, even when neither is to a side.
void AddSidestep(const float* position, const float* velocity, const float* otherPosition,
                 const float* otherVelocity, float radii, float* sidestep)
{
    const float dp[3] = {otherPosition[0] - position[0], 0, otherPosition[2] - position[2]};
    const float distanceSqr = dp[0] * dp[0] + dp[2] * dp[2];
    if (distanceSqr < 1e-5f || distanceSqr >= radii * radii)
        return;  // coincident centres are parted by collision resolution
    // Both must be closing in along the line between the centres; if either stands still or backs
    // off, there is no deadlock to break.
    if (!(velocity[0] * dp[0] + velocity[2] * dp[2] > 0) || !(otherVelocity[0] * dp[0] + otherVelocity[2] * dp[2] < 0))
        return;
    // The sign tells to which side the relative velocity passes the other. Head on along x, with
    // dp (1, 0) and velocities 1 and -1, side is 0 and the step goes to -z. The other agent sees
    // dp (-1, 0), also gets 0, and steps to +z.
    const float side = (velocity[0] - otherVelocity[0]) * dp[2] - (velocity[2] - otherVelocity[2]) * dp[0];
    const float scale = (side >= 0 ? -1.0f : 1.0f) / std::sqrt(distanceSqr);
    sidestep[0] -= dp[2] * scale;
    sidestep[2] += dp[0] * scale;
}

// The share of a push or avoidance an agent takes against another by their ranks.
float RankWeight(int own, int other, float equal, float higher)
{
    // A higher rank has the right of way. Callers pass a higher share twice the equal one, so a
    // pair's shares add up to the same: 0.5 and 0.5 between equals, 1 and 0 between ranks 10 and
    // 50, where the agent of rank 10 gives way.
    return other == own ? equal : (other < own ? 0.0f : higher);
}
}  // namespace

// Collects the agents and obstacles that touch this agent or would meet it within two seconds,
// sorted by time to contact. Later phases read the list by index, agents first and obstacles after
// them.
void NavCrowd::FindNeighbours(int activeIndex, NavCrowdAgent& agent)
{
    agent.neighbourCount = 0;
    // Agents past the grid's capacity, and positions that are not numbers, have no grid cell.
    if (activeIndex >= m_GridAgentCount || !NavIsFinite(agent.position) || !NavIsFinite(agent.velocity))
        return;
    const float* p = agent.position;
    const float* v = agent.velocity;
    const float r = agent.params.radius;
    // The query box covers the way the agent travels in two seconds, widened by its radius. At x
    // 10 with velocity -3 and radius 0.5 it spans 3.5 to 10.5.
    const float ax = p[0] + 2 * v[0], az = p[2] + 2 * v[2];
    int ids[kMaxNeighbourCandidates];
    const uint8_t directions = uint8_t((v[0] < 0 ? kNeighbourGridDescendingX : 0) |
                                       (v[2] < 0 ? kNeighbourGridDescendingZ : 0));
    const int found = m_Grid.QueryItems(std::min(p[0], ax) - r, std::min(p[2], az) - r, std::max(p[0], ax) + r,
                                        std::max(p[2], az) + r, ids, kMaxNeighbourCandidates, directions);
    for (int c = 0; c < found; ++c)
    {
        const int id = ids[c];
        if (id == activeIndex)
            continue;
        const float *otherPosition, *otherVelocity;
        float otherRadius, otherHeight;
        int index;
        // Grid ids put obstacles right after the agents in the grid, but stored indices put them
        // after the active agents. With 64 agents in the grid and 100 active, id 66 is obstacle 2
        // and is stored as 102.
        if (id < m_GridAgentCount)
        {
            const NavCrowdAgent& other = m_Agents[m_ActiveAgents[id]];
            // An agent does not react to others of lower rank; they have to go round it.
            if (other.params.avoidanceRank < agent.params.avoidanceRank)
                continue;
            otherPosition = other.position;
            otherVelocity = other.velocity;
            otherRadius = other.params.radius;
            otherHeight = other.params.height;
            index = id;
        }
        else
        {
            const int obstacle = id - m_GridAgentCount;
            const NavCrowdObstacle& other = m_Obstacles[m_ActiveObstacles[obstacle]];
            otherPosition = other.position;
            otherVelocity = other.velocity;
            otherRadius = other.radius;
            otherHeight = other.height;
            index = m_ActiveAgentCount + obstacle;
        }
        // Skips those wholly above or below, such as agents on another floor.
        if (otherPosition[1] > p[1] + agent.params.height || otherPosition[1] + otherHeight < p[1])
            continue;
        const float dx = otherPosition[0] - p[0], dz = otherPosition[2] - p[2];
        const float distance = std::sqrt(dx * dx + dz * dz);
        const float gap = distance - r - otherRadius;
        float key = 0;
        if (gap > 1e-5f)
        {
            // The gap divided by the closing speed, with the division by distance folded in. At
            // distance 4, gap 3 and closing speed 2 the key is 12 / 8 = 1.5 seconds and is kept;
            // at speed 1 it is 3 and is dropped. Parting neighbours give a negative key, and the
            // negated test also rejects a key that is not a number.
            key = distance * gap / (dx * (v[0] - otherVelocity[0]) + dz * (v[2] - otherVelocity[2]));
            if (!(key >= 0 && key <= 2))
                continue;
        }
        // Insertion from the back keeps the list sorted, and equal keys stay in the order the grid
        // gave them. Touching neighbours have key 0 and so come first.
        int at = agent.neighbourCount;
        while (at > 0 && agent.neighbours[at - 1].key > key)
            --at;
        if (at >= NavCrowdAgent::kMaxNeighbours)
            continue;
        // In a full list the last entry is overwritten. If there were room for 4 and the new one
        // belonged at 1, two entries would move up and the old fourth would be lost.
        const int moved = std::min(agent.neighbourCount, NavCrowdAgent::kMaxNeighbours - 1) - at;
        std::memmove(&agent.neighbours[at + 1], &agent.neighbours[at], sizeof(NavCrowdNeighbour) * size_t(moved));
        agent.neighbours[at] = NavCrowdNeighbour{index, key};
        agent.neighbourCount = std::min(agent.neighbourCount + 1, NavCrowdAgent::kMaxNeighbours);
    }
}

// Gathers what the later phases need per agent: neighbours, nearby walls and the next corners. It
// also shortens the corridor where a straight line is better and checks that its near part can
// still be walked. The slice number selects the query, so jobs do not share one.
void NavCrowd::PhaseNeighboursAndCorners(const Slice& slice)
{
    NavQuery* query = m_JobQueries[slice.slice];
    for (int k = 0; k < slice.count; ++k)
    {
        const int activeIndex = slice.first + k;
        const int index = m_ActiveAgents[activeIndex];
        NavCrowdAgent& agent = m_Agents[index];
        const NavAreaFilter* filter = &m_Filters[index];
        NavCorridor& corridor = agent.corridor;

        if (agent.state != kNavAgentOnOffMesh && (agent.params.updateFlags & kNavCrowdObstacleAvoidance))
        {
            FindNeighbours(activeIndex, agent);
            // Walls are dropped when the corridor stays within one polygon or the next corner is
            // the path's end or a link, so that they do not steer the agent off its goal. The
            // corners tested here are those found before this phase refreshes them.
            if (corridor.GetPathCount() == 0 || corridor.GetFirstPoly() == corridor.GetLastPoly() ||
                (agent.cornerCount > 0 &&
                 (agent.cornerFlags[0] & (kNavStraightPathEnd | kNavStraightPathOffMeshConnection))))
                agent.walls.Reset();
            else
            {
                const float range = agent.params.radius + 2 * std::sqrt(agent.velocity[0] * agent.velocity[0] +
                                                                        agent.velocity[1] * agent.velocity[1] +
                                                                        agent.velocity[2] * agent.velocity[2]);
                // Walls are gathered again after the agent has moved a quarter of the range. With
                // radius 0.5 and speed 3 the range is 6.5, so that takes 1.625 units.
                const float moved = 0.25f * range;
                if (NavDistSqr2D(agent.position, agent.walls.GetCentre()) >= moved * moved)
                    agent.walls.Update(corridor.GetFirstPoly(), agent.position, range, query, filter);
            }
        }
        else
            agent.neighbourCount = 0;

        // Agents waiting at a link are left out and keep the corners of the last final move, which
        // the trigger phase and steering then use.
        if (agent.state == kNavAgentWalking)
        {
            agent.cornerCount = corridor.FindCorners(agent.corners, agent.cornerFlags, agent.cornerRefs,
                                                     kMaxCornersWhileSteering, query, filter);
            const float* first = agent.corners;
            const float* second = agent.corners + 3;
            if (agent.cornerCount == 1 && NavDistSqr2D(first, agent.position) >= kCornerMinDistanceSqr)
                corridor.OptimizePathVisibility(first, query, filter);
            else if (agent.cornerCount == 2 && NavDistSqr2D(second, agent.position) >= kCornerMinDistanceSqr)
            {
                // With two corners, going straight to the second pays only if the ray reaches it
                // and costs less than the way round the first. A direct cost of 9 against 5 + 5 is
                // taken; 12, say through a costly area, is not, although the line is shorter.
                float t = 0, direct = 0, toFirst = 0, firstToSecond = 0;
                uint32_t blocking = 0;
                if (NavStatusSucceeded(query->RaycastWithCost(corridor.GetFirstPoly(), agent.position, second, filter,
                                                              &t, nullptr, &blocking, &direct, nullptr)) &&
                    t >= 1)
                {
                    float tFirst = 0, tSecond = 0;
                    query->RaycastWithCost(corridor.GetFirstPoly(), agent.position, first, filter, &tFirst, nullptr,
                                           &blocking, &toFirst, nullptr);
                    query->RaycastWithCost(agent.cornerRefs[0], first, second, filter, &tSecond, nullptr, &blocking,
                                           &firstToSecond, nullptr);
                    if (direct < toFirst + firstToSecond)
                        corridor.OptimizePathVisibility(second, query, filter);
                }
            }
        }

        if (corridor.IsValid())
        {
            const int count = corridor.GetPathCount();
            const NavPolyRef* path = corridor.GetPath();
            // Checks the corridor as far as the next corner's polygon. For a path A, B, C, D with
            // the corner at C, the filter is tested on A, B and C and the link between B and C.
            // Without corners the second polygon marks the end. A corner whose ref is 0 skips the
            // check.
            const NavPolyRef checked =
                agent.cornerCount > 0 ? agent.cornerRefs[0] : (count > 1 ? path[1] : (count ? path[0] : 0));
            if (checked)
                for (int i = 0; i < count; ++i)
                {
                    if (!query->PassesFilter(path[i], filter))
                    {
                        corridor.SetValid(false);
                        break;
                    }
                    if (path[i] == checked)
                    {
                        // A run-time link the corridor crossed may have gone.
                        if (i > 0 && !m_Mesh->HasLinkBetween(path[i - 1], path[i]))
                            corridor.SetValid(false);
                        break;
                    }
                }
        }
    }
}

// Decides which agents enter an off-mesh link. It runs on one thread because m_Occupied is shared:
// of several agents arriving together, the first in active order gets the link and the rest wait.
void NavCrowd::PhaseOffMeshTriggers()
{
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int index = m_ActiveAgents[i];
        NavCrowdAgent& agent = m_Agents[index];
        if (agent.state == kNavAgentOnOffMesh)
            continue;
        const int last = agent.cornerCount - 1;
        // With radius 0.5 the link is triggered within 1.125 units of its start in xz.
        const float trigger = kOffMeshTriggerRadius * agent.params.radius;
        if (last < 0 || !(agent.cornerFlags[last] & kNavStraightPathOffMeshConnection) ||
            !(NavDistSqr2D(agent.position, &agent.corners[last * 3]) < trigger * trigger))
        {
            // The link is no longer the last known corner or is out of reach, so the agent walks
            // again instead of standing there.
            if (agent.state == kNavAgentWaitingAtLink)
                agent.state = kNavAgentWalking;
            continue;
        }
        // Set before the occupancy test, so an agent that finds the link taken stays waiting;
        // steering gives it a desired speed of 0 and it tries again on the next update.
        agent.state = kNavAgentWaitingAtLink;
        const NavPolyRef ref = agent.cornerRefs[last];
        if (m_Occupied.Contains(ref))
            continue;
        NavOffMeshAnimation& animation = m_Animations[index];
        float start[3], end[3];
        // The link is marked occupied after the corridor has moved over it, so a failure here does
        // not block it for others.
        if (!agent.corridor.MoveOverOffMeshConnection(ref, start, end, m_Query))
        {
            agent.corridor.SetValid(false);
            continue;
        }
        m_Occupied.Add(ref);
        NavCopy(animation.initialPosition, agent.position);
        NavCopy(animation.start, start);
        NavCopy(animation.end, end);
        animation.ref = ref;
        animation.t = 0;
        // The link's length in xz. The animation's t is a distance measured against it, not a
        // time.
        animation.tmax = std::sqrt(NavDistSqr2D(start, end));
        agent.state = kNavAgentOnOffMesh;
        // Corners and neighbours describe the ground the agent is leaving, so they are emptied
        // rather than carried through the crossing.
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
    }
}

// Turns corners and neighbours into a desired velocity: first the direction and speed, then
// braking near the goal, then the push away from neighbours and the sidestep. Avoidance takes this
// as the velocity to aim for.
void NavCrowd::PhaseSteering(const Slice& slice)
{
    const float dt = m_Dt;
    for (int k = 0; k < slice.count; ++k)
    {
        const int index = m_ActiveAgents[slice.first + k];
        NavCrowdAgent& agent = m_Agents[index];
        // Holds for one update: set below, it makes the integration bypass the sampled velocity.
        agent.braking = 0;
        if (agent.state == kNavAgentIdle || agent.state == kNavAgentOnOffMesh)
        {
            agent.desiredSpeed = 0;
            std::memset(agent.desiredVelocity, 0, sizeof(agent.desiredVelocity));
            continue;
        }
        NavCorridor& corridor = agent.corridor;
        float direction[3] = {0, 0, 0};
        if (agent.cornerCount > 0)
            NavSub(direction, agent.corners, agent.position);
        else if (corridor.GetPathCount() > 0)
            NavSub(direction, corridor.GetTarget(), agent.position);
        direction[1] = 0;
        const float length = Length2D(direction);
        if (length > 0)
        {
            direction[0] /= length;
            direction[2] /= length;
        }
        const float radius = agent.params.radius;
        // The direction is still computed for a halted agent; the zero speed is what holds it.
        agent.desiredSpeed = agent.stopped || agent.state == kNavAgentWaitingAtLink ? 0 : agent.params.maxSpeed;

        if (agent.params.updateFlags & kNavCrowdAutoBraking)
        {
            const float s = std::sqrt(agent.velocity[0] * agent.velocity[0] + agent.velocity[1] * agent.velocity[1] +
                                      agent.velocity[2] * agent.velocity[2]);
            // Braking needs the path's end in sight, so there is no goal while the last known
            // corner is a turn or a link.
            const float* goal = nullptr;
            if (agent.cornerCount > 0)
            {
                if (agent.cornerFlags[agent.cornerCount - 1] & kNavStraightPathEnd)
                    goal = &agent.corners[(agent.cornerCount - 1) * 3];
            }
            else
                goal = corridor.GetTarget();
            if (goal)
            {
                const float d = std::sqrt(NavDistSqr2D(agent.position, goal));
                const float step = s * dt;
                // Arrives when the next step would reach or pass the goal. At speed 4 and dt 0.05
                // the step is 0.2, so an agent of radius 0.5 at distance 0.15 is put on the
                // target. The second test covers agents so small or fast that a step is longer
                // than the braking zone of two radii.
                if ((d < step + 1e-4f && d < 2 * radius) || (2 * radius < step && d < step))
                {
                    agent.desiredSpeed = 0;
                    corridor.JumpToTarget();
                    NavCopy(agent.position, corridor.GetPosition());
                    std::memset(agent.velocity, 0, sizeof(agent.velocity));
                    agent.walls.Reset();
                    agent.braking = 1;
                }
                else if (d < 2 * radius && d * agent.params.maxSpeed < 2 * radius * s)
                {
                    // Slows at the constant rate s * s / (2 * d) that brings the agent to rest at
                    // the goal. At speed 2 and distance 0.5 that is 4, so dt 0.05 gives 1.8. The
                    // arrival test has already taken distances below one step, which keeps d above
                    // zero and the result at no less than half of s.
                    agent.desiredSpeed = s - s * s * dt / (2 * d);
                    agent.walls.Reset();
                    agent.braking = 1;
                }
            }
        }
        for (int c = 0; c < 3; ++c)
            agent.desiredVelocity[c] = direction[c] * agent.desiredSpeed;

        const float range = kSeparationRange * radius;
        // Snapshots are laid out by active index, not by agent slot, so this is the agent's place
        // in them.
        const int own = slice.first + k;
        float push[3] = {0, 0, 0}, sidestep[3] = {0, 0, 0};
        int pushes = 0;
        for (int n = 0; n < agent.neighbourCount; ++n)
        {
            const int other = agent.neighbours[n].index;
            if (other >= m_ActiveAgentCount)
                continue;  // obstacles do not separate
            const float* otherPosition = &m_SnapshotPositions[other * 3];
            const NavCrowdAgentParams& otherParams = m_Agents[m_ActiveAgents[other]].params;
            if (otherParams.avoidanceRank == agent.params.avoidanceRank)
                AddSidestep(&m_SnapshotPositions[own * 3], &m_SnapshotVelocities[own * 3], otherPosition,
                            &m_SnapshotVelocities[other * 3], radius + otherParams.radius, sidestep);
            // Uses the agent's own current position, which arriving may just have changed, against
            // the other's position from the snapshot.
            const float diff[3] = {agent.position[0] - otherPosition[0], 0, agent.position[2] - otherPosition[2]};
            const float distanceSqr = diff[0] * diff[0] + diff[2] * diff[2];
            if (distanceSqr < 1e-5f || distanceSqr > range * range)
                continue;
            const float distance = std::sqrt(distanceSqr);
            const float f = RankWeight(agent.params.avoidanceRank,
                                       m_Agents[m_ActiveAgents[other]].params.avoidanceRank, 1.0f, 2.0f);
            const float ratio = distance / range;
            // The push fades from 0.7 at close contact to 0 at the range's edge; dividing by
            // distance normalises diff. With radius 0.5 the range is 1.25, and an equal-ranked
            // neighbour at 0.625 pushes with 0.7 * 0.75 = 0.525.
            const float weight = f * kSeparationWeight * (1 - ratio * ratio) / distance;
            push[0] += diff[0] * weight;
            push[2] += diff[2] * weight;
            ++pushes;
        }
        // Averaged, so that a crowd does not push harder than a single neighbour would.
        if (pushes > 0)
        {
            agent.desiredVelocity[0] += push[0] / float(pushes);
            agent.desiredVelocity[2] += push[2] / float(pushes);
        }
        const float sidestepLength = Length2D(sidestep);
        if (sidestepLength > 0)
        {
            // The summed sidestep counts by its direction; its size is half the desired speed
            // however many contacts added to it. An agent with no desired speed does not sidestep.
            agent.desiredVelocity[0] += sidestep[0] * kSidestepShare * agent.desiredSpeed / sidestepLength;
            agent.desiredVelocity[2] += sidestep[2] * kSidestepShare * agent.desiredSpeed / sidestepLength;
        }
        if (pushes > 0 || sidestepLength > 0)
        {
            const float lengthSqr = agent.desiredVelocity[0] * agent.desiredVelocity[0] +
                                    agent.desiredVelocity[1] * agent.desiredVelocity[1] +
                                    agent.desiredVelocity[2] * agent.desiredVelocity[2];
            // With a desired speed of 0 the pushes are scaled away entirely, so neighbours do not
            // set a stopped or waiting agent walking.
            const float desiredSqr = agent.desiredSpeed * agent.desiredSpeed;
            if (lengthSqr > desiredSqr)
                for (float& c : agent.desiredVelocity)
                    c *= desiredSqr / lengthSqr;
        }
    }
}

// Lets the sampler choose a velocity near the desired one that avoids neighbours and walls, then
// moves the agent and changes its velocity within the acceleration limit. Other agents' motion
// comes from the snapshots because other jobs are writing the live values.
void NavCrowd::PhaseAvoidanceAndIntegration(const Slice& slice)
{
    const float dt = m_Dt;
    AvoidanceSampler sampler;
    for (int k = 0; k < slice.count; ++k)
    {
        const int index = m_ActiveAgents[slice.first + k];
        NavCrowdAgent& agent = m_Agents[index];
        if (agent.state != kNavAgentOnOffMesh)
        {
            if (agent.params.updateFlags & kNavCrowdObstacleAvoidance)
            {
                sampler.Reset();
                for (int n = 0; n < agent.neighbourCount; ++n)
                {
                    const int other = agent.neighbours[n].index;
                    if (other < m_ActiveAgentCount)
                    {
                        const NavCrowdAgent& neighbour = m_Agents[m_ActiveAgents[other]];
                        // Against an equal the agent takes half of the avoidance and relies on the
                        // other for the rest; against a higher rank it takes it all.
                        const float weight = RankWeight(agent.params.avoidanceRank, neighbour.params.avoidanceRank,
                                                        0.5f, 1.0f);
                        sampler.AddCircle(&m_SnapshotPositions[other * 3], neighbour.params.radius, weight,
                                          &m_SnapshotVelocities[other * 3],
                                          &m_SnapshotDesiredVelocities[other * 3]);
                    }
                    else
                    {
                        const NavCrowdObstacle& obstacle =
                            m_Obstacles[m_ActiveObstacles[other - m_ActiveAgentCount]];
                        // Obstacles do not give way, hence the full weight, and their actual
                        // velocity also serves as the desired one.
                        sampler.AddCircle(obstacle.position, obstacle.radius, 1.0f, obstacle.velocity,
                                          obstacle.velocity);
                    }
                }
                for (int w = 0; w < agent.walls.GetSegmentCount(); ++w)
                {
                    const LocalWallSegments::Segment& wall = agent.walls.GetSegment(w);
                    // Walls seen from their other side are left out, since the agent has already
                    // passed the line they lie on.
                    if (NavTriArea2D(agent.position, wall.p, wall.q) >= 0)
                        sampler.AddSegment(wall.p, wall.q);
                }
                sampler.SampleVelocityAdaptive(agent.position, agent.params.radius, agent.desiredSpeed,
                                               agent.velocity, agent.desiredVelocity, agent.newVelocity,
                                               GetAvoidanceParams(agent.params.avoidanceType));
            }
            else
                NavCopy(agent.newVelocity, agent.desiredVelocity);
        }

        // Kept for agents on a link too, because the final move derives every active agent's
        // actual velocity from it.
        NavCopy(agent.previousPosition, agent.position);
        if (agent.state == kNavAgentOnOffMesh)
            continue;
        // The step uses the velocity from before this update's change. With maxAcceleration 8 and
        // dt 0.05, the velocity may then change by up to 0.4, which shows in the position on the
        // next update.
        for (int c = 0; c < 3; ++c)
            agent.position[c] += agent.velocity[c] * dt;
        const float maxDelta = agent.params.maxAcceleration * dt;
        // A braking agent slows to the desired velocity at once, since the acceleration limit
        // could carry it past the goal. Speeding up is still limited. Both other velocities are
        // then set to the result, so the sampled one is discarded.
        if (agent.braking)
        {
            const float desiredSqr = agent.desiredVelocity[0] * agent.desiredVelocity[0] +
                                     agent.desiredVelocity[1] * agent.desiredVelocity[1] +
                                     agent.desiredVelocity[2] * agent.desiredVelocity[2];
            const float currentSqr = agent.velocity[0] * agent.velocity[0] + agent.velocity[1] * agent.velocity[1] +
                                     agent.velocity[2] * agent.velocity[2];
            if (desiredSqr > currentSqr)
                Accelerate(agent.velocity, agent.desiredVelocity, maxDelta);
            else
                NavCopy(agent.velocity, agent.desiredVelocity);
            NavCopy(agent.desiredVelocity, agent.velocity);
            NavCopy(agent.newVelocity, agent.velocity);
        }
        else
            Accelerate(agent.velocity, agent.newVelocity, maxDelta);
    }
}

// Pushes overlapping agents apart in several small rounds. A round first computes all
// displacements from unchanged positions and then applies them, so the outcome does not depend on
// the order of the agents. Neighbours come from the first phase's list.
void NavCrowd::PhaseCollisionResolution()
{
    for (int iteration = 0; iteration < kCollisionIterations; ++iteration)
    {
        for (int i = 0; i < m_ActiveAgentCount; ++i)
        {
            const int index = m_ActiveAgents[i];
            NavCrowdAgent& agent = m_Agents[index];
            std::memset(agent.displacement, 0, sizeof(agent.displacement));
            if (agent.state == kNavAgentOnOffMesh)
                continue;
            int overlaps = 0;
            for (int n = 0; n < agent.neighbourCount; ++n)
            {
                const int other = agent.neighbours[n].index;
                const float* otherPosition;
                float otherRadius;
                int otherRank, otherSlot;
                if (other < m_ActiveAgentCount)
                {
                    const NavCrowdAgent& neighbour = m_Agents[m_ActiveAgents[other]];
                    otherPosition = neighbour.position;
                    otherRadius = neighbour.params.radius;
                    otherRank = neighbour.params.avoidanceRank;
                    otherSlot = m_ActiveAgents[other];
                }
                else
                {
                    const int obstacle = m_ActiveObstacles[other - m_ActiveAgentCount];
                    otherPosition = m_Obstacles[obstacle].position;
                    otherRadius = m_Obstacles[obstacle].radius;
                    otherRank = kObstacleRank;
                    // Obstacle slots start after the agent slots, so an obstacle never shares an
                    // agent's slot and compares as the larger one.
                    otherSlot = m_AgentCapacity + obstacle;
                }
                float diff[3] = {agent.position[0] - otherPosition[0], 0, agent.position[2] - otherPosition[2]};
                const float distanceSqr = diff[0] * diff[0] + diff[2] * diff[2];
                const float radii = agent.params.radius + otherRadius;
                if (distanceSqr >= radii * radii)
                    continue;
                const float distance = std::sqrt(distanceSqr);
                // Equal agents each take half the overlap times 0.7. With radii summing to 1 and
                // distance 0.8, each moves 0.07, leaving 0.06 of the 0.2 overlap for the next
                // round. Nearly coincident centres need their own case, as diff then gives no
                // usable direction and the division by distance blows up.
                float weight;
                if (distance < 1e-4f)
                {
                    // On top of each other: step aside across the desired velocity, each its own way.
                    const float* dv = agent.desiredVelocity;
                    diff[0] = index > otherSlot ? -dv[2] : dv[2];
                    diff[2] = index > otherSlot ? dv[0] : -dv[0];
                    weight = 0.01f;
                }
                else
                    weight = RankWeight(agent.params.avoidanceRank, otherRank, 0.5f, 1.0f) * (radii - distance) *
                             kCollisionResolveFactor / distance;
                agent.displacement[0] += diff[0] * weight;
                agent.displacement[2] += diff[2] * weight;
                ++overlaps;
            }
            // Averaging keeps an agent hemmed in by several others from being thrown about by the
            // sum of their pushes.
            if (overlaps > 0)
                for (float& c : agent.displacement)
                    c /= float(overlaps);
        }
        for (int i = 0; i < m_ActiveAgentCount; ++i)
        {
            NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
            if (agent.state != kNavAgentOnOffMesh)
                for (int c = 0; c < 3; ++c)
                    agent.position[c] += agent.displacement[c];
        }
    }
}

// Carries agents over off-mesh links by interpolation, in two legs: from where the agent was to
// the link's start, then on to its end. Stopped agents pause where they are, and those without the
// auto-traverse flag are not moved here.
void NavCrowd::PhaseOffMeshAnimations()
{
    const float dt = m_Dt;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int index = m_ActiveAgents[i];
        NavCrowdAgent& agent = m_Agents[index];
        NavOffMeshAnimation& animation = m_Animations[index];
        if (agent.stopped || !animation.ref || !(agent.params.updateFlags & kNavCrowdAutoTraverseOffMesh))
            continue;
        // Advances at twice the top speed: a link 6 long takes one second at maxSpeed 3.
        animation.t += 2 * agent.params.maxSpeed * dt;
        if (animation.t > animation.tmax)
            CompleteTraversal(agent, animation);
        // The first leg lasts 2.25 radii but at most 15% of the link. With radius 0.5 and length 6
        // it is the smaller of 1.125 and 0.9, so at t 3.45 the second leg is (3.45 - 0.9) / 5.1 =
        // 0.5 done.
        const float ta = std::min(kOffMeshTriggerRadius * agent.params.radius, 0.15f * animation.tmax);
        float direction[3];
        if (animation.t < ta)
        {
            NavLerp(agent.position, animation.initialPosition, animation.start, animation.t / ta);
            NavSub(direction, animation.start, animation.initialPosition);
        }
        else
        {
            // A link with no length in xz ends where it starts.
            const float u = animation.tmax > ta ? (animation.t - ta) / (animation.tmax - ta) : 1.0f;
            NavLerp(agent.position, animation.start, animation.end, u);
            NavSub(direction, animation.end, animation.start);
        }
        const float length = Length2D(direction);
        // The velocity set here gives the heading at top speed and does not drive the movement,
        // which comes from the interpolation. A leg with no extent in xz gives zero.
        const float scale = length > 0 ? agent.params.maxSpeed / length : 0.0f;
        agent.velocity[0] = direction[0] * scale;
        agent.velocity[1] = 0;
        agent.velocity[2] = direction[2] * scale;
    }
}

// Brings the integrated positions back onto the mesh through the corridor and finds the corners
// anew from there. The next update's wall test starts from these corners.
void NavCrowd::PhaseFinalMove(const Slice& slice)
{
    const float dt = m_Dt;
    NavQuery* query = m_JobQueries[slice.slice];
    for (int k = 0; k < slice.count; ++k)
    {
        const int index = m_ActiveAgents[slice.first + k];
        NavCrowdAgent& agent = m_Agents[index];
        // From here on previousPosition holds a velocity, the distance moved divided by dt: from x
        // 10 to 10.1 in 0.05 seconds gives 2. It is taken before the corridor corrects the
        // position, and a dt of 0 gives zero.
        for (int c = 0; c < 3; ++c)
            agent.previousPosition[c] = dt > 0 ? (agent.position[c] - agent.previousPosition[c]) / dt : 0.0f;
        if (agent.state == kNavAgentOnOffMesh)
        {
            // On a link the corridor is left alone and the distance to the goal counts as unknown.
            agent.remainingDistance = std::numeric_limits<float>::infinity();
            continue;
        }
        const NavAreaFilter* filter = &m_Filters[index];
        agent.corridor.MovePosition(agent.position, query, filter);
        // The corridor may have stopped the move at an edge, so its position replaces the
        // integrated one; otherwise the two would drift apart.
        NavCopy(agent.position, agent.corridor.GetPosition());
        agent.cornerCount = agent.corridor.FindCorners(agent.corners, agent.cornerFlags, agent.cornerRefs,
                                                       NavCrowdAgent::kMaxCorners, query, filter);
        agent.remainingDistance =
            PathLength(agent.position, agent.corners, agent.cornerFlags, agent.cornerCount, agent.corridor);
    }
}
