#include <cmath>
#include <optional>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Utilities/Prefetch.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"

namespace
{
constexpr int kFarPlane = 5;
// How many visible nodes ahead their renderers are prefetched.
constexpr size_t kRendererPrefetchDistance = 6;

bool PassesLayerDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    const float distance = parameters.layerFarDistances[node.layer];
    switch (parameters.layerCullMode)
    {
        case kLayerCullSpherical:
            return distance == 0.0f || SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
        case kLayerCullPlanar:
        {
            const Plane farPlane(parameters.planes[kFarPlane].normal, distance);
            return IntersectAABBPlanes(bounds, &farPlane, 1);
        }
        default:
            return true;
    }
}

void CullListByFrustum(const CullNodeListView& list, const CullingParameters& parameters, std::vector<int>& visible)
{
    CollectAABBsInsidePlanes(list.bounds, list.count, parameters.planes, parameters.planeCount, visible);
    size_t kept = 0;
    for (int index : visible)
        if (IsNodeVisible(list.nodes[index], list.bounds[index], parameters))
            visible[kept++] = index;
    visible.resize(kept);
}

// False when the kit cannot answer for this camera; the caller then culls by frustum.
bool CullWithOcclusion(CullResults& results)
{
    const CullingParameters& parameters = results.parameters;
    const Occlusion::Query query = MakeOcclusionQuery(parameters);
    std::vector<int> staticVisible;
    if (query.ComputeVisibility(staticVisible, results.occlusionBuffer) == Occlusion::kResultFailure)
        return false;
    const CullNodeListView& statics = parameters.nodeLists[kStaticNodeList];
    std::vector<int>& visible = results.visible[kStaticNodeList];
    visible.clear();
    for (int index : staticVisible)
    {
        if (size_t(index) < statics.count && IsNodeVisible(statics.nodes[index], statics.bounds[index], parameters))
            visible.push_back(index);
    }
    for (int list = kDynamicNodeList; list < kCullNodeListCount; ++list)
    {
        const CullNodeListView& view = parameters.nodeLists[list];
        results.visible[list].clear();
        for (size_t i = 0; i < view.count; ++i)
        {
            if (results.occlusionBuffer.IsAABBVisible(ToKitBox(view.bounds[i])) &&
                IsNodeVisible(view.nodes[i], view.bounds[i], parameters))
                results.visible[list].push_back(int(i));
        }
    }
    return true;
}

void CopyTransformData(VisibleNode& visible)
{
    BaseRenderer& renderer = *visible.renderer;
    visible.worldAABB = renderer.GetWorldAABB();
    visible.worldMatrix = renderer.GetWorldMatrix();
    visible.localAABB = renderer.GetLocalAABB();
    visible.invScale = renderer.GetInverseScale();
    visible.transformType = renderer.GetTransformType();
    visible.batchable = renderer.AsBatchable();
}
// Whether the object takes its light from lightmaps or probes instead of realtime lights.
bool TreatAsLightmapped(const BaseRenderer& renderer, bool dualLightmaps, bool sceneHasProbes, int renderingPath)
{
    if (renderer.IsLightmapped())
        return true;
    if (dualLightmaps || renderer.GetRendererType() == kRendererIntermediateMesh || !sceneHasProbes ||
        renderingPath == kRenderPathVertexLit)
        return false;
    const Renderer* component = renderer.AsSceneRenderer();
    return component && component->GetUseLightProbes();
}

// The per-node light lists of the forward and vertex-lit paths, appended as the visible nodes
// are made, so that each renderer is read once after the scripts of the culling ran.
class NodeLightLists
{
public:
    // The visible lights of the frame; the lists stay empty for the light pre-pass.
    NodeLightLists(CullResults& results, size_t nodeCount) : m_Results(results)
    {
        const CullingParameters& parameters = results.parameters;
        if (!parameters.cullLightsAndShadows)
            return;
        BuildVisibleLights(parameters, parameters.lightView,
                           parameters.useOcclusion ? &results.occlusionBuffer : nullptr, results.lights);
        results.lightIndices.clear();
        results.lightOffsets.clear();
        if (parameters.renderingPath == kRenderPathPrePass)
            return;
        const LightmapSettings* lightmaps = GetLightmapSettings();
        m_Dual = lightmaps && lightmaps->GetLightmapsMode() == 1;
        const LightProbes* probes = GetLightProbes();
        m_SceneHasProbes = probes && probes->GetCellCount() > 0;
        results.lightIndices.reserve(nodeCount * 3);
        results.lightOffsets.reserve(nodeCount + 1);
        // Nothing runs a script while the nodes are made.
        m_Resolved.emplace(results.lights);
    }
    NodeLightLists(const NodeLightLists&) = delete;
    NodeLightLists& operator=(const NodeLightLists&) = delete;

