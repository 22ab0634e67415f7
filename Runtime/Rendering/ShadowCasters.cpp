/*
 * Finds the renderers that can throw a shadow for one light and turns them into draw data.
 * CullShadowCasters builds the light's caster volume, points its parameters at the current node
 * lists and leaves the surviving indices per list. CollectShadowCasters reads those indices
 * through the same parameters and emits casters that hold ranges into a shared part array. The
 * node list views are pointers into scene, camera and result storage, so collection must follow
 * culling before those lists change. Casters keep raw renderer pointers, which
 * ForgetRemovedCasters clears for scene renderers that have since gone.
 */
#include "Runtime/Rendering/ShadowCasters.h"

#include <unordered_set>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ShadowCascades.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

using Orvun::Material;

namespace
{
constexpr int kFarPlane = 5;

Transform* TransformOf(const Light& light)
{
    Orvun::GameObject* gameObject = light.GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

// Applies the filters that do not depend on the light's shape: cast flag, lightmap exclusion,
// layer mask and the camera's cull distance for the layer.
bool IsShadowCasterCandidate(const SceneNode& node, const AABB& box, const ShadowCullData& data,
                             bool excludeLightmapped, uint32_t mask)
{
    const BaseRenderer& renderer = *node.renderer;
    if (!renderer.GetCastShadows() || (excludeLightmapped && renderer.HasLightmapIndex()))
        return false;
    // The range test has to come before the shift, because shifting by a negative count or by more
    // than 31 is undefined.
    if (node.layer < 0 || node.layer > 31 || (mask & (1u << node.layer)) == 0)
        return false;
    const float distance = data.layerCullDistances[node.layer];
    // A zero distance means the layer has no limit of its own.
    if (distance == 0.0f)
        return true;
    // Only the box centre is measured, so a large box whose centre lies past the distance is
    // dropped even if its near side is closer.
    if (data.layerCullSpherical)
        return SqrMagnitude(box.m_Center - data.cameraPosition) <= distance * distance;
    // farOffset is the far plane's distance term at view distance zero. A layer distance of 50
    // thus gives the far plane that a camera with a far distance of 50 would have.
    const Plane far(data.shadowPlanes[kFarPlane].normal, distance + data.farOffset);
    return IntersectAABBPlanes(box, &far, 1);
}

// The spot light's cone as a frustum: perspective with its cotangent, near 0.0001, far its range.
Matrix4x4f SpotWorldToClip(const Light& light)
{
    // The light looks along its own +z while the projection expects the view along -z, so z is
    // mirrored after the world-to-light step. A light without a transform is treated as sitting at
    // the origin, unrotated.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f view;
    if (Transform* transform = TransformOf(light))
        view = Multiply(flip, transform->GetWorldToLocalMatrixNoScale());
    else
        view = flip;
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
    return Multiply(projection, view);
}

// Tests twice: the world box first as a cheap rejection, then the local box against the cone's
// frustum brought into the renderer's space. The second test is tighter for rotated objects, whose
// world box is larger than the object's own box.
bool TouchesSpot(BaseRenderer& renderer, const AABB& worldBox, const Matrix4x4f& spotWorldToClip,
                 const Plane spotPlanes[6])
{
    if (!IntersectAABBFrustum(worldBox, spotPlanes))
        return false;
    // The world matrix read below would be stale if the transform or bounds had changed since the
    // last refresh.
    if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
        renderer.RefreshWorldData();
    Plane local[6];
    // Planes extracted from clip × world act on local coordinates, so the local box can be tested
    // without transforming it.
    ExtractProjectionPlanes(Multiply(spotWorldToClip, renderer.GetWorldMatrix()), local);
    return IntersectAABBFrustum(renderer.GetLocalAABB(), local);
}
} // namespace

void ForgetRemovedCasters(uint32_t removalsAtCollection, std::vector<ShadowCasterData>& casters)
{
    RendererScene& scene = GetRendererScene();
    // An unchanged removal count means no renderer has left, which spares building the set of live
    // IDs.
    if (scene.GetRemovalCount() == removalsAtCollection)
        return;
    std::unordered_set<int> live;
    for (int i = 0; i < scene.GetNodeCount(); ++i)
        if (const BaseRenderer* renderer = scene.GetNode(i).renderer)
            if (const Renderer* component = renderer->AsSceneRenderer())
                live.insert(component->GetInstanceID());
    // One-frame draws are not scene renderers; scripts cannot destroy them meanwhile. A removed
    // renderer may be freed already: only its instance ID is compared.
    for (ShadowCasterData& caster : casters)
        if (caster.renderer && caster.fromScene && live.count(caster.instanceID) == 0)
            caster.renderer = nullptr;
}

// Stores pointers and counts, not copies. The views go stale as soon as a list grows or is
// rebuilt, so call this again after anything that may add draws.
void SetSceneNodeLists(Camera& camera, CullResults& results, CullingParameters& parameters)
{
    RendererScene& scene = GetRendererScene();
    parameters.nodeLists[kStaticNodeList] = {scene.GetStaticBounds(), scene.GetStaticNodes(),
                                             size_t(scene.GetStaticNodeCount())};
    parameters.nodeLists[kDynamicNodeList] = {scene.GetDynamicBounds(), scene.GetDynamicNodes(),
                                              size_t(scene.GetDynamicNodeCount())};
    IntermediateRenderers& sceneDraws = scene.GetIntermediateRenderers();
    parameters.nodeLists[kSceneIntermediateList] = {sceneDraws.GetBounds(), sceneDraws.GetNodes(),
                                                    sceneDraws.GetCount()};
    IntermediateRenderers& cameraDraws = camera.GetIntermediateRenderers();
    parameters.nodeLists[kCameraIntermediateList] = {cameraDraws.GetBounds(), cameraDraws.GetNodes(),
                                                     cameraDraws.GetCount()};
    parameters.nodeLists[kTerrainNodeList] = {results.terrainBounds.data(), results.terrainNodes.data(),
                                              results.terrainNodes.size()};
}

namespace
{
// The occlusion kit's caster query for a directional light: the static casters (list 0) and the
// dynamic nodes of lists 1-4 it keeps, by index. False when the kit cannot answer.
bool QueryDirectionalCasters(const CullingParameters& parameters, const CullResults& cull,
                             const Vector3f& direction, std::vector<int> out[kCullNodeListCount])
{
    const Occlusion::Query query = MakeOcclusionQuery(parameters);

    // The camera's visible dynamic nodes receive; every dynamic node's box may cast.
    std::vector<Occlusion::Box> receivers, boxes;
    // offsets[list] is where a list's boxes start in the joined array and offsets[list + 1] where
    // they end. The dynamic list starts at 0.
    int offsets[kCullNodeListCount + 1] = {};
    for (int list = kDynamicNodeList; list < kCullNodeListCount; ++list)
    {
        const CullNodeListView& view = parameters.nodeLists[list];
        // The visible indices come from the camera's culling while the views may be newer, so an
        // index past the current count is skipped.
        for (int index : cull.visible[list])
            if (size_t(index) < view.count)
                receivers.push_back(ToKitBox(view.bounds[index]));
        for (size_t i = 0; i < view.count; ++i)
            boxes.push_back(ToKitBox(view.bounds[i]));
        offsets[list + 1] = int(boxes.size());
    }
    alignas(16) uint8_t area[Occlusion::kShadowCasterAreaSize];
    const float towards[3] = {direction.x, direction.y, direction.z};
    std::vector<int> visibleBoxes;
    // Static casters go straight into out as list indices; the others come back as indices into
    // the joined boxes. On failure the caller ignores whatever out holds.
    if (query.ComputeShadowCasters(cull.occlusionBuffer, towards, receivers.data(), int(receivers.size()),
                                   boxes.data(), int(boxes.size()), area, sizeof(area), out[kStaticNodeList],
                                   visibleBoxes) != Occlusion::kResultOK)
        return false;
    // Maps a joined index back to its list: the first list whose end lies above it. With sizes 3,
    // 0, 2 and 1 the ends are 3, 3, 5 and 6, so box 4 belongs to the third of these lists at index
    // 4 - 3 = 1. An empty list never matches, as its end equals the one before.
    for (int index : visibleBoxes)
        for (int list = kDynamicNodeList; list < kCullNodeListCount; ++list)
            if (index < offsets[list + 1])
            {
                out[list].push_back(index - offsets[list]);
                break;
            }
    return true;
}
} // namespace

void CullShadowCasters(const Light& light, const ShadowCullData& data, CullResults& cull, bool excludeLightmapped,
                       ShadowCasterLists& out)
{
    const int type = light.GetType();
    Transform* transform = TransformOf(light);
    // Directional lights pass the direction their light travels, other types their position.
    // Without a transform a directional light has a zero direction, which faces no plane, so the
    // caster volume gets no planes.
    const Vector3f lightVector = !transform                   ? Vector3f::zero
                                 : type == kLightDirectional ? transform->TransformDirection(Vector3f(0, 0, 1))
                                                             : transform->GetPosition();
    const uint8_t skip[6] = {};
    ShadowCasterPlanes planes;
    CalculateShadowCasterPlanes(data.shadowPlanes, type, lightVector, skip, planes);

    CullingParameters& parameters = out.parameters;
    // Works on a copy, so replacing the planes and layer mode below leaves the camera's own
    // culling parameters intact.
    parameters = cull.parameters;
    // Scripts since the camera's culling may have added one-frame draws, moving those lists.
    SetSceneNodeLists(*const_cast<Camera*>(data.camera), cull, parameters);
    for (int i = 0; i < planes.count; ++i)
        parameters.planes[i] = planes.planes[i];
    parameters.planeCount = planes.count;
    // Layer distances are checked in IsShadowCasterCandidate against the shadow data instead.
    parameters.layerCullMode = kLayerCullNone;

    const uint32_t mask = cull.parameters.cullingMask & light.GetCullingMask();
    Matrix4x4f spotWorldToClip;
    Plane spotPlanes[6];
    if (type == kLightSpot)
    {
        spotWorldToClip = SpotWorldToClip(light);
        ExtractProjectionPlanes(spotWorldToClip, spotPlanes);
    }
    // Read for point lights only; for a directional light the centre would be a direction.
    const Sphere pointSphere(lightVector, light.GetRange());
    std::vector<int> candidates[kCullNodeListCount];
    // The query runs last, after the cheap conditions. If it fails, every node of each list is
    // tested against the caster planes instead.
    const bool occluded = type == kLightDirectional && parameters.useOcclusion && parameters.occlusionQuery &&
                          QueryDirectionalCasters(parameters, cull, lightVector, candidates);
    for (int list = 0; list < kCullNodeListCount; ++list)
    {
        const CullNodeListView& view = parameters.nodeLists[list];
        std::vector<int>& visible = out.visible[list];
        visible.clear();
        const size_t count = occluded ? candidates[list].size() : view.count;
        for (size_t k = 0; k < count; ++k)
        {
            const size_t i = occluded ? size_t(candidates[list][k]) : k;
            if (i >= view.count)
                continue;
            const SceneNode& node = view.nodes[i];
            const AABB& box = view.bounds[i];
            // The occlusion query's answer stands in for the plane test, but its candidates still
            // pass the per-node visibility, layer and cast filters.
            if ((!occluded && !IntersectAABBPlanes(box, parameters.planes, parameters.planeCount)) ||
                !IsNodeVisible(node, box, parameters) ||
                !IsShadowCasterCandidate(node, box, data, excludeLightmapped, mask))
                continue;
            if (type == kLightSpot && !TouchesSpot(*node.renderer, box, spotWorldToClip, spotPlanes))
                continue;
            if (type == kLightPoint && !IntersectAABBSphere(box, pointSphere))
                continue;
            // The index is only meaningful together with out.parameters.nodeLists, which
            // CollectShadowCasters reads it through.
            visible.push_back(int(i));
        }
    }
}

void CollectShadowCasters(const Light& light, const ShadowCullData& data, const CullResults& cull,
                          const ShadowCasterLists& lists, AABBMinMax& bounds, std::vector<ShadowCasterData>& casters,
                          std::vector<ShadowCasterPartData>& parts)
{
    casters.reserve(64);
    parts.reserve(64);
    const bool directional = light.GetType() == kLightDirectional;
    // Null when the ID resolves to no shader; the materials' own shaders are then used.
    Shader* replacement = dynamic_cast<Shader*>(Object::IDToPointer(cull.replacementShader));
    for (int list = 0; list < kCullNodeListCount; ++list)
    {
        const CullNodeListView& view = lists.parameters.nodeLists[list];
        for (int index : lists.visible[list])
        {
            const SceneNode& node = view.nodes[index];
            const AABB& box = view.bounds[index];
            BaseRenderer& renderer = *node.renderer;
            // cameraPlanes reach to the camera's far distance, not just to the shadow distance.
            const bool inside = directional && IntersectAABBFrustum(box, data.cameraPlanes);
            // A caster's parts are the half-open range firstPart to endPart. If 10 parts exist and
            // two of three materials have a caster pass, the range is 10 to 12.
            const int firstPart = int(parts.size());
            for (int m = 0; m < renderer.MaterialCount(); ++m)
            {
                Material* material = dynamic_cast<Material*>(renderer.MaterialAt(m).Resolve());
                if (!material)
                    continue;
                Shader* shader = material->GetShader();
                const ShaderLab::RuntimeShader* own = shader ? shader->GetRuntimeShader() : nullptr;
                int subShader = own ? own->GetActiveSubShaderIndex() : 0;
                if (replacement && cull.replacementTagSet)
                {
                    // The tag value is read from the material's own shader and then looked up in
                    // the replacement. A material without the tag, or with a value the replacement
                    // lacks, draws nothing.
                    const int value = own ? own->GetTag(cull.replacementTag, true) : -1;
                    if (value < 0)
                        continue;
                    subShader = replacement->FindSubShaderWithTagValue(cull.replacementTag, value);
                    if (subShader < 0)
                        continue;
                    shader = replacement;
                }
                else if (replacement)
                {
                    // Without a tag, every material uses the replacement's first subshader.
                    shader = replacement;
                    subShader = 0;
                }
                if (shader && shader->GetShadowCasterPass(subShader))
                    parts.push_back({renderer.SubsetIndexForMaterial(m), subShader, shader, material});
            }
            // A renderer with no drawable part becomes no caster and must not enlarge the bounds
            // either.
            if (int(parts.size()) == firstPart)
                continue;
            const bool fromScene = list <= kDynamicNodeList;
            const Renderer* component = fromScene ? renderer.AsSceneRenderer() : nullptr;
            // The mask starts with bit 0 alone. One-frame draws get instance ID 0, which is never
            // compared because fromScene is false.
            casters.push_back({&renderer, box, firstPart, int(parts.size()), 1u, fromScene,
                               component ? component->GetInstanceID() : 0});
            if (inside)
            {
                bounds.Encapsulate(box.GetMin());
                bounds.Encapsulate(box.GetMax());
            }
        }
    }
}
