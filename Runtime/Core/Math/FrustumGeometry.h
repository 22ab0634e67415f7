#pragma once
// Frustum corners, slices, pyramids and bounding spheres. Corners are in frustum order: near
// (-1, -1), (+1, -1), (+1, +1), (-1, +1), then the same four on the far side.

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;

// The clip cube's corners (near z = -1, far z = +1) through clipToWorld with a divide by w; a
// corner whose |w| <= 1e-7 becomes (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// The part of the frustum between the fractions nearFraction and farFraction of each edge.
void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f outCorners[8]);
// out[0] is the apex (the matrix's translation); out[1..4] the base, distance along the forward axis
// and half size distance / ratio.
void GetPyramidPoints(float distance, float ratio, const Matrix4x4f& m, Vector3f outPoints[5]);
// A sphere holding corners 0, 3, 5 and 7 (the ones a slice's bounds depend on).
void BoundingSphereOfFrustumCorners(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points. Four coplanar points have no such sphere; they get the sphere
// around their mean that holds all four, and the result is false.
bool SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
