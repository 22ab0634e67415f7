/*
 * Answers closest-point, clipping, containment and overlap questions about triangles and convex
 * polygons. ClosestPointOnTriangle works in full 3D; the other queries decide in xz and at most
 * carry heights along. The polygon search takes three steps: GatherPolyCorners spreads the corners
 * over eight lanes, MeasureEdges tests four edges at a time, and ClosestPointOnPolygon2D turns the
 * crossings into inside or outside, then picks the nearest lane. No function keeps state between
 * calls; results go out through the caller's pointers and references.
 */
#include "Runtime/Navigation/Core/NavGeometry.h"

#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Navigation/Core/NavMeshTile.h"

namespace
{
inline float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Perp2D(b - a, c - a) equals NavTriArea2D(a, b, c), so a positive result means the second vector
// points to the right of the first. Swapping the arguments flips the sign.
inline float Perp2D(const float* a, const float* b)
{
    return a[2] * b[0] - a[0] * b[2];
}

// The first corner seeds both ends of the range, so n must be at least 1.
void ProjectPoly(const float* axis, const float* poly, int n, float& rmin, float& rmax)
{
    rmin = rmax = NavDot2D(axis, &poly[0]);
    for (int i = 1; i < n; ++i)
    {
        const float d = NavDot2D(axis, &poly[i * 3]);
        rmin = std::fmin(rmin, d);
        rmax = std::fmax(rmax, d);
    }
}

// Tries the normal of each edge of a as a separating axis. False only means that a's edges offer
// none; b's edges may still do so, which is why OverlapPolygons2D calls this both ways.
bool SeparatedOnEdges(const float* a, int na, const float* b, int nb)
{
    const float eps = 1e-4f;
    for (int i = 0, j = na - 1; i < na; j = i++)
    {
        const float* va = &a[j * 3];
        const float* vb = &a[i * 3];
        float n[3] = {vb[2] - va[2], 0, -(vb[0] - va[0])};
        const float length = std::sqrt(n[0] * n[0] + n[2] * n[2]);
        // A repeated corner has no normal, and dividing by its zero length would turn the
        // projections into NaN.
        if (length <= 0)
            continue;
        // With a unit normal the projections are real distances, so eps means the same for long
        // and short edges.
        n[0] /= length;
        n[2] /= length;
        float amin, amax, bmin, bmax;
        ProjectPoly(n, a, na, amin, amax);
        ProjectPoly(n, b, nb, bmin, bmax);
        // Overlap thinner than eps counts as separated, so polygons that merely share an edge do
        // not overlap: ranges 1..2 and 0..1 give 1 + 0.0001 > 1.
        if (amin + eps > bmax || amax - eps < bmin)
            return true;
    }
    return false;
}
}

