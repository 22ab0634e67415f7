/*
 * Builds a camera's list of visible lights, narrows it down for each object and hands the chosen
 * lights to the device. BuildVisibleLights writes the records in a fixed order: the main
 * directional light, the other directional ones, spots, points, then off-screen spots and points.
 * CullLightsForObject yields indices into that list, and the Select functions rank them by
 * importance and pack records into a byte buffer. The Apply and Setup functions then turn a packed
 * set into device state. Packed sets point at the records, so the list must not change while they
 * are in use.
 */
#include "Runtime/Rendering/VisibleLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
constexpr float kUnbounded = std::numeric_limits<float>::infinity();
// Four, because the positions and attenuations of the vertex lights are packed into vectors with
// one component per light.
constexpr int kMaxVertexLights = 4;

// A light with the sphere around its position used for culling. The fade is 1 within reach of the
// frustum and falls to 0 one further radius away.
struct LightSphere
{
    Light* light;
    Vector3f centre;
    float radius;
    float fade;
};

float Luminance(const ColorRGBA& c)
{
    // The weights add up to 1, so white of strength 1 has luminance 1.
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// How far the centre lies outside the frustum: the plane it is behind by the least, or 0.
float DistanceOutside(const Vector3f& centre, const Plane* planes, int count)
{
    float closest = -kUnbounded;
    for (int i = 0; i < count; ++i)
    {
        // With signed distances of -3 and -1 the result is 1. The true distance is at least 3, so
        // the estimate leans towards keeping a light.
        const float s = planes[i].GetDistanceToPoint(centre);
        if (s < 0.0f && s > closest)
            closest = s;
    }
    return closest == -kUnbounded ? 0.0f : -closest;
}

// The points of the light's volume as polygons: the cube around a point light, the bounding
// pyramid of a spot light's cone (apex first, then the four far corners).
void SpotPyramid(const Light& light, Vector3f points[5])
{
    const Matrix4x4f localToWorld = light.GetLocalToWorldMatrix();
    const float range = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent: a spot angle of 90 degrees and a range
    // of 10 give 10. The square of that half size encloses the cone's circular end, so the pyramid
    // contains the cone.
    const float half = range / light.GetCotanHalfSpotAngle();
    points[0] = light.GetWorldPosition();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        points[1 + i] = localToWorld.MultiplyPoint3(Vector3f(corners[i][0] * half, corners[i][1] * half, range));
}

void VolumePolygons(const Light& light, std::vector<std::vector<Vector3f>>& polygons)
{
    polygons.clear();
    if (light.GetType() == kLightSpot)
    {
        Vector3f p[5];
        SpotPyramid(light, p);
        polygons.push_back({p[1], p[2], p[3], p[4]});
        // The four sides each join the apex to two neighbouring far corners; the modulo closes the
        // ring from the last corner to the first.
        for (int i = 0; i < 4; ++i)
            polygons.push_back({p[0], p[1 + i], p[1 + (i + 1) % 4]});
        return;
    }
    const Vector3f c = light.GetWorldPosition();
    const float r = light.GetRange();
    Vector3f corner[8];
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so corner 5 is (+r, -r, +r).
    for (int i = 0; i < 8; ++i)
        corner[i] = c + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
    // The indices go round each face, as in 0, 1, 3, 2. Plain counting order would run along a
    // diagonal and give the clipper edges the cube does not have.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
        polygons.push_back({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]});
}

