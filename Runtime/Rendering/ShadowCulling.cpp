/*
 * Prepares a camera's data for shadow culling and builds the volume in which a light's casters can
 * lie. SetupShadowCullData gathers matrices, the planes of the shadowed range and of the full
 * view, layer distances and, under stable fit, a shadow sphere. IsInShadowRange tests boxes
 * against that sphere or, without one, against the shadow far plane. CalculateShadowCasterPlanes
 * keeps the frustum planes that no caster can shadow across and closes the gaps with planes
 * through the light and the frustum's silhouette edges.
 */
#include "Runtime/Rendering/ShadowCulling.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Light.h"

namespace
{
constexpr int kFarPlaneIndex = 5;
// Side planes in the cyclic order left, bottom, right, top.
constexpr int kSideOrder[4] = {0, 2, 1, 3};

// Null when there are no quality settings or no levels; callers then fall back to close fit and
// the camera's far distance.
const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality && quality->GetQualitySettingsCount() > 0 ? &quality->GetCurrentQualitySetting() : nullptr;
}

// The plane through the line where planes a and b meet and through the light (a direction or a
// point), with the frustum (inside both a and b) on its front; false when the two give no plane.
// The line comes from the planes themselves, so edges of moved near and far planes are exact.
bool EdgePlane(const Plane& a, const Plane& b, int lightType, const Vector3f& lightVector, Plane& out)
{
    // The edge runs along the cross product of the normals. Its squared length nears zero for
    // parallel planes, which share no line, and the negated comparison rejects NaN as well.
    const Vector3f line = Cross(a.normal, b.normal);
    const float lineLength = SqrMagnitude(line);
    if (!(lineLength > 1e-12f))
        return false;
    // A point on both planes. For x = 2 (normal (1,0,0), distance -2) and y = 3 (normal (0,1,0),
    // distance -3), the line is (0,0,1) and the point (2,3,0).
    const Vector3f point = (Cross(b.normal, line) * -a.distance + Cross(line, a.normal) * -b.distance) / lineLength;
    const Vector3f second = lightType == kLightDirectional ? lightVector : lightVector - point;
    Vector3f normal = Cross(line, second);
    const float length = Magnitude(normal);
    // The light lies on the edge or shines along it, so no single plane is defined. out is left
    // unwritten.
    if (!(length > 1e-6f))
        return false;
    normal = normal / length;
    // Next to the edge, inward along both planes' normals, lies the frustum.
    if (Dot(normal, a.normal + b.normal) < 0.0f)
        normal = -normal;
    out = Plane(normal, -Dot(normal, point));
    return true;
}
} // namespace

void SetupShadowCullData(const Camera& camera, const Vector3f& position, ShadowCullData& data)
{
    data = ShadowCullData();
    data.camera = &camera;
    data.shadowDistance = GetCameraShadowDistance(camera);
    Vector3f view = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(view);
    data.viewDirection = length > 0.00001f ? view / length : Vector3f::zero;
    data.cameraPosition = position;
    data.projectionNear = camera.GetProjectionNear();
    data.projectionFar = camera.GetProjectionFar();
    data.shadowDistanceRatio = data.shadowDistance / data.projectionFar;
    const Rectf viewport = camera.GetScreenViewportRect(true);
    data.viewportWidth = viewport.width;
    data.viewportHeight = viewport.height;
    data.cameraWorldToClip = camera.GetWorldToClipMatrix();
    data.cullingWorldToClip = data.cameraWorldToClip;
    Matrix4x4f::InvertFull(data.cullingWorldToClip, data.clipToWorld);

    Vector3f corners[8];
    GetFrustumCorners(data.clipToWorld, corners);
    // In a perspective frustum whose apex is the camera position, scaling a near corner by far /
    // near lands on its far corner. Orthographic or skewed projections miss it.
    bool straight = true;
    for (int i = 0; i < 4 && straight; ++i)
    {
        const Vector3f predicted = position + (corners[i] - position) * (data.projectionFar / data.projectionNear);
        const float edge = SqrMagnitude(corners[i + 4] - corners[i]);
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge's length: about 30
        // units on an edge of 300.
        straight = SqrMagnitude(predicted - corners[i + 4]) <= 0.01f * edge;
    }
    if (!straight)
    {
        // Culling switches to a projection rebuilt from the near and far distances, and its
        // inverse must follow. cameraWorldToClip keeps the camera's actual matrix.
        MultiplyMatrices4x4(camera.CalculateProjectionMatrix(data.projectionNear, data.projectionFar),
                            camera.GetWorldToCameraMatrix(), data.cullingWorldToClip);
        Matrix4x4f::InvertFull(data.cullingWorldToClip, data.clipToWorld);
    }

    data.farOffset = CalculateCullingPlanes(camera, data.cullingWorldToClip, data.shadowDistance, data.shadowPlanes);
    for (int i = 0; i < 6; ++i)
        data.cameraPlanes[i] = data.shadowPlanes[i];
    // Only the far plane differs between the two sets: farOffset plus a view distance gives the
    // plane at that distance.
    data.cameraPlanes[kFarPlaneIndex].distance = data.farOffset + camera.GetFar();
    for (int layer = 0; layer < 32; ++layer)
        data.layerCullDistances[layer] = camera.GetLayerCullDistances()[layer];
    data.layerCullSpherical = camera.GetLayerCullSpherical();

    // These values survive when there is no sphere, since CalculateShadowSphere then writes
    // nothing. The square, 1e30, still fits a float.
    data.shadowSphereCenter = Vector3f::zero;
    data.shadowSphereRadius = 1e15f;
    data.shadowSphereValid = CalculateShadowSphere(camera, data.shadowSphereCenter, data.shadowSphereRadius);
    data.shadowSphereSquaredRadius = data.shadowSphereRadius * data.shadowSphereRadius;
}

