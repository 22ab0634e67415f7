#pragma once
// Where a shadow map is rendered from: a directional light's cascades (the shadow range split
// into tiles of one map, each an orthographic view fitted around its slice of the camera
// frustum), a spot light's perspective view and a point light's six cube faces.

#include <cstdint>

#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

struct AABB;
struct ShadowCullData;
class Light;

constexpr int kMaxShadowCascades = 4;

// Device kinds that draw one cascade only (OpenGL ES 2.0 among them).
constexpr int kGfxRendererOpenGLES20 = 8;
constexpr int kGfxRendererOpenGLES20Desktop = 11;

// Columns and rows of the cascade tiles in one map.
struct CascadeLayout
{
    int count = 1;
    int columns = 1;
    int rows = 1;
};

// 1, 2 and 4 cascades have split fractions and a tile layout; any other count gets one cascade.
CascadeLayout GetCascadeLayout(int requestedCount);
// The quality level's cascade count for a device kind, as a layout.
CascadeLayout GetDeviceCascadeLayout(int requestedCount, int rendererKind);

// Split distances and fractions of the range nearDistance..farDistance: [0] and [count] are the ends,
// the inner ones the fixed fractions of 2 and 4 cascades, and entries past count grow by 10 % each.
void CalculateCascadeSplits(float nearDistance, float farDistance, int count, float outDistances[5],
                            float outFractions[5]);

// One cascade's light view.
struct ShadowCascadeInfo
{
    bool valid = false;
    Matrix4x4f worldToLight;
    Matrix4x4f projection;
    Matrix4x4f textureMatrix;
    Vector3f sphereCenter;
    float sphereRadius = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
};

// What a directional light's cascades share.
struct DirectionalCascadeInput
{
    // The light's rotation as a matrix; its columns are the light's world axes.
    Matrix4x4f lightRotation;
    AABBMinMax casterBounds;
    AABBMinMax receiverBounds;
    int fitMode = 0;
    float splitFractions[5] = {};
};

// Fits cascade index (its tile is width x height texels) around its slice; an invalid cascade keeps
// an identity texture matrix. outSplitSphere is (centre, squared radius) under stable fit and
// (0, 0, 0, 1e18) under close fit.
void FitDirectionalCascade(const ShadowCullData& data, const DirectionalCascadeInput& input, int index, int width,
                           int height, ShadowCascadeInfo& outCascade, Matrix4x4f& outTextureMatrix,
                           Vector4f& outSplitSphere);

// Gives every caster one mask bit per cascade it may shadow: the casters near a stable cascade's
// sphere (seen along the light) and inside its slice of the shadow range extruded toward the light.
// Close fit with one cascade keeps the masks as they are.
void CullCastersPerCascade(const AABB* casterBounds, uint32_t* masks, int casterCount,
                           const ShadowCascadeInfo* cascades, int count, const Matrix4x4f& lightRotation,
                           int fitMode, const ShadowCullData& data);

// a × b.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b);

// World to shadow-map texture coordinates: clip space scaled and offset by a half on x, y and z.
Matrix4x4f ShadowTextureBias();

// A spot light's view (it looks down its own +z), projection (near 0.04 x range) and texture matrix.
void CalculateSpotShadowMatrices(const Light& light, Matrix4x4f& outView, Matrix4x4f& outProjection,
                                 Matrix4x4f& outTextureMatrix);
// Face 0..5 (+X, -X, +Y, -Y, +Z, -Z) of a point light's cube map.
void CalculateCubeFaceMatrices(const Vector3f& lightPosition, float range, int face, Matrix4x4f& outView,
                               Matrix4x4f& outProjection);
