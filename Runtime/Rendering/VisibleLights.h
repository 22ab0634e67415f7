#pragma once
// Which lights reach which object, once per camera: the visible-light list built while culling, the
// per-object light index lists, and the forward loop's choice per object of a main light, pixel
// lights, up to four vertex lights and the rest folded into spherical harmonics.
//
// Records name their light by instance ID: scripts run during culling and rendering may destroy a
// light, and a destroyed light is then skipped instead of being read.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"

struct CullingParameters;
class Light;
class LightProbes;
class Renderer;

struct VisibleLightRecord
{
    int lightInstanceID = 0;
    bool shadowsThisFrame = false;
    bool hasRect = false;
    int bakeMode = 0;
    uint32_t cullingMask = ~0u;
    bool crossesNear = false;
    bool crossesFar = false;
    AABB worldBounds;
    Rectf screenRect;
    bool hasCookie = false;
    int renderMode = 0;
    int type = 0;
    bool offScreen = false;
    float fade = 1.0f;

    // Null once the light is destroyed.
    Light* GetLight() const;
};

enum VisibleLightGroup
{
    kVisibleDirectional = 0,
    kVisibleSpots,
    kVisiblePoints,
    kVisibleOffScreenSpots,
    kVisibleOffScreenPoints,
    kVisibleLightGroupCount
};

struct VisibleLightList
{
    std::vector<VisibleLightRecord> records;
    bool firstIsMain = false;
    int groupSizes[kVisibleLightGroupCount] = {};
    // Record i's light, null once it is destroyed; resolved once for a walk over the objects that
    // runs no script (ResolvedLightsScope), else looked up each time.
    Light* LightOf(size_t index) const
    {
        return index < resolvedLights.size() ? resolvedLights[index] : records[index].GetLight();
    }

private:
    friend class ResolvedLightsScope;
    mutable std::vector<Light*> resolvedLights;
};

// For its life, the list's lights are looked up once instead of once an object: no light may be
// destroyed meanwhile, so it spans only walks that call no script.
class ResolvedLightsScope
{
public:
    explicit ResolvedLightsScope(const VisibleLightList& list);
    ~ResolvedLightsScope();
    ResolvedLightsScope(const ResolvedLightsScope&) = delete;
    ResolvedLightsScope& operator=(const ResolvedLightsScope&) = delete;

private:
    const VisibleLightList& m_List;
};

// What BuildVisibleLights reads of the camera besides its culling parameters.
struct LightCullingView
{
    Vector3f position;
    Vector3f forward;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 0.0f;
    uint32_t cullingMask = ~0u;
};

namespace Occlusion
{
class OcclusionBuffer;
}
// With the occlusion buffer of the camera's query, lights whose sphere's box it hides are dropped.
void BuildVisibleLights(const CullingParameters& parameters, const LightCullingView& view,
                        const Occlusion::OcclusionBuffer* occlusion, VisibleLightList& out);

// Appends the indices of the records that touch the object.
void CullLightsForObject(const VisibleLightList& list, const AABB& worldBounds, const AABB& localBounds,
                         const Matrix4x4f& localToWorld, float invScale, uint32_t layerMask, bool treatAsLightmapped,
                         bool dualLightmaps, std::vector<int>& out);

struct LightImportance
{
    int index;
    float importance;
};
// Descending importance around the centre.
void SortLightsByImportance(const int* indices, int count, const VisibleLightList& list, const Vector3f& centre,
                            std::vector<LightImportance>& pairs);

// One object's lights for the forward loop, appended to a buffer of several; the references to
// the records follow the header (pixel lights, then vertex lights).
struct ObjectLightSet
{
    float sh[27];
    const VisibleLightRecord* mainLight;
    int pixelCount;
    int vertexCount;
    float pixelFade;
    float vertexFade;

    const VisibleLightRecord* const* GetLights() const
    {
        return reinterpret_cast<const VisibleLightRecord* const*>(this + 1);
    }
    // The bytes of a set with that many references.
    static size_t SizeOf(int lightCount) { return sizeof(ObjectLightSet) + lightCount * sizeof(VisibleLightRecord*); }
};
static_assert(sizeof(ObjectLightSet) % alignof(VisibleLightRecord*) == 0, "references follow the header aligned");

struct ForwardLightQuery
{
    uint32_t layerMask = 1;
    AABB worldBounds;
    AABB localBounds;
    float invScale = 1.0f;
    // Set for an object lit by probes: the scene's probes, the renderer keeping its last cell, and
    // where the probes are read.
    const LightProbes* probes = nullptr;
    Renderer* probeRenderer = nullptr;
    Vector3f probePosition;
    bool lightmapped = false;
    bool dualLightmaps = false;
    bool vertexLit = false;
    int pixelLightLimit = 4;
    bool noAdditivePass = false;
    ColorRGBA ambient;
};

// Appends the object's set, 8-aligned, and answers its offset in the buffer.
size_t SelectForwardLights(std::vector<uint8_t>& buffer, const int* indices, int count, const VisibleLightList& list,
                           const ForwardLightQuery& query);
inline const ObjectLightSet& ObjectLightSetAt(const std::vector<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ObjectLightSet*>(buffer.data() + offset);
}

// For vertex-lit passes: a count, then that many record references, the most important lights
// first, as many as the device has fixed-function lights (at most 8). Answers the offset.
size_t SelectVertexLitLights(std::vector<uint8_t>& buffer, const int* indices, int count, const VisibleLightList& list,
                             const Vector3f& centre);
inline const VisibleLightRecord* const* VertexLitLightsAt(const std::vector<uint8_t>& buffer, size_t offset, int& count)
{
    count = *reinterpret_cast<const int*>(buffer.data() + offset);
    return reinterpret_cast<const VisibleLightRecord* const*>(buffer.data() + offset) + 1;
}
// The records as fixed-function lights 0 on, each scaled by its fade; then the count in use.
void ApplyVertexLightRecords(int count, const VisibleLightRecord* const* records);

class GfxDevice;
// The light's screen rect (0-1 of the viewport) as the device's scissor rectangle.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool targetIsTexture, GfxDevice& device);
struct GfxRectInt;
void SetScissorEnabled(int on, const GfxRectInt& rect, GfxDevice& device);

void AddLightToSH(const AABB& worldBounds, const AABB& localBounds, float invScale, const Light& light, float* sh,
                  float weight);
void SetSHConstants(const float* sh);
void SetupForwardBaseLights(const ObjectLightSet& set);
