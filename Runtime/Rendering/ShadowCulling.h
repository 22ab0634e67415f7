#pragma once
// What goes into a light's shadow map and which receivers read it: the camera's frusta as
// shadowing sees them, the receiver range test and the culling volume of a light's casters.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"

struct AABB;
class Camera;

// Fit of a directional light's shadow views (the quality level's "shadowProjection").
enum ShadowProjection
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1,
};

// The most planes a caster culling volume holds.
constexpr int kMaxShadowCasterPlanes = 10;

struct ShadowCasterPlanes
{
    Plane planes[kMaxShadowCasterPlanes];
    int count = 0;
};

// One camera's shadow view; the frustum planes are left, right, bottom, top, near, far.
struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f cullingWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f cameraPosition;
    Vector3f viewDirection;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float farOffset = 0.0f;
    Plane cameraPlanes[6];
    Plane shadowPlanes[6];
    Vector3f shadowSphereCenter;
    float shadowSphereRadius = 0.0f;
    float shadowSphereSquaredRadius = 0.0f;
    bool shadowSphereValid = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceRatio = 0.0f;
};

// Fills data for a camera at position. A camera whose projection is oblique or skewed (its far
// corners off the rays through its near corners) culls shadows with its standard projection.
void SetupShadowCullData(const Camera& camera, const Vector3f& position, ShadowCullData& data);

// The current quality level's fit; close fit when there is no quality level.
int GetShadowProjection();
// min(camera far clip, the quality level's shadow distance).
float GetCameraShadowDistance(const Camera& camera);

// How far along the view the stable-fit fade sphere sits, from the field of view.
float ShadowSphereForwardFraction(const Camera& camera);
// The stable-fit fade sphere, from the camera and its shadow distance; false with nothing written
// under close fit.
bool CalculateShadowSphere(const Camera& camera, Vector3f& outCenter, float& outRadius);

// Whether a receiver (or a light's bounds) lies within the shadowed range.
bool IsInShadowRange(const ShadowCullData& data, const AABB& box);

// The volume a light's casters must touch to throw a shadow into the frustum given by planes
// (left, right, bottom, top, near, far). lightVector is the light's direction of
// travel for a directional light, else its position. A set skip byte keeps that plane (and the
// edges it starts) out of the volume.
void CalculateShadowCasterPlanes(const Plane planes[6], int lightType,
                                 const Vector3f& lightVector, const uint8_t skip[6], ShadowCasterPlanes& out);
