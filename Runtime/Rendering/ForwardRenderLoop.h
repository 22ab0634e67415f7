#pragma once
// Draws one record list of a camera in the forward path: per object a main light, additive pixel
// lights, vertex lights and spherical harmonics; one pass entry per drawn shader pass, sorted,
// with the camera's custom renderables kept at their queues and equal consecutive draws handed to
// the dynamic batcher. Shadow maps are skipped while the device supports no shadows.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Rendering/ShadowMapRender.h"

struct ObjectLightSet;
struct VisibleLightList;
class BaseRenderer;
class BatchableRenderer;
class GfxDevice;
class RenderBatcher;
class Light;
class Renderable;
class VertexChannelBindings;
struct VisibleNode;
class Shader;
namespace Orvun
{
class Material;
}

struct ForwardObjectEntry
{
    // Kept here so that the draw loop, which visits records in pass order, finds them without
    // reaching through the record and its node first.
    BaseRenderer* renderer = nullptr;
    // The renderer as the batcher sees it, or null: another part of the object, whose line the
    // draw loop prefetches with the rest.
    BatchableRenderer* batchable = nullptr;
    const VisibleNode* node = nullptr;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    int lightSetOffset = 0;
    int subshader = -1;
};

// A sorted pass entry with what the draw loop reads of its record and object entry: the loop then
// walks memory in order, and finds the node and renderer to prefetch without a read first.
struct ForwardDrawEntry
{
    ForwardObjectEntry object;
    Orvun::Material* material;
    Shader* shader;
    int staticBatchIndex;
    UInt32 passWord;
    SInt16 queue;
    SInt16 subset;
    UInt16 lightmapIndex;
};

// Pass word bits of the forward loop besides the pass index (bits 0-7) and light mode (8-15).
constexpr UInt32 kForwardFirstPassBit = 1u << 24;
constexpr UInt32 kForwardMultiPassBit = 1u << 25;

// What two consecutive draws share to be batched.
struct ForwardBatchState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    const void* material = nullptr;
    const void* shader = nullptr;
    int subshader = -1;
    int lightMode = 10;
    int passIndex = -1;
    const ObjectLightSet* lights = nullptr;
    int receivesShadows = 0;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0, 0, 0, 0);
    UInt32 customPropertiesHash = 0;

    static bool Equals(const ForwardBatchState& a, const ForwardBatchState& b);
    // Whether the pass (and, for an additive one, the lamp) set up for b serves a as well: the
    // states differ at most in the inverse scale, which reaches the shader with each draw rather
    // than through the pass.
    static bool SharesPassSetup(const ForwardBatchState& a, const ForwardBatchState& b);
};

bool ForwardPassFilter(UInt32 availableOptions, UInt32 requiredOptions, int lightMode, bool lightmapped, bool rgbm,
                       bool vertexLit, bool hasPixelLights);

// Into the batch when the renderer batches, else drawn at once (the batch flushed first).
void AddRendererToBatch(RenderBatcher& batcher, BaseRenderer& renderer, int subset,
                        const VertexChannelBindings& channels, const Matrix4x4f& matrix, int transformType);
// The same with the renderer's batchable part (or null) known.
void AddRendererToBatch(RenderBatcher& batcher, BaseRenderer& renderer, BatchableRenderer* batchable, int subset,
                        const VertexChannelBindings& channels, const Matrix4x4f& matrix, int transformType);

// The device's inverse scale, its per-object vector (0, 0, fade, inverse scale), and
// "ENABLE_LOD_FADE" on unless the fade is 0.999 exactly.
void SetObjectScaleAndFade(GfxDevice& device, float lodFade, float invScale);

// Adds the record's accepted passes in pass order, each word(p) with the flags: firstBit on the
// first one, multiBit on all when two or more are drawn.
template <class Accepted, class Word>
void AddAcceptedPasses(std::vector<RenderPassEntry>& out, int record, int passCount, UInt32 firstBit,
                       UInt32 multiBit, Accepted accepted, Word word)
{
    // Each pass is asked once; the flags go on when the count is known.
    const size_t first = out.size();
    for (int p = 0; p < passCount; ++p)
        if (accepted(p))
            out.push_back({record, word(p)});
    if (out.size() == first)
        return;
    const UInt32 multi = out.size() - first >= 2 ? multiBit : 0u;
    for (size_t i = first; i < out.size(); ++i)
        out[i].passWord |= multi;
    out[first].passWord |= firstBit;
}

