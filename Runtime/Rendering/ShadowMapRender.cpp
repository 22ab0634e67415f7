/*
 * Draws the depth maps that lights' shadows are read from, and blurs a screen-space shadow
 * texture. RenderShadowMap drives the first job: it sets up cascades, sizes and takes a pooled
 * target, gathers the casters, then draws them per cube face, per cascade tile or once for a spot
 * light. Those draws all go through RenderShadowCasters, which picks casters by one bit of their
 * cascadeMask, so the masks must be right before it runs. Results travel back as a pooled texture
 * plus the cascade state and matrices, which SetCascadeShaderConstants can pass on to the shaders.
 * BlurScreenSpaceShadows stands apart and swaps one pooled texture for another.
 */
#include "Runtime/Rendering/ShadowMapRender.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/BuiltinMaterial.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ShadowCascades.h"
#include "Runtime/Rendering/ShadowCasters.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Rendering/ShadowMaps.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

using Orvun::Material;

namespace
{
// Render-texture formats of the maps.
constexpr int kMapFormatColor = 0;
constexpr int kMapFormatDepth = 1;
// Taken in place of plain depth for spot and directional maps when the device has native shadow
// maps; it is also the one format that may get bilinear filtering.
constexpr int kMapFormatShadowMap = 3;
// SetActive flags of a map target.
constexpr uint32_t kMapTargetFlags = 12;

// One draw of one caster part. The indices point into the casters and parts vectors, so neither
// vector may be reordered or resized while a sorted list of these is in use.
struct ShadowCasterSortData
{
    // From ShadowCasterSortKey; everything above its low 14 depth bits must match for two draws to
    // share a batch.
    uint32_t packedKey;
    uint32_t materialKey;
    int casterIndex;
    int partIndex;
};

// Null when there are no settings or the list of levels is empty, so callers need their own
// fallback.
const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality && quality->GetQualitySettingsCount() > 0 ? &quality->GetCurrentQualitySetting() : nullptr;
}

// Near goes in y and far in z. The values differ per view, so this is set again before the casters
// of each cascade, cube face or spot map are drawn.
void SetProjectionParams(float nearPlane, float farPlane)
{
    // Interned each time: the name registry may start again within one process.
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalPropertySheet())
        global->SetVector(FastPropertyName("_ShadowProjectionParams").index, Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}

// The eight directions of the screen-space blur's taps.
const Vector2f kBlurDirections[8] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},
                                     {0.599230f, -0.881100f},  {-0.288248f, -0.855525f}, {0.038728f, 0.890072f},
                                     {0.954100f, -0.130284f},  {-0.455428f, 0.317178f}};

// softness is read and written: it shrinks only when the rotated shader is the one returned, so
// the caller must compute its tap offsets after this call. The result can be null.
Material* BlurMaterial(float& softness)
{
    static BuiltinMaterial s_Rotated{"Shadow-ScreenBlurRotated.shader"};
    static BuiltinMaterial s_Plain{"Shadow-ScreenBlur.shader"};
    Material* rotated = s_Rotated.Get();
    if (rotated && rotated->GetShader() && rotated->GetShader()->IsSupported())
    {
        // Turned taps cover more ground than straight ones.
        softness *= 0.8f;
        return rotated;
    }
    return s_Plain.Get();
}

// White as well as depth 1, because point-light maps use the colour format and the others a depth
// format; a texel that no caster covers then holds the farthest value in both.
void ClearMap(GfxDevice& device) { device.Clear(kGfxClearAll, ColorRGBA(1, 1, 1, 1), 1.0f, 0); }

void SetLightView(GfxDevice& device, const Matrix4x4f& view, const Matrix4x4f& projection)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    UpdateCameraClipPlanes(device);
}

