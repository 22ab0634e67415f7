// The crowd's move requests: destinations become queued path searches whose results are spliced
// into the agents' corridors, and adjusted targets slide the ends of paths already planned.

#include <algorithm>
#include <cstring>

#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/NavGeometry.h"

namespace
{
// Caps how many polygons one slide of a target can report back to UpdateMoveRequests, which keeps
// them in a stack buffer of this size.
constexpr int kMaxAdjustVisited = 16;
}

// The pointer holds until UpdateMoveRequests compacts the array, after which the same slot may
// carry another agent's request.
NavMoveRequest* NavCrowd::FindMoveRequest(int index)
{
    return const_cast<NavMoveRequest*>(GetMoveRequest(index));
}

// A linear scan suffices because both request methods look here before appending, which keeps an
// agent to one entry. An agent without a request gives nullptr.
const NavMoveRequest* NavCrowd::GetMoveRequest(int index) const
{
    for (int i = 0; i < m_MoveRequestCount; ++i)
        if (m_MoveRequests[i].agentIndex == index)
            return &m_MoveRequests[i];
    return nullptr;
}

// Returns nullptr once the array holds as many requests as the crowd has agent slots. The slot is
// zeroed because compaction leaves old contents behind: a stale adjustedRef would be taken for a
// pending adjustment, a stale queueId for a search.
NavMoveRequest* NavCrowd::AppendMoveRequest(int index, uint8_t state)
{
    if (m_MoveRequestCount >= m_AgentCapacity)
        return nullptr;
    NavMoveRequest& request = m_MoveRequests[m_MoveRequestCount++];
    std::memset(&request, 0, sizeof(request));
    request.agentIndex = index;
    request.state = state;
    return &request;
}

// Starts a search or redirects the one under way, reusing the agent's existing entry. Nothing is
// searched here; UpdateMoveRequests picks the request up by its state. A zero ref or a position
// that is not finite is refused before anything changes.
bool NavCrowd::RequestMoveTarget(int index, NavPolyRef ref, const float* position)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent || !ref || !NavIsFinite(position))
        return false;
    NavMoveRequest* request = FindMoveRequest(index);
    if (!request && !(request = AppendMoveRequest(index, kNavMoveRequestRequesting)))
        return false;
    request->targetRef = ref;
    NavCopy(request->target, position);
    // Lets go of an earlier search, so its result can no longer be spliced in for the new target.
    request->queueId = 0;
    request->state = kNavMoveRequestRequesting;
    // The path starts as the target polygon alone. Adjustments grow it from that end, so a count
    // above 1 later tells FinishMoveRequest that the target has moved to another polygon.
    request->path[0] = ref;
    request->pathCount = 1;
    // The relocation mark is used up by this request; a later one starts from the agent's own
    // position unless the mark is set again.
    request->fromCorridorEnd = agent->relocatedLeg;
    agent->relocatedLeg = 0;
    if (agent->state != kNavAgentOnOffMesh)
        agent->state = kNavAgentWalking;
    agent->movePending = 1;
    return true;
}

// Records where the target should slide to and leaves the work to UpdateMoveRequests. Without a
// request in the array it creates one in the adjusting state, which moves the corridor's end
// directly; with a search pending, the search's target is moved instead. A second call before the
// update overwrites the first.
bool NavCrowd::AdjustMoveTarget(int index, NavPolyRef ref, const float* position)
{
    NavCrowdAgent* agent = Agent(index);
    if (!agent || !ref || !NavIsFinite(position))
        return false;
    NavMoveRequest* request = FindMoveRequest(index);
    if (!request && !(request = AppendMoveRequest(index, kNavMoveRequestAdjusting)))
        return false;
    request->adjustedRef = ref;
    NavCopy(request->adjustedTarget, position);
    agent->movePending = 1;
    return true;
}

// Splices a finished search into the agent's corridor; false when the result cannot be used.
bool NavCrowd::FinishMoveRequest(NavMoveRequest& request, NavCrowdAgent& agent)
{
    const NavStatus status = m_Queue.GetRequestStatus(request.queueId);
    int count = 0;
    uint32_t stamp = 0;
    if (NavStatusFailed(m_Queue.GetPathResult(request.queueId, m_PathBuffer, &count, &stamp, kMaxPath)))
        return false;
    request.queueId = 0;
    agent.corridor.SetStamp(stamp);
    // The search ran to the polygon the target was in when it was queued, so the polygons the
    // target has crossed since are merged onto the result's end.
    if (request.pathCount > 1)
        count = MergeCorridorEndMoved(m_PathBuffer, count, kMaxPath, request.path, request.pathCount);
    NavCorridor& corridor = agent.corridor;
    // The result must begin where the corridor ends, or the two cannot be joined.
    if (count <= 0 || m_PathBuffer[0] != corridor.GetLastPoly())
        return false;
    // The agent may have strayed while it waited: the polygons it walked lead the result.
    const int front = std::min(corridor.GetPathCount() - 1, kMaxPath - 1);
    // The shared polygon is kept once. With a corridor of 3 polygons and a result of 5, front is
    // 2, the result moves up by 2 and the count becomes 7. If the sum exceeds kMaxPath, the tail
    // of the result is dropped.
    if (front > 0)
    {
        const int kept = std::min(count, kMaxPath - front);
        std::memmove(m_PathBuffer + front, m_PathBuffer, sizeof(NavPolyRef) * size_t(kept));
        std::memcpy(m_PathBuffer, corridor.GetPath(), sizeof(NavPolyRef) * size_t(front));
        count = front + kept;
    }
    float target[3];
    NavCopy(target, request.target);
    // A partial or cut path ends short of the target polygon, so the target is pulled to the
    // closest point on the last polygon it does have.
    if (m_PathBuffer[count - 1] != request.targetRef &&
        NavStatusFailed(m_Query->ClosestPointOnPoly(m_PathBuffer[count - 1], request.target, target)))
        return false;
    corridor.SetCorridor(target, m_PathBuffer, count, NavStatusDetail(status, kNavPartialResult));
    return true;
}

