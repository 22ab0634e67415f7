/*
 * Serves path requests through one sliced query, spread over updates. Request copies its input
 * into a free slot and returns an id; Update walks the slots from m_RoundRobin and has Run start,
 * continue or finalize a search; the result stays in the slot's own buffer until GetPathResult
 * copies it out or the slot expires. Init has to succeed first, since without a query Request
 * returns 0. A slot is in use exactly while its id is not 0.
 */
#include "Runtime/Navigation/Core/PathRequestQueue.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMemory.h"

PathRequestQueue::~PathRequestQueue()
{
    Release();
}

void PathRequestQueue::Release()
{
    for (Slot& slot : m_Slots)
    {
        NavMemFree(slot.path);
        // Resetting the slot also clears its path pointer, so a second Release, such as the
        // destructor's after a failed Init, does not free the buffer twice.
        slot = Slot();
    }
    DestroyNavQuery(m_Query);
    m_Query = nullptr;
    m_PathCapacity = 0;
}

void PathRequestQueue::SetHeightQuery(const NavHeightQuery* heightQuery)
{
    // The setting lives in the query, so it is dropped before Init and has to be made again after
    // each Init, which creates a new query.
    if (m_Query)
        m_Query->SetHeightQuery(heightQuery);
}

bool PathRequestQueue::Init(int maxPathSize, int maxSearchNodes, const TiledNavMesh* mesh)
{
    Release();
    m_NextId = 1;
    m_RoundRobin = 0;
    if (maxPathSize <= 0)
        return false;
    m_Query = CreateNavQuery(mesh, maxSearchNodes);
    if (!m_Query)
        return false;
    for (Slot& slot : m_Slots)
    {
        slot.path = static_cast<NavPolyRef*>(NavMemAlloc(sizeof(NavPolyRef) * size_t(maxPathSize)));
        if (!slot.path)
        {
            Release();
            return false;
        }
    }
    // Set only once every slot has its buffer, since Run passes it as the size of each of them.
    m_PathCapacity = maxPathSize;
    return true;
}

PathRequestQueue::Slot* PathRequestQueue::Find(int id)
{
    return const_cast<Slot*>(static_cast<const PathRequestQueue*>(this)->Find(id));
}

const PathRequestQueue::Slot* PathRequestQueue::Find(int id) const
{
    // Free slots carry id 0, so without this check 0 would match the first free one.
    if (id == 0)
        return nullptr;
    for (const Slot& slot : m_Slots)
        if (slot.id == id)
            return &slot;
    return nullptr;
}

int PathRequestQueue::Request(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                              const NavAreaFilter* filter)
{
    if (!m_Query)
        return 0;
    Slot* slot = nullptr;
    for (Slot& s : m_Slots)
        if (s.id == 0)
        {
            slot = &s;
            break;
        }
    if (!slot)
        return 0;
    slot->id = m_NextId;
    // Counting in unsigned avoids signed overflow after the largest int. Ids then run through the
    // negatives, and -1 is followed by 1 because 0 means free.
    m_NextId = int(uint32_t(m_NextId) + 1u);
    if (m_NextId == 0)
        m_NextId = 1;
    NavCopy(slot->startPos, startPos);
    NavCopy(slot->endPos, endPos);
    slot->startRef = startRef;
    slot->endRef = endRef;
    slot->pathCount = 0;
    slot->status = 0;
    slot->keepAlive = 0;
    slot->stamp = 0;
    slot->invalidated = false;
    // A copy, because the query is given its address in Run and the search may last several
    // updates.
    slot->filter = *filter;
    return slot->id;
}

void PathRequestQueue::Run(Slot& slot, int& budget)
{
    if (slot.status == 0)
    {
        slot.status = m_Query->InitSlicedFindPath(slot.startRef, slot.endRef, slot.startPos, slot.endPos,
                                                  &slot.filter);
        // Starting a search overwrites the stamp, so an invalidation made before the start has to
        // be carried by the flag.
        slot.stamp = slot.invalidated ? 0 : m_Query->GetMesh()->GetChangeStamp();
    }
    if (NavStatusInProgress(slot.status))
    {
        int iterations = 0;
        slot.status = m_Query->UpdateSlicedFindPath(budget, &iterations);
        budget -= iterations;
    }
    if (NavStatusSucceeded(slot.status))
        slot.status = m_Query->FinalizeSlicedFindPath(slot.path, &slot.pathCount, m_PathCapacity);
}

void PathRequestQueue::Update(int maxIterations)
{
    int budget = maxIterations;
    for (int visited = 0; visited < kMaxRequests; ++visited)
    {
        Slot& slot = m_Slots[m_RoundRobin % kMaxRequests];
        if (slot.id != 0)
        {
            if (NavStatusFailed(slot.status) || NavStatusSucceeded(slot.status))
            {
                // Counts the updates that visit a finished slot: the third visit frees it, and its
                // id is unknown from then on.
                if (++slot.keepAlive >= kKeepAlive)
                {
                    slot.id = 0;
                    slot.status = 0;
                }
            }
            else
            {
                Run(slot, budget);
                // The search left unfinished is resumed first next time.
                if (budget < 1)
                    return;
            }
        }
        m_RoundRobin = (m_RoundRobin + 1) % kMaxRequests;
    }
}

NavStatus PathRequestQueue::GetRequestStatus(int id) const
{
    const Slot* slot = Find(id);
    return slot ? slot->status : kNavFailure;
}

NavStatus PathRequestQueue::GetPathResult(int id, NavPolyRef* path, int* count, uint32_t* stamp, int maxPath)
{
    Slot* slot = Find(id);
    if (!slot)
        return kNavFailure;
    // Limited by both sides: 12 polygons with room for 8 give the first 8. A negative maxPath
    // becomes 0 instead of a huge size.
    const int n = std::max(0, std::min(slot->pathCount, maxPath));
    std::memcpy(path, slot->path, sizeof(NavPolyRef) * size_t(n));
    *count = n;
    *stamp = slot->stamp;
    slot->id = 0;
    slot->status = 0;
    // Tells only that the id was known. The search's own status has to be read through
    // GetRequestStatus before this call frees the slot.
    return kNavSuccess;
}

void PathRequestQueue::InvalidateStamp(int id)
{
    for (Slot& slot : m_Slots)
        if (slot.id == id && slot.id != 0 && (slot.status == 0 || NavStatusInProgress(slot.status)))
        {
            // Zeroes the stamp of a running search; the flag below does the same for one that Run
            // has yet to start.
            slot.stamp = 0;
            slot.invalidated = true;
        }
}
