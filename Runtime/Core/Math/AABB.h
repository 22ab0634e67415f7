#pragma once
// Axis-aligned box as centre and extents (half sizes); it spans centre - extents to centre +
// extents. The box routines here are stateless float code.

#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
struct Quaternionf;
struct Sphere;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() : m_Center(), m_Extent() {}
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const AABBMinMax& box)
        : m_Center((box.m_Max + box.m_Min) * 0.5f), m_Extent((box.m_Max - box.m_Min) * 0.5f)
    {
    }

    static const AABB zero;

    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    AABBMinMax ToMinMax() const { return AABBMinMax(GetMin(), GetMax()); }
    // Grows the box to hold p (through the corner form).
    void Encapsulate(const Vector3f& p);

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
};

inline constexpr AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

// Squared distance from p to the box; 0 inside.
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);
void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
// Inclusive on every face.
bool AABBContainsPoint(const AABB& box, const Vector3f& p);
// out starts empty, takes a when it is not empty, then grows by b when b is not empty.
void CombineAABBMinMax(AABBMinMax& out, const AABBMinMax& a, const AABBMinMax& b);

// x changing fastest, then y, then z: (-,-,-), (+,-,-), (-,+,-), (+,+,-), then the same at +z.
void GetAABBCorners(const AABB& box, Vector3f outCorners[8]);
// Frustum order: (min, min, min), (max, min, min), (max, max, min), (min, max, min), then the same
// four at max z.
void GetAABBMinMaxCorners(const AABBMinMax& box, Vector3f outCorners[8]);

// For an affine matrix: centre transformed as a point, extents by the absolute upper 3x3.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
// Bounds of the eight transformed corners (as points, without a projective divide).
void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                     AABB& out);
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                            AABB& out);

// Strict: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
