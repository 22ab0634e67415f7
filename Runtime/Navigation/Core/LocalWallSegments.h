#pragma once
// The walls nearest to a crowd agent, kept for obstacle avoidance: at most 8, nearest first.

#include "Runtime/Navigation/Core/NavQuery.h"

class LocalWallSegments
{
public:
    static constexpr int kMaxSegments = 8;

    struct Segment
    {
        float p[3];
        float q[3];
        float distanceSqr;  // squared xz distance from the centre
    };

    LocalWallSegments() { Reset(); }

    void Reset();
    // segment: six floats, p then q.
    void AddSegment(float distanceSqr, const float* segment);
    // Walls of the polygons within range of position; ref 0 empties the cache.
    void Update(NavPolyRef ref, const float* position, float range, NavQuery* query, const NavAreaFilter* filter);

    const float* GetCentre() const { return m_Centre; }
    int GetSegmentCount() const { return m_Count; }
    const Segment& GetSegment(int i) const { return m_Segments[i]; }

private:
    float m_Centre[3];
    Segment m_Segments[kMaxSegments];
    int m_Count = 0;
};
