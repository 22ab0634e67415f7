#pragma once
// Box, plane, ray and segment tests.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

struct AABB;
struct Plane;
struct Ray;

// False as soon as the box lies wholly behind one plane.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
// The indices, ascending, of the boxes IntersectAABBPlanes keeps.
void CollectAABBsInsidePlanes(const AABB* boxes, size_t count, const Plane* planes, int planeCount,
                              std::vector<int>& inside);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Tests plane i only when bit i of the mask is set.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
// Planes 0 to count - 1.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);
// The smallest distance (positive) to a plane that has p behind it; 0 when none has.
float NearestPlaneDistanceBehind(const Vector3f& p, const Plane* planes, int count);

// Slab test; a direction component of 0 makes that axis a slab the origin must lie in.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear, float* outFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear);
// False for a ray parallel to the plane or a hit at or behind the origin (t stays stored).
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT);
// False when the segment a-b is parallel to the plane or crosses it outside its end points.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
