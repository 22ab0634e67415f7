#include <cmath>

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

void CullLights(CullResults& results)
{
    const CullingParameters& parameters = results.parameters;
    BuildVisibleLights(parameters, parameters.lightView, parameters.useOcclusion ? &results.occlusionBuffer : nullptr,
                       results.lights);
    results.lightIndices.clear();
    results.lightOffsets.clear();
    if (parameters.renderingPath == kRenderPathPrePass)
        return;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dual = lightmaps && lightmaps->GetLightmapsMode() == 1;
    const LightProbes* probes = GetLightProbes();
    const bool sceneHasProbes = probes && probes->GetCellCount() > 0;
    results.lightIndices.reserve(results.nodes.size() * 3);
    results.lightOffsets.reserve(results.nodes.size() + 1);
    const ResolvedLightsScope resolved(results.lights);
    for (size_t i = 0; i < results.nodes.size(); ++i)
    {
        PrefetchRendererAhead(results.nodes, i);
        const VisibleNode& node = results.nodes[i];
        results.lightOffsets.push_back(int(results.lightIndices.size()));
        const BaseRenderer& renderer = *node.renderer;
        CullLightsForObject(results.lights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale,
                            1u << renderer.GetLayerIndex(),
                            TreatAsLightmapped(renderer, dual, sceneHasProbes, parameters.renderingPath), dual,
                            results.lightIndices);
    }
    results.lightOffsets.push_back(int(results.lightIndices.size()));
}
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
    // then only say so (no scene node moves while the culling depth is raised); they may also queue
    // one-frame draws, which can move those lists, so nothing is read from them afterwards.
    struct Source
    {
        int list;
        int index;
        bool willRender;
    };
    std::vector<Source> sources;
    size_t visibleCount = 0;
    for (int list = 0; list < kCullNodeListCount; ++list)
        visibleCount += results.visible[list].size();
    sources.reserve(visibleCount);
    results.nodes.clear();
    results.nodes.reserve(visibleCount);
    for (int list = 0; list < kCullNodeListCount; ++list)
    {
        const CullNodeListView& view = parameters.nodeLists[list];
        for (int index : results.visible[list])
        {
            VisibleNode visible;
            visible.renderer = view.nodes[index].renderer;
            results.nodes.push_back(visible);
            sources.push_back({list, index, view.nodes[index].needsWillRenderObject});
        }
    }
    const auto removedByCallback = [&parameters](const Source& source) {
        return source.list <= kDynamicNodeList && parameters.nodeLists[source.list].nodes[source.index].pendingRemoval;
    };

    RendererScene& scene = GetRendererScene();
    scene.NotifyVisible(results.visible[kStaticNodeList], results.visible[kDynamicNodeList]);
    if (scene.GetCallbacks().willRenderObject)
    {
        scene.RaiseCullingDepth();
        for (size_t i = 0; i < sources.size(); ++i)
        {
            if (sources[i].willRender && !removedByCallback(sources[i]))
                scene.GetCallbacks().willRenderObject(results.nodes[i].renderer);
        }
        scene.LowerCullingDepth();
    }
    // A renderer removed by a callback is not drawn: it may already be gone.
    size_t kept = 0;
    for (size_t i = 0; i < results.nodes.size(); ++i)
    {
        PrefetchRendererAhead(results.nodes, i);
        if (removedByCallback(sources[i]))
            continue;
        results.nodes[kept] = results.nodes[i];
        CopyTransformData(results.nodes[kept]);
        ++kept;
    }
    results.nodes.resize(kept);
    results.sceneRemovals = scene.GetRemovalCount();
    if (parameters.cullLightsAndShadows)
        CullLights(results);
}
