// The conversions between world, screen and viewport space and the frustum planes of a camera.

#include <cmath>

#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Rendering/Camera.h"

namespace
{
// Converts points between world space, target pixels and the 0-1 viewport, and reads frustum
// planes out of a world-to-clip matrix. The world conversions gather the rounded pixel rectangle,
// the camera-to-world matrix and the world-to-clip matrix or its inverse, and hand them to
// CameraProject or CameraUnProject. The viewport versions go through screen space. In all of them
// z is the distance along the camera's forward axis and not a clip depth, so a projected point can
// be fed back to get the world point again.
constexpr float kProjectEpsilon = 0.0000001f;
constexpr float kUnprojectDistanceEpsilon = 0.000001f;

// The camera's forward axis: the negated third column of the camera-to-world matrix.
float DistanceInFront(const Vector3f& point, const Matrix4x4f& cameraToWorld)
{
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    // Negative for a point behind the camera.
    return Dot(point - cameraToWorld.GetPosition(), forward);
}

// Row 2 of the matrix is never multiplied, because out.z comes from the camera-to-world matrix. A
// point behind a perspective camera still returns true, so callers that care must test the sign of
// out.z.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out)
{
    const float clipX = worldToClip.Get(0, 0) * p.x + worldToClip.Get(0, 1) * p.y + worldToClip.Get(0, 2) * p.z +
                        worldToClip.Get(0, 3);
    const float clipY = worldToClip.Get(1, 0) * p.x + worldToClip.Get(1, 1) * p.y + worldToClip.Get(1, 2) * p.z +
                        worldToClip.Get(1, 3);
    const float clipW = worldToClip.Get(3, 0) * p.x + worldToClip.Get(3, 1) * p.y + worldToClip.Get(3, 2) * p.z +
                        worldToClip.Get(3, 3);
    // In a perspective view w is near zero for points in the camera's own plane, where the divide
    // below would blow up.
    if (std::fabs(clipW) <= kProjectEpsilon)
    {
        out = Vector3f::zero;
        return false;
    }
    // Maps -1..1 onto the pixel rectangle: with x 0 and width 800, a ratio of 0.5 gives 1.5 * 800
    // * 0.5 = 600.
    out.x = viewport.x + (clipX / clipW + 1.0f) * viewport.width * 0.5f;
    out.y = viewport.y + (clipY / clipW + 1.0f) * viewport.height * 0.5f;
    out.z = DistanceInFront(p, cameraToWorld);
    return true;
}

// Finds one point under the pixel at a fixed clip depth, then moves it to the distance p.z asks
// for. On failure it returns false with out at zero, which ScreenToWorldPoint passes on as its
// result.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out)
{
    out = Vector3f::zero;
    const float nx = (p.x - viewport.x) * 2.0f / viewport.width - 1.0f;
    const float ny = (p.y - viewport.y) * 2.0f / viewport.height - 1.0f;
    Vector3f onPlane;
    // 0.95 only picks a sample point between the near and far planes; its real distance is
    // measured next, so the value does not show in the result.
    if (!clipToWorld.PerspectiveMultiplyPoint3(Vector3f(nx, ny, 0.95f), onPlane))
        return false;
    const float distance = DistanceInFront(onPlane, cameraToWorld);
    // The perspective branch divides by this distance.
    if (std::fabs(distance) < kUnprojectDistanceEpsilon)
        return false;
    const Vector3f position = cameraToWorld.GetPosition();
    // An affine inverse, as an orthographic camera has, keeps 0, 0, 0, 1 as its last row.
    // Perspective scales the line from the camera position: a sample at distance 10 and p.z 5 give
    // the midpoint. Otherwise the point slides parallel to forward, here 5 units back.
    const bool perspective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f ||
                             clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    if (perspective)
        out = position + (onPlane - position) * (p.z / distance);
    else
        out = onPlane - cameraToWorld.GetAxisZ() * (p.z - distance);
    return true;
}

// Scaling the distance along with the normal makes plane tests give world units. A row without a
// direction is returned unscaled to avoid dividing by zero.
Plane NormalizedPlane(const Vector4f& row)
{
    const Vector3f normal(row.x, row.y, row.z);
    const float length = Magnitude(normal);
    if (length <= 0.0f)
        return Plane(normal, row.w);
    return Plane(normal / length, row.w / length);
}

Vector4f Row(const Matrix4x4f& m, int r)
{
    return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3));
}