// The resolution index is turned round into a shift: 3 gives 0, 0 gives 3, and a stray 7 is
// clamped to 3 and also gives 0.
int MapSize(const ShadowCullData& data, const VisibleLightRecord& record, const Light& light)
{
    ShadowMapSizeInput input;
    input.lightType = light.GetType();
    // A stored index may be anything; 0 to 3 are the resolutions.
    input.resolutionShift = 3 - std::clamp(light.GetShadowResolution(), 0, 3);
    input.rectWidth = record.screenRect.width;
    input.rectHeight = record.screenRect.height;
    input.viewportWidth = data.viewportWidth;
    input.viewportHeight = data.viewportHeight;
    input.videoMemoryMB = gGraphicsCaps.graphicsMemoryMB;
    input.maxRenderTextureSize = gGraphicsCaps.maxRenderTextureSize;
    input.maxCubeMapSize = gGraphicsCaps.maxCubeMapSize;
    return CalculateShadowMapSize(input);
}

// The cascade count and splits; the other cascades' matrices identity.
void SetupCascades(const ShadowCullData& data, const Light& light, ShadowCascadeState& cascades,
                   Matrix4x4f outMatrices[4], GfxDevice& device)
{
    const Camera& camera = *data.camera;
    const QualitySetting* quality = CurrentQuality();
    if (light.GetType() == kLightDirectional && !camera.GetOrthographic())
    {
        // The device's renderer has a say in the layout, so the count can differ from the quality
        // level's; the splits below must use the resulting count.
        cascades.count = GetDeviceCascadeLayout(quality ? quality->shadowCascades : 1, device.GetRenderer()).count;
        CalculateCascadeSplits(camera.GetNear(), data.shadowDistance, cascades.count, cascades.splitDistances,
                               cascades.splitFractions);
    }
    else
    {
        // Other lights and orthographic cameras get a single range from the near plane to the
        // shadow distance. With near 0.3 and distance 50 the distances become 0.3, 50, 0, 0, 0 and
        // the fractions 0, 1, 0, 0, 0.
        cascades.count = 1;
        std::fill(cascades.splitDistances, cascades.splitDistances + 5, 0.0f);
        std::fill(cascades.splitFractions, cascades.splitFractions + 5, 0.0f);
        cascades.splitDistances[0] = camera.GetNear();
        cascades.splitDistances[1] = data.shadowDistance;
        cascades.splitFractions[1] = 1.0f;
    }
    // w reaches the shaders as a squared radius, so minus infinity makes a sphere that no point
    // can lie in. Cascades that are never fitted keep it.
    for (Vector4f& sphere : cascades.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kInfinity);
    for (int i = 0; i < 4; ++i)
        outMatrices[i].SetIdentity();
}