// Cuts a polygon by one plane, walking its edges in order. Points on the plane count as inside,
// and a polygon wholly behind it comes back empty.
std::vector<Vector3f> ClipPolygon(const std::vector<Vector3f>& polygon, const Plane& plane)
{
    std::vector<Vector3f> out;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector3f& a = polygon[i];
        const Vector3f& b = polygon[(i + 1) % polygon.size()];
        const float da = plane.GetDistanceToPoint(a), db = plane.GetDistanceToPoint(b);
        if (da >= 0.0f)
            out.push_back(a);
        // The edge crosses the plane only when its ends lie on different sides, so the divisor
        // cannot be 0. Distances of 3 and -1 put the new point at 3 / 4 of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// False when nothing of the volume lies in front of the near plane.
bool ComputeScreenRect(const Light& light, const Matrix4x4f& worldToClip, Rectf& rect)
{
    // The sum of the fourth and third rows of the matrix is the near plane of a clip space whose
    // depth runs from -w to w.
    Plane nearPlane(Vector3f(worldToClip.Get(3, 0) + worldToClip.Get(2, 0), worldToClip.Get(3, 1) + worldToClip.Get(2, 1),
                             worldToClip.Get(3, 2) + worldToClip.Get(2, 2)),
                    worldToClip.Get(3, 3) + worldToClip.Get(2, 3));
    const float length = Magnitude(nearPlane.normal);
    // Scaled to a normal of length 1 so that distances are in world units; a zero normal is left
    // as it is.
    if (length > 0.0f)
    {
        nearPlane.normal = nearPlane.normal / length;
        nearPlane.distance /= length;
    }
    // Moves the plane forward by a ten-thousandth of its distance, so cut points land just beyond
    // the near plane.
    nearPlane.distance -= 0.0001f * std::fabs(nearPlane.distance);

    // If clipping leaves no point, these infinities are clamped below to a minimum of 1 and a
    // maximum of -1, and the function returns false.
    float minX = kUnbounded, minY = kUnbounded, maxX = -kUnbounded, maxY = -kUnbounded;
    std::vector<std::vector<Vector3f>> polygons;
    VolumePolygons(light, polygons);
    for (const std::vector<Vector3f>& polygon : polygons)
        for (const Vector3f& p : ClipPolygon(polygon, nearPlane))
        {
            // A point on the camera plane projects to the origin.
            Vector3f projected;
            worldToClip.PerspectiveMultiplyPoint3(p, projected);
            minX = std::min(minX, projected.x), maxX = std::max(maxX, projected.x);
            minY = std::min(minY, projected.y), maxY = std::max(maxY, projected.y);
        }
    minX = std::clamp(minX, -1.0f, 1.0f), maxX = std::clamp(maxX, -1.0f, 1.0f);
    minY = std::clamp(minY, -1.0f, 1.0f), maxY = std::clamp(maxY, -1.0f, 1.0f);
    // One extent is enough to pass. A volume wholly to the right of the screen is clamped to zero
    // width but may keep its height; BuildVisibleLights drops such thin rectangles itself.
    if (!(maxX > minX || maxY > minY))
        return false;
    // Maps -1..1 to 0..1: x from -0.5 to 0.5 becomes a start of 0.25 and a width of 0.5.
    rect = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return true;
}

// Copies what later steps need from the light, and keeps its instance ID instead of a pointer. An
// area light counts as baked; the others carry their lightmapping mode only if they really are
// lightmapped, and 0 otherwise.
VisibleLightRecord BaseRecord(const Light& light)
{
    VisibleLightRecord record;
    record.lightInstanceID = light.GetInstanceID();
    record.bakeMode = light.GetType() == kLightArea ? kLightBakeBaked
                                                     : (light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0);
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.GetCookieInstanceID() != 0 && light.GetEffectiveCookie() != nullptr;
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    return record;
}

// Fills in the world bounds, the near and far crossings and the shadow flag. It may also take away
// a rectangle set earlier, so the caller must set the rectangle before this call.
void FillVolume(VisibleLightRecord& record, const Light& light, const LightSphere& sphere,
                const LightCullingView& view, bool shadowsPossible)
{
    // Depth is the distance from the camera along its forward axis, negative behind it.
    auto depth = [&view](const Vector3f& p) { return Dot(view.forward, p - view.position); };
    const float centreDepth = depth(light.GetWorldPosition());
    float minDepth, maxDepth, nearest;
    if (light.GetType() == kLightSpot)
    {
        Vector3f p[5];
        SpotPyramid(light, p);
        minDepth = maxDepth = depth(p[0]);
        AABBMinMax box(p[0], p[0]);
        for (int i = 1; i < 5; ++i)
        {
            minDepth = std::min(minDepth, depth(p[i]));
            maxDepth = std::max(maxDepth, depth(p[i]));
            box.Encapsulate(p[i]);
        }
        record.worldBounds = AABB(box);
        // The pyramid and the sphere both enclose the light, so the larger of their two front
        // depths is the tighter limit.
        nearest = std::max(minDepth, centreDepth - sphere.radius);
        if (nearest > view.farClip)
        {
            record.hasRect = false;
            record.screenRect = Rectf(0, 0, 0, 0);
        }
    }
    else
    {
        // The crossing tests widen the range by 27 percent, while `nearest` uses the plain range:
        // at depth 20 with range 10 the span is 7.3 to 32.7 and the nearest depth is 10.
        minDepth = centreDepth - 1.27f * light.GetRange();
        maxDepth = centreDepth + 1.27f * light.GetRange();
        record.worldBounds = AABB(light.GetWorldPosition(), Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
        nearest = centreDepth - light.GetRange();
    }
    // The factors give both tests a slack of 0.1 percent, so a light that just misses a clip plane
    // still counts as crossing it.
    record.crossesNear = minDepth <= view.nearClip * 1.001f;
    record.crossesFar = maxDepth >= view.farClip * 0.999f;
    record.shadowsThisFrame = nearest < view.shadowDistance && shadowsPossible;
    // A mixed light without shadows this frame keeps its record but loses its screen rectangle.
    // The test needs the shadow flag set just above.
    if (record.bakeMode == kLightBakeMixed && !record.shadowsThisFrame)
    {
        record.hasRect = false;
        record.screenRect = Rectf(0, 0, 0, 0);
    }
}

// Multiplies by the transpose of the matrix's 3x3 part. For a rotation that is the inverse; with a
// uniform scale s the result is too large by s squared, which the caller has to divide out.
Vector3f TransposedRotation(const Matrix4x4f& m, const Vector3f& v)
{
    return Vector3f(Dot(m.GetAxisX(), v), Dot(m.GetAxisY(), v), Dot(m.GetAxisZ(), v));
}

float SqrDistanceToBox(const Vector3f& p, const AABB& box)
{
    const Vector3f min = box.GetMin(), max = box.GetMax();
    float total = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // An axis on which the point lies between the faces adds nothing, so a point inside the
        // box has distance 0.
        const float d = p[i] < min[i] ? min[i] - p[i] : (p[i] > max[i] ? p[i] - max[i] : 0.0f);
        total += d * d;
    }
    return total;
}

bool BoxesOverlap(const AABB& a, const AABB& b)
{
    const Vector3f d = a.m_Center - b.m_Center;
    const Vector3f e = a.m_Extent + b.m_Extent;
    // The comparison is strict: boxes that only touch do not overlap.
    return std::fabs(d.x) < e.x && std::fabs(d.y) < e.y && std::fabs(d.z) < e.z;
}

float Importance(const Light& light, const Vector3f& centre)
{
    float importance = light.GetIntensity() * Luminance(light.GetColor());
    if (light.GetType() != kLightDirectional)
    {
        const float range = light.GetRange();
        const float d2 = SqrMagnitude(centre - light.GetWorldPosition());
        // The falloff is 1 at the light and 1 / 26 at its full range, so near lights rank above
        // distant ones of equal strength.
        importance *= 1.0f / (1.0f + d2 * 25.0f / (range * range));
    }
    else if (light.GetShadowType() != 0)
        importance *= 16.0f;
    const int mode = light.GetRenderMode();
    // The offset of 1000 places important lights before automatic ones and unimportant lights
    // last, as long as the plain values stay well below it.
    return importance + (mode == kLightRenderModeImportant ? 1000.0f : mode == kLightRenderModeNotImportant ? -1000.0f : 0.0f);
}

// Tells how far light c stands above the next one, relative to the gap between its two neighbours.
// Importances of 3, 2 and 1 give about 0.5. As c and its successor draw level the fade nears 0, so
// their changing places causes no jump. It needs a neighbour on both sides; callers check that
// first.
float FadeAround(const std::vector<LightImportance>& sorted, int c)
{
    const float a = sorted[c].importance, b = sorted[c + 1].importance, p = sorted[c - 1].importance;
    // A gap this wide comes from the render mode offset and not from a gradual change, so there is
    // nothing to fade.
    if (p - b >= 1000.0f)
        return 1.0f;
    return std::clamp((a - b) / (p - b + 0.001f), 0.0f, 1.0f);
}

ColorRGBA Scaled(const ColorRGBA& c, float s)
{
    return ColorRGBA(c.r * s, c.g * s, c.b * s, c.a * s);
}
}  // namespace