int GetShadowProjection()
{
    const QualitySetting* quality = CurrentQuality();
    return quality ? quality->shadowProjection : kShadowProjectionCloseFit;
}

float GetCameraShadowDistance(const Camera& camera)
{
    const QualitySetting* quality = CurrentQuality();
    const float far = camera.GetFar();
    return quality && quality->shadowDistance < far ? quality->shadowDistance : far;
}

float ShadowSphereForwardFraction(const Camera& camera)
{
    // Wider views push the sphere less far forward: 60 degrees gives 0.4 × 2/3, about 0.27, and 90
    // degrees gives 0.2. The result stays within 0 to 0.4.
    const float x = 1.0f - camera.GetFov() / 180.0f;
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 0.4f;
    return 0.4f * x;
}

bool CalculateShadowSphere(const Camera& camera, Vector3f& outCenter, float& outRadius)
{
    if (GetShadowProjection() != kShadowProjectionStableFit)
        return false;
    const float radius = GetCameraShadowDistance(camera);
    const float forward = ShadowSphereForwardFraction(camera);
    Vector3f view = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(view);
    view = length > 0.00001f ? view / length : Vector3f::zero;
    // Offset and radius add up to the shadow distance, so the sphere ends exactly there along the
    // view. At distance 100 and 90 degrees, the centre is 20 ahead and the radius 80.
    outCenter = camera.GetPosition() + view * (forward * radius);
    outRadius = (1.0f - forward) * radius;
    return true;
}

bool IsInShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (!data.shadowSphereValid)
        return IntersectAABBPlanes(box, &data.shadowPlanes[kFarPlaneIndex], 1);
    // A box whose centre is inside the sphere surely touches it, which saves the full test.
    if (SqrMagnitude(box.m_Center - data.shadowSphereCenter) < data.shadowSphereSquaredRadius)
        return true;
    return IntersectAABBSphere(box, Sphere(data.shadowSphereCenter, data.shadowSphereRadius));
}

void CalculateShadowCasterPlanes(const Plane planes[6], int lightType,
                                 const Vector3f& lightVector, const uint8_t skip[6], ShadowCasterPlanes& out)
{
    out.count = 0;
    bool valid[6];
    bool faces[6];
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = planes[i];
        valid[i] = true;
        faces[i] = false;
        if (lightType == kLightDirectional)
        {
            // A plane stays when light travels out through it, as nothing beyond it can shadow the
            // inside. For light going straight down, the floor plane (normal up, dot -1) is kept
            // and the ceiling plane dropped, because casters above still matter.
            faces[i] = Dot(plane.normal, lightVector) < 0.0f;
            if (faces[i] && !skip[i] && out.count < kMaxShadowCasterPlanes)
                out.planes[out.count++] = plane;
            continue;
        }
        const float s = plane.GetDistanceToPoint(lightVector);
        // The light is clearly outside this plane, so casters between it and the frustum lie
        // outside too; the plane is left out and counts as not facing.
        if (s <= -0.01f)
            continue;
        faces[i] = true;
        // Within 0.01 of the plane the light is too close for a stable edge plane, so the plane
        // itself is kept but its edges are not used.
        valid[i] = s >= 0.01f;
        // A plane the light is behind is moved to pass through it so that casters between the
        // light and the frustum stay inside.
        if (s < 0.0f)
            plane.distance -= s;
        if (!skip[i] && out.count < kMaxShadowCasterPlanes)
            out.planes[out.count++] = plane;
    }

    // EdgePlane writes into the next free slot, which counts only on success. Planes beyond the
    // limit are dropped, which merely widens the volume and loses no caster.
    auto add = [&](int a, int b) {
        if (out.count < kMaxShadowCasterPlanes &&
            EdgePlane(planes[a], planes[b], lightType, lightVector, out.planes[out.count]))
            ++out.count;
    };
    // An edge between a facing and a non-facing plane is on the frustum's silhouette as seen from
    // the light. Neighbours in kSideOrder share an edge, and the modulo closes the ring from top
    // back to left.
    for (int k = 0; k < 4; ++k)
    {
        const int a = kSideOrder[k];
        const int b = kSideOrder[(k + 1) % 4];
        if (!skip[a] && faces[a] != faces[b] && valid[a] && valid[b])
            add(a, b);
    }
    // The near and far planes each meet all four sides, so every side is checked against both.
    for (int c = 4; c <= 5; ++c)
    {
        if (skip[c])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int side = kSideOrder[k];
            if (faces[side] != faces[c] && valid[c] && valid[side])
                add(c, side);
        }
    }
}
