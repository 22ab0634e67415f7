/*
 * Computes the matrices and caster masks for the shadow maps of directional, spot and point
 * lights. For a directional light, CalculateCascadeSplits divides the shadow range,
 * FitDirectionalCascade frames one slice of the camera frustum in light space, and
 * CullCastersPerCascade then uses the fitted cascades to decide which casters each one needs. A
 * cascade that could not be fitted is not marked valid, and the culling step passes over it. The
 * spot and cube functions work on their own. No state is kept between calls; results go to the
 * caller's output arguments.
 */
#include "Runtime/Rendering/ShadowCascades.h"

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/PolygonClipping.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/ShadowCulling.h"

namespace
{
// Rows right, up, back of each cube face's view rotation.
const Vector3f kCubeFaceRows[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

// The bits of the index choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5, binary
// 101, has maximum x, minimum y and maximum z.
void BoxCorners(const AABBMinMax& box, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(i & 1 ? box.m_Max.x : box.m_Min.x, i & 2 ? box.m_Max.y : box.m_Min.y,
                          i & 4 ? box.m_Max.z : box.m_Min.z);
}

AABBMinMax Union(const AABBMinMax& a, const AABBMinMax& b)
{
    return AABBMinMax(Min(a.m_Min, b.m_Min), Max(a.m_Max, b.m_Max));
}

Matrix4x4f LightToWorld(const Vector3f& eye, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    Matrix4x4f m;
    m.SetPositionAndOrthoNormalBasis(eye, x, y, z);
    return m;
}

// Remainder with the sign of the dividend; a step that is zero or not finite (an empty tile) leaves
// the centre where it is.
double Remainder(double value, double step)
{
    return step != 0.0 && std::isfinite(step) ? std::fmod(value, step) : 0.0;
}
} // namespace

// Two cascades are laid out as 2 by 1 tiles and four as 2 by 2. Any other request, 3 included,
// becomes a single full tile, which matches the fallback in CalculateCascadeSplits.
CascadeLayout GetCascadeLayout(int requestedCount)
{
    switch (requestedCount)
    {
    case 2:
        return {2, 2, 1};
    case 4:
        return {4, 2, 2};
    default:
        return {1, 1, 1};
    }
}

CascadeLayout GetDeviceCascadeLayout(int requestedCount, int rendererKind)
{
    // OpenGL ES 2.0 devices get a single cascade whatever count was asked for.
    if (rendererKind == kGfxRendererOpenGLES20 || rendererKind == kGfxRendererOpenGLES20Desktop)
        return GetCascadeLayout(1);
    return GetCascadeLayout(requestedCount);
}

// Fills count + 1 boundaries from near to far. With four cascades each slice is twice as deep as
// the one before: a range of 0 to 150 is cut at 10, 30 and 70. With two cascades the cut is at one
// third, here 50.
void CalculateCascadeSplits(float nearDistance, float farDistance, int count, float outDistances[5],
                            float outFractions[5])
{
    // Counts without split fractions draw one cascade.
    if (count != 2 && count != 4)
        count = 1;
    outDistances[0] = nearDistance;
    outFractions[0] = 0.0f;
    outDistances[count] = farDistance;
    outFractions[count] = 1.0f;
    if (count == 4)
    {
        outFractions[1] = 0.06666667f;
        outFractions[2] = 0.2f;
        outFractions[3] = 0.46666667f;
    }
    else if (count == 2)
        outFractions[1] = 0.33333334f;
    for (int i = 1; i < count; ++i)
        outDistances[i] = nearDistance + (farDistance - nearDistance) * outFractions[i];
    // Unused entries must still lie beyond the real range, so each is 10 percent larger than the
    // one before. With two cascades and a far distance of 150, entries 3 and 4 become 165 and
    // 181.5.
    for (int i = count + 1; i < 5; ++i)
    {
        outDistances[i] = outDistances[i - 1] * 1.1f;
        outFractions[i] = outFractions[i - 1] * 1.1f;
    }
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// Maps clip coordinates from -1..1 to the 0..1 of a texture. The scale is applied to a point
// before the translation, so -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
Matrix4x4f ShadowTextureBias()
{
    Matrix4x4f bias;
    bias.SetTranslate(Vector3f(0.5f, 0.5f, 0.5f));
    bias.Scale(Vector3f(0.5f, 0.5f, 0.5f));
    return bias;
}

void FitDirectionalCascade(const ShadowCullData& data, const DirectionalCascadeInput& input, int index, int width,
                           int height, ShadowCascadeInfo& outCascade, Matrix4x4f& outTextureMatrix,
                           Vector4f& outSplitSphere)
{
    ShadowCascadeInfo& cascade = outCascade;
    // Every output gets a neutral value first, because the early returns below leave them as they
    // are. The default split sphere has a squared radius of 1e18, so it encloses practically
    // everything, and the close and plain fits keep it. valid is set only at the very end.
    cascade = ShadowCascadeInfo();
    cascade.textureMatrix.SetIdentity();
    cascade.worldToLight.SetIdentity();
    cascade.projection.SetIdentity();
    cascade.sphereCenter = Vector3f::zero;
    cascade.sphereRadius = -1000000000.0f;
    outTextureMatrix.SetIdentity();
    outSplitSphere = Vector4f(0.0f, 0.0f, 0.0f, 1e18f);

    const Camera& camera = *data.camera;
    const bool stable = input.fitMode == kShadowProjectionStableFit;
    const float nearDistance = data.projectionNear;
    const float farDistance = data.projectionFar;
    const Matrix4x4f projection = camera.CalculateProjectionMatrix(nearDistance, farDistance);
    Matrix4x4f inverseProjection;
    Matrix4x4f::InvertFull(projection, inverseProjection);

    float depth = data.shadowDistance;
    if (stable)
    {
        // Where the frustum's corner rays leave the fade sphere.
        Vector3f corner = Vector3f::zero;
        inverseProjection.PerspectiveMultiplyPoint3(Vector3f::one, corner);
        // k is the length of a corner ray per unit of forward depth. The fade sphere has its
        // centre f times the shadow distance ahead of the camera and a radius of (1 - f) times
        // that distance; the expression below is the far root of the ray's intersection with it.
        // With f = 0, k = 1.25 and a shadow distance of 100, depth is 80.
        const float k = Magnitude(corner) / farDistance;
        const float f = ShadowSphereForwardFraction(camera);
        const float k2 = k * k;
        depth = k2 > 0.0f ? data.shadowDistance * (f + std::sqrt(f * f + k2 * ((1 - f) * (1 - f) - f * f))) / k2
                          : data.shadowDistance;
    }
    // g is the share of the near-to-far range that shadows cover. With near 1, far 1001 and depth
    // 151 it is 0.15.
    const float g = (depth - nearDistance) / (farDistance - nearDistance);
    // The negated comparison also catches NaN, which 0 / 0 would give, as well as a range that is
    // empty or negative.
    if (!(g > 0.00001f))
        return;

    Vector3f frustum[8];
    // The stable fit takes its corners in camera space, so the slice's sphere does not depend on
    // where the camera stands or looks. The other fits use world-space corners.
    GetFrustumCorners(stable ? inverseProjection : data.clipToWorld, frustum);
    Vector3f slice[8];
    // Split fractions refer to the shadowed part of the range, so they are scaled by g. With g =
    // 0.15, near 1 and far 1001, fractions 0.2 and 0.46666667 give 0.03 and 0.07, so the slice
    // runs from 31 to 71.
    const float sliceNear = g * input.splitFractions[index];
    const float sliceFar = g * input.splitFractions[index + 1];
    GetFrustumSlice(frustum, sliceNear, sliceFar, slice);
    cascade.splitNear = nearDistance + sliceNear * (farDistance - nearDistance);
    cascade.splitFar = nearDistance + sliceFar * (farDistance - nearDistance);

    const Vector3f axisX = input.lightRotation.GetAxisX();
    const Vector3f axisY = input.lightRotation.GetAxisY();
    const Vector3f axisZ = input.lightRotation.GetAxisZ();

    std::vector<Vector3f> clipped;
    if (input.fitMode == kShadowProjectionCloseFit)
    {
        // The close fit keeps only the part of the slice that meets the receivers. If nothing is
        // left, no receiver needs this cascade and it stays invalid.
        ClipFrustumToBoundsAndExtrude(slice, axisZ, input.receiverBounds, clipped);
        if (clipped.empty())
            return;
    }

    const AABBMinMax& casters = input.casterBounds;
    const Vector3f casterCenter = (casters.m_Min + casters.m_Max) * 0.5f;
    const float casterHalfDiagonal = Magnitude(casters.m_Max - casters.m_Min) * 0.5f;
    // A provisional reference point behind the casters, from which the extents below are measured.
    // The final eye is computed after the tile has been placed.
    Vector3f eye = casterCenter - axisZ * (casterHalfDiagonal * 1.2f);

    Vector3f boundsCorners[8];
    // Depth covers casters and receivers together, not just the slice, so that a caster outside
    // the slice can still throw its shadow into it.
    BoxCorners(Union(casters, input.receiverBounds), boundsCorners);
    float minDepth = kInfinity, maxDepth = -kInfinity;
    for (const Vector3f& corner : boundsCorners)
    {
        const float d = Dot(axisZ, corner - eye);
        minDepth = FloatMin(minDepth, d);
        maxDepth = FloatMax(maxDepth, d);
    }
    const float halfDepth = (maxDepth - minDepth) * 0.5f;
    const float depthCenter = (maxDepth + minDepth) * 0.5f;

    float minX = kInfinity, maxX = -kInfinity, minY = kInfinity, maxY = -kInfinity;
    auto grow = [&](const Vector3f& q) {
        const float x = Dot(axisX, q - eye);
        const float y = Dot(axisY, q - eye);
        minX = FloatMin(minX, x);
        maxX = FloatMax(maxX, x);
        minY = FloatMin(minY, y);
        maxY = FloatMax(maxY, y);
    };
    if (input.fitMode == kShadowProjectionCloseFit)
    {
        for (const Vector3f& q : clipped)
            grow(q);
    }
    else if (stable)
    {
        Vector3f center;
        float radius;
        // A sphere keeps its size when the camera turns, so the tile and its texels keep theirs as
        // well.
        BoundingSphereOfFrustumCorners(slice, center, radius);
        // The sphere reaches past the slice, so the split is moved out to its far end, but not
        // beyond the shadow distance. The centre's view-space z is negative, hence Abs: -40 with
        // radius 25 gives 65.
        cascade.splitFar = FloatMin(data.shadowDistance, Abs(center.z) + radius);
        const Vector3f sphere = camera.GetCameraToWorldMatrix().MultiplyPoint3(center);
        cascade.sphereCenter = sphere;
        cascade.sphereRadius = radius;
        const float x = Dot(axisX, sphere - eye);
        const float y = Dot(axisY, sphere - eye);
        minX = x - radius;
        maxX = x + radius;
        minY = y - radius;
        maxY = y + radius;
    }
    else
    {
        for (const Vector3f& q : slice)
            grow(q);
    }

    Vector3f center = eye + axisX * ((minX + maxX) * 0.5f) + axisY * ((minY + maxY) * 0.5f) + axisZ * depthCenter;
    const float tileWidth = maxX - minX;
    const float tileHeight = maxY - minY;
    // Whole texels keep the map from shimmering as the camera moves.
    const double texelX = double(tileWidth) / width;
    const double texelY = double(tileHeight) / height;
    // The position is measured from the world origin, so the texel grid is fixed in the world and
    // not to the camera. A tile 50 wide with 1000 texels has a step of 0.05, so a centre at 12.37
    // moves back by 0.02 to 12.35.
    const double offsetX = Remainder(double(Dot(axisX, center)), texelX);
    const double offsetY = Remainder(double(Dot(axisY, center)), texelY);
    for (int c = 0; c < 3; ++c)
        center[c] = float(double(center[c]) - double(axisX[c]) * offsetX - double(axisY[c]) * offsetY);

    // The planes leave a margin around the bounds. With halfDepth 100 the eye sits 110 behind the
    // centre, and near 10 and far 220 cover from 100 in front of the centre to 110 beyond it.
    eye = center - axisZ * (halfDepth * 1.1f);
    cascade.projectionNear = 0.1f * halfDepth;
    cascade.projectionFar = 2.2f * halfDepth;
    cascade.projection.SetOrtho(-tileWidth * 0.5f, tileWidth * 0.5f, -tileHeight * 0.5f, tileHeight * 0.5f,
                                cascade.projectionNear, cascade.projectionFar);
    // The light's view space looks down its -z.
    Matrix4x4f::InvertFull(LightToWorld(eye, axisX, axisY, -axisZ), cascade.worldToLight);
    // Reads right to left: world to light view, then to clip space, then to texture coordinates.
    cascade.textureMatrix = Multiply(ShadowTextureBias(), Multiply(cascade.projection, cascade.worldToLight));
    cascade.valid = true;

    outTextureMatrix = cascade.textureMatrix;
    if (stable)
        outSplitSphere = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                  cascade.sphereRadius * cascade.sphereRadius);
}

// Bit i of masks[c] says that caster c is drawn into cascade i. Both tests below only clear bits.
void CullCastersPerCascade(const AABB* casterBounds, uint32_t* masks, int casterCount,
                           const ShadowCascadeInfo* cascades, int count, const Matrix4x4f& lightRotation,
                           int fitMode, const ShadowCullData& data)
{
    // Returns before the masks are written, so in this case they hold whatever the caller put
    // there.
    if (fitMode == kShadowProjectionCloseFit && count == 1)
        return;
    // Starts with a bit for each cascade; four cascades give 15. An invalid cascade is skipped by
    // the tests, so its bit stays set.
    for (int c = 0; c < casterCount; ++c)
        masks[c] = (1u << count) - 1u;
    const Vector3f axisX = lightRotation.GetAxisX();
    const Vector3f axisY = lightRotation.GetAxisY();
    if (fitMode == kShadowProjectionStableFit)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!cascades[i].valid)
                continue;
            const Vector3f& sphere = cascades[i].sphereCenter;
            for (int c = 0; c < casterCount; ++c)
            {
                const AABB& box = casterBounds[c];
                // Distance is measured only across the light's direction, because a caster can
                // shadow the sphere from anywhere along it. Offsets 6 and 8 give a squared
                // distance of 100; with a combined reach of 8, squared 64, the caster is dropped.
                const float dx = Dot(axisX, box.m_Center - sphere);
                const float dy = Dot(axisY, box.m_Center - sphere);
                const float reach = Magnitude(box.m_Extent) + cascades[i].sphereRadius;
                if (dx * dx + dy * dy > reach * reach)
                    masks[c] &= ~(1u << i);
            }
        }
    }
    if (count < 2)
        return;
    const Vector3f travel = lightRotation.GetAxisZ();
    for (int i = 0; i < count; ++i)
    {
        if (!cascades[i].valid)
            continue;
        Plane planes[6];
        for (int p = 0; p < 6; ++p)
            planes[p] = data.shadowPlanes[p];
        // Planes 4 and 5 bound the depth range and are moved inward to this cascade's slice. With
        // camera near 1, shadow distance 151 and a slice from 31 to 71, their distances drop by 30
        // and 80. The array is a local copy, so the next cascade starts from the original planes.
        planes[4].distance -= cascades[i].splitNear - data.camera->GetNear();
        planes[5].distance += cascades[i].splitFar - data.shadowDistance;
        // Side planes only shape the edges; the first cascade reaches the camera and the last the
        // end of the range.
        const uint8_t skip[6] = {1, 1, 1, 1, uint8_t(i == 0), uint8_t(i == count - 1)};
        ShadowCasterPlanes set;
        CalculateShadowCasterPlanes(planes, kLightDirectional, travel, skip, set);
        for (int c = 0; c < casterCount; ++c)
            if (!TestPlanesAABB(set.planes, set.count, casterBounds[c]))
                masks[c] &= ~(1u << i);
    }
}

