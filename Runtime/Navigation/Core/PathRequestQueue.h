#pragma once
// The crowd's path searches: at most eight sliced searches on one query of the queue's own,
// sharing an iteration budget per update. A search started is resumed first in the next update,
// so the one query never holds two searches at once. Finished results wait three updates to be
// collected, then their slot is freed.

#include <cstdint>

#include "Runtime/Navigation/Core/NavQuery.h"

class PathRequestQueue
{
public:
    static constexpr int kMaxRequests = 8;
    static constexpr int kKeepAlive = 3;

    PathRequestQueue() = default;
    PathRequestQueue(const PathRequestQueue&) = delete;
    PathRequestQueue& operator=(const PathRequestQueue&) = delete;
    ~PathRequestQueue();

    // False when the query or the path buffers cannot be made.
    bool Init(int maxPathSize, int maxSearchNodes, const TiledNavMesh* mesh);
    void SetHeightQuery(const NavHeightQuery* heightQuery);
    // 0 when all slots are busy.
    int Request(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                const NavAreaFilter* filter);
    void Update(int maxIterations);
    // 0 before the search starts; kNavFailure for an unknown id.
    NavStatus GetRequestStatus(int id) const;
    // Frees the slot; stamp 0 means the mesh or the filter changed during the search.
    NavStatus GetPathResult(int id, NavPolyRef* path, int* count, uint32_t* stamp, int maxPath);
    // A search not finished yet, started or not, hands back stamp 0.
    void InvalidateStamp(int id);

private:
    struct Slot
    {
        int id = 0;  // 0: free
        float startPos[3] = {};
        float endPos[3] = {};
        NavPolyRef startRef = 0;
        NavPolyRef endRef = 0;
        NavPolyRef* path = nullptr;
        int pathCount = 0;
        NavStatus status = 0;
        int keepAlive = 0;
        uint32_t stamp = 0;
        bool invalidated = false;  // before its start: the search will run on an outdated filter
        NavAreaFilter filter;
    };

    void Release();
    Slot* Find(int id);
    const Slot* Find(int id) const;
    void Run(Slot& slot, int& budget);

    Slot m_Slots[kMaxRequests];
    int m_NextId = 1;
    int m_PathCapacity = 0;
    int m_RoundRobin = 0;
    NavQuery* m_Query = nullptr;
};