// Expects the map to be the active target already. All cascades are fitted first, because the
// culling step compares the casters with the whole set of them; only then are the tiles drawn.
void RenderDirectionalCascades(const ShadowCullData& data, const Light& light, Transform& transform,
                               const AABBMinMax& casterBounds, const AABBMinMax& receiverBounds, RenderTexture& map,
                               ShadowCascadeState& cascades, std::vector<ShadowCasterData>& casters,
                               const std::vector<ShadowCasterPartData>& parts, Matrix4x4f outMatrices[4],
                               GfxDevice& device)
{
    // One clear for the whole map, ahead of the loop, so that no tile's clear can wipe a tile
    // drawn before it.
    ClearMap(device);
    const CascadeLayout layout = GetCascadeLayout(cascades.count);
    // A 1024 by 512 map laid out as 2 columns and 1 row gives tiles of 512 by 512.
    const int tileWidth = map.GetWidth() / layout.columns;
    const int tileHeight = map.GetHeight() / layout.rows;
    DirectionalCascadeInput input;
    QuaternionToMatrix4x4(transform.GetRotation(), input.lightRotation);
    input.casterBounds = casterBounds;
    input.receiverBounds = receiverBounds;
    input.fitMode = GetShadowProjection();
    std::copy(cascades.splitFractions, cascades.splitFractions + 5, input.splitFractions);

    ShadowCascadeInfo infos[kMaxShadowCascades];
    Matrix4x4f textureMatrices[kMaxShadowCascades];
    for (int i = 0; i < layout.count; ++i)
        FitDirectionalCascade(data, input, i, tileWidth, tileHeight, infos[i], textureMatrices[i],
                              cascades.splitSpheres[i]);
    // Parallel to casters: entry c in both arrays belongs to casters[c], which lets the culled
    // masks be copied back by index.
    std::vector<AABB> bounds;
    std::vector<uint32_t> masks;
    for (const ShadowCasterData& caster : casters)
    {
        bounds.push_back(caster.worldBounds);
        masks.push_back(caster.cascadeMask);
    }
    CullCastersPerCascade(bounds.data(), masks.data(), int(casters.size()), infos, layout.count, input.lightRotation,
                          input.fitMode, data);
    // Bit i of the mask now says whether the caster is drawn into cascade i, which is what
    // RenderShadowCasters tests.
    for (size_t c = 0; c < casters.size(); ++c)
        casters[c].cascadeMask = masks[c];

    for (int i = 0; i < layout.count; ++i)
    {
        const ShadowCascadeInfo& cascade = infos[i];
        // The tile of a cascade that could not be fitted stays cleared, and its matrix stays
        // identity.
        if (!cascade.valid)
        {
            outMatrices[i].SetIdentity();
            continue;
        }
        // Tiles fill row by row: in a 2 by 2 layout cascade 3 lands in column 1, row 1, so with
        // 512-texel tiles its corner is at (512, 512).
        const int column = i % layout.columns;
        const int row = i / layout.columns;
        const int x = column * tileWidth;
        const int y = row * tileHeight;
        // One cascade leaves the outer ring of texels cleared, so lookups past the map read "lit".
        // The inset viewport keeps the tile's projection: the projection is widened to match, so
        // the drawn texels stay where the texture matrix looks them up.
        const bool inset = layout.count == 1;
        Matrix4x4f projection = cascade.projection;
        if (inset)
        {
            // For a 1024-texel tile the scale is 1024/1022. A point at the projection's edge then
            // lands 511 * 1024/1022 = 512 texels from the centre of the 1022-texel viewport, the
            // same place as with the full viewport. The tile must be more than 2 texels wide and
            // high.
            Matrix4x4f widen;
            widen.SetScale(
                Vector3f(float(tileWidth) / float(tileWidth - 2), float(tileHeight) / float(tileHeight - 2), 1.0f));
            projection = Multiply(widen, cascade.projection);
        }
        SetLightView(device, cascade.worldToLight, projection);
        // The bias is multiplied by the projection's depth scale, so it keeps its meaning whatever
        // depth range the cascade covers: a scale of -0.02 and a bias of 0.05 give 0.001. The
        // projection is read back from the device, so this has to follow SetLightView.
        const float bias = light.GetShadows().m_Bias;
        device.GetBuiltinParamValues().SetVectorParam(
            kShaderVecLightShadowBias, Vector4f(-device.GetProjectionMatrix().Get(2, 2) * bias, 1.0f, 0.0f, 0.0f));
        SetProjectionParams(cascade.projectionNear, cascade.projectionFar);
        // Squeezes 0 to 1 map coordinates into this cascade's tile. For column 1 of 2 the scale
        // and offset are both 0.5, so x = 0.5 becomes 0.75. It is applied to the fitted texture
        // matrix, not to the widened projection.
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / float(layout.columns);
        tile.Get(1, 1) = 1.0f / float(layout.rows);
        tile.Get(0, 3) = float(column) / float(layout.columns);
        tile.Get(1, 3) = float(row) / float(layout.rows);
        outMatrices[i] = Multiply(tile, textureMatrices[i]);
        if (inset)
            device.SetViewport(x + 1, y + 1, tileWidth - 2, tileHeight - 2);
        else
            device.SetViewport(x, y, tileWidth, tileHeight);
        RenderShadowCasters(i, casters, parts, data);
    }
}
} // namespace