Light* VisibleLightRecord::GetLight() const
{
    // Looks the light up by its ID on each call; callers here check the result for null.
    return PPtr<Light>(lightInstanceID).Get();
}

// Resolves the records' lights once for as long as the scope lives. The entries match the records
// index for index, with null kept in place, so the record list must not change meanwhile.
ResolvedLightsScope::ResolvedLightsScope(const VisibleLightList& list) : m_List(list)
{
    m_List.resolvedLights.clear();
    for (const VisibleLightRecord& record : m_List.records)
        m_List.resolvedLights.push_back(record.GetLight());
}

ResolvedLightsScope::~ResolvedLightsScope()
{
    m_List.resolvedLights.clear();
}

void BuildVisibleLights(const CullingParameters& parameters, const LightCullingView& view,
                        const Occlusion::OcclusionBuffer* occlusion, VisibleLightList& out)
{
    // The output is reset before the manager is checked, so a missing manager yields an empty list
    // and not the previous one.
    out.records.clear();
    out.firstIsMain = false;
    std::fill(std::begin(out.groupSizes), std::end(out.groupSizes), 0);
    LightManager* manager = GetLightManagerPointer();
    if (!manager)
        return;
    const bool shadowsPossible = view.shadowDistance > view.nearClip;

    std::vector<Light*> directional;
    std::vector<LightSphere> visible, fading;
    for (Light* light : manager->GetAllLights())
    {
        const int type = light->GetType();
        // Left out are area lights, fully baked lights, lights on layers the view does not show,
        // very dim ones and those not renderable.
        if (type == kLightArea || (light->GetActuallyLightmapped() && light->GetLightmappingMode() == kLightBakeBaked) ||
            (light->GetCullingMask() & view.cullingMask) == 0 || light->GetIntensity() < 0.01f || !light->IsRenderable())
            continue;
        if (type == kLightDirectional)
        {
            directional.push_back(light);
            continue;
        }
        if (type != kLightSpot && type != kLightPoint)
        {
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
            continue;
        }
        // A spot's sphere must reach the rim of the cone's far end: range 10 with a half angle of
        // 45 degrees gives about 14.1.
        const float radius = type == kLightPoint ? light->GetRange() : light->GetRange() * light->GetInvCosHalfSpotAngle();
        const float d = DistanceOutside(light->GetWorldPosition(), parameters.planes, parameters.planeCount);
        if (d < radius)
        {
            // A light in reach of the frustum but occluded is dropped entirely; it does not move
            // to the fading list.
            const AABB box(light->GetWorldPosition(), Vector3f(radius, radius, radius));
            if (!occlusion || occlusion->IsAABBVisible(ToKitBox(box)))
                visible.push_back({light, light->GetWorldPosition(), radius, 1.0f});
        }
        else if (d < 2.0f * radius)
            fading.push_back({light, light->GetWorldPosition(), radius, 1.0f - (d - radius) / radius});
    }
    // The kit's light query rewrites the visible list with the lights it reports visible.
    if (occlusion && !visible.empty())
    {
        std::vector<Occlusion::Sphere> spheres;
        spheres.reserve(visible.size());
        for (const LightSphere& s : visible)
            spheres.push_back({{s.centre.x, s.centre.y, s.centre.z}, s.radius});
        std::vector<int> kept;
        occlusion->ComputeVisibleLights(spheres.data(), int(spheres.size()), kept);
        std::vector<LightSphere> reported;
        reported.reserve(kept.size());
        // The reported indices refer to the old list, so the new one is built aside and swapped in
        // afterwards.
        for (int index : kept)
            reported.push_back(visible[size_t(index)]);
        visible.swap(reported);
    }

    // Starting from 0 with a strict comparison means that a black or unimportant light cannot
    // become the main light, and that the first of equals wins.
    int main = -1;
    float best = 0.0f;
    for (size_t i = 0; i < directional.size(); ++i)
    {
        const Light& light = *directional[i];
        float importance = light.GetIntensity() * Luminance(light.GetColor());
        if (light.GetShadowType() != 0)
            importance *= 16.0f;
        if (light.GetRenderMode() == kLightRenderModeNotImportant)
            importance = 0.0f;
        if (importance > best)
            best = importance, main = int(i);
    }
    // A directional light has no position, so it gets the whole screen as its rectangle and
    // endless bounds.
    auto appendDirectional = [&out](const Light& light) {
        VisibleLightRecord record = BaseRecord(light);
        record.shadowsThisFrame = true;
        record.hasRect = true;
        record.screenRect = Rectf(0, 0, 1, 1);
        record.worldBounds = AABB(Vector3f::zero, Vector3f(kUnbounded, kUnbounded, kUnbounded));
        out.records.push_back(record);
        ++out.groupSizes[kVisibleDirectional];
    };
    if (main >= 0)
    {
        appendDirectional(*directional[main]);
        // Tells later code that record 0 is the main light, which is why that light is appended
        // before the others.
        out.firstIsMain = true;
    }
    for (size_t i = 0; i < directional.size(); ++i)
        if (int(i) != main)
            appendDirectional(*directional[i]);

    for (int type : {kLightSpot, kLightPoint})
        for (const LightSphere& sphere : visible)
        {
            if (sphere.light->GetType() != type)
                continue;
            Rectf rect;
            if (!ComputeScreenRect(*sphere.light, parameters.worldToClip, rect))
            {
                // The sphere reaches the frustum but the volume lies behind the near plane. Such a
                // light joins the off-screen lights at full strength, so this loop has to run
                // before the one over `fading`.
                fading.push_back({sphere.light, sphere.centre, sphere.radius, 1.0f});
                continue;
            }
            if (rect.width <= 0.00001f || rect.height <= 0.00001f)
                continue;
            VisibleLightRecord record = BaseRecord(*sphere.light);
            record.hasRect = true;
            record.screenRect = rect;
            FillVolume(record, *sphere.light, sphere, view, shadowsPossible);
            out.records.push_back(record);
            ++out.groupSizes[type == kLightSpot ? kVisibleSpots : kVisiblePoints];
        }
    for (int type : {kLightSpot, kLightPoint})
        for (const LightSphere& sphere : fading)
        {
            if (sphere.light->GetType() != type)
                continue;
            VisibleLightRecord record = BaseRecord(*sphere.light);
            FillVolume(record, *sphere.light, sphere, view, shadowsPossible);
            // Set after FillVolume, so that an off-screen light has no rectangle whatever its
            // volume says.
            record.hasRect = false;
            record.screenRect = Rectf(0, 0, 0, 0);
            record.offScreen = true;
            record.fade = sphere.fade;
            out.records.push_back(record);
            ++out.groupSizes[type == kLightSpot ? kVisibleOffScreenSpots : kVisibleOffScreenPoints];
        }
}