    void Add(const VisibleNode& node)
    {
        if (!m_Resolved)
            return;
        m_Results.lightOffsets.push_back(int(m_Results.lightIndices.size()));
        CullLightsForObject(m_Results.lights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale,
                            1u << node.layer,
                            TreatAsLightmapped(*node.renderer, m_Dual, m_SceneHasProbes,
                                               m_Results.parameters.renderingPath),
                            m_Dual, m_Results.lightIndices);
    }
    // The offsets end with the total.
    void Finish()
    {
        if (m_Resolved)
            m_Results.lightOffsets.push_back(int(m_Results.lightIndices.size()));
    }

private:
    CullResults& m_Results;
    std::optional<ResolvedLightsScope> m_Resolved;
    bool m_Dual = false;
    bool m_SceneHasProbes = false;
};
}  // namespace

void PrefetchRendererAhead(const std::vector<VisibleNode>& nodes, size_t index)
{
    if (index + kRendererPrefetchDistance < nodes.size())
        PrefetchLines(nodes[index + kRendererPrefetchDistance].renderer, sizeof(BaseRenderer));
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    if (!node.renderer || node.pendingRemoval || (parameters.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.lodMask != 0)
    {
        const uint8_t groupMask =
            size_t(node.lodGroup) < parameters.lodMaskCount ? parameters.lodMasks[node.lodGroup] : 0;
        if ((node.lodMask & groupMask) == 0)
            return false;
    }
    return PassesLayerDistance(node, bounds, parameters);
}

Occlusion::Query MakeOcclusionQuery(const CullingParameters& parameters)
{
    Occlusion::Query query = *parameters.occlusionQuery;
    const float position[3] = {parameters.position.x, parameters.position.y, parameters.position.z};
    Occlusion::Plane extra[kMaxCullingPlanes];
    const int extraCount = parameters.planeCount > 6 ? parameters.planeCount - 6 : 0;
    for (int i = 0; i < extraCount; ++i)
    {
        const Plane& plane = parameters.planes[6 + i];
        extra[i] = {{plane.normal.x, plane.normal.y, plane.normal.z}, plane.distance};
    }
    float worldToClip[16];
    for (int i = 0; i < 16; ++i)
        worldToClip[i] = parameters.worldToClip[i];
    query.SetCamera(worldToClip, position, extra, extraCount);
    query.SetPortalStates(parameters.portalStates);
    return query;
}

void CullScene(CullResults& results)
{
    CullingParameters& parameters = results.parameters;
    if (parameters.useOcclusion && !CullWithOcclusion(results))
        parameters.useOcclusion = false;
    if (!parameters.useOcclusion)
    {
        for (int list = 0; list < kCullNodeListCount; ++list)
            CullListByFrustum(parameters.nodeLists[list], parameters, results.visible[list]);
    }

    // Where each visible node came from. Callbacks below may remove scene renderers, whose nodes
    // then only say so (no scene node moves while the camera renders); they may also queue
    // one-frame draws, which can move those lists, so nothing is read from them afterwards.
    struct Source
    {
        BaseRenderer* renderer;
        int list;
        int index;
        // Kept for the one-frame draws, whose lists are not read again.
        int layer;
        bool willRender;
    };
    std::vector<Source> sources;
    size_t visibleCount = 0;
    for (int list = 0; list < kCullNodeListCount; ++list)
        visibleCount += results.visible[list].size();
    sources.reserve(visibleCount);
    for (int list = 0; list < kCullNodeListCount; ++list)
    {
        const CullNodeListView& view = parameters.nodeLists[list];
        for (int index : results.visible[list])
        {
            const SceneNode& node = view.nodes[index];
            sources.push_back({node.renderer, list, index, node.layer, node.needsWillRenderObject});
        }
    }
    // A scene node as the callbacks left it; null for a one-frame draw.
    const auto sceneNodeOf = [&parameters](const Source& source) -> const SceneNode* {
        return source.list <= kDynamicNodeList ? &parameters.nodeLists[source.list].nodes[source.index] : nullptr;
    };

    RendererScene& scene = GetRendererScene();
    scene.NotifyVisible(results.visible[kStaticNodeList], results.visible[kDynamicNodeList]);
    if (scene.GetCallbacks().willRenderObject)
    {
        scene.RaiseCullingDepth();
        for (const Source& source : sources)
        {
            const SceneNode* node = sceneNodeOf(source);
            if (source.willRender && !(node && node->pendingRemoval))
                scene.GetCallbacks().willRenderObject(source.renderer);
        }
        scene.LowerCullingDepth();
    }

    // The nodes are made once the scripts are done: their transform data is what is drawn.
    results.nodes.clear();
    results.nodes.reserve(sources.size());
    NodeLightLists lightLists(results, sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i + kRendererPrefetchDistance < sources.size())
            PrefetchLines(sources[i + kRendererPrefetchDistance].renderer, sizeof(BaseRenderer));
        const Source& source = sources[i];
        // A renderer removed by a callback is not drawn: it may already be gone. A callback may
        // also have moved one to another layer, which its scene node follows.
        const SceneNode* sceneNode = sceneNodeOf(source);
        if (sceneNode && sceneNode->pendingRemoval)
            continue;
        results.nodes.emplace_back();
        VisibleNode& visible = results.nodes.back();
        visible.renderer = source.renderer;
        visible.layer = sceneNode ? sceneNode->layer : source.layer;
        CopyTransformData(visible);
        lightLists.Add(visible);
    }
    lightLists.Finish();
    results.sceneRemovals = scene.GetRemovalCount();
}
