/*
 * Tests boxes, rays and segments against planes and boxes. A plane's normal points to the inside,
 * and a box is rejected only when it lies wholly behind a single plane. CollectAABBsInsidePlanes
 * applies this rule to many boxes, four planes at a time, and must agree with the scalar test it
 * uses for larger plane sets. Ray results are multiples of the direction vector, so they are
 * distances only if it has unit length.
 */
#include "Runtime/Core/Math/Intersection.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
// Compared with a raw dot product, so the outcome depends on the vectors' lengths: with a unit
// normal, a segment 1e-7 long counts as parallel at any angle.
constexpr float kParallelTolerance = 1e-6f;

// The box's most positive reach along the normal, measured from the plane.
inline bool BoxBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    // With normal (0, 1, 0), distance 0 and a centre at y = -3, an extent of 2 gives -3 + 2 = -1,
    // which is behind. An extent of 3 gives 0: a box that touches the plane is kept.
    const float reach = Abs(n.x) * box.m_Extent.x + Abs(n.y) * box.m_Extent.y + Abs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + plane.distance + reach < 0.0f;
}
}

namespace
{
// Four planes a vector, each lane summed in the scalar test's order so that the bits agree; the
// lanes past the last plane are all zero and never have a box behind them.
struct PlaneLanes
{
    // ax, ay and az are the absolute normal components, computed once per plane instead of once
    // per box.
    Float4 nx, ny, nz, d, ax, ay, az;
};
constexpr int kMaxPlaneGroups = 4;

// The group count fixed, so that the loop over the groups unrolls.
template <int kGroups>
void CollectInsideGroups(const AABB* boxes, size_t count, const PlaneLanes* groups, std::vector<int>& inside)
{
    const Float4 zero = Splat(0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& c = boxes[i].m_Center;
        const Vector3f& e = boxes[i].m_Extent;
        const Float4 cx = Splat(c.x), cy = Splat(c.y), cz = Splat(c.z);
        const Float4 ex = Splat(e.x), ey = Splat(e.y), ez = Splat(e.z);
        // Most boxes of a scene fall behind one of the first four planes: the later groups are
        // then not needed.
        bool behind = false;
        for (int g = 0; g < kGroups && !behind; ++g)
        {
            const PlaneLanes& group = groups[g];
            const Float4 reach = group.ax * ex + group.ay * ey + group.az * ez;
            // Keep this order of additions equal to BoxBehindPlane's. Another grouping can change
            // the last bit and so the answer for a box that just touches a plane.
            const Float4 distance = group.nx * cx + group.ny * cy + group.nz * cz + group.d + reach;
            behind = AnyLane(distance < zero);
        }
        if (!behind)
            inside.push_back(int(i));
    }
}
}  // namespace

void CollectAABBsInsidePlanes(const AABB* boxes, size_t count, const Plane* planes, int planeCount,
                              std::vector<int>& inside)
{
    // Earlier contents are dropped; the indices are then added in ascending order.
    inside.clear();
    if (planeCount > 4 * kMaxPlaneGroups)
    {
        for (size_t i = 0; i < count; ++i)
            if (IntersectAABBPlanes(boxes[i], planes, planeCount))
                inside.push_back(int(i));
        return;
    }
    // The zero fill matters: lanes that receive no plane compute 0 < 0 and reject nothing.
    PlaneLanes groups[kMaxPlaneGroups] = {};
    for (int p = 0; p < planeCount; ++p)
    {
        PlaneLanes& group = groups[p / 4];
        const int lane = p % 4;
        const Plane& plane = planes[p];
        group.nx[lane] = plane.normal.x;
        group.ny[lane] = plane.normal.y;
        group.nz[lane] = plane.normal.z;
        group.d[lane] = plane.distance;
        group.ax[lane] = Abs(plane.normal.x);
        group.ay[lane] = Abs(plane.normal.y);
        group.az[lane] = Abs(plane.normal.z);
    }
    // Rounds up to whole groups: 6 planes give 9 / 4 = 2, with two lanes of padding. No planes
    // still run one group of zeros, which keeps every box, as the scalar test does.
    switch ((planeCount + 3) / 4)
    {
        case 0:
        case 1: CollectInsideGroups<1>(boxes, count, groups, inside); break;
        case 2: CollectInsideGroups<2>(boxes, count, groups, inside); break;
        case 3: CollectInsideGroups<3>(boxes, count, groups, inside); break;
        default: CollectInsideGroups<4>(boxes, count, groups, inside); break;
    }
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxBehindPlane(box, planes[i]))
            return false;
    // Not proof of an overlap: a box outside near an edge or corner of the volume may be behind no
    // single plane.
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Ends after the highest set bit. Mask 5 tests planes 0 and 2, skips 1 and stops at i = 3
    // because 8 > 5. The array must reach that highest bit; a mask of 0 accepts the box.
    for (int i = 0; i < 32 && (uint64_t(1) << i) <= mask; ++i)
        if ((mask & (1u << i)) && BoxBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    if (count <= 0)
        return true;
    // Sets one bit per plane, so 3 planes give 7. A 32-bit shift by 32 is undefined, hence the
    // separate case, in which the first 32 planes take part.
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
        // Only planes with the point behind them count, and the result is positive: distances 4,
        // -3 and -1 give 1. The flag lets the first one replace the initial 0, which also stands
        // for a point behind no plane.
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
    // Starts with the whole line and narrows it to the part inside each pair of faces. From x = -5
    // along (1, 0, 0), a box at the origin with extent 1 gives 4 and 6.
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
        // A negative direction swaps the entry and exit faces; taking the minimum and maximum puts
        // them back in order.
        tNear = FloatMax(tNear, FloatMin(t1, t2));
        tFar = FloatMin(tFar, FloatMax(t1, t2));
        // Either the intervals no longer overlap or the box lies wholly behind the origin. An
        // origin inside the box passes with a negative tNear.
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
    // An origin on the plane gives 0 and counts as a miss. *outT has been written by then, unlike
    // in the parallel case.
    return *outT > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint)
{
    const Vector3f ab = b - a;
    const float denominator = Dot(plane.normal, ab);
    if (Abs(denominator) < kParallelTolerance)
        return false;
    // ab keeps its length, so t is the fraction of the way to b and both ends count as hits.
    // Heights 1 and -3 over the plane y = 0 give t = 0.25.
    const float t = -(Dot(plane.normal, a) + plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    *outPoint = a + ab * t;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the parallelogram's area, so winding does not matter. Legs of
    // 3 and 4 at a right angle give 12 * 0.5 = 6.
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}
