#include "Runtime/Rendering/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Utilities/Prefetch.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/PrePassRenderLoop.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/ShadowMaps.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/VertexLitRenderLoop.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

using Orvun::Material;

namespace
{
constexpr float kScaleEpsilon = 0.000001f;
constexpr float kLODFadeEpsilon = 0.0625f;
constexpr float kNoLODFade = 0.999f;

bool NearlyEqual(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

bool LightSetsEqual(const ObjectLightSet& a, const ObjectLightSet& b)
{
    if (a.mainLight != b.mainLight || a.vertexCount != b.vertexCount || a.pixelCount != b.pixelCount)
        return false;
    const int count = a.pixelCount + a.vertexCount;
    if (!std::equal(a.GetLights(), a.GetLights() + count, b.GetLights()))
        return false;
    return std::memcmp(a.sh, b.sh, sizeof(a.sh)) == 0 && NearlyEqual(a.pixelFade, b.pixelFade, kScaleEpsilon) &&
           NearlyEqual(a.vertexFade, b.vertexFade, kScaleEpsilon);
}

BaseRenderer& RendererOf(const RenderObjectData& record) { return *record.node->renderer; }

void AddToBatch(RenderBatcher& batcher, const RenderObjectData& record, const VertexChannelBindings& channels)
{
    AddRendererToBatch(batcher, RendererOf(record), record.subset, channels, record.node->worldMatrix,
                       record.node->transformType);
}

void RenderAtOnce(const RenderObjectData& record, const VertexChannelBindings& channels)
{
    SetObjectMatrix(record.node->worldMatrix, record.node->transformType);
    RendererOf(record).Render(record.subset, channels);
}

// The subshader a record draws with, or -1; vertexLit tells whether it is a vertex-lit one.
int ChooseSubShader(const RenderObjectData& record, const ShaderLab::RuntimeShader& parsed, bool lightmapped,
                    bool& vertexLit)
{
    vertexLit = false;
    if (record.subshader != -1)
        return record.subshader;
    const int forward = parsed.GetPathSubShaderIndex(ShaderLab::kPathForward);
    if (forward != -1)
        return forward;
    vertexLit = true;
    return parsed.GetPathSubShaderIndex(lightmapped ? ShaderLab::kPathVertexLitLightmapped
                                                    : ShaderLab::kPathVertexLit);
}

ForwardLightQuery LightQueryFor(const VisibleNode& node, bool lightmapped, bool dualLightmaps, bool vertexLit,
                                int pixelLightLimit, bool noAdditivePass, const ColorRGBA& ambient)
{
    ForwardLightQuery query;
    BaseRenderer& renderer = *node.renderer;
    query.layerMask = 1u << renderer.GetLayerIndex();
    query.worldBounds = node.worldAABB;
    query.localBounds = node.localAABB;
    query.invScale = node.invScale;
    Renderer* sceneRenderer = renderer.AsSceneRenderer();
    if (sceneRenderer && sceneRenderer->GetUseLightProbes())
    {
        query.probes = GetLightProbes();
        query.probeRenderer = sceneRenderer;
        query.probePosition = sceneRenderer->GetLightProbeInterpolationPosition(node.worldAABB.m_Center);
    }
    query.lightmapped = lightmapped;
    query.dualLightmaps = dualLightmaps;
    query.vertexLit = vertexLit;
    query.pixelLightLimit = pixelLightLimit;
    query.noAdditivePass = noAdditivePass;
    query.ambient = ambient;
    return query;
}

ShaderKeyword LODFadeKeyword()
{
    static CachedShaderKeyword s_Keyword("ENABLE_LOD_FADE");
    return s_Keyword.Get();
}
}  // namespace

void AddRendererToBatch(RenderBatcher& batcher, BaseRenderer& renderer, int subset,
                        const VertexChannelBindings& channels, const Matrix4x4f& matrix, int transformType)
{
    if (BatchableRenderer* batchable = renderer.AsBatchable())
        batcher.Add(batchable, subset, &channels, matrix, transformType);
    else
    {
        batcher.Flush();
        SetObjectMatrix(matrix, transformType);
        renderer.Render(subset, channels);
    }
}

bool ForwardBatchState::Equals(const ForwardBatchState& a, const ForwardBatchState& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    if (!a.lights || !b.lights || !LightSetsEqual(*a.lights, *b.lights))
        return false;
    return a.subshader == b.subshader && a.lightMode == b.lightMode && a.passIndex == b.passIndex &&
           NearlyEqual(a.invScale, b.invScale, kScaleEpsilon) && NearlyEqual(a.lodFade, b.lodFade, kLODFadeEpsilon) &&
           a.receivesShadows == b.receivesShadows && a.lightmapIndex == b.lightmapIndex &&
           a.lightmapST == b.lightmapST && a.customPropertiesHash == b.customPropertiesHash;
}

bool ForwardBatchState::SharesPassSetup(const ForwardBatchState& a, const ForwardBatchState& b)
{
    if (a.lodFade != b.lodFade)
        return false;
    ForwardBatchState scaled = a;
    scaled.invScale = b.invScale;
    return Equals(scaled, b);
}

bool ForwardPassFilter(UInt32 availableOptions, UInt32 requiredOptions, int lightMode, bool lightmapped, bool rgbm,
                       bool vertexLit, bool hasPixelLights)
{
    if ((requiredOptions & availableOptions) != requiredOptions)
        return false;
    if (vertexLit)
    {
        switch (lightMode)
        {
            case ShaderLab::kPassAlways:
                return true;
            case ShaderLab::kPassVertex:
                return !lightmapped;
            case ShaderLab::kPassVertexLM:
                return lightmapped && !rgbm;
            case ShaderLab::kPassVertexLMRGBM:
                return lightmapped && rgbm;
            default:
                return false;
        }
    }
    switch (lightMode)
    {
        case ShaderLab::kPassAlways:
        case ShaderLab::kPassForwardBase:
            return true;
        case ShaderLab::kPassForwardAdd:
            return hasPixelLights;
        default:
            return false;
    }
}

void SetObjectScaleAndFade(GfxDevice& device, float lodFade, float invScale)
{
    device.SetScaleVector(invScale);
    device.GetBuiltinParamValues().SetScaleParam(Vector4f(0.0f, 0.0f, lodFade, invScale));
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    if (lodFade == kNoLODFade)
        keywords.Disable(LODFadeKeyword());
    else
        keywords.Enable(LODFadeKeyword());
}

void ForwardRenderLoop::Prepare(bool opaque, const VisibleLightList& lights, bool linearColorSpace, bool clearFirst)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    // Scripts may store a negative count: it allows no pixel lights.
    const int pixelLightLimit = quality && quality->GetQualitySettingsCount() > 0
                                    ? std::max(0, quality->GetCurrentQualitySetting().pixelLightCount)
                                    : 0;
    // The OpenGL ES 2.0 device reports no RGBM-encoded lightmaps.
    const bool rgbm = false;
    const UInt32 availableOptions = IsSoftVegetationEnabled() ? 1u : 0u;
    RenderSettings* settings = GetRenderSettings();
    const ColorRGBA ambient = settings ? settings->GetAmbientLightInActiveColorSpace() : ColorRGBA(0, 0, 0, 0);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dualLightmaps = lightmaps && lightmaps->GetLightmapsMode() == 1;
    const CullResults* cull = m_Loop.GetCullResults();