// Finds which part of the triangle p faces, a corner, an edge or the interior, from the signs of
// six dot products. The tests run in order, and the interior case at the end relies on the earlier
// ones having returned.
void ClosestPointOnTriangle(const float* p, const float* a, const float* b, const float* c, float* closest)
{
    float ab[3], ac[3], ap[3];
    NavSub(ab, b, a);
    NavSub(ac, c, a);
    NavSub(ap, p, a);
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return NavCopy(closest, a);
    float bp[3];
    NavSub(bp, p, b);
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return NavCopy(closest, b);
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction of the way from a to b.
    // With a at the origin, b = (4, 0, 0) and p = (1, 0, -1), d1 = 4 and d3 = -12 give 4 / 16 =
    // 0.25, the point (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return NavLerp(closest, a, b, d1 / (d1 - d3));
    float cp[3];
    NavSub(cp, p, c);
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return NavCopy(closest, c);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return NavLerp(closest, a, c, d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    // d4 - d3 is bp along bc and d5 - d6 is cp along cb; both being non-negative puts p between
    // the two ends, and their sum is the squared length of bc.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return NavLerp(closest, b, c, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects into the interior here. v and w are the barycentric weights of b and c, and a
    // takes the remainder.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    for (int i = 0; i < 3; ++i)
        closest[i] = a[i] + ab[i] * v + ac[i] * w;
}

// Clips p0..p1 against each edge in turn, narrowing tmin..tmax to the part inside. segMin and
// segMax name the edges crossed on entry and exit by their start corner; they stay -1 where the
// segment begins or ends inside. On a false return the outputs are only partly worked out.
bool IntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int n, float& tmin, float& tmax,
                            int& segMin, int& segMax)
{
    const float eps = 1e-8f;
    tmin = 0;
    tmax = 1;
    segMin = segMax = -1;
    float dir[3];
    NavSub(dir, p1, p0);
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        float edge[3], diff[3];
        NavSub(edge, &verts[i * 3], &verts[j * 3]);
        NavSub(diff, p0, &verts[j * 3]);
        const float num = Perp2D(edge, diff);
        const float den = Perp2D(dir, edge);
        // Parallel to this edge, the whole segment lies on one side of it: outside rejects it,
        // inside leaves the range alone. A zero-length segment takes this path for each edge and
        // so becomes a containment test.
        if (std::fabs(den) < eps)
        {
            if (num < 0)
                return false;
            continue;
        }
        const float t = num / den;
        // The signed side of the point at t is num - t * den, so a negative den means entering and
        // a positive one leaving. For the unit square and a segment from x = -1 to x = 3, the edge
        // at x = 0 gives -1 / -4 = 0.25 and the edge at x = 1 gives 2 / 4 = 0.5.
        if (den < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

bool PointInConvexPolygon2D(const float* p, const float* verts, int n)
{
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float* q = &verts[j * 3];
        const float* v = &verts[i * 3];
        // This is NavTriArea2D(q, v, p) < 0, p strictly left of the edge. Points on the boundary
        // count as inside, and a zero-length edge rejects nothing.
        if ((v[2] - q[2]) * (p[0] - q[0]) < (v[0] - q[0]) * (p[2] - q[2]))
            return false;
    }
    return true;
}

namespace
{
// One batch of four edges, from a to b: whether each crosses p's z to the right of p (the
// crossing rule), and its squared distance from p and its point nearest to p, clamped to its ends
// (an empty edge gives its start) and lerped as NavLerp does.
struct EdgeBatch
{
    Int4 crosses;
    Float4 distSquared, x, y, z;
};

inline EdgeBatch MeasureEdges(Float4 px, Float4 pz, Float4 ax, Float4 ay, Float4 az, Float4 bx, Float4 by, Float4 bz)
{
    const Float4 zero = Splat(0), one = Splat(1);
    EdgeBatch batch;
    // A level edge divides by zero here, but its two ends then compare alike against pz, so the
    // mask below drops the lane.
    const Float4 crossingX = (ax - bx) * (pz - bz) / (az - bz) + bx;
    // Both ends use the same strict comparison, so a corner exactly at p's z belongs to one side
    // only and is not counted twice where two edges pass through it.
    batch.crosses = ((bz > pz) != (az > pz)) & (px < crossingX);
    const Float4 pqx = bx - ax, pqz = bz - az, dx = px - ax, dz = pz - az;
    const Float4 lengthSquared = pqx * pqx + pqz * pqz, along = pqx * dx + pqz * dz;
    const Float4 quotient = along / lengthSquared;
    const Float4 inner = along >= lengthSquared ? one : (quotient > one ? one : quotient);
    // Empty edges have a meaningless quotient; this select replaces it with 0, so the division
    // needs no branch.
    const Float4 t = (~(lengthSquared > zero) | (along <= zero)) ? zero : inner;
    batch.x = ax + (bx - ax) * t;
    batch.y = ay + (by - ay) * t;
    batch.z = az + (bz - az) * t;
    const Float4 ex = batch.x - px, ez = batch.z - pz;
    batch.distSquared = ex * ex + ez * ez;
    return batch;
}

// The 3D distance from p to each lane's nearest point, summed as NavDistSqr sums.
inline Float4 LaneDistances(const EdgeBatch& batch, const float* p)
{
    const Float4 dx = batch.x - Splat(p[0]), dy = batch.y - Splat(p[1]), dz = batch.z - Splat(p[2]);
    const Float4 squared = dx * dx + dy * dy + dz * dz;
#if defined(__SSE2__)
    return Float4(_mm_sqrt_ps(__m128(squared)));
#else
    return Float4{std::sqrt(squared[0]), std::sqrt(squared[1]), std::sqrt(squared[2]), std::sqrt(squared[3])};
#endif
}
}

// For a triangle, lanes 3 to 7 all repeat corner 0, which makes edge 2 run from corner 2 back to
// corner 0. flatBoundary is left untouched.
void GatherPolyCorners(const float* verts, const uint16_t* indices, int n, NavPolyCorners& corners)
{
    const float* const first = &verts[indices[0] * 3];
    for (int k = 0; k < 8; ++k)
    {
        const float* c = k < n ? &verts[indices[k] * 3] : first;
        corners.x[k] = c[0];
        corners.y[k] = c[1];
        corners.z[k] = c[2];
    }
}

bool ClosestPointOnPolygon2D(const float* p, const NavPolyCorners& corners, int n, float* closest, float* distance)
{
    // Edge k runs from corner k to corner k + 1, four edges to a batch of lanes: one batch for up
    // to four corners, two for more. Corners past the last repeat the first, so that edge n - 1
    // closes the polygon and the lanes past it are empty; their distances are made infinite and
    // their crossings dropped. Nothing else branches on the polygon or on where p lies, and each
    // lane's nearest point is made beside the others, so that picking the nearest is the last step.
    const Float4 px = Splat(p[0]), pz = Splat(p[2]), infinite = Splat(HUGE_VALF);
    const Int4 lane = {0, 1, 2, 3};
    const Float4 x0 = LoadFloat4(&corners.x[0]), y0 = LoadFloat4(&corners.y[0]), z0 = LoadFloat4(&corners.z[0]);
    const Int4 edges0 = lane < n;
    EdgeBatch low, high;
    int crossings;
    if (n <= 4)
    {
        low = MeasureEdges(px, pz, x0, y0, z0, __builtin_shufflevector(x0, x0, 1, 2, 3, 0),
                           __builtin_shufflevector(y0, y0, 1, 2, 3, 0), __builtin_shufflevector(z0, z0, 1, 2, 3, 0));
        low.distSquared = edges0 ? low.distSquared : infinite;
        // The pick below reads both batches, so high must hold something; infinite distances keep
        // it from beating a real edge.
        high = low;
        high.distSquared = infinite;
        crossings = LaneBits(low.crosses & edges0);
    }
    else
    {
        const Float4 x1 = LoadFloat4(&corners.x[4]), y1 = LoadFloat4(&corners.y[4]), z1 = LoadFloat4(&corners.z[4]);
        const Int4 edges1 = lane + 4 < n;
        // Lane 3 ends at corner 4, taken from the second load. More than four corners means edges
        // 0 to 3 all exist, so low needs no mask.
        low = MeasureEdges(px, pz, x0, y0, z0, __builtin_shufflevector(x0, x1, 1, 2, 3, 4),
                           __builtin_shufflevector(y0, y1, 1, 2, 3, 4), __builtin_shufflevector(z0, z1, 1, 2, 3, 4));
        high = MeasureEdges(px, pz, x1, y1, z1, __builtin_shufflevector(x1, x0, 1, 2, 3, 4),
                            __builtin_shufflevector(y1, y0, 1, 2, 3, 4), __builtin_shufflevector(z1, z0, 1, 2, 3, 4));
        high.distSquared = edges1 ? high.distSquared : infinite;
        crossings = LaneBits(low.crosses) | LaneBits(high.crosses & edges1) << 4;
    }
    // An odd number of crossings to the right means inside. closest then keeps p's own height, not
    // the surface's, and distance is not written.
    if (__builtin_parity(unsigned(crossings)))
    {
        NavCopy(closest, p);
        return true;
    }
    // Every lane's distance before the pick, so that it is not waited for after.
    Float4 lowDistance = {}, highDistance = {};
    if (distance)
    {
        lowDistance = LaneDistances(low, p);
        highDistance = n > 4 ? LaneDistances(high, p) : lowDistance;
    }
    // The first of the nearest: the smallest distance of all lanes, then the first lane holding it.
    Float4 nearest = low.distSquared < high.distSquared ? low.distSquared : high.distSquared;
    // Folds the halves and then the neighbours, so that every lane ends up with the minimum: 5, 2,
    // 7, 3 becomes 5, 2, 5, 2 and then 2 throughout.
    nearest = nearest < __builtin_shufflevector(nearest, nearest, 2, 3, 0, 1) ? nearest : __builtin_shufflevector(nearest, nearest, 2, 3, 0, 1);
    nearest = nearest < __builtin_shufflevector(nearest, nearest, 1, 0, 3, 2) ? nearest : __builtin_shufflevector(nearest, nearest, 1, 0, 3, 2);
    const int at = LaneBits(low.distSquared == nearest) | LaneBits(high.distSquared == nearest) << 4;
    // NaN distances equal nothing and leave at zero, for which __builtin_ctz is undefined; lane 0
    // is taken instead.
    const int best = at ? __builtin_ctz(unsigned(at)) : 0;
    const EdgeBatch& batch = best < 4 ? low : high;
    closest[0] = batch.x[best & 3];
    closest[1] = batch.y[best & 3];
    closest[2] = batch.z[best & 3];
    if (distance)
        *distance = (best < 4 ? lowDistance : highDistance)[best & 3];
    return false;
}

bool ClosestPointOnPolygon2D(const float* p, const float* verts, const uint16_t* indices, int n, float* closest)
{
    NavPolyCorners corners;
    GatherPolyCorners(verts, indices, n, corners);
    return ClosestPointOnPolygon2D(p, corners, n, closest);
}

bool OverlapPolygons2D(const float* a, int na, const float* b, int nb)
{
    // For convex polygons, testing the edge normals of both is enough: if none separates them,
    // they overlap.
    return !SeparatedOnEdges(a, na, b, nb) && !SeparatedOnEdges(b, nb, a, na);
}

// Height is ignored. The bounds are half-open: a point on the minimum is inside, one on the
// maximum already belongs to the next cell.
unsigned char ClassifyPointToTileSide(const float* p, const float* boundsMin, const float* boundsMax)
{
    const int x = p[0] >= boundsMax[0] ? 1 : (p[0] < boundsMin[0] ? -1 : 0);
    const int z = p[2] >= boundsMax[2] ? 1 : (p[2] < boundsMin[2] ? -1 : 0);
    // Rows follow x and columns z, each from below to above. Even sides lie straight across an
    // edge, odd ones diagonally: with bounds 0..10, x = 10 and z = 3 read kSides[2][1], side 0.
    static const unsigned char kSides[3][3] = {{5, 4, 3}, {6, 0xFF, 2}, {7, 0, 1}};
    return kSides[x + 1][z + 1];
}