// Appends the indices of the lights that reach one object, without clearing `out`. They come in
// ascending order, which keeps the off-screen lights last, as SelectForwardLights expects.
void CullLightsForObject(const VisibleLightList& list, const AABB& worldBounds, const AABB& localBounds,
                         const Matrix4x4f& localToWorld, float invScale, uint32_t layerMask, bool treatAsLightmapped,
                         bool dualLightmaps, std::vector<int>& out)
{
    for (size_t i = 0; i < list.records.size(); ++i)
    {
        const VisibleLightRecord& record = list.records[i];
        // Mixed lights are passed over for an object treated as lightmapped, unless dual lightmaps
        // are in use.
        if (treatAsLightmapped && record.bakeMode == kLightBakeMixed && !dualLightmaps)
            continue;
        if ((record.cullingMask & layerMask) == 0)
            continue;
        if (record.type == kLightDirectional)
        {
            out.push_back(int(i));
            continue;
        }
        const Light* light = list.LightOf(i);
        // This cheap test on world boxes runs before the exact ones below.
        if (!light || !BoxesOverlap(worldBounds, record.worldBounds))
            continue;
        const float range = light->GetRange();
        if (record.type == kLightSpot)
        {
            Matrix4x4f clip;
            // The near plane follows the range but stays at 0.0001 or more: range 100 gives 0.001.
            clip.SetPerspectiveCotan(light->GetCotanHalfSpotAngle(), std::max(range * 0.00001f, 0.0001f), range);
            Matrix4x4f flip;
            // The projection looks down -z while the light shines along +z, so z is mirrored
            // between the two.
            flip.SetScale(Vector3f(1, 1, -1));
            clip *= flip;
            clip *= light->GetWorldToLocalMatrix();
            // With the object's matrix included, the planes come out in object space and can be
            // tested against the local box, which fits more closely than a world box.
            clip *= localToWorld;
            Plane planes[6];
            ExtractProjectionPlanes(clip, planes);
            if (IntersectAABBFrustum(localBounds, planes))
                out.push_back(int(i));
            continue;
        }
        // The transposed matrix brings in the scale twice, hence the squared inverse. At scale 2,
        // a light 3 local units away is 6 away in the world; the product gives 12, and 12 * 0.25
        // is 3 again.
        const Vector3f local =
            TransposedRotation(localToWorld, light->GetWorldPosition() - localToWorld.GetPosition()) * (invScale * invScale);
        const float radius = range * invScale;
        if (SqrDistanceToBox(local, localBounds) < radius * radius)
            out.push_back(int(i));
    }
}

