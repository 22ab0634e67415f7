#pragma once
// Point and polygon helpers of the navigation core, on float x, y, z triples. "2D" means the xz
// plane. Polygons are convex and wound so that a portal's first vertex is on the left when
// looking out of the polygon.

#include <cmath>
#include <cstdint>

inline void NavCopy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

inline void NavSub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

inline void NavLerp(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

inline float NavDistSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}

inline float NavDist(const float* a, const float* b)
{
    return std::sqrt(NavDistSqr(a, b));
}

inline float NavDistSqr2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

inline bool NavIsFinite(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

inline bool NavPointsEqual(const float* a, const float* b)
{
    return NavDistSqr(a, b) < 3.7252903e-9f;  // (1/16384)^2
}

// Twice the signed area of abc in xz; positive when c lies right of a->b.
inline float NavTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

void ClosestPointOnTriangle(const float* p, const float* a, const float* b, const float* c, float* closest);
inline float NavDot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}

// The height of abc at p when p lies on it in xz (barycentric tolerance 1e-4). In the header, as
// the next one: path searches call both for every polygon they meet.
inline bool ClosestHeightOnTriangle(const float* p, const float* a, const float* b, const float* c, float& height)
{
    float v0[3], v1[3], v2[3];
    NavSub(v0, c, a);
    NavSub(v1, b, a);
    NavSub(v2, p, a);
    const float dot00 = NavDot2D(v0, v0), dot01 = NavDot2D(v0, v1), dot02 = NavDot2D(v0, v2);
    const float dot11 = NavDot2D(v1, v1), dot12 = NavDot2D(v1, v2);
    const float denom = dot00 * dot11 - dot01 * dot01;
    if (denom == 0)  // a degenerate triangle covers no area
        return false;
    const float u = (dot11 * dot02 - dot01 * dot12) / denom;
    const float v = (dot00 * dot12 - dot01 * dot02) / denom;
    const float eps = 1e-4f;
    if (u >= -eps && v >= -eps && (u + v) <= 1 + eps)
    {
        height = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}
bool IntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int n, float& tmin, float& tmax,
                            int& segMin, int& segMax);
inline float DistancePointSegmentSquared2D(const float* p, const float* a, const float* b, float& t)
{
    const float pqx = b[0] - a[0], pqz = b[2] - a[2];
    float dx = p[0] - a[0], dz = p[2] - a[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    // The quotient would only be clamped to 0 or 1 where the numerator is at most 0 or at least d,
    // so those cases skip the division (most edges, seen from a point far off).
    if (!(d > 0) || t <= 0)
        t = 0;
    else if (t >= d)
        t = 1;
    else
    {
        t /= d;
        if (t > 1)
            t = 1;
    }
    dx = a[0] + t * pqx - p[0];
    dz = a[2] + t * pqz - p[2];
    return dx * dx + dz * dz;
}
bool PointInConvexPolygon2D(const float* p, const float* verts, int n);
// The point of a polygon nearest to p in xz: p itself when p is inside (crossing rule), and then
// true; else the nearest point of its nearest edge (the first of equals, edge k running from
// corner k to corner k + 1), heights interpolated along that edge. Corner k is vertex indices[k]
// of verts (x, y, z each), 1 <= n <= kNavMaxPolyVerts. Path searches ask this of nearly every
// polygon they meet, so it works on four edges at once.
bool ClosestPointOnPolygon2D(const float* p, const float* verts, const uint16_t* indices, int n, float* closest);
// A polygon's corners laid out for ClosestPointOnPolygon2D: eight lanes of x, y and z, the lanes
// past the last corner repeating the first. Tiles keep them per polygon, so searches do not gather
// the corners again for every polygon they meet.
struct alignas(16) NavPolyCorners
{
    float x[8], y[8], z[8];
    // Set by the tile: the corners share one height and the detail mesh adds no vertex, so a point
    // on the boundary already has the surface's height.
    bool flatBoundary;
};
void GatherPolyCorners(const float* verts, const uint16_t* indices, int n, NavPolyCorners& corners);
// distance, when given and p lies outside, receives NavDist (p, closest), worked out in the lanes
// beside the pick of the nearest edge: a path search's heuristic waits for nothing after the pick.
bool ClosestPointOnPolygon2D(const float* p, const NavPolyCorners& corners, int n, float* closest,
                             float* distance = nullptr);

bool OverlapPolygons2D(const float* a, int na, const float* b, int nb);
// The side (0..7) of the neighbouring cell p lies in, 0xFF inside the bounds.
unsigned char ClassifyPointToTileSide(const float* p, const float* boundsMin, const float* boundsMax);
