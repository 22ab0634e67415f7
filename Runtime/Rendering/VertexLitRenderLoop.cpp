/*
 * Turns a list of render records into sorted passes and draws them in batches. Prepare builds one
 * object entry per record, picks its subshader, packs its lights into a shared byte buffer and
 * collects the passes the filter accepts; it then sorts the passes and calls Draw. Draw walks them
 * in order, slips in the renderables of each queue and starts a new batch when the state differs
 * from that of the running batch. The light lists hold pointers into the caller's visible light
 * list, which must stay unchanged until Draw returns.
 */
#include "Runtime/Rendering/VertexLitRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace
{
// What two consecutive draws share to be batched.
struct VertexLitBatchState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    // A drawn record has a material, so the first draw differs from this default state and sets up
    // its pass.
    const void* material = nullptr;
    const void* shader = nullptr;
    int subshader = -1;
    int passIndex = -1;
    int lightCount = 0;
    // Points into the loop's light buffer, which Draw does not change.
    const VisibleLightRecord* const* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0, 0, 0, 0);
    UInt32 customPropertiesHash = 0;

    bool Equals(const VertexLitBatchState& o) const
    {
        // The counts are compared before the lists, so std::equal reads no further than both
        // reach. Lights match by record address and order. Fades may differ by less than 1/16:
        // 0.50 and 0.55 share a batch, 0.50 and 0.60 do not.
        return rendererType == o.rendererType && transformType == o.transformType && material == o.material &&
               shader == o.shader && lightCount == o.lightCount &&
               std::equal(lights, lights + lightCount, o.lights) && subshader == o.subshader &&
               passIndex == o.passIndex && std::fabs(invScale - o.invScale) < 0.000001f &&
               std::fabs(lodFade - o.lodFade) < 0.0625f && lightmapIndex == o.lightmapIndex &&
               lightmapST == o.lightmapST && customPropertiesHash == o.customPropertiesHash;
    }
};

// Lightmapped only where the index names a lightmap that has a texture.
bool HasLightmap(const BaseRenderer& renderer, const LightmapSettings* lightmaps)
{
    // An index of -1 passes the first test, but as an unsigned number times 3 it becomes huge and
    // fails the size test below.
    const int index = renderer.GetLightmapIndex();
    if (!lightmaps || index >= lightmaps->GetLightmapSlotCount())
        return false;
    const std::vector<int>& ids = lightmaps->GetLightmapTextureIDs();
    // Each lightmap has three texture IDs in a row and the first one decides: index 2 looks at
    // entry 6.
    return size_t(index) * 3 < ids.size() && ids[size_t(index) * 3] != 0;
}
} // namespace

int VertexLitRenderLoop::LightCount(const ForwardObjectEntry& object) const
{
    // The offset points at a slot written by SelectVertexLitLights. Records skipped in Prepare
    // have no such slot, but they have no passes either, so Draw does not ask for them.
    int count = 0;
    std::memcpy(&count, m_LightLists.data() + object.lightSetOffset, sizeof count);
    return count;
}

const VisibleLightRecord* const* VertexLitRenderLoop::Lights(const ForwardObjectEntry& object) const
{
    // The count takes up a whole pointer-sized slot, so the references start one pointer further
    // on.
    return reinterpret_cast<const VisibleLightRecord* const*>(m_LightLists.data() + object.lightSetOffset) + 1;
}

void VertexLitRenderLoop::Prepare(bool opaque, const VisibleLightList& lights, bool linearColorSpace, bool clearFirst)
{
    const UInt32 availableOptions = IsSoftVegetationEnabled() ? 1u : 0u;
    // The OpenGL ES 2.0 device reports no RGBM-encoded lightmaps.
    const bool rgbm = false;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const CullResults* cull = m_Loop.GetCullResults();

    m_Objects.clear();
    m_Objects.reserve(m_Records.size());
    m_LightLists.clear();
    // A count and up to eight references per record.
    m_LightLists.reserve(m_Records.size() * 9 * sizeof(const VisibleLightRecord*));
    m_Passes.clear();
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        const RenderObjectData& record = m_Records[i];
        const VisibleNode& node = *record.node;
        // An entry is added before any skip, so that a pass's record index fits both the records
        // and the objects.
        m_Objects.emplace_back();
        ForwardObjectEntry& object = m_Objects.back();
        const ShaderLab::RuntimeShader* parsed = record.shader ? record.shader->GetRuntimeShader() : nullptr;
        if (!parsed)
            continue;
        const bool lightmapped = HasLightmap(*node.renderer, lightmaps);
        // A subshader of -1 leaves the choice to the shader, which is asked for a different path
        // for lightmapped objects.
        const int subshader =
            record.subshader != -1
                ? record.subshader
                : parsed->GetPathSubShaderIndex(lightmapped ? ShaderLab::kPathVertexLitLightmapped
                                                            : ShaderLab::kPathVertexLit);
        if (subshader < 0 || subshader >= parsed->GetSubShaderCount())
            continue;
        object.subshader = subshader;

        const int* indices = nullptr;
        const int count = NodeLightIndices(cull, node, indices);
        // An offset is kept instead of a pointer, because the buffer may move when it grows.
        object.lightSetOffset =
            int(SelectVertexLitLights(m_LightLists, indices, count, lights, node.worldAABB.m_Center));
        object.invScale = node.invScale;
        object.lodFade = node.lodFade;

        const ShaderLab::SubShader& passes = parsed->GetSubShader(subshader);
        auto accepted = [&](int p) {
            const ShaderLab::Pass& pass = *passes.GetPass(p);
            return ForwardPassFilter(availableOptions, pass.RequiresSoftVegetation() ? 1u : 0u, pass.GetLightMode(),
                                     lightmapped, rgbm, true, false);
        };
        // The pass index goes into the low bits of the pass word, beside the flags at bits 16 and
        // 17; Draw reads it back with the mask 0xFF.
        AddAcceptedPasses(m_Passes, int(i), passes.GetPassCount(), kVertexLitFirstPassBit, kVertexLitMultiPassBit,
                          accepted, [](int p) { return UInt32(p); });
    }
    SortVertexLitPasses(m_Passes, m_Records.data(), opaque);

    RenderTexture* target = m_Loop.GetCamera().GetTargetTexture();
    // sRGB writing needs linear colour space and either no target texture or one that is itself
    // sRGB.
    Draw(linearColorSpace && (!target || target->GetSRGB()), clearFirst);
}

