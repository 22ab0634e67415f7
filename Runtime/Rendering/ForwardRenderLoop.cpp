/*
 * Turns a list of render records into lit draws in two stages. Prepare picks a subshader and a
 * light set for each record, collects the passes the filter accepts, sorts them and has
 * GatherDraws copy what drawing needs into m_Draws in that order. Draw walks m_Draws, sets up
 * lights, lightmaps and shadows as the state changes, batches base and vertex-lit draws and
 * renders additive passes lamp by lamp. Light sets lie in one shared buffer reached by offset,
 * which must not change while Draw holds pointers into it. Batched draws wait for a flush, hence
 * the flushes before state changes.
 */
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
// Two LOD fades less than 1/16 apart may share a batch: 0.50 and 0.55 do, 0.50 and 0.60 do not.
constexpr float kLODFadeEpsilon = 0.0625f;
// Compared exactly in SetObjectScaleAndFade, so an object without a fade has to carry this very
// value.
constexpr float kNoLODFade = 0.999f;

bool NearlyEqual(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

// Close enough to share a batch: lights and harmonics must match exactly, the two fades only
// within kScaleEpsilon.
bool LightSetsEqual(const ObjectLightSet& a, const ObjectLightSet& b)
{
    if (a.mainLight != b.mainLight || a.vertexCount != b.vertexCount || a.pixelCount != b.pixelCount)
        return false;
    // The counts are compared first because std::equal reads as many lights from b as a has.
    const int count = a.pixelCount + a.vertexCount;
    if (!std::equal(a.GetLights(), a.GetLights() + count, b.GetLights()))
        return false;
    return std::memcmp(a.sh, b.sh, sizeof(a.sh)) == 0 && NearlyEqual(a.pixelFade, b.pixelFade, kScaleEpsilon) &&
           NearlyEqual(a.vertexFade, b.vertexFade, kScaleEpsilon);
}

// Whether the sets light alike to the bit, so that one may stand for the other.
bool IdenticalLightSets(const ObjectLightSet& a, const ObjectLightSet& b)
{
    if (a.mainLight != b.mainLight || a.vertexCount != b.vertexCount || a.pixelCount != b.pixelCount)
        return false;
    const int count = a.pixelCount + a.vertexCount;
    // The fades are compared as bytes, without tolerance, because ShareLightSet drops one set and
    // lets the other light both objects.
    return std::equal(a.GetLights(), a.GetLights() + count, b.GetLights()) &&
           std::memcmp(a.sh, b.sh, sizeof(a.sh)) == 0 &&
           std::memcmp(&a.pixelFade, &b.pixelFade, sizeof(a.pixelFade)) == 0 &&
           std::memcmp(&a.vertexFade, &b.vertexFade, sizeof(a.vertexFade)) == 0;
}

void AddToBatch(RenderBatcher& batcher, const ForwardDrawEntry& draw, const VertexChannelBindings& channels)
{
    const VisibleNode& node = *draw.object.node;
    AddRendererToBatch(batcher, *draw.object.renderer, draw.object.batchable, draw.subset, channels, node.worldMatrix,
                       node.transformType);
}

// Goes past the batcher, so whatever still waits in it must be flushed first to keep the drawing
// order.
void RenderAtOnce(const ForwardDrawEntry& draw, const VertexChannelBindings& channels)
{
    SetObjectMatrix(draw.object.node->worldMatrix, draw.object.node->transformType);
    draw.object.renderer->Render(draw.subset, channels);
}

// The subshader a record draws with, or -1; vertexLit tells whether it is a vertex-lit one.
int ChooseSubShader(const RenderObjectData& record, const ShaderLab::RuntimeShader& parsed, bool lightmapped,
                    bool& vertexLit)
{
    // A subshader fixed in the record wins and counts as not vertex-lit; then comes the forward
    // path, and a vertex-lit path only when that is absent. The last answer may be -1, for which
    // Prepare leaves the record out.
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

// probes: the scene's light probes, or null.
ForwardLightQuery LightQueryFor(const VisibleNode& node, LightProbes* probes, bool lightmapped, bool dualLightmaps,
                                bool vertexLit, int pixelLightLimit, bool noAdditivePass, const ColorRGBA& ambient)
{
    ForwardLightQuery query;
    BaseRenderer& renderer = *node.renderer;
    // One bit for the node's layer: layer 3 gives 8.
    query.layerMask = 1u << node.layer;
    query.worldBounds = node.worldAABB;
    query.localBounds = node.localAABB;
    query.invScale = node.invScale;
    // Without probes the renderer's wish for them, on a line of its own, is not read.
    Renderer* sceneRenderer = probes ? renderer.AsSceneRenderer() : nullptr;
    if (sceneRenderer && sceneRenderer->GetUseLightProbes())
    {
        query.probes = probes;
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
    AddRendererToBatch(batcher, renderer, renderer.AsBatchable(), subset, channels, matrix, transformType);
}

// Takes the batchable pointer ready-made, so the copy Prepare took from the node serves without
// asking the renderer. Null means the renderer cannot be merged: the waiting batch goes out first,
// so the draws keep their order.
void AddRendererToBatch(RenderBatcher& batcher, BaseRenderer& renderer, BatchableRenderer* batchable, int subset,
                        const VertexChannelBindings& channels, const Matrix4x4f& matrix, int transformType)
{
    if (batchable)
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
    // A state without lights matches nothing but itself, so it never lets a draw skip its set-up.
    if (!a.lights || !b.lights || !LightSetsEqual(*a.lights, *b.lights))
        return false;
    return a.subshader == b.subshader && a.lightMode == b.lightMode && a.passIndex == b.passIndex &&
           NearlyEqual(a.invScale, b.invScale, kScaleEpsilon) && NearlyEqual(a.lodFade, b.lodFade, kLODFadeEpsilon) &&
           a.receivesShadows == b.receivesShadows && a.lightmapIndex == b.lightmapIndex &&
           a.lightmapST == b.lightmapST && a.customPropertiesHash == b.customPropertiesHash;
}

// Tells whether the pass set up for one draw serves another even though the batch must break. The
// inverse scale is left out, since SetObjectScaleAndFade sends it for each draw; the LOD fade must
// match exactly, as it also decides a keyword. Scales 1 and 2 with all else equal share the
// set-up, fades 0.50 and 0.55 do not.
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
    // Each option bit the pass needs must be on: required 1 with available 0 gives 0, which is not
    // 1, and the pass is dropped.
    if ((requiredOptions & availableOptions) != requiredOptions)
        return false;
    // A vertex-lit subshader may hold one pass for each kind of lightmapping; just the one that
    // fits the object is taken, so it is not drawn once for each.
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
        // Additive passes are drawn once for each pixel light, so without one there is nothing to
        // draw.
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
    // The keyword set is global and stays as the last draw left it, so this has to run before a
    // draw's pass is set up.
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
    // Bit 0 stands for soft vegetation, matched below against the same bit asked for by a pass.
    const UInt32 availableOptions = IsSoftVegetationEnabled() ? 1u : 0u;
    RenderSettings* settings = GetRenderSettings();
    const ColorRGBA ambient = settings ? settings->GetAmbientLightInActiveColorSpace() : ColorRGBA(0, 0, 0, 0);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dualLightmaps = lightmaps && lightmaps->GetLightmapsMode() == 1;
    const CullResults* cull = m_Loop.GetCullResults();
    LightProbes* const probes = GetLightProbes();

    m_Objects.clear();
    m_Objects.reserve(m_Records.size());
    m_LightSets.clear();
    // Room for eight lights a record is only an estimate. The buffer may still move as it grows,
    // so the entries keep offsets and not pointers.
    m_LightSets.reserve(m_Records.size() * ObjectLightSet::SizeOf(8));
    m_RecentLightSetCount = 0;
    m_Passes.clear();
    PrepareShadows(opaque);

    {
        // Nothing below runs a script: the lights are looked up once for every record.
        const ResolvedLightsScope resolved(lights);
        for (size_t i = 0; i < m_Records.size(); ++i)
        {
            // The records and nodes hold what is read here; the renderers, which lie apart among
            // their game objects' other components, are read only for shadows and light probes.
            if (m_ShadowsActive && i + kPrefetchDistance < m_Records.size())
                PrefetchLines(m_Records[i + kPrefetchDistance].node->renderer, sizeof(BaseRenderer));
            const RenderObjectData& record = m_Records[i];
            const VisibleNode& node = *record.node;
            // An entry is added even for a record skipped below: m_Objects and m_Records share one
            // index, which the pass entries carry. A skipped record merely gets no passes.
            m_Objects.emplace_back();
            ForwardObjectEntry& object = m_Objects.back();
            object.renderer = node.renderer;
            object.batchable = node.batchable;
            object.node = &node;
            const bool lightmapped = BaseRenderer::IsLightmappedIndex(record.lightmapIndex);
            const ShaderLab::RuntimeShader* parsed = record.shader ? record.shader->GetRuntimeShader() : nullptr;
            if (!parsed)
                continue;
            bool vertexLit = false;
            const int subshader = ChooseSubShader(record, *parsed, lightmapped, vertexLit);
            if (subshader < 0 || subshader >= parsed->GetSubShaderCount())
                continue;
            const ShaderLab::SubShader& passes = parsed->GetSubShader(subshader);
            // Lets the light selection know that no additive pass will draw further pixel lights.
            const bool noAdditivePass = !vertexLit && !passes.HasForwardAddPass();
            object.subshader = subshader;

            const int* indices = nullptr;
            const int count = NodeLightIndices(cull, node, indices);
            // The new set is appended to m_LightSets, then dropped again if a recent one is
            // identical. The reference taken next holds only until the next record's set is
            // appended.
            object.lightSetOffset = int(ShareLightSet(SelectForwardLights(
                m_LightSets, indices, count, lights,
                LightQueryFor(node, probes, lightmapped, dualLightmaps, vertexLit, pixelLightLimit, noAdditivePass,
                              ambient))));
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
            // The pass word packs the pass number into bits 0 to 7 and the light mode into bits 8
            // to 15, and Draw takes them apart again. Pass 2 with light mode 3 becomes 0x302; a
            // pass number above 255 would spill into the mode.
            AddAcceptedPasses(m_Passes, int(i), passes.GetPassCount(), kForwardFirstPassBit, kForwardMultiPassBit,
                              accepted,
                              [&](int p) { return UInt32(p) | UInt32(passes.GetPass(p)->GetLightMode()) << 8; });
        }
    }

    SortForwardPasses(m_Passes, m_Records.data(), opaque);
    GatherDraws();

    RenderTexture* target = m_Loop.GetCamera().GetTargetTexture();
    // sRGB writing is on only in linear colour space, and then only for the screen or for a target
    // that is sRGB itself.
    Draw(linearColorSpace && (!target || target->GetSRGB()), clearFirst);
}

// Expects the set at offset added to be the last in the buffer: on a match the buffer is cut back
// to that offset, which would also drop anything stored behind it. The reference to the set must
// not be used after the cut.
size_t ForwardRenderLoop::ShareLightSet(size_t added)
{
    const ObjectLightSet& set = ObjectLightSetAt(m_LightSets, added);
    const int kept = std::min(m_RecentLightSetCount, kSharedLightSets);
    for (int i = 0; i < kept; ++i)
        if (IdenticalLightSets(set, ObjectLightSetAt(m_LightSets, m_RecentLightSets[i])))
        {
            const size_t shared = m_RecentLightSets[i];
            m_LightSets.resize(added);
            return shared;
        }
    // The remembered offsets form a ring: once it is full, each new set takes the place of the
    // oldest. The count itself runs on, hence the min above.
    m_RecentLightSets[m_RecentLightSetCount++ % kSharedLightSets] = added;
    return added;
}

void RenderableCursor::Start(const RenderLoop& loop)
{
    const CameraRegistry::RenderObjects& renderables = GetCameraRegistry().GetRenderObjects();
    // Each loop's call draws the renderables of its own queue range only.
    m_Cursor = renderables.lower_bound(loop.GetQueueStart());
    m_End = renderables.end();
}

// The bound is exclusive and the cursor never goes back, so queues must be passed in rising order
// and each renderable runs at most once between two calls of Start.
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

void ForwardRenderLoop::GatherDraws()
{
    // The records and object entries are read out of memory order here, in a loop that makes no
    // draws: their misses overlap one another instead of each stalling a draw.
    m_Draws.clear();
    m_Draws.reserve(m_Passes.size());
    for (size_t i = 0; i < m_Passes.size(); ++i)
    {
        if (i + kPrefetchDistance < m_Passes.size())
            PrefetchPassEntries(m_Passes[i + kPrefetchDistance]);
        const RenderPassEntry& entry = m_Passes[i];
        const RenderObjectData& record = m_Records[size_t(entry.recordIndex)];
        // The object entry is copied by value, so Draw reads its input front to back without going
        // through m_Objects or m_Records.
        m_Draws.push_back({m_Objects[size_t(entry.recordIndex)], record.material, record.shader,
                           record.staticBatchIndex, entry.passWord, record.queue, record.subset,
                           record.lightmapIndex});
    }
}

void ForwardRenderLoop::PrefetchDraw(const ForwardDrawEntry& draw) const
{
    // Nodes and renderers lie out of drawing order; their cache lines are asked for a few draws
    // ahead so that the misses overlap the drawing instead of stalling it.
    PrefetchLines(draw.object.node, sizeof(VisibleNode));
    PrefetchLines(draw.object.renderer, sizeof(BaseRenderer));
    if (draw.object.batchable)
        __builtin_prefetch(draw.object.batchable);
    __builtin_prefetch(m_LightSets.data() + draw.object.lightSetOffset);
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
    // Rendering the maps uses the same device, so the camera's view matrix and the clear come
    // after it.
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

    for (size_t drawn = 0; drawn < m_Draws.size(); ++drawn)
    {
        const ForwardDrawEntry& draw = m_Draws[drawn];
        if (drawn + kPrefetchDistance < m_Draws.size())
            PrefetchDraw(m_Draws[drawn + kPrefetchDistance]);
        const ForwardObjectEntry& object = draw.object;
        const ObjectLightSet& lights = ObjectLightSetAt(m_LightSets, size_t(object.lightSetOffset));
        BaseRenderer& renderer = *object.renderer;
        const int passIndex = int(draw.passWord & 0xFF);
        const int lightMode = int((draw.passWord >> 8) & 0xFF);

        // A lamp's rectangle must be gone before a non-additive draw or a renderable, or it would
        // clip them.
        if (lightMode != ShaderLab::kPassForwardAdd || draw.queue > currentQueue)
            restoreScissor();
        // Renderables of a queue run ahead of its first draw. With a start of 2000 and draws in
        // queues 2000 and 2450, the first draw of 2450 lets the renderables of 2000 to 2450 run
        // before it.
        if (draw.queue > currentQueue)
        {
            // The waiting draws belong to an earlier queue, so they go out before the renderables.
            batcher.Flush();
            currentQueue = draw.queue;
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
        state.material = draw.material;
        state.shader = draw.shader;
        state.subshader = object.subshader;
        state.lightMode = lightMode;
        state.passIndex = passIndex;
        state.lights = &lights;
        state.lightmapIndex = int(draw.lightmapIndex);
        // Members of a static batch take one common value instead of the renderer's own, so this
        // field does not split them.
        state.lightmapST = draw.staticBatchIndex == 0 ? renderer.GetLightmapST() : Vector4f(1, 1, 0, 0);
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();
        state.receivesShadows = anyShadows && ReceivesShadows(*object.node) ? 1 : 0;
        // Such a draw does not join the batch before it: objects with several passes, and shadow
        // casters while there is a main shadow. Static batch members are exempt.
        const bool noBatch = draw.staticBatchIndex == 0 && ((draw.passWord & kForwardMultiPassBit) != 0 ||
                                                              (m_MainShadow.record && renderer.GetCastShadows()));

        bool fresh = false;
        // An additive draw flushes even when the state is equal, as it is rendered at once and
        // must not overtake waiting draws. On a change, the pass is set up again if it no longer
        // holds or if more than the scale differs.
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
            // Turned on again only after a lamp has been handled; a lamp whose light is gone
            // leaves it off.
            passHolds = false;
            const VisibleLightRecord* const* pixelLights = lights.GetLights();
            for (int k = 0; k < lights.pixelCount; ++k)
            {
                const Light* light = pixelLights[k]->GetLight();
                if (!light)
                    continue;
                const bool shadowedOnIt = state.receivesShadows && light->GetShadowType() != 0;
                // A shadowed lamp is set up even on reuse, because its keywords are taken back
                // after each draw.
                const bool setUp = !reuse || shadowedOnIt;
                // Only the last pixel light carries the fade: three lights with a fade of 0.4 get
                // 1, 1 and 0.4.
                if (setUp)
                    light->SetupPixelLight(k == lights.pixelCount - 1 ? lights.pixelFade : 1.0f);
                const bool directional = light->GetType() == kLightDirectional;
                // A directional light is not confined to a part of the screen, so no lamp's
                // rectangle may stay on.
                if (directional)
                    restoreScissor();
                else if (scissorLight != pixelLights[k])
                {
                    SetLightScissorRect(pixelLights[k]->screenRect, renderRect, targetIsTexture, *device);
                    scissorLight = pixelLights[k];
                }
                const ShadowedLight* shadowed = shadowedOnIt ? FindShadowedLight(pixelLights[k]) : nullptr;
                // Shadow constants and keywords go in before the pass is set, since the keywords
                // decide which shader variant it uses.
                if (shadowed && shadowed->map)
                {
                    SetupShadowReceiverConstants(camera, *light, shadowed->map, shadowed->matrix, false);
                    SetShadowKeywords(light->GetType(), light->GetShadowType(), directional, soft);
                }
                const VertexChannelBindings* drawn =
                    setUp ? draw.material->SetPassWithShader(passIndex, draw.shader, object.subshader)
                          : lampChannels;
                if (drawn)
                    RenderAtOnce(draw, *drawn);
                // Taken back at once, or the next lamp without shadows would be drawn with these
                // keywords.
                if (shadowedOnIt)
                    SetNoShadowKeywords();
                lampChannels = drawn;
                // After several lamps the device is left set for the last one, so the next object
                // could not start from the first.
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
                        SetupLightmaps(*lightmaps, draw.lightmapIndex, state.lightmapST, 0);
                    // The main map belongs to one light; an object with another main light gets no
                    // shadows from it, even if it receives shadows.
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
                        SetupLightmaps(*lightmaps, draw.lightmapIndex, state.lightmapST, 1);
                    // Vertex lights are stored behind the pixel lights, so the pointer skips
                    // pixelCount entries.
                    ApplyVertexLightRecords(lights.vertexCount, lights.GetLights() + lights.pixelCount);
                    break;
                // Of the modes ForwardPassFilter lets through, only kPassAlways ends up here.
                // Lights and harmonics left by an earlier draw are cleared so that they do not
                // light it.
                default:
                {
                    device->DisableLights(0);
                    const float none[27] = {};
                    SetSHConstants(none);
                    if (lightmaps)
                        SetupLightmaps(*lightmaps, draw.lightmapIndex, state.lightmapST, 0);
                    break;
                }
            }
            channels = draw.material->SetPassWithShader(passIndex, draw.shader, object.subshader);
            passHolds = true;
        }
        // Null channels leave out this draw and those after it that rely on the same set-up.
        if (channels)
            AddToBatch(batcher, draw, *channels);
        if (lightMode == ShaderLab::kPassForwardBase)
            SetNoShadowKeywords();
    }

    // The last batch must go out before the shadow maps it may sample are released.
    batcher.Flush();
    SetNoShadowKeywords();
    ReleaseShadowMaps();
    SetScissorEnabled(scissorWasOn ? 1 : 0, savedScissor, *device);
    // Runs the renderables above the last queue change, or all in the range if there was none,
    // with the scissor already put back.
    if (runRenderables)
        m_Renderables.RenderBelow(m_Loop, m_Loop.GetQueueEnd());
    device->SetSRGBWrite(false);
    device->SetViewMatrix(m_Loop.GetViewMatrix());
}

void RenderForwardList(RenderLoop& loop, RenderObjectList& list, bool opaque)
{
    const CullResults* cull = loop.GetCullResults();
    // Without cull results nothing happens at all, not even the camera's clear.
    if (!cull)
        return;
    // The opaque list draws first, over the camera's clear; the transparent one over what it drew.
    ForwardRenderLoop forward(loop, list);
    forward.Prepare(opaque, cull->lights, GetActiveColorSpace() == 1, opaque);
}

// Fills the shared table with the entry functions of the three render loops; a second call writes
// the same pointers again.
void ConnectForwardRenderLoop()
{
    RenderLoopServices& services = GetRenderLoopServices();
    services.forward = &RenderForwardList;
    services.vertexLit = &RenderVertexLitList;
    services.prePass = &RenderPrePassList;
}