// Bits 0 to 13 hold depth, 14 and 15 the transform type, and the rest the low 16 bits of the mesh
// ID, so sorting groups by mesh, then type, then nearest first. Depth 0.5, type 1 and mesh 3 give
// 8191 + 0x4000 + 0x30000 = 0x35fff. Mesh IDs that differ by a multiple of 65536 share a key.
uint32_t ShadowCasterSortKey(float depth, int transformType, int meshID)
{
    // Behind the camera (or not a number) sorts first, past the far plane last.
    const uint32_t bits = depth > 1.0f ? 0x3fffu : depth > 0.0f ? uint32_t(int(depth * 16383.0f)) & 0x3fffu : 0u;
    return bits | (uint32_t(transformType) & 3u) << 14 | uint32_t(meshID) << 16;
}

// RenderShadowMap checks only for cube targets, and only for point lights; the other conditions
// are left to whoever calls it. Cube targets are required here whatever the light type.
bool DeviceSupportsShadows()
{
    const GfxCapabilities& caps = gGraphicsCaps;
    return caps.hasRenderToTexture && caps.shaderLevel >= 20 && caps.hasDepthTextures &&
           caps.renderTargetFormatSupported[kMapFormatDepth] && caps.hasCubeTargets &&
           caps.npotRenderTargetSupport != kNPOTNone;
}

bool SoftShadowsEnabled()
{
    // The OpenGL ES 2.0 device does not allow soft shadows, and it is the only device.
    if (gGraphicsCaps.isGLES2)
        return false;
    const QualitySetting* quality = CurrentQuality();
    return quality && quality->shadows >= 2 && quality->shadowDistance > 0.0f;
}

