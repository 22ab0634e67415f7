#pragma once
// Rendering one light's shadow map: its size and format within the memory budget, the casters
// culled, collected and drawn with their shaders' caster passes from the light's views, and the
// values the receivers read.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

class RenderTexture;
struct CullResults;
struct ShadowCullData;
struct ShadowCasterData;
struct ShadowCasterPartData;
struct VisibleLightRecord;

// A light that gets a map in the forward loop: its record, the map while it lives, the texture
// matrix of cascade 0 and the bounds of the receivers it shadows.
struct ShadowedLight
{
    const VisibleLightRecord* record = nullptr;
    RenderTexture* map = nullptr;
    Matrix4x4f matrix;
    AABBMinMax receiverBounds;
};

// The receiver side of a directional light's cascades, as the last map left them.
struct ShadowCascadeState
{
    int count = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    Vector4f splitSpheres[4];
};

// The device can render and sample depth maps (and cube maps for point lights).
bool DeviceSupportsShadows();
// Soft shadows are usable this frame (never on the OpenGL ES 2.0 device).
bool SoftShadowsEnabled();

// The light's map, or null (the light then draws unshadowed): nothing to receive, no caster, a
// map below 5 texels after the budget halving, or a target that cannot be made. outMatrices take
// world positions into the map, one per cascade.
RenderTexture* RenderShadowMap(const ShadowCullData& data, CullResults& cull, const VisibleLightRecord& record,
                               const AABBMinMax& receiverBounds, bool excludeLightmapped,
                               ShadowCascadeState& cascades, Matrix4x4f outMatrices[4]);

// A caster's sort key: its depth (z / w of the culling view) in 14 bits, the transform type and
// the mesh ID above.
uint32_t ShadowCasterSortKey(float depth, int transformType, int meshID);

// Draws the casters whose mask has bit, sorted by caster material and mesh.
void RenderShadowCasters(int bit, const std::vector<ShadowCasterData>& casters,
                         const std::vector<ShadowCasterPartData>& parts, const ShadowCullData& data);

// The cascade values receivers of a directional light read.
void SetCascadeShaderConstants(const Matrix4x4f matrices[4], const float splitDistances[5],
                               const Vector4f splitSpheres[4]);

// Softens a screen-space shadow texture over the pixels at about its depth (r the shadow, g and b
// the depth over the far plane); the texture goes back to the pool and the blurred one is
// returned. Without a blur shader the texture comes back as it is.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* texture, float cameraFar, float softness, float softnessFade);
