#pragma once
// Convex polygons clipped by planes, keeping the part in front of each plane; used by shadow
// culling to fit frustums to scene bounds.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
struct AABBMinMax;
struct Plane;

// Most vertices a clipped polygon or a list of cut points can hold: their counts are bytes.
constexpr int kMaxClipVertices = 255;

// Clips a convex polygon; outVertices must hold kMaxClipVertices. Every crossing point is also
// appended to cutPoints (which must hold kMaxClipVertices) and counted in cutCount. True when
// vertices remain.
bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, uint8_t& cutCount, Vector3f* cutPoints);

// Clips each polygon (vertices back to back, counts per polygon) by the plane and grows bounds
// (not reset first) by the remaining vertices projected through m with a divide by w; then x and y
// of bounds are clamped into [-1, 1].
void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, AABBMinMax& bounds);

// The part of the frustum inside bounds, each of its vertices followed by the point where the ray
// from it against direction leaves bounds; appended to outPoints, which is left as it was when
// nothing of the frustum is inside.
void ClipFrustumToBoundsAndExtrude(const Vector3f corners[8], const Vector3f& direction, const AABBMinMax& bounds,
                                   std::vector<Vector3f>& outPoints);