// Cascade i spans distances i to i + 1, hence five distances for four cascades. With 0.3, 50, 0,
// 0, 0 the near vector is (0.3, 50, 0, 0) and the far vector (50, 0, 0, 0), so only the first
// cascade has a range. Does nothing without a device.
void SetCascadeShaderConstants(const Matrix4x4f matrices[4], const float splitDistances[5],
                               const Vector4f splitSpheres[4])
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Starts at 1: the matrix of cascade 0 is not set here and has to reach the shader by another
    // way.
    for (int i = 1; i < 4; ++i)
        values.SetMatrixParam(kShaderStoredMatWorldToShadow0 + i, matrices[i]);
    values.SetVectorParam(kShaderVecLightSplitsNear,
                          Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    values.SetVectorParam(kShaderVecLightSplitsFar,
                          Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
        values.SetVectorParam(kShaderVecShadowSplitSpheres0 + i, splitSpheres[i]);
    values.SetVectorParam(kShaderVecShadowSplitSqRadii,
                          Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
}

// Draws the parts of casters whose mask has the given bit, in three steps: collect, sort by state,
// then batch runs of equal state. The device's view and world matrices are put back at the end;
// the projection is left as the caller set it.
void RenderShadowCasters(int bit, const std::vector<ShadowCasterData>& casters,
                         const std::vector<ShadowCasterPartData>& parts, const ShadowCullData& data)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetScaleVector(1.0f);

    std::vector<ShadowCasterSortData> order;
    order.reserve(parts.size());
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCasterData& caster = casters[c];
        // A null renderer marks an entry to be passed over, so removed casters can stay in the
        // vector without shifting the indices of the others.
        if (!caster.renderer || (caster.cascadeMask & (1u << bit)) == 0)
            continue;
        BaseRenderer& renderer = *caster.renderer;
        // Brought up to date before the transform type goes into the key; the draw loop checks
        // again before it reads the world matrix.
        if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
            renderer.RefreshWorldData();
        const Vector3f& p = caster.worldBounds.m_Center;
        // Depth comes from the camera's culling matrix, not the light's, so the order is by
        // distance from the viewer and is the same for every view of the light. A zero w would
        // divide by zero and counts as depth 0.
        const Matrix4x4f& m = data.cullingWorldToClip;
        const float clipZ = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
        const float clipW = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        const uint32_t packed = ShadowCasterSortKey(clipW != 0.0f ? clipZ / clipW : 0.0f, renderer.GetTransformType(),
                                                    renderer.GetMeshID());
        // This p is a part index and hides the centre p above. endPart is exclusive, so equal
        // bounds mean no parts.
        for (int p = caster.firstPart; p < caster.endPart; ++p)
        {
            Material& material = *parts[size_t(p)].material;
            // The properties must exist before the shadow caster hash is read from the material.
            if (!material.GetRuntimeProperties())
                material.BuildProperties();
            order.push_back({packed, material.GetShadowCasterHash(), int(c), p});
        }
    }
    // Material comes first, so pass changes are as few as the keys allow; mesh, transform type and
    // depth order the draws within one material. Entries with equal keys may come out in any
    // order.
    std::sort(order.begin(), order.end(), [](const ShadowCasterSortData& a, const ShadowCasterSortData& b) {
        return a.materialKey != b.materialKey ? a.materialKey < b.materialKey : a.packedKey < b.packedKey;
    });
    // Counts parts per call, not casters: a point-light caster with 3 parts that touches 2 cube
    // faces adds 6.
    device->GetFrameStats().GetCounters().shadowCasters += uint32_t(order.size());

    RenderBatcher batcher(GetSceneBatchDrawers());
    const VertexChannelBindings* channels = nullptr;
    bool first = true;
    ShadowCasterSortData previous = {};
    uint32_t previousHash = 0;
    for (const ShadowCasterSortData& entry : order)
    {
        BaseRenderer& renderer = *casters[size_t(entry.casterIndex)].renderer;
        const ShadowCasterPartData& part = parts[size_t(entry.partIndex)];
        if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
            renderer.RefreshWorldData();
        renderer.ApplyCustomProperties(*device);
        const uint32_t hash = renderer.GetCustomPropertiesHash();
        // The shift drops the depth bits, so a difference in depth alone never breaks a batch. The
        // first entry needs its own flag because a real key can equal the zeroed previous one.
        if (first || (entry.packedKey >> 14) != (previous.packedKey >> 14) ||
            entry.materialKey != previous.materialKey || hash != previousHash)
        {
            // The queued draws belong to the pass still set, so they must go out before the next
            // pass replaces it.
            batcher.Flush();
            channels = part.material->SetShadowCasterPassWithShader(part.shader, part.subShaderIndex);
            first = false;
        }
        previous = entry;
        previousHash = hash;
        // Null when the pass gave no channels; entries that share that state are then skipped
        // until the next change.
        if (channels)
            AddRendererToBatch(batcher, renderer, part.subsetIndex, *channels, renderer.GetWorldMatrix(),
                               renderer.GetTransformType());
    }
    batcher.Flush();
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

// The map comes from the pool and the caller must give it back; null means no shadow map, with any
// target already released. Once the first checks have passed, cascades and outMatrices are written
// even if the result is null.
RenderTexture* RenderShadowMap(const ShadowCullData& data, CullResults& cull, const VisibleLightRecord& record,
                               const AABBMinMax& receiverBounds, bool excludeLightmapped,
                               ShadowCascadeState& cascades, Matrix4x4f outMatrices[4])
{
    GfxDevice* device = CurrentGfxDevice();
    Light* light = record.GetLight();
    RenderTexturePool* pool = GetRenderTexturePool();
    if (!device || !light || !pool || !data.camera || receiverBounds.IsEmpty())
        return nullptr;
    Orvun::GameObject* gameObject = light->GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return nullptr;
    // Needed this early because the map's height depends on the cascade count.
    SetupCascades(data, *light, cascades, outMatrices, *device);

    const int type = light->GetType();
    const int side = MapSize(data, record, *light);
    int width = side;
    int height = side;
    int format = kMapFormatDepth;
    const bool cube = type == kLightPoint;
    if (cube)
    {
        if (!gGraphicsCaps.hasCubeTargets)
            return nullptr;
        format = kMapFormatColor;
    }
    else
    {
        // Two cascades sit in half the height: a side of 1024 makes a 1024 by 512 map. Other
        // counts keep it square.
        if (cascades.count == 2)
            height = side / 2;
        if (gGraphicsCaps.nativeShadowMap)
            format = kMapFormatShadowMap;
    }
    const int64_t budget = ShadowMapBudgetKB(gGraphicsCaps.graphicsMemoryMB,
                                             device->GetFrameStats().GetRenderTextureBytes());
    const int dimension = cube ? kTexDimCube : kTexDim2D;
    // The estimate is divided by 1024 to match the budget's kilobytes. A map that cannot be fitted
    // is given up before a target is taken.
    if (!FitShadowMapToBudget(width, height, budget, [&](int w, int h) {
            return RenderTexture::EstimateMemorySize(w, h, format, 1, dimension, 1, false, 1) / 1024;
        }))
        return nullptr;

    RenderTexture* map = pool->GetTemporary(width, height, 1, format, cube ? uint32_t(RenderTexturePool::kCube) : 0u,
                                            RenderTexturePool::kReadWriteLinear, 1);
    if (!map)
        return nullptr;
    // Blending is kept to native shadow maps, where the comparison results are filtered. Elsewhere
    // it would average stored depths into one that belongs to no surface.
    const bool filtered = format == kMapFormatShadowMap && light->GetShadowType() > 1;
    map->SetFilterMode(filtered ? kTexFilterBilinear : kTexFilterNearest);
    map->ApplySamplerSettings();
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    // The target is already held here, so a return added below must release it first.
    ShadowCasterLists lists;
    CullShadowCasters(*light, data, cull, excludeLightmapped, lists);
    AABBMinMax casterBounds;
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> parts;
    CollectShadowCasters(*light, data, cull, lists, casterBounds, casters, parts);
    if (casters.empty())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }
    // Taken when the casters' renderer pointers are fresh. ForgetRemovedCasters gets it before
    // drawing, and again before each cube face, as the baseline for removals since then.
    const uint32_t removals = GetRendererScene().GetRemovalCount();

    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);
    if (casterBounds.IsEmpty())
        casterBounds = receiverBounds;
    const Vector3f position = transform->GetPosition();

    if (type == kLightPoint)
    {
        const float range = light->GetRange();
        device->GetBuiltinParamValues().SetVectorParam(
            kShaderVecLightPositionRange, Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(map, 0, face, kMapTargetFlags);
            ClearMap(*device);
            Matrix4x4f view, projection;
            CalculateCubeFaceMatrices(position, range, face, view, projection);
            SetLightView(*device, view, projection);
            // A range of 10 gives near 0.01 and far 10.1; a range of 0.5 gives near 0.005 and far
            // 0.505, so near shrinks with small lights.
            SetProjectionParams(FloatMin(0.01f, 0.01f * range), 1.01f * range);
            Plane planes[6];
            ExtractProjectionPlanes(Multiply(projection, view), planes);
            // The mask serves as a per-face flag here: bit 0 is rewritten for each face, so a
            // caster across an edge is drawn into several.
            for (ShadowCasterData& caster : casters)
                caster.cascadeMask = IntersectAABBPlanes(caster.worldBounds, planes, 4) ? 1u : 0u;
            ForgetRemovedCasters(removals, casters);
            RenderShadowCasters(0, casters, parts, data);
        }
    }
    else
    {
        RenderTexture::SetActive(map, 0, -1, kMapTargetFlags);
        ForgetRemovedCasters(removals, casters);
        if (type == kLightDirectional)
            RenderDirectionalCascades(data, *light, *transform, casterBounds, receiverBounds, *map, cascades, casters,
                                      parts, outMatrices, *device);
        else
        {
            ClearMap(*device);
            Matrix4x4f view, projection, textureMatrix;
            CalculateSpotShadowMatrices(*light, view, projection, textureMatrix);
            SetLightView(*device, view, projection);
            // The spot bias goes in as stored, without the depth scale that the directional path
            // applies.
            device->GetBuiltinParamValues().SetVectorParam(kShaderVecLightShadowBias,
                                                           Vector4f(light->GetShadows().m_Bias, 0, 0, 0));
            outMatrices[0] = textureMatrix;
            SetProjectionParams(0.04f * light->GetRange(), light->GetRange());
            // Bit 0 is still as CollectShadowCasters left it, since no culling rewrites the masks
            // for a spot light.
            RenderShadowCasters(0, casters, parts, data);
        }
    }
    // Only wireframe is restored. The map is still the active target and the light's matrices are
    // still set, so the caller must set its own before drawing on.
    device->SetWireframe(wireframe);
    return map;
}