// Pairs each index with its importance for this centre, highest first. Lights that no longer
// resolve are left out, so the result can be shorter than `count`. The order of equal importances
// is not defined.
void SortLightsByImportance(const int* indices, int count, const VisibleLightList& list, const Vector3f& centre,
                            std::vector<LightImportance>& pairs)
{
    pairs.clear();
    pairs.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        const Light* light = list.LightOf(size_t(indices[i]));
        if (light)
            pairs.push_back({indices[i], Importance(*light, centre)});
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

namespace
{
// A frame selects the lights of every object: the lists are kept between calls.
struct LightSelectionScratch
{
    std::vector<LightImportance> sorted;
    std::vector<const VisibleLightRecord*> pixel;
    std::vector<const VisibleLightRecord*> vertex;
};
// One set per thread, so threads do not share lists. The contents last until the next selection on
// the same thread.
thread_local LightSelectionScratch t_LightSelection;
}

// Adds one light to 27 coefficients, stored as red, green and blue for each of nine basis
// functions. It only adds, so the caller must initialise the array.
void AddLightToSH(const AABB& worldBounds, const AABB& localBounds, float invScale, const Light& light, float* sh,
                  float weight)
{
    Vector3f direction;
    const ColorRGBA authored = light.GetColorInActiveColorSpace();
    float factor = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
        direction = -light.GetWorldForward();
    else
    {
        const Vector3f v = light.GetWorldPosition() - worldBounds.m_Center;
        const float length = Magnitude(v);
        // A light at the object's centre has no direction; the zero vector avoids a division by
        // zero.
        direction = length > 0.00001f ? v / length : Vector3f::zero;
        const Vector3f extents = localBounds.m_Extent / invScale;
        const float r2 = SqrMagnitude(extents);
        const float range2 = light.GetRange() * light.GetRange();
        // A light whose range is smaller than the object reaches only part of it: range 1 against
        // a squared radius of 4 leaves a quarter of the strength.
        if (range2 < r2)
            factor *= range2 / r2;
        // The distance is held at the object's radius or more, so a light inside the object does
        // not count as if it were right at the centre.
        const float d2 = std::max(SqrMagnitude(v), r2);
        factor *= 1.0f / (1.0f + d2 * 25.0f / range2);
    }
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[9] = {0.2820948f,           -0.4886025f * y,     0.4886025f * z,
                            -0.4886025f * x,      1.0925485f * x * y,  -1.0925485f * y * z,
                            0.9461747f * (z * z - 1.0f / 3.0f), -1.0925485f * x * z, 0.5462742f * (x * x - y * y)};
    const float colour[3] = {authored.r * factor, authored.g * factor, authored.b * factor};
    for (int channel = 0; channel < 3; ++channel)
    {
        const float k = colour[channel] * 2.0f * weight * 2.9567930f;
        for (int coefficient = 0; coefficient < 9; ++coefficient)
            sh[coefficient * 3 + channel] += basis[coefficient] * k;
    }
}

// Splits an object's lights into one main light, pixel lights, up to four vertex lights and a
// spherical harmonics remainder, then appends the set to `buffer`. In vertex-lit mode it just
// takes the most important lights. The returned offset stays valid when the buffer grows; a
// pointer into it would not.
size_t SelectForwardLights(std::vector<uint8_t>& buffer, const int* indices, int count, const VisibleLightList& list,
                           const ForwardLightQuery& query)
{
    int usable = count;
    if (!query.vertexLit)
        for (int i = 0; i < count; ++i)
            if (list.records[indices[i]].offScreen)
            {
                // Off-screen records come last in the list, so with ascending indices the first
                // one found ends the usable part.
                usable = i;
                break;
            }
    LightSelectionScratch& scratch = t_LightSelection;
    const std::vector<LightImportance>& sorted = scratch.sorted;
    SortLightsByImportance(indices, usable, list, query.worldBounds.m_Center, scratch.sorted);
    const int sortedCount = int(sorted.size());

    ObjectLightSet set;
    std::memset(set.sh, 0, sizeof set.sh);
    set.mainLight = nullptr;
    set.pixelCount = set.vertexCount = 0;
    set.pixelFade = set.vertexFade = 1.0f;
    std::vector<const VisibleLightRecord*>& pixel = scratch.pixel;
    std::vector<const VisibleLightRecord*>& vertex = scratch.vertex;
    pixel.clear();
    vertex.clear();

    if (query.vertexLit)
    {
        const int n = std::min({gGraphicsCaps.maxLights, 8, sortedCount});
        for (int i = 0; i < n; ++i)
            vertex.push_back(&list.records[sorted[i].index]);
    }
    else
    {
        const bool probeLit = query.probes != nullptr;
        // The main light is taken from record 0 without looking at the object's indices, so layer,
        // cookie and bake mode are checked here.
        if (list.firstIsMain && !list.records.empty())
        {
            const VisibleLightRecord& first = list.records[0];
            if ((first.cullingMask & query.layerMask) && !first.hasCookie &&
                !(probeLit && !query.dualLightmaps && first.bakeMode == kLightBakeMixed))
                set.mainLight = &first;
        }
        // This factor is the inverse of the 0.2820948 that SetSHConstants applies to the constant
        // term: an ambient of 0.5 is stored as about 1.77 and comes out as 0.5 again.
        for (int c = 0; c < 3; ++c)
            set.sh[c] = (&query.ambient.r)[c] * 3.5449078f;

        int cut = -1;
        for (int i = 0; i < sortedCount; ++i)
        {
            const VisibleLightRecord& record = list.records[sorted[i].index];
            const Light& light = *list.LightOf(size_t(sorted[i].index));
            const int mode = record.renderMode;
            const bool realtimeOnBaked = query.lightmapped && record.bakeMode == kLightBakeRealtime;
            if (sorted[i].index == 0 && set.mainLight && !realtimeOnBaked)
                continue;
            // Without a main light so far, the most important directional light that fits takes
            // the place.
            if (!set.mainLight && record.type == kLightDirectional && mode != kLightRenderModeNotImportant &&
                !record.hasCookie && !realtimeOnBaked)
            {
                set.mainLight = &record;
                continue;
            }
            // Important lights are taken whatever the limit says; automatic ones only while there
            // is room.
            const bool asPixel = !query.noAdditivePass &&
                                 (mode == kLightRenderModeImportant ||
                                  (mode == kLightRenderModeAuto && int(pixel.size()) < query.pixelLightLimit));
            if (asPixel)
            {
                pixel.push_back(&record);
                // Remembers which automatic light filled the last place. With a limit of 2 and
                // three automatic point lights, the second sets `cut` to 1 and the third becomes a
                // vertex light.
                if (int(pixel.size()) == query.pixelLightLimit && mode != kLightRenderModeImportant)
                    cut = i;
                continue;
            }
            // A lightmapped object takes no vertex lights and no lights as spherical harmonics.
            if (query.lightmapped)
                continue;
            if (record.type == kLightDirectional || int(vertex.size()) >= kMaxVertexLights)
                AddLightToSH(query.worldBounds, query.localBounds, query.invScale, light, set.sh, 1.0f);
            else
                vertex.push_back(&record);
        }

        const int vertexBefore = int(vertex.size());
        bool dropped = false;
        if (cut >= 1 && cut < sortedCount - 1)
        {
            // The last pixel light fades as its rival catches up. What it loses is given back
            // below as a vertex light or spherical harmonics, so its total stays the same.
            set.pixelFade = FadeAround(sorted, cut);
            if (!query.lightmapped && set.pixelFade < 1.0f)
            {
                const VisibleLightRecord& record = list.records[sorted[cut].index];
                if (record.type == kLightDirectional)
                    AddLightToSH(query.worldBounds, query.localBounds, query.invScale,
                                 *list.LightOf(size_t(sorted[cut].index)), set.sh, 1.0f - set.pixelFade);
                else
                {
                    // Goes to the front because SetupForwardBaseLights gives slot 0 the weight 1 -
                    // pixelFade. If that makes five, the least important one at the back is
                    // dropped.
                    vertex.insert(vertex.begin(), &record);
                    if (int(vertex.size()) > kMaxVertexLights)
                    {
                        vertex.pop_back();
                        dropped = true;
                    }
                }
            }
        }
        if (!vertex.empty())
        {
            // The sorted position of the last vertex light. With pixel lights at 0 and 1 and
            // vertex lights at 2 to 5, an insertion that drops one gives 2 + 4 - 1 - 1 = 4.
            const int c = int(pixel.size()) + vertexBefore - 1 - (dropped ? 1 : 0);
            if (c >= 1 && c < sortedCount - 1)
                set.vertexFade = FadeAround(sorted, c);
        }
        if (probeLit)
        {
            float probeSH[27];
            int hint = -1, steps = 0;
            Vector4f weights;
            query.probes->Interpolate(query.probePosition, query.probeRenderer, probeSH, hint, weights, steps);
            for (int k = 0; k < 27; ++k)
                set.sh[k] += probeSH[k];
        }
    }
    set.pixelCount = int(pixel.size());
    set.vertexCount = int(vertex.size());

    // Rounds up to a multiple of 8 so that the pointers in the set are aligned: a size of 13
    // starts the set at 16.
    const size_t offset = (buffer.size() + 7) & ~size_t(7);
    buffer.resize(offset + ObjectLightSet::SizeOf(set.pixelCount + set.vertexCount));
    std::memcpy(buffer.data() + offset, &set, sizeof set);
    const VisibleLightRecord** references =
        reinterpret_cast<const VisibleLightRecord**>(buffer.data() + offset + sizeof(ObjectLightSet));
    // Pixel lights first, then vertex lights: readers find the vertex lights by skipping
    // `pixelCount` references.
    for (const VisibleLightRecord* record : pixel)
        *references++ = record;
    for (const VisibleLightRecord* record : vertex)
        *references++ = record;
    return offset;
}

// Packs a count and up to eight record references, the most important first. VertexLitRenderLoop
// reads exactly this layout: one pointer-sized slot for the count, then the pointers. Off-screen
// lights stay in, since their fade is applied when the lights are set.
size_t SelectVertexLitLights(std::vector<uint8_t>& buffer, const int* indices, int count, const VisibleLightList& list,
                             const Vector3f& centre)
{
    std::vector<LightImportance>& sorted = t_LightSelection.sorted;
    SortLightsByImportance(indices, count, list, centre, sorted);
    const int n = std::min({gGraphicsCaps.maxLights, 8, int(sorted.size())});
    const size_t offset = (buffer.size() + 7) & ~size_t(7);
    buffer.resize(offset + sizeof(const VisibleLightRecord*) * (n + 1));
    uint8_t* at = buffer.data() + offset;
    // The count may be smaller than its slot, so the remaining bytes are cleared first.
    std::memset(at, 0, sizeof(const VisibleLightRecord*));
    std::memcpy(at, &n, sizeof n);
    const VisibleLightRecord** references = reinterpret_cast<const VisibleLightRecord**>(at) + 1;
    for (int i = 0; i < n; ++i)
        references[i] = &list.records[sorted[i].index];
    return offset;
}

void ApplyVertexLightRecords(int count, const VisibleLightRecord* const* records)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    const int n = std::min(gGraphicsCaps.maxLights, count);
    int used = 0;
    for (int i = 0; i < n; ++i)
        if (Light* light = records[i]->GetLight())
            light->ApplyVertexLight(used++, records[i]->fade);
    device->DisableLights(used);
}