    m_Objects.clear();
    m_Objects.reserve(m_Records.size());
    m_LightSets.clear();
    m_LightSets.reserve(m_Records.size() * ObjectLightSet::SizeOf(8));
    m_Passes.clear();
    PrepareShadows(opaque);

    {
        // Nothing below runs a script: the lights are looked up once for every record.
        const ResolvedLightsScope resolved(lights);
        for (size_t i = 0; i < m_Records.size(); ++i)
        {
            // The renderers lie apart among their game objects' other components.
            if (i + kPrefetchDistance < m_Records.size())
                PrefetchLines(m_Records[i + kPrefetchDistance].node->renderer, sizeof(BaseRenderer));
            const RenderObjectData& record = m_Records[i];
            const VisibleNode& node = *record.node;
            BaseRenderer& renderer = *node.renderer;
            m_Objects.emplace_back();
            ForwardObjectEntry& object = m_Objects.back();
            object.renderer = &renderer;
            object.node = &node;
            const bool lightmapped = renderer.IsLightmapped();
            const ShaderLab::RuntimeShader* parsed = record.shader ? record.shader->GetRuntimeShader() : nullptr;
            if (!parsed)
                continue;
            bool vertexLit = false;
            const int subshader = ChooseSubShader(record, *parsed, lightmapped, vertexLit);
            if (subshader < 0 || subshader >= parsed->GetSubShaderCount())
                continue;
            const ShaderLab::SubShader& passes = parsed->GetSubShader(subshader);
            const bool noAdditivePass = !vertexLit && !passes.HasForwardAddPass();
            object.subshader = subshader;

            const int* indices = nullptr;
            const int count = NodeLightIndices(cull, node, indices);
            object.lightSetOffset = int(SelectForwardLights(
                m_LightSets, indices, count, lights,
                LightQueryFor(node, lightmapped, dualLightmaps, vertexLit, pixelLightLimit, noAdditivePass, ambient)));
            const ObjectLightSet& set = ObjectLightSetAt(m_LightSets, size_t(object.lightSetOffset));
            NoteShadowReceiver(int(i), node, set, !vertexLit && passes.HasForwardAddShadows());
            object.invScale = node.invScale;
            object.lodFade = node.lodFade;

            const bool hasPixelLights = set.pixelCount != 0;
            auto accepted = [&](int p) {
                const ShaderLab::Pass& pass = *passes.GetPass(p);
                return ForwardPassFilter(availableOptions, pass.RequiresSoftVegetation() ? 1u : 0u, pass.GetLightMode(),
                                         lightmapped, rgbm, vertexLit, hasPixelLights);
            };
            AddAcceptedPasses(m_Passes, int(i), passes.GetPassCount(), kForwardFirstPassBit, kForwardMultiPassBit,
                              accepted,
                              [&](int p) { return UInt32(p) | UInt32(passes.GetPass(p)->GetLightMode()) << 8; });
        }
    }

