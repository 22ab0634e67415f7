/*
 * Answers distance, containment, overlap and transform questions for boxes held as centre and
 * extents. The point and box tests work on offsets between centres, so an axis reduces to a
 * comparison with extents. Apart from TransformAABBByCorners, the transforms move the centre as a
 * point and pass the extents through RotatedExtents. Growing a box and bounding its corners go
 * through AABBMinMax instead, and convert back at the end.
 */
#include "Runtime/Core/Math/AABB.h"

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Sphere.h"

void AABB::Encapsulate(const Vector3f& p)
{
    AABBMinMax box = ToMinMax();
    box.Encapsulate(p);
    *this = AABB(box);
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    Vector3f closest;
    float sqrDistance;
    ClosestPointOnAABB(p, box, closest, sqrDistance);
    return sqrDistance;
}

void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    // Clamps each axis on its own, relative to the centre. With extent 1 and offset 3 an axis adds
    // Sqr(2) = 4 and clamps to 1; a point inside keeps its offsets and adds 0.
    const Vector3f offset = p - box.m_Center;
    Vector3f closest;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float c = offset[i];
        if (c < -box.m_Extent[i])
        {
            sqrDistance += Sqr(c + box.m_Extent[i]);
            c = -box.m_Extent[i];
        }
        else if (c > box.m_Extent[i])
        {
            sqrDistance += Sqr(c - box.m_Extent[i]);
            c = box.m_Extent[i];
        }
        closest[i] = c;
    }
    outPoint = closest + box.m_Center;
    outSqrDistance = sqrDistance;
}

bool AABBContainsPoint(const AABB& box, const Vector3f& p)
{
    const Vector3f offset = p - box.m_Center;
    for (int i = 0; i < 3; ++i)
        if (offset[i] < -box.m_Extent[i] || offset[i] > box.m_Extent[i])
            return false;
    return true;
}

void CombineAABBMinMax(AABBMinMax& out, const AABBMinMax& a, const AABBMinMax& b)
{
    // Resets out before a and b are read, so out must be a different object from both.
    out = AABBMinMax();
    if (!a.IsEmpty())
        out = a;
    if (!b.IsEmpty())
    {
        out.m_Min = Min(out.m_Min, b.m_Min);
        out.m_Max = Max(out.m_Max, b.m_Max);
    }
}

void GetAABBCorners(const AABB& box, Vector3f outCorners[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    // Bits 0, 1 and 2 of i pick the signs of x, y and z: i = 5 gives (+, -, +).
    for (int i = 0; i < 8; ++i)
        outCorners[i] = Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y),
                                 c.z + ((i & 4) ? e.z : -e.z));
}

void GetAABBMinMaxCorners(const AABBMinMax& box, Vector3f outCorners[8])
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    const float zs[2] = {lo.z, hi.z};
    // Corners that follow each other in a quad share an edge, unlike in the bit order of
    // GetAABBCorners.
    for (int side = 0; side < 2; ++side)
    {
        Vector3f* quad = outCorners + side * 4;
        quad[0] = Vector3f(lo.x, lo.y, zs[side]);
        quad[1] = Vector3f(hi.x, lo.y, zs[side]);
        quad[2] = Vector3f(hi.x, hi.y, zs[side]);
        quad[3] = Vector3f(lo.x, hi.y, zs[side]);
    }
}

namespace
{
// Extents per row i: the sum over columns j of |m(i, j) * extent(j)|.
Vector3f RotatedExtents(const Matrix3x3f& m, const Vector3f& extent)
{
    // The absolute values give the farthest reach over all corner signs: extents (1, 1, 1) turned
    // 45 degrees about z become about (1.41, 1.41, 1).
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = Abs(m.Get(i, 0) * extent.x) + Abs(m.Get(i, 1) * extent.y) + Abs(m.Get(i, 2) * extent.z);
    return out;
}
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Matrix3x3f rotation;
    rotation.FromMatrix4x4(m);
    // Chained calls grow the box: x and y extents of 1 turned 45 degrees about z and then back
    // become 1.41 and then 2.
    const Vector3f extent = RotatedExtents(rotation, box.m_Extent);
    out = AABB(m.MultiplyPoint3(box.m_Center), extent);
}

void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    AABBMinMax bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    out = AABB(bounds);
}

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                     AABB& out)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(rotation, m);
    const Vector3f extent = RotatedExtents(m, box.m_Extent);
    out = AABB(m.MultiplyVector3(box.m_Center) + position, extent);
}

void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                            AABB& out)
{
    Matrix3x3f m;
    // The conjugate is the inverse only for a unit quaternion. The position comes off before the
    // turn, the reverse of the order in TransformAABBByPositionRotation.
    QuaternionToMatrix3x3(Conjugate(rotation), m);
    const Vector3f extent = RotatedExtents(m, box.m_Extent);
    out = AABB(m.MultiplyVector3(box.m_Center - position), extent);
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Two boxes of zero extent at the same point compare 0 < 0 and so do not intersect here, but
    // do in the inclusive form.
    const Vector3f distance = Abs(a.m_Center - b.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return distance.x < reach.x && distance.y < reach.y && distance.z < reach.z;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    const Vector3f distance = Abs(a.m_Center - b.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return distance.x <= reach.x && distance.y <= reach.y && distance.z <= reach.z;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Comparing squares avoids a root. A sphere that only touches the box does not count.
    return SqrDistancePointAABB(sphere.center, box) < Sqr(sphere.radius);
}