void CalculateSpotShadowMatrices(const Light& light, Matrix4x4f& outView, Matrix4x4f& outProjection,
                                 Matrix4x4f& outTextureMatrix)
{
    Matrix4x4f flip;
    // The light shines along its transform's +z while the view space looks down -z, so z is
    // mirrored after the world-to-light step.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Orvun::GameObject* gameObject = light.GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    Matrix4x4f worldToLight;
    // Scale is left out so that a scaled light object does not distort the shadow. Without a
    // transform the light is treated as standing unrotated at the origin.
    if (transform)
        worldToLight = transform->GetWorldToLocalMatrixNoScale();
    else
        worldToLight.SetIdentity();
    outView = Multiply(flip, worldToLight);
    const float range = light.GetRange();
    // The near plane is 4 percent of the range: a range of 10 gives 0.4 to 10.
    outProjection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.04f * range, range);
    outTextureMatrix = Multiply(ShadowTextureBias(), Multiply(outProjection, outView));
}

void CalculateCubeFaceMatrices(const Vector3f& lightPosition, float range, int face, Matrix4x4f& outView,
                               Matrix4x4f& outProjection)
{
    // face indexes the table directly and must be 0 to 5.
    const Vector3f* rows = kCubeFaceRows[face];
    Matrix4x4f rotation;
    rotation.SetBasisTransposed(rows[0], rows[1], rows[2]);
    Matrix4x4f translation;
    translation.SetTranslate(-lightPosition);
    // The world is first moved so that the light is at the origin, then turned to the face; the
    // other order would rotate about the wrong point.
    outView = Multiply(rotation, translation);
    // Six square views of 90 degrees meet edge to edge around the light. The near plane is 1
    // percent of the range but at most 0.01: range 0.5 gives 0.005, and range 20 gives 0.01 with a
    // far plane of 20.2.
    outProjection.SetPerspective(90.0f, 1.0f, FloatMin(0.01f, 0.01f * range), 1.01f * range);
}
