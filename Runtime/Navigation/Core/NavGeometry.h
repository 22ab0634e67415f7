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
bool ClosestHeightOnTriangle(const float* p, const float* a, const float* b, const float* c, float& height);
bool IntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int n, float& tmin, float& tmax,
                            int& segMin, int& segMax);
float DistancePointSegmentSquared2D(const float* p, const float* a, const float* b, float& t);
bool PointInConvexPolygon2D(const float* p, const float* verts, int n);
// Per edge i (vertex i to i + 1) its squared distance and t; returns whether p is inside.
bool DistanceToPolygonEdges2D(const float* p, const float* verts, int n, float* edgeDistSquared, float* edgeT);
bool OverlapPolygons2D(const float* a, int na, const float* b, int nb);
// The side (0..7) of the neighbouring cell p lies in, 0xFF inside the bounds.
unsigned char ClassifyPointToTileSide(const float* p, const float* boundsMin, const float* boundsMax);