// Works in four steps whose order matters: apply adjustments and queue searches, advance the
// queue, collect results, compact the array. Queuing before the queue's update lets a short search
// finish in the same call.
void NavCrowd::UpdateMoveRequests()
{
    for (int i = 0; i < m_MoveRequestCount; ++i)
    {
        NavMoveRequest& request = m_MoveRequests[i];
        NavCrowdAgent* agent = Agent(request.agentIndex);
        // Clearing movePending cancels a request; the compaction below then removes it.
        if (!agent || !agent->movePending)
        {
            request.state = kNavMoveRequestNone;
            continue;
        }
        const NavAreaFilter& filter = m_Filters[request.agentIndex];
        if (request.adjustedRef)
        {
            if (request.state == kNavMoveRequestAdjusting)
            {
                agent->corridor.MoveTargetPosition(request.adjustedTarget, m_Query, &filter);
                request.state = kNavMoveRequestDone;
            }
            else
            {
                float result[3];
                NavPolyRef visited[kMaxAdjustVisited];
                int visitedCount = 0;
                // The target slides along the surface from the request path's last polygon, and
                // the polygons visited extend that path. The stored target becomes the point
                // actually reached, which may fall short of the wanted one. If the slide fails,
                // the old target stays.
                if (NavStatusSucceeded(m_Query->MoveAlongSurface(request.path[request.pathCount - 1], request.target,
                                                                 request.adjustedTarget, &filter, result, visited,
                                                                 &visitedCount, kMaxAdjustVisited)))
                {
                    request.pathCount = MergeCorridorEndMoved(request.path, request.pathCount,
                                                              NavMoveRequest::kMaxPath, visited, visitedCount);
                    NavCopy(request.target, result);
                    request.targetRef = request.path[request.pathCount - 1];
                }
            }
            request.adjustedRef = 0;
        }
        if (request.state == kNavMoveRequestRequesting)
        {
            NavCorridor& corridor = agent->corridor;
            // A relocated agent keeps walking the leg towards its old first corner while the rest
            // is searched from that leg's end; otherwise it waits where it stands.
            const bool walkOn = request.fromCorridorEnd && corridor.GetPathCount() > 0;
            const NavPolyRef start = walkOn ? corridor.GetLastPoly() : corridor.GetFirstPoly();
            const float* from = walkOn ? corridor.GetTarget() : corridor.GetPosition();
            const int id = m_Queue.Request(start, request.targetRef, from, request.target, &filter);
            // An id of 0 leaves the request in the requesting state, so it is tried again on the
            // next update.
            if (id)
            {
                request.queueId = id;
                // Shrinking the corridor to its first polygon makes the agent wait, and makes the
                // corridor end at the search's start, as FinishMoveRequest requires.
                if (!walkOn)
                    corridor.SetCorridor(corridor.GetPosition(), &start, 1, false);
                request.state = kNavMoveRequestWaiting;
            }
        }
    }

    m_Queue.Update(m_PathIterations);

    for (int i = 0; i < m_MoveRequestCount; ++i)
    {
        NavMoveRequest& request = m_MoveRequests[i];
        if (request.state != kNavMoveRequestWaiting)
            continue;
        NavCrowdAgent& agent = m_Agents[request.agentIndex];
        const NavStatus status = m_Queue.GetRequestStatus(request.queueId);
        // A status that is neither failed nor succeeded leaves the request waiting for a later
        // update.
        if (NavStatusFailed(status))
        {
            request.queueId = 0;
            request.state = kNavMoveRequestNone;
            agent.corridor.SetValid(false);
        }
        else if (NavStatusSucceeded(status))
        {
            if (FinishMoveRequest(request, agent))
                request.state = kNavMoveRequestDone;
            else
            {
                request.state = kNavMoveRequestNone;
                agent.corridor.SetValid(false);
            }
        }
    }

    // Closes the gaps in place and keeps the order: with states done, waiting, none, waiting, the
    // second and fourth entries move to slots 0 and 1.
    int kept = 0;
    for (int i = 0; i < m_MoveRequestCount; ++i)
    {
        NavMoveRequest& request = m_MoveRequests[i];
        if (request.state == kNavMoveRequestNone || request.state == kNavMoveRequestDone)
        {
            // The index is checked because a request whose agent lookup gave null also ends up
            // here.
            if (request.agentIndex >= 0 && request.agentIndex < m_AgentCapacity)
                m_Agents[request.agentIndex].movePending = 0;
            continue;
        }
        if (kept != i)
            m_MoveRequests[kept] = request;
        ++kept;
    }
    m_MoveRequestCount = kept;
}
