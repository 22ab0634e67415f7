#pragma once
// The camera's culling planes, shared by the camera's own culling and by shadow culling.

class Camera;
class Matrix4x4f;
struct Plane;

// The planes (left, right, bottom, top, near, far) of worldToClip with the far plane at farDistance;
// answers the far-plane offset that layer distances are measured from.
float CalculateCullingPlanes(const Camera& camera, const Matrix4x4f& worldToClip, float farDistance,
                             Plane planes[6]);
