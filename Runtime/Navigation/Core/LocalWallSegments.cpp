/*
 * Rebuilds a small sorted list of nearby walls each time Update runs with a polygon. Update
 * gathers the polygons around the position, skips edges that can be crossed, and hands the others
 * that lie in range to AddSegment, which keeps them ordered by distance and holds on to the
 * nearest ones.
 */
#include "Runtime/Navigation/Core/LocalWallSegments.h"

#include <cfloat>
#include <cstring>

#include "Runtime/Navigation/Core/NavGeometry.h"

namespace
{
constexpr int kMaxLocalPolys = 16;
constexpr int kMaxPolySegments = 18;
}  // namespace

void LocalWallSegments::Reset()
{
    m_Count = 0;
    // FLT_MAX puts the centre far away from any usable position after a reset.
    m_Centre[0] = m_Centre[1] = m_Centre[2] = FLT_MAX;
}

void LocalWallSegments::AddSegment(float distanceSqr, const float* segment)
{
    int at;
    if (m_Count == 0)
        at = 0;
    else if (distanceSqr >= m_Segments[m_Count - 1].distanceSqr)
    {
        if (m_Count >= kMaxSegments)
            return;
        at = m_Count;
    }
    else
    {
        at = 0;
        // Needs no bound check, because the last entry is known to be farther than the new one.
        while (m_Segments[at].distanceSqr < distanceSqr)
            ++at;
        // A full cache lets its farthest segment fall off.
        const int moved = (m_Count < kMaxSegments ? m_Count : kMaxSegments - 1) - at;
        // With 8 held and at = 2, moved is 7 - 2 = 5: entries 2 to 6 shift to 3 to 7, over the old
        // last one.
        std::memmove(&m_Segments[at + 1], &m_Segments[at], sizeof(Segment) * size_t(moved));
    }
    Segment& s = m_Segments[at];
    NavCopy(s.p, segment);
    NavCopy(s.q, segment + 3);
    s.distanceSqr = distanceSqr;
    if (m_Count < kMaxSegments)
        ++m_Count;
}

void LocalWallSegments::Update(NavPolyRef ref, const float* position, float range, NavQuery* query,
                               const NavAreaFilter* filter)
{
    if (!ref)
    {
        Reset();
        return;
    }
    NavCopy(m_Centre, position);
    NavPolyRef polys[kMaxLocalPolys];
    int polyCount = 0;
    query->FindLocalNeighbourhood(ref, position, range, filter, polys, nullptr, &polyCount, kMaxLocalPolys);
    m_Count = 0;
    const float rangeSqr = range * range;
    for (int k = 0; k < polyCount; ++k)
    {
        float segments[kMaxPolySegments * 6];
        NavPolyRef segmentRefs[kMaxPolySegments];
        int segmentCount = 0;
        query->GetPolyWallSegments(polys[k], filter, segments, segmentRefs, &segmentCount, kMaxPolySegments);
        for (int s = 0; s < segmentCount; ++s)
        {
            // A portal to a polygon the filter lets through is no wall.
            if (segmentRefs[s] && query->PassesFilter(segmentRefs[s], filter))
                continue;
            const float* segment = &segments[s * 6];
            float t;
            const float distanceSqr = DistancePointSegmentSquared2D(position, segment, segment + 3, t);
            // A polygon in reach can still have edges beyond the range.
            if (distanceSqr <= rangeSqr)
                AddSegment(distanceSqr, segment);
        }
    }
}
