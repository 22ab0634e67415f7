#pragma once
// What one camera pass of culling is given and what it produces: the culling parameters taken
// from the camera, and the visible nodes with their own copy of the renderers' transform data,
// read by the render loops. A result lives for one camera render.

#include <cstdint>
#include <vector>

#include "Kits/Occlusion/OcclusionKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Rendering/VisibleLights.h"

class BaseRenderer;
class BatchableRenderer;

enum CullNodeList
{
    kStaticNodeList = 0,
    kDynamicNodeList,
    kSceneIntermediateList,
    kCameraIntermediateList,
    kTerrainNodeList,
    kCullNodeListCount
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// Bits of a cull request.
enum CullFlags
{
    kCullEvenWhenInactive = 1,
    kCullWithOcclusion = 2,
    kCullLightsAndShadows = 4,
};

struct CullNodeListView
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    size_t count = 0;
};

constexpr int kMaxCullingPlanes = 10;

struct CullingParameters
{
    Vector3f lodPosition;
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    float viewportHeight = 0.0f;
    // Left, right, bottom, top, near, far, then any extra planes.
    Plane planes[kMaxCullingPlanes];
    int planeCount = 0;
    uint32_t cullingMask = ~0u;
    float layerFarDistances[32] = {};
    int layerCullMode = kLayerCullNone;
    bool orthographic = false;
    Matrix4x4f worldToClip;
    Vector3f position;
    CullNodeListView nodeLists[kCullNodeListCount];
    // One mask per LOD group; index 0 is no group.
    const uint8_t* lodMasks = nullptr;
    size_t lodMaskCount = 0;
    bool useOcclusion = false;
    bool cullLightsAndShadows = false;
    // The camera as the light culling sees it.
    LightCullingView lightView;
    int renderingPath = 1;
    const Occlusion::Query* occlusionQuery = nullptr;
    const uint8_t* portalStates = nullptr;
};

struct VisibleNode
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    int transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    // The layer the culling saw, which spares the draw loops a read of the game object.
    int layer = 0;
    // The renderer as the batcher sees it, or null; found while the culling reads the renderer,
    // so that the forward loop's pass gathering need not.
    BatchableRenderer* batchable = nullptr;
};

struct CullResults
{
    CullingParameters parameters;
    // Indices into the parameters' node lists.
    std::vector<int> visible[kCullNodeListCount];
    std::vector<VisibleNode> nodes;
    std::vector<uint8_t> lodMasks;
    std::vector<float> lodFades;
    // Filled by the terrain manager for this camera.
    std::vector<SceneNode> terrainNodes;
    std::vector<AABB> terrainBounds;
    // The kit's occlusion buffer while occlusion is used.
    Occlusion::OcclusionBuffer occlusionBuffer;
    // With lights culled: the visible lights, and node i's light indices from lightOffsets[i] to
    // lightOffsets[i + 1] in lightIndices.
    VisibleLightList lights;
    std::vector<int> lightIndices;
    std::vector<int> lightOffsets;
    // The replacement shader of the pass: instance ID, tag ID, whether the tag is not empty.
    int replacementShader = 0;
    int replacementTag = 0;
    bool replacementTagSet = false;
    // The scene's removal count the nodes' renderers were known alive at.
    uint32_t sceneRemovals = 0;
};

// A visible node's light indices and their count; none when the result keeps no per-node lists.
inline int NodeLightIndices(const CullResults* results, const VisibleNode& node, const int*& indices)
{
    indices = nullptr;
    if (!results || results->lightOffsets.empty())
        return 0;
    const size_t index = size_t(&node - results->nodes.data());
    if (index + 1 >= results->lightOffsets.size())
        return 0;
    indices = results->lightIndices.data() + results->lightOffsets[index];
    return results->lightOffsets[index + 1] - results->lightOffsets[index];
}

// Each walk over the visible nodes meets their renderers apart among their game objects' other
// components: it asks for the renderer a few nodes ahead, so that the misses overlap the work.
void PrefetchRendererAhead(const std::vector<VisibleNode>& nodes, size_t index);

inline Occlusion::Box ToKitBox(const AABB& box)
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    return {{min.x, min.y, min.z}, {max.x, max.y, max.z}};
}

// The occlusion kit's query for the parameters: its camera (the planes beyond the frustum's six as
// extra planes) and portal states.
Occlusion::Query MakeOcclusionQuery(const CullingParameters& parameters);
// Tests every node list of the parameters and builds the visible nodes.
void CullScene(CullResults& results);
// The node test of culling for one node with its bounds (after the frustum or occlusion test).
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters);