void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool targetIsTexture, GfxDevice& device)
{
    // Scales the 0..1 rectangle to the viewport. An x of 0.25 in a viewport 800 wide that starts
    // at 100 gives 200 on a texture and 300 on the back buffer.
    float x = rect.x * viewport.width, y = rect.y * viewport.height;
    if (!targetIsTexture)
        x += viewport.x, y += viewport.y;
    // The camera's rounding, which saturates: its viewport may hold NaN or infinities. The rect is
    // in the pixels of the viewport the camera set, which on the back buffer is its own pixel
    // rectangle as it stands (y up, as the device's): flipping it moved the light's edge inside
    // its reach.
    const RectInt pixels = RectfToRectInt(Rectf(x, y, rect.width * viewport.width, rect.height * viewport.height));
    device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

void SetScissorEnabled(int on, const GfxRectInt& rect, GfxDevice& device)
{
    // Only the value 1 turns the scissor on; any other value turns it off.
    if (on == 1)
        device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
    else
        device.DisableScissor();
}

void SetSHConstants(const float* sh)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    // These are the basis factors of AddLightToSH times 1, 2/3 and 1/4 for the three bands, which
    // turns incoming light into diffuse lighting.
    const float c0 = 0.2820948f, c1 = 0.3257350f, c2 = 0.2731371f, c3 = 0.0788479f;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (int c = 0; c < 3; ++c)
    {
        auto at = [sh, c](int k) { return sh[3 * k + c]; };
        // The minus signs undo those in the basis. The constant part of the z squared term goes
        // into w, together with the constant coefficient.
        values.SetVectorParam(kShaderVecSHAr + c, Vector4f(-c1 * at(3), -c1 * at(1), c1 * at(2), c0 * at(0) - c3 * at(6)));
        values.SetVectorParam(kShaderVecSHAr + 3 + c, Vector4f(c2 * at(4), -c2 * at(5), 3.0f * c3 * at(6), -c2 * at(7)));
    }
    // The last coefficient of all three channels shares one vector. The seven vectors are
    // addressed by offset, so their parameter indices must be consecutive.
    values.SetVectorParam(kShaderVecSHAr + 6, Vector4f(c2 / 2 * sh[24], c2 / 2 * sh[25], c2 / 2 * sh[26], 1.0f));
}

