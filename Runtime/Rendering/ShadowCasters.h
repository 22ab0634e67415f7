#pragma once
// The possible casters of one light's shadow map: the scene culled against the light's caster
// volume, then grouped into casters (one per renderer) with their drawable parts (one per material
// whose shader has a shadow-caster pass).

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Rendering/CullResults.h"

class Camera;
class Light;
class Shader;
struct ShadowCullData;
namespace Orvun
{
class Material;
}

struct ShadowCasterData
{
    BaseRenderer* renderer = nullptr;
    // A copy: the scene's bounds arrays may move while the map is drawn.
    AABB worldBounds;
    int firstPart = 0;
    int endPart = 0;
    // Bit i: drawn into cascade i (or the cube face being drawn).
    uint32_t cascadeMask = 1;
    // A renderer of the scene's static or dynamic lists (not a one-frame draw).
    bool fromScene = true;
    // The scene renderer's instance ID when collected: a renderer destroyed and another made at its
    // address meanwhile is not taken for it.
    int instanceID = 0;
};

struct ShadowCasterPartData
{
    int subsetIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    Orvun::Material* material = nullptr;
};

// What culling for one light's casters fills: one index list per node list.
struct ShadowCasterLists
{
    CullingParameters parameters;
    std::vector<int> visible[kCullNodeListCount];
};

// Casters whose renderer left the scene since the collection (at that removal count) lose it and
// are not drawn: scripts between a light's map passes may destroy renderers.
void ForgetRemovedCasters(uint32_t removalsAtCollection, std::vector<ShadowCasterData>& casters);

// The scene's five node lists as they stand now, for a camera and its culling result.
void SetSceneNodeLists(Camera& camera, CullResults& results, CullingParameters& parameters);

// The nodes that may throw a shadow of light into the camera's shadowed range.
void CullShadowCasters(const Light& light, const ShadowCullData& data, CullResults& cull, bool excludeLightmapped,
                       ShadowCasterLists& out);

// Casters and parts of the culled lists; bounds grows by the casters inside the camera frustum
// (directional lights only).
void CollectShadowCasters(const Light& light, const ShadowCullData& data, const CullResults& cull,
                          const ShadowCasterLists& lists, AABBMinMax& bounds, std::vector<ShadowCasterData>& casters,
                          std::vector<ShadowCasterPartData>& parts);