// The camera's custom renderables from a loop's first queue on, each run once when the drawing
// reaches its queue; the forward and vertex-lit loops draw them between their records.
class RenderableCursor
{
public:
    void Start(const RenderLoop& loop);
    // Runs every renderable not yet run whose queue is below the one given.
    void RenderBelow(const RenderLoop& loop, int queue);

private:
    typedef std::multimap<int, Renderable*>::const_iterator Cursor;
    Cursor m_Cursor;
    Cursor m_End;
};

class ForwardRenderLoop
{
public:
    ForwardRenderLoop(RenderLoop& loop, RenderObjectList& records) : m_Loop(loop), m_Records(records) {}

    void Prepare(bool opaque, const VisibleLightList& lights, bool linearColorSpace, bool clearFirst);
    // The objects after the light pre-pass read the main light's map the pre-pass rendered, which
    // stays the pre-pass's.
    void UsePrePassShadowMap(const VisibleLightRecord* light, RenderTexture* map, const Matrix4x4f& matrix);

    const std::vector<RenderPassEntry>& GetPasses() const { return m_Passes; }
    // The bytes of the objects' light sets, which objects lit alike share.
    size_t GetLightSetBytes() const { return m_LightSets.size(); }

private:
    // How many records (passes, when drawing) ahead of the current one the loops prefetch.
    static constexpr size_t kPrefetchDistance = 6;

    void Draw(bool sRGBWrite, bool clearFirst);
    void PrefetchPassEntries(const RenderPassEntry& entry) const;
    void PrefetchDraw(const ForwardDrawEntry& draw) const;
    // The draw entries of the sorted passes.
    void GatherDraws();
    // The offset of the set just appended at `added`, or of an earlier one identical to it, which
    // then stands for both (the appended bytes are dropped).
    size_t ShareLightSet(size_t added);

    // Shadow bookkeeping of one record: receivers, the main shadow light and its bounds, the
    // additive lights that get maps of their own.
    void PrepareShadows(bool opaque);
    void NoteShadowReceiver(int recordIndex, const VisibleNode& node, const ObjectLightSet& lights,
                            bool additiveShadows);
    // The maps of the main shadow light and every other shadowed light; false when none was made.
    bool RenderShadowMaps();
    void RenderForwardShadowMap(ShadowedLight& entry);
    ShadowedLight* FindShadowedLight(const VisibleLightRecord* record);
    // Whether this draw reads the shadow maps.
    bool ReceivesShadows(const VisibleNode& node) const;
    void ReleaseShadowMaps();

    RenderLoop& m_Loop;
    RenderObjectList& m_Records;
    std::vector<ForwardObjectEntry> m_Objects;
    std::vector<uint8_t> m_LightSets;
    // The offsets of the last few distinct sets, which an object lit alike shares.
    static constexpr int kSharedLightSets = 4;
    size_t m_RecentLightSets[kSharedLightSets] = {};
    int m_RecentLightSetCount = 0;
    std::vector<RenderPassEntry> m_Passes;
    std::vector<ForwardDrawEntry> m_Draws;
    bool m_ShadowsActive = false;
    bool m_AdditiveShadowsActive = false;
    ShadowCullData m_ShadowCull;
    ShadowCascadeState m_Cascades;
    std::vector<int> m_Receivers;
    std::vector<ShadowedLight> m_ShadowedLights;
    // The main light's entry, kept apart from the additive ones.
    ShadowedLight m_MainShadow;
    ShadowedLight m_PrePassShadow;
    bool m_MainFromPrePass = false;
    RenderableCursor m_Renderables;
};

// The receiver values of a light's map: texture matrix, map, fade and sampling offsets.
void SetupShadowReceiverConstants(const Camera& camera, const Light& light, RenderTexture* map,
                                  const Matrix4x4f& matrix, bool dualLightmapsInForward);

// The forward path's list drawing, as the render loop calls it.
void RenderForwardList(RenderLoop& loop, RenderObjectList& list, bool opaque);
void ConnectForwardRenderLoop();