void VertexLitRenderLoop::Draw(bool sRGBWrite, bool clearFirst)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    m_Renderables.Start(m_Loop);
    const RenderSettings* settings = GetRenderSettings();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool runRenderables = !m_Loop.GetSkipRenderables();

    RenderBatcher batcher(GetSceneBatchDrawers());
    int currentQueue = m_Loop.GetQueueStart();
    device->SetViewMatrix(m_Loop.GetViewMatrix());
    VertexLitBatchState previous;
    device->SetSRGBWrite(sRGBWrite);
    // The clear comes after the sRGB switch, so it runs under the same setting as the draws.
    if (clearFirst)
        m_Loop.GetCamera().Clear(false);
    // Lives outside the loop because draws that join a batch reuse the channels of its first draw.
    // If that pass could not be set, the whole batch is skipped.
    const VertexChannelBindings* channels = nullptr;

    for (const RenderPassEntry& entry : m_Passes)
    {
        const RenderObjectData& record = m_Records[size_t(entry.recordIndex)];
        const ForwardObjectEntry& object = m_Objects[size_t(entry.recordIndex)];
        BaseRenderer& renderer = *record.node->renderer;
        const int passIndex = int(entry.passWord & 0xFF);
        // On a rise from queue 2000 to 3000 the pending batch is drawn first, then the renderables
        // below 3001, so those of queue 3000 come before this record.
        if (record.queue > currentQueue)
        {
            batcher.Flush();
            if (runRenderables)
                m_Renderables.RenderBelow(m_Loop, record.queue + 1);
            currentQueue = record.queue;
        }

        VertexLitBatchState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = record.node->transformType;
        state.invScale = object.invScale;
        state.lodFade = object.lodFade;
        state.material = record.material;
        state.shader = record.shader;
        state.subshader = object.subshader;
        state.passIndex = passIndex;
        state.lightCount = LightCount(object);
        state.lights = Lights(object);
        state.lightmapIndex = int(record.lightmapIndex);
        // Statically batched records use scale 1 and offset 0, so their renderers' own values do
        // not split the batch.
        state.lightmapST = record.staticBatchIndex == 0 ? renderer.GetLightmapST() : Vector4f(1, 1, 0, 0);
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();
        // Outside static batches, a pass with the multi-pass bit starts a new batch even if its
        // state is equal.
        const bool first = (record.staticBatchIndex == 0 && (entry.passWord & kVertexLitMultiPassBit) != 0) ||
                           !state.Equals(previous);
        if (first)
        {
            // The collected draws belong to the old state, so they must go out before it changes.
            // Only a batch's first draw is remembered, so small differences in fade or scale
            // cannot add up along a batch.
            batcher.Flush();
            previous = state;
        }

        device->SetWorldMatrix(Matrix4x4f::identity);
        if (settings)
            settings->SetupAmbient();
        SetObjectScaleAndFade(*device, object.lodFade, object.invScale);
        renderer.ApplyCustomProperties(*device);
        if (first)
        {
            if (lightmaps)
                SetupLightmaps(*lightmaps, record.lightmapIndex, state.lightmapST, 1);
            ApplyVertexLightRecords(state.lightCount, state.lights);
            channels = record.material->SetPassWithShader(passIndex, record.shader, object.subshader);
        }
        if (channels)
            AddRendererToBatch(batcher, renderer, record.subset, *channels, record.node->worldMatrix,
                               record.node->transformType);
    }
    // The last batch still needs the sRGB setting and the view used for it, so it is flushed
    // before they are reset.
    batcher.Flush();
    device->SetSRGBWrite(false);
    device->SetViewMatrix(m_Loop.GetViewMatrix());
    // Covers the queues above the last record's, and all of them when there were no passes.
    if (runRenderables)
        m_Renderables.RenderBelow(m_Loop, m_Loop.GetQueueEnd());
}

void RenderVertexLitList(RenderLoop& loop, RenderObjectList& list, bool opaque)
{
    const CullResults* cull = loop.GetCullResults();
    if (!cull)
        return;
    VertexLitRenderLoop vertexLit(loop, list);
    // `opaque` is passed twice: it chooses the sort order and makes only the opaque list clear the
    // camera. Without cull results even that clear does not happen.
    vertexLit.Prepare(opaque, cull->lights, GetActiveColorSpace() == 1, opaque);
}