// Takes over the texture when it succeeds: the input goes back to the pool and a new pooled one is
// returned. When the blur cannot run, the input itself comes back, so callers should go on with
// the returned pointer alone. The far clip test is written so that NaN fails too.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* texture, float cameraFar, float softness, float softnessFade)
{
    GfxDevice* device = CurrentGfxDevice();
    RenderTexturePool* pool = GetRenderTexturePool();
    if (!device || !pool || !texture || !(cameraFar > 0.0f))
        return texture;
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalPropertySheet())
        global->SetVector(FastPropertyName("orvun_ShadowBlurParams").index,
                          Vector4f(0.2f / cameraFar, 4.0f / cameraFar * softnessFade, 0.0f, 0.0f));
    texture->SetFilterMode(kTexFilterNearest);
    texture->ApplySamplerSettings();
    Material* material = BlurMaterial(softness);
    if (!material)
        return texture;
    RenderTexture* blurred = pool->GetTemporary(texture->GetWidth(), texture->GetHeight(), 0, kMapFormatColor, 0,
                                                RenderTexturePool::kReadWriteLinear, 1);
    if (!blurred)
        return texture;
    RenderTexture::SetActive(blurred, 0, -1, kMapTargetFlags);
    device->SetViewport(0, 0, blurred->GetWidth(), blurred->GetHeight());
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);

    // Larger screens spread the taps further, up to twice.
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    // An 800 by 600 window gives 1.25 * 1.25 = 1.5625; 1280 by 960 gives 4 and is held at 2.
    const float scale = std::clamp((window.width / 640.0f) * (window.height / 480.0f), 1.0f, 2.0f);
    const float reach = softness * scale;
    // Turns the reach from texels into texture coordinates; the floor of 1 keeps the division
    // defined.
    const float texelWidth = 1.0f / float(std::max(texture->GetWidth(), 1));
    const float texelHeight = 1.0f / float(std::max(texture->GetHeight(), 1));
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "_BlurOffsets" + std::to_string(i);
        material->SetColor(FastPropertyName(name.c_str()),
                           ColorRGBA(kBlurDirections[i].x * reach * texelWidth,
                                     kBlurDirections[i].y * reach * texelHeight, 0.0f, 0.0f));
    }
    material->SetTexture(FastPropertyName("_MainTex"), texture);

    {
        DeviceMatrixScope matrices(*device);
        device->Clear(kGfxClearColor, ColorRGBA(1, 0, 1, 0), 1.0f, 0);
        LoadOrthoMatrix(*device, -1.0f, 100.0f);
        if (material->SetPassWithShader(0, material->GetShader(), 0))
        {
            // The same 0 to 1 values serve as position and texture coordinate, and the target has
            // the source's size, so texels line up one to one.
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            device->ImmediateBegin(kImmediateQuads);
            for (const auto& corner : corners)
            {
                device->ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
                device->ImmediateVertex(corner[0], corner[1], 0.0f);
            }
            device->ImmediateEnd();
        }
    }
    // Only after the quad is drawn, because the draw samples this texture and the pool may hand a
    // released one to someone else.
    pool->ReleaseTemporary(texture);
    device->SetWireframe(wireframe);
    return blurred;
}