    SortForwardPasses(m_Passes, m_Records.data(), opaque);

    RenderTexture* target = m_Loop.GetCamera().GetTargetTexture();
    Draw(linearColorSpace && (!target || target->GetSRGB()), clearFirst);
}

void RenderableCursor::Start(const RenderLoop& loop)
{
    const CameraRegistry::RenderObjects& renderables = GetCameraRegistry().GetRenderObjects();
    // Each loop's call draws the renderables of its own queue range only.
    m_Cursor = renderables.lower_bound(loop.GetQueueStart());
    m_End = renderables.end();
}

void RenderableCursor::RenderBelow(const RenderLoop& loop, int queue)
{
    for (; m_Cursor != m_End && m_Cursor->first < queue; ++m_Cursor)
        m_Cursor->second->RenderRenderable(*loop.GetCullResults());
}

void ForwardRenderLoop::PrefetchPassEntries(const RenderPassEntry& entry) const
{
    PrefetchLines(&m_Objects[size_t(entry.recordIndex)], sizeof(ForwardObjectEntry));
    PrefetchLines(&m_Records[size_t(entry.recordIndex)], sizeof(RenderObjectData));
}

void ForwardRenderLoop::PrefetchPass(const RenderPassEntry& entry) const
{
    // Sorted passes visit records, nodes and renderers out of memory order; their cache lines are
    // asked for a few draws ahead so that the misses overlap the drawing instead of stalling it.
    // The entries that point at node and renderer were asked for further ahead still.
    const ForwardObjectEntry& object = m_Objects[size_t(entry.recordIndex)];
    PrefetchLines(object.node, sizeof(VisibleNode));
    PrefetchLines(object.renderer, sizeof(BaseRenderer));
    __builtin_prefetch(m_LightSets.data() + object.lightSetOffset);
}

