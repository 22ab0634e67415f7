// The funnel over a polygon path's portals that turns it into the corners an agent walks to.

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavQuery.h"

namespace
{
// Writes into the caller's arrays, of which flags and refs may be null. Points beyond maxPoints
// are dropped, so count never passes the buffer.
struct StraightPathOutput
{
    float* points;
    uint8_t* flags;
    NavPolyRef* refs;
    int count;
    int maxPoints;

    bool Full() const { return count >= maxPoints; }

    void Append(const float* point, uint8_t flag, NavPolyRef ref)
    {
        if (Full())
            return;
        NavCopy(&points[count * 3], point);
        if (flags)
            flags[count] = flag;
        if (refs)
            refs[count] = ref;
        ++count;
    }

    // The new apex: replaces the flag of an equal last point, else is appended. True when the
    // path ends here.
    bool AddApex(const float* point, uint8_t flag, NavPolyRef ref)
    {
        // Several portals can share one corner vertex, and a restarted funnel may then yield the
        // same point again. Overwriting the entry keeps the point once, with the polygon entered
        // last. It returns false even for an end flag, as the closing step of FindStraightPath
        // writes the end again.
        if (count > 0 && NavPointsEqual(&points[(count - 1) * 3], point))
        {
            if (flags)
                flags[count - 1] = flag;
            if (refs)
                refs[count - 1] = ref;
            return false;
        }
        Append(point, flag, ref);
        return flag == kNavStraightPathEnd || Full();
    }
};

// One side of the funnel: its point, the polygon entered through the portal that gave the point (0
// for the goal), that polygon's type, and the portal's index in the path, from which the scan
// resumes if this point becomes a corner.
struct FunnelSide
{
    float point[3];
    NavPolyRef ref;
    uint8_t type;
    int index;
};

// Tests the reference first, because the goal has no polygon behind it and its type says nothing.
uint8_t ApexFlag(const FunnelSide& side)
{
    if (side.ref == 0)
        return kNavStraightPathEnd;
    return side.type == kNavPolyOffMeshConnection ? kNavStraightPathOffMeshConnection : 0;
}
}

// Sweeps the portals in path order, narrowing a funnel from the current apex. When one side
// crosses the other, the crossed side's point becomes a corner and the new apex, and the sweep
// resumes just after that point's portal. kNavBufferTooSmall is reported whenever the buffer ends
// up full, even if the end point took the last slot.
NavStatus NavQuery::FindStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path,
                                     int pathCount, float* points, uint8_t* flags, NavPolyRef* refs, int* pointCount,
                                     int maxPoints) const
{
    *pointCount = 0;
    if (!path || pathCount <= 0 || !path[0] || !points || maxPoints <= 0)
        return kNavFailure | kNavInvalidParam;
    StraightPathOutput out = {points, flags, refs, 0, maxPoints};
    out.Append(startPos, kNavStraightPathStart, path[0]);

    if (pathCount >= 2)
    {
        float apex[3];
        NavCopy(apex, startPos);
        // Both sides start on the apex, a funnel with no width that the first portal used will
        // open.
        FunnelSide left = {{startPos[0], startPos[1], startPos[2]}, path[0], 0, 0};
        FunnelSide right = left;
        int apexIndex = 0;
        for (int i = 0; i < pathCount; ++i)
        {
            float portalLeft[3], portalRight[3];
            uint8_t toType = 0;
            if (i + 1 < pathCount)
            {
                uint8_t fromType;
                if (NavStatusFailed(
                        GetPortalPoints(path[i], path[i + 1], portalLeft, portalRight, &fromType, &toType)))
                {
                    // The path is cut here: end at the point of this polygon nearest to the goal.
                    float closest[3];
                    // On this failure the count stays 0, although points already holds the start.
                    if (NavStatusFailed(ClosestPointOnPolyBoundary(path[i], endPos, closest)))
                        return kNavFailure | kNavInvalidParam;
                    out.Append(closest, 0, path[i]);
                    *pointCount = out.count;
                    return kNavSuccess | kNavPartialResult | (out.Full() ? kNavBufferTooSmall : 0);
                }
                float t;
                // A start within about 0.001 of the portal in xz would see its ends in opposite
                // directions or at no distance, which gives no usable funnel. Only portal 0 is
                // tested.
                if (i == 0 && DistancePointSegmentSquared2D(apex, portalLeft, portalRight, t) < 1.0000001e-6f)
                    continue;  // the start lies on the first portal
            }
            else
            {
                // The goal acts as a last portal of zero width, so a corner still hidden between
                // the funnel and the goal is found by the same crossing tests.
                NavCopy(portalLeft, endPos);
                NavCopy(portalRight, endPos);
            }
            const NavPolyRef nextRef = i + 1 < pathCount ? path[i + 1] : 0;

            // The right side moves only if the new point does not widen the funnel; a wider one
            // leaves it as it is.
            if (NavTriArea2D(apex, right.point, portalRight) <= 0)
            {
                // An apex equal to the side's point means the funnel has just been restarted, so
                // any portal point is taken. Otherwise the new right point must still lie on its
                // own side of the left one.
                if (NavPointsEqual(apex, right.point) || NavTriArea2D(apex, left.point, portalRight) > 0)
                {
                    NavCopy(right.point, portalRight);
                    right.ref = nextRef;
                    right.type = toType;
                    right.index = i;
                }
                else
                {
                    NavCopy(apex, left.point);
                    if (out.AddApex(apex, ApexFlag(left), left.ref))
                    {
                        *pointCount = out.count;
                        return kNavSuccess | (out.Full() ? kNavBufferTooSmall : 0);
                    }
                    apexIndex = left.index;
                    // Collapses the funnel onto the new apex. If the left point came from portal 2
                    // and the crossing showed at portal 5, i becomes 2 and the loop's increment
                    // resumes at portal 3.
                    right = left;
                    i = apexIndex;
                    continue;
                }
            }
            // Mirror of the right side with the signs reversed. It is reached only when the right
            // side did not restart the sweep.
            if (NavTriArea2D(apex, left.point, portalLeft) >= 0)
            {
                if (NavPointsEqual(apex, left.point) || NavTriArea2D(apex, right.point, portalLeft) < 0)
                {
                    NavCopy(left.point, portalLeft);
                    left.ref = nextRef;
                    left.type = toType;
                    left.index = i;
                }
                else
                {
                    NavCopy(apex, right.point);
                    if (out.AddApex(apex, ApexFlag(right), right.ref))
                    {
                        *pointCount = out.count;
                        return kNavSuccess | (out.Full() ? kNavBufferTooSmall : 0);
                    }
                    apexIndex = right.index;
                    left = right;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    // The last point may already be the goal, as a corner or as a start equal to the end. Removing
    // it first leaves one entry, carrying the end flag and reference 0.
    if (out.count > 0 && NavPointsEqual(&points[(out.count - 1) * 3], endPos))
        --out.count;
    out.Append(endPos, kNavStraightPathEnd, 0);
    *pointCount = out.count;
    return kNavSuccess | (out.Full() ? kNavBufferTooSmall : 0);
}