void SetupForwardBaseLights(const ObjectLightSet& set)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    SetSHConstants(set.sh);
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    static const ShaderKeyword vertexLightOn = CreateShaderKeyword("VERTEXLIGHT_ON");
    const VisibleLightRecord* const* vertexLights = set.GetLights() + set.pixelCount;
    if (set.vertexCount > 0)
    {
        float posX[4] = {}, posY[4] = {}, posZ[4] = {}, atten[4] = {1, 1, 1, 1};
        // Runs over all four slots, so colours left by an earlier object are cleared in the unused
        // ones.
        for (int k = 0; k < kMaxVertexLights; ++k)
        {
            const Light* light = k < set.vertexCount ? vertexLights[k]->GetLight() : nullptr;
            if (!light)
            {
                values.SetVectorParam(kShaderVecLightColor0 + k, Vector4f(0, 0, 0, 0));
                continue;
            }
            float e = 2.0f * light->GetIntensity();
            // Slot 0 gets what the pixel pass leaves over: a pixelFade of 0.7 leaves 0.3.
            // Otherwise the last light takes the vertex fade, so it can drop out smoothly.
            if (k == 0 && set.pixelFade != 1.0f)
                e *= 1.0f - set.pixelFade;
            else if (k == set.vertexCount - 1)
                e *= set.vertexFade;
            const ColorRGBA colour = Scaled(light->GetColorInActiveColorSpace(), e);
            values.SetVectorParam(kShaderVecLightColor0 + k, Vector4f(colour.r, colour.g, colour.b, colour.a));
            const Vector3f& p = light->GetWorldPosition();
            posX[k] = p.x, posY[k] = p.y, posZ[k] = p.z;
            // The same 25 / range squared as in the importance falloff: range 10 gives 0.25.
            atten[k] = 25.0f / (light->GetRange() * light->GetRange());
        }
        values.SetVectorParam(kShaderVec4LightPosX0, Vector4f(posX[0], posX[1], posX[2], posX[3]));
        values.SetVectorParam(kShaderVec4LightPosY0, Vector4f(posY[0], posY[1], posY[2], posY[3]));
        values.SetVectorParam(kShaderVec4LightPosZ0, Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]));
        values.SetVectorParam(kShaderVec4LightAtten0, Vector4f(atten[0], atten[1], atten[2], atten[3]));
        // The keyword is global, so both branches set it; otherwise the previous object's choice
        // would stay in force.
        GetGlobalShaderKeywordSet().Enable(vertexLightOn);
    }
    else
        GetGlobalShaderKeywordSet().Disable(vertexLightOn);

    const Light* main = set.mainLight ? set.mainLight->GetLight() : nullptr;
    if (!main)
    {
        // A black colour switches the main light off; its position, matrix and keywords are then
        // not touched.
        values.SetVectorParam(kShaderVecPixelLightColor0, Vector4f(0, 0, 0, 0));
        return;
    }
    const Vector3f towards = -main->GetWorldForward();
    // The vector points towards the light, and a w of 0 marks it as a direction and not a
    // position.
    values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(towards.x, towards.y, towards.z, 0.0f));
    Matrix4x4f lightMatrix;
    // The matrix is only uploaded when the light reports that it computed one.
    if (main->ComputeLightMatrix(main->GetWorldToLocalMatrix(), lightMatrix))
        values.SetMatrixParam(kShaderStoredMatLightMatrix, lightMatrix);
    main->SetLightKeyword();
    main->SetLightColorAndCookie(1.0f);
}
