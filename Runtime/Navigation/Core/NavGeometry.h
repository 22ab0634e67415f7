#pragma once
// Point and polygon helpers of the navigation core, on float x, y, z triples. "2D" means the xz
// plane. Polygons are convex and wound so that a portal's first vertex is on the left when
// looking out of the polygon.

#include <cmath>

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
// Whether the edge from vi to vj, which straddles p's z, crosses p's z at an x above p's. Where p
// lies clear of the edge's x range by more than the division's rounding could move the crossing,
// the answer needs no division.
inline bool CrossesRightOf(const float* p, const float* vi, const float* vj)
{
    const float lo = vi[0] < vj[0] ? vi[0] : vj[0];
    const float hi = vi[0] < vj[0] ? vj[0] : vi[0];
    const float margin = (hi - lo + std::fabs(vi[0]) + std::fabs(p[0])) * 1e-5f;
    if (p[0] < lo - margin)
        return true;
    if (p[0] > hi + margin)
        return false;
    return p[0] < (vj[0] - vi[0]) * (p[2] - vi[2]) / (vj[2] - vi[2]) + vi[0];
}

// Per edge i (corner i to i + 1) its squared distance and t; returns whether p is inside. corner(i)
// gives the i-th corner, so that a polygon's vertices need no copy. In the header: path searches
// call it for every polygon they meet.
template <class Corner>
bool DistanceToPolygonEdges2D(const float* p, int n, Corner corner, float* edgeDistSquared, float* edgeT)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float* vi = corner(i);
        const float* vj = corner(j);
        if ((vi[2] > p[2]) != (vj[2] > p[2]) && CrossesRightOf(p, vi, vj))
            inside = !inside;
        edgeDistSquared[j] = DistancePointSegmentSquared2D(p, vj, vi, edgeT[j]);
    }
    return inside;
}

inline bool DistanceToPolygonEdges2D(const float* p, const float* verts, int n, float* edgeDistSquared, float* edgeT)
{
    return DistanceToPolygonEdges2D(p, n, [verts](int i) { return &verts[i * 3]; }, edgeDistSquared, edgeT);
}

bool OverlapPolygons2D(const float* a, int na, const float* b, int nb);
// The side (0..7) of the neighbouring cell p lies in, 0xFF inside the bounds.
unsigned char ClassifyPointToTileSide(const float* p, const float* boundsMin, const float* boundsMax);