Vector4f Add(const Vector4f& a, const Vector4f& b, float sign)
{
    return Vector4f(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}
}  // namespace

// A point is inside when -w <= x <= w, and likewise for y and z, so row 3 plus an axis row gives
// the lower plane and row 3 minus it the upper. Normals point inwards. CalculateCullingPlanes
// relies on the order, with near at 4 and far at 5.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6])
{
    const Vector4f row3 = Row(worldToClip, 3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f row = Row(worldToClip, axis);
        planes[axis * 2] = NormalizedPlane(Add(row3, row, 1.0f));
        planes[axis * 2 + 1] = NormalizedPlane(Add(row3, row, -1.0f));
    }
}

Plane ExtractProjectionNearPlane(const Matrix4x4f& worldToClip)
{
    // The same sum as planes[4] above; the two must stay in step.
    return NormalizedPlane(Add(Row(worldToClip, 3), Row(worldToClip, 2), 1.0f));
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* canProject) const
{
    const RectInt viewport = RectfToRectInt(GetScreenViewportRect(true));
    Vector3f out;
    const bool projected = CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), viewport, out);
    if (canProject)
        *canProject = projected;
    return out;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    const RectInt viewport = RectfToRectInt(GetScreenViewportRect(true));
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld);
    Vector3f out;
    CameraUnProject(point, GetCameraToWorldMatrix(), clipToWorld, viewport, out);
    return out;
}

// Works on the unrounded rectangle, as ViewportToScreenPoint does, so the two undo each other.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f(r.width * point.x + r.x, r.height * point.y + r.y, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

// Unprojects the pixel at two distances one unit apart and joins them, which serves perspective
// and orthographic cameras alike. The ray starts at the near clip distance, not at the camera
// position.
Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    const RectInt viewport = RectfToRectInt(GetScreenViewportRect(true));
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f nearPoint, farPoint;
    const bool nearOK = CameraUnProject(Vector3f(point.x, point.y, m_NearClip), cameraToWorld, clipToWorld, viewport,
                                        nearPoint);
    const bool farOK = CameraUnProject(Vector3f(point.x, point.y, m_NearClip + 1.0f), cameraToWorld, clipToWorld,
                                       viewport, farPoint);
    // The fallback direction is the world's +Z, whatever way the camera faces.
    if (!nearOK || !farOK)
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return Ray(nearPoint, Normalize(farPoint - nearPoint));
}

Ray Camera::ViewportPointToRay(const Vector2f& point) const
{
    // The z of 0 is dropped again, as the ray picks its own distances.
    const Vector3f screen = ViewportToScreenPoint(Vector3f(point.x, point.y, 0.0f));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverseProjection;
    Matrix4x4f::InvertFull(GetProjectionMatrix(), inverseProjection);
    const Vector3f ndc(point.x * 2.0f - 1.0f, point.y * 2.0f - 1.0f, ((point.z - m_NearClip) / m_FarClip) * 2.0f - 1.0f);
    const Matrix4x4f& m = inverseProjection;
    const float x = m.Get(0, 0) * ndc.x + m.Get(0, 1) * ndc.y + m.Get(0, 2) * ndc.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * ndc.x + m.Get(1, 1) * ndc.y + m.Get(1, 2) * ndc.z + m.Get(1, 3);
    const float w = m.Get(3, 0) * ndc.x + m.Get(3, 1) * ndc.y + m.Get(3, 2) * ndc.z + m.Get(3, 3);
    // A w this close to zero turns x and y into 0 instead of infinity.
    const float inverseW = std::fabs(w) <= kProjectEpsilon ? 0.0f : 1.0f / w;
    return Vector3f(x * inverseW, y * inverseW, point.z);
}

// Measures between the two bottom corners of the pixel rectangle, both unprojected at the far clip
// distance.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetScreenViewportRect(true);
    const Vector3f left = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(right - left);
}
