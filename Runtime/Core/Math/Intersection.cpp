#include "Runtime/Core/Math/Intersection.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"

namespace
{
constexpr float kParallelTolerance = 1e-6f;

// The box's most positive reach along the normal, measured from the plane.
inline bool BoxBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    const float reach = Abs(n.x) * box.m_Extent.x + Abs(n.y) * box.m_Extent.y + Abs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + plane.distance + reach < 0.0f;
}
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int i = 0; i < 32 && (uint64_t(1) << i) <= mask; ++i)
        if ((mask & (1u << i)) && BoxBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    if (count <= 0)
        return true;
    const uint32_t mask = count == 6 ? 63u : (count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u);
    return IntersectAABBPlanesMasked(box, planes, mask);
}

float NearestPlaneDistanceBehind(const Vector3f& p, const Plane* planes, int count)
{
    float nearest = 0.0f;
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(p);
        if (d < 0.0f && (!found || -d < nearest))
        {
            nearest = -d;
            found = true;
        }
    }
    return nearest;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear, float* outFar)
{
    float tNear = -kInfinity;
    float tFar = kInfinity;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = box.m_Center[axis] - box.m_Extent[axis];
        const float hi = box.m_Center[axis] + box.m_Extent[axis];
        if (ray.direction[axis] == 0.0f)
        {
            // Parallel to this slab: the infinite products would agree with this test except for an
            // origin exactly on a face, where they give NaN.
            if (ray.origin[axis] < lo || ray.origin[axis] > hi)
                return false;
            continue;
        }
        const float inverse = 1.0f / ray.direction[axis];
        const float t1 = (lo - ray.origin[axis]) * inverse;
        const float t2 = (hi - ray.origin[axis]) * inverse;
        tNear = FloatMax(tNear, FloatMin(t1, t2));
        tFar = FloatMin(tFar, FloatMax(t1, t2));
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    *outNear = tNear;
    *outFar = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear)
{
    float tFar;
    return IntersectRayAABB(ray, box, outNear, &tFar);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT)
{
    const float denominator = Dot(plane.normal, ray.direction);
    if (Abs(denominator) < kParallelTolerance)
        return false;
    *outT = -(Dot(plane.normal, ray.origin) + plane.distance) / denominator;
    return *outT > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint)
{
    const Vector3f ab = b - a;
    const float denominator = Dot(plane.normal, ab);
    if (Abs(denominator) < kParallelTolerance)
        return false;
    const float t = -(Dot(plane.normal, a) + plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    *outPoint = a + ab * t;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}