void ForwardRenderLoop::Draw(bool sRGBWrite, bool clearFirst)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    m_Renderables.Start(m_Loop);
    const bool scissorWasOn = device->IsScissorEnabled();
    const GfxRectInt savedScissor = device->GetScissorRect();
    const RenderSettings* settings = GetRenderSettings();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const Rectf& renderRect = m_Loop.GetRenderRectangle();
    const bool targetIsTexture = m_Loop.GetCamera().GetTargetTexture() != nullptr;
    const bool runRenderables = !m_Loop.GetSkipRenderables();
    SetNoShadowKeywords();
    const bool soft = SoftShadowsEnabled();
    const bool anyShadows = RenderShadowMaps();
    const Camera& camera = m_Loop.GetCamera();

    RenderBatcher batcher(GetSceneBatchDrawers());
    int currentQueue = m_Loop.GetQueueStart();
    device->SetViewMatrix(m_Loop.GetViewMatrix());
    ForwardBatchState previous;
    device->SetSRGBWrite(sRGBWrite);
    if (clearFirst)
        m_Loop.GetCamera().Clear(false);
    const VertexChannelBindings* channels = nullptr;
    // The lamp whose scissor is on: consecutive additive draws of one lamp share its rectangle,
    // which is put back only before something else draws, not switched off and on around each.
    const VisibleLightRecord* scissorLight = nullptr;
    // Whether the pass, lights and lightmaps set up for `previous` still hold: renderables may
    // change them.
    bool passHolds = false;
    const VertexChannelBindings* lampChannels = nullptr;
    auto restoreScissor = [&] {
        if (!scissorLight)
            return;
        SetScissorEnabled(scissorWasOn ? 1 : 0, savedScissor, *device);
        scissorLight = nullptr;
    };

    for (size_t drawn = 0; drawn < m_Passes.size(); ++drawn)
    {
        const RenderPassEntry& entry = m_Passes[drawn];
        if (drawn + 2 * kPrefetchDistance < m_Passes.size())
            PrefetchPassEntries(m_Passes[drawn + 2 * kPrefetchDistance]);
        if (drawn + kPrefetchDistance < m_Passes.size())
            PrefetchPass(m_Passes[drawn + kPrefetchDistance]);
        const RenderObjectData& record = m_Records[size_t(entry.recordIndex)];
        const ForwardObjectEntry& object = m_Objects[size_t(entry.recordIndex)];
        const ObjectLightSet& lights = ObjectLightSetAt(m_LightSets, size_t(object.lightSetOffset));
        BaseRenderer& renderer = *object.renderer;
        const int passIndex = int(entry.passWord & 0xFF);
        const int lightMode = int((entry.passWord >> 8) & 0xFF);

        if (lightMode != ShaderLab::kPassForwardAdd || record.queue > currentQueue)
            restoreScissor();
        if (record.queue > currentQueue)
        {
            batcher.Flush();
            currentQueue = record.queue;
            if (runRenderables)
            {
                m_Renderables.RenderBelow(m_Loop, currentQueue + 1);
                passHolds = false;
            }
        }

        ForwardBatchState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = object.node->transformType;
        state.invScale = object.invScale;
        state.lodFade = object.lodFade;
        state.material = record.material;
        state.shader = record.shader;
        state.subshader = object.subshader;
        state.lightMode = lightMode;
        state.passIndex = passIndex;
        state.lights = &lights;
        state.lightmapIndex = int(record.lightmapIndex);
        state.lightmapST = record.staticBatchIndex == 0 ? renderer.GetLightmapST() : Vector4f(1, 1, 0, 0);
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();
        state.receivesShadows = anyShadows && ReceivesShadows(record) ? 1 : 0;
        const bool noBatch = record.staticBatchIndex == 0 && ((entry.passWord & kForwardMultiPassBit) != 0 ||
                                                              (m_MainShadow.record && renderer.GetCastShadows()));

        bool fresh = false;
        if (lightMode == ShaderLab::kPassForwardAdd || !ForwardBatchState::Equals(state, previous))
        {
            batcher.Flush();
            fresh = !passHolds || !ForwardBatchState::SharesPassSetup(state, previous);
            previous = state;
        }
        else if (noBatch)
            batcher.Flush();

        if (settings)
            settings->SetupAmbient();
        SetObjectScaleAndFade(*device, object.lodFade, object.invScale);
        renderer.ApplyCustomProperties(*device);

        if (lightMode == ShaderLab::kPassForwardAdd)
        {
            // An object lit by one unshadowed lamp, after another with the same pass, lights and
            // properties, draws with the lamp and the pass set up for that one.
            const bool reuse = !fresh && lights.pixelCount == 1;
            passHolds = false;
            const VisibleLightRecord* const* pixelLights = lights.GetLights();
            for (int k = 0; k < lights.pixelCount; ++k)
            {
                const Light* light = pixelLights[k]->GetLight();
                if (!light)
                    continue;
                const bool shadowedOnIt = state.receivesShadows && light->GetShadowType() != 0;
                const bool setUp = !reuse || shadowedOnIt;
                if (setUp)
                    light->SetupPixelLight(k == lights.pixelCount - 1 ? lights.pixelFade : 1.0f);
                const bool directional = light->GetType() == kLightDirectional;
                if (directional)
                    restoreScissor();
                else if (scissorLight != pixelLights[k])
                {
                    SetLightScissorRect(pixelLights[k]->screenRect, renderRect, targetIsTexture, *device);
                    scissorLight = pixelLights[k];
                }
                const ShadowedLight* shadowed = shadowedOnIt ? FindShadowedLight(pixelLights[k]) : nullptr;
                if (shadowed && shadowed->map)
                {
                    SetupShadowReceiverConstants(camera, *light, shadowed->map, shadowed->matrix, false);
                    SetShadowKeywords(light->GetType(), light->GetShadowType(), directional, soft);
                }
                const VertexChannelBindings* drawn =
                    setUp ? record.material->SetPassWithShader(passIndex, record.shader, object.subshader)
                          : lampChannels;
                if (drawn)
                    RenderAtOnce(record, *drawn);
                if (shadowedOnIt)
                    SetNoShadowKeywords();
                lampChannels = drawn;
                passHolds = lights.pixelCount == 1 && !shadowedOnIt;
            }
            continue;
        }

        if (fresh)
        {
            switch (lightMode)
            {
                case ShaderLab::kPassForwardBase:
                    device->SetWorldMatrix(Matrix4x4f::identity);
                    SetupForwardBaseLights(lights);
                    if (lightmaps)
                        SetupLightmaps(*lightmaps, record.lightmapIndex, state.lightmapST, 0);
                    if (state.receivesShadows && m_MainShadow.map && lights.mainLight == m_MainShadow.record)
                    {
                        const Light& light = *m_MainShadow.record->GetLight();
                        SetupShadowReceiverConstants(camera, light, m_MainShadow.map, m_MainShadow.matrix, false);
                        SetShadowKeywords(light.GetType(), light.GetShadowType(), true, soft);
                    }
                    break;
                case ShaderLab::kPassVertex:
                case ShaderLab::kPassVertexLM:
                case ShaderLab::kPassVertexLMRGBM:
                    device->SetWorldMatrix(Matrix4x4f::identity);
                    if (lightmaps)
                        SetupLightmaps(*lightmaps, record.lightmapIndex, state.lightmapST, 1);
                    ApplyVertexLightRecords(lights.vertexCount, lights.GetLights() + lights.pixelCount);
                    break;
                default:
                {
                    device->DisableLights(0);
                    const float none[27] = {};
                    SetSHConstants(none);
                    if (lightmaps)
                        SetupLightmaps(*lightmaps, record.lightmapIndex, state.lightmapST, 0);
                    break;
                }
            }
            channels = record.material->SetPassWithShader(passIndex, record.shader, object.subshader);
            passHolds = true;
        }
        if (channels)
            AddToBatch(batcher, record, *channels);
        if (lightMode == ShaderLab::kPassForwardBase)
            SetNoShadowKeywords();
    }

    batcher.Flush();
    SetNoShadowKeywords();
    ReleaseShadowMaps();
    SetScissorEnabled(scissorWasOn ? 1 : 0, savedScissor, *device);
    if (runRenderables)
        m_Renderables.RenderBelow(m_Loop, m_Loop.GetQueueEnd());
    device->SetSRGBWrite(false);
    device->SetViewMatrix(m_Loop.GetViewMatrix());
}

void RenderForwardList(RenderLoop& loop, RenderObjectList& list, bool opaque)
{
    const CullResults* cull = loop.GetCullResults();
    if (!cull)
        return;
    // The opaque list draws first, over the camera's clear; the transparent one over what it drew.
    ForwardRenderLoop forward(loop, list);
    forward.Prepare(opaque, cull->lights, GetActiveColorSpace() == 1, opaque);
}

void ConnectForwardRenderLoop()
{
    RenderLoopServices& services = GetRenderLoopServices();
    services.forward = &RenderForwardList;
    services.vertexLit = &RenderVertexLitList;
    services.prePass = &RenderPrePassList;
}
