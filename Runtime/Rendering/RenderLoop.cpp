/*
 * Draws what one camera sees: DoRenderLoop turns the material slots of visible renderers into
 * records, splits them by queue into an opaque and a transparent list, and hands each list to the
 * draw function held in a shared services table. The skybox and the after-opaque image filters run
 * between the two lists. Filter scripts may destroy objects, so the transparent records are
 * checked again before they are drawn. For pass entries, the sort functions pack the order of the
 * comparator structs into integer keys, and both forms have to agree. Temporary textures
 * registered during the render go back to the pool in Cleanup, which the destructor also calls.
 */
#include "Runtime/Rendering/RenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ReplacementDraw.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

using Orvun::Material;

namespace
{
// Both bits lie above the low byte that holds the pass index, so CompareState can test the bit and
// the index separately.
constexpr UInt32 kForwardFirstPassBit = 1u << 24;
constexpr UInt32 kVertexLitFirstPassBit = 1u << 16;

// The sorting key's halves compare as signed 16-bit numbers.
int SortingLayerOf(const RenderObjectData& r)
{
    // The cast through UInt16 to SInt16 restores the sign: a key of 0x0001FFFF gives layer -1 here
    // and order 1 in SortingOrderOf.
    return SInt16(UInt16(r.sortingKey & 0xFFFF));
}

int SortingOrderOf(const RenderObjectData& r)
{
    return SInt16(UInt16(r.sortingKey >> 16));
}

// The material a renderer's slot draws with: the default one for an empty slot.
Material* SlotMaterial(const BaseRenderer& renderer, int slot)
{
    // The class table answers for registered classes without a cast; the cast covers the rest.
    Object* object = renderer.MaterialAt(slot).Resolve();
    Material* material = CheckedObjectCast<Material>(object);
    if (!material)
        material = dynamic_cast<Material*>(object);
    // Nothing assigned, a destroyed material and an object of another type all end up here with
    // the default material.
    return material ? material : Material::GetDefaultMaterial();
}

void CollectRenderers(const SceneNode* nodes, size_t count, std::unordered_set<const BaseRenderer*>& out)
{
    for (size_t i = 0; i < count; ++i)
        if (nodes[i].renderer)
            out.insert(nodes[i].renderer);
}

int InstanceIDOf(const Object* object)
{
    // Null counts as ID 0, so records without a material or shader still have a defined place in
    // the order.
    return object ? object->GetInstanceID() : 0;
}

// -1 when a comes first, 1 when b does, 0 when the key does not decide.
template <class T>
int Ascending(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareLayerOrderQueue(const RenderObjectData& a, const RenderObjectData& b)
{
    // A non-zero result decides and ends the chain; zero falls through to the next field. Layer 1
    // with queue 2000 therefore draws after layer 0 with queue 2400, because the queue is only
    // reached when layer and order are equal.
    if (int c = Ascending(SortingLayerOf(a), SortingLayerOf(b)))
        return c;
    if (int c = Ascending(SortingOrderOf(a), SortingOrderOf(b)))
        return c;
    return Ascending(a.queue, b.queue);
}

// The state keys of a pass entry, from the first-pass bit to the pass index. The forward loop
// puts static batches in descending order and compares shaders; the vertex-lit loop does neither.
struct StateKeys
{
    UInt32 firstPassBit;
    bool staticBatchDescending;
    bool compareShaders;
};
constexpr StateKeys kForwardKeys = {kForwardFirstPassBit, true, true};
constexpr StateKeys kVertexLitKeys = {kVertexLitFirstPassBit, false, false};

int CompareState(const StateKeys& keys, const RenderPassEntry& ea, const RenderObjectData& a,
                 const RenderPassEntry& eb, const RenderObjectData& b)
{
    // The negation makes an entry with the bit count as 0 and one without it as 1, so first passes
    // come before the others.
    if (int c = Ascending(!(ea.passWord & keys.firstPassBit), !(eb.passWord & keys.firstPassBit)))
        return c;
    if (int c = Ascending(a.lightmapIndex, b.lightmapIndex))
        return c;
    if (int c = keys.staticBatchDescending ? Ascending(b.staticBatchIndex, a.staticBatchIndex)
                                           : Ascending(a.staticBatchIndex, b.staticBatchIndex))
        return c;
    // The batch indices are equal by now, so testing a alone covers both. The slot only counts for
    // renderers outside a static batch; inside one, entries go on to be grouped by shader and
    // material whatever their slot.
    if (a.staticBatchIndex == 0)
        if (int c = Ascending(a.materialSlot, b.materialSlot))
            return c;
    if (keys.compareShaders)
        if (int c = Ascending(InstanceIDOf(a.shader), InstanceIDOf(b.shader)))
            return c;
    if (int c = Ascending(InstanceIDOf(a.material), InstanceIDOf(b.material)))
        return c;
    return Ascending(ea.passWord & 0xFF, eb.passWord & 0xFF);
}

// Opaque: near to far after the state keys; transparent: far to near before them.
bool PassOrder(const RenderObjectData* records, const RenderPassEntry& ea, const RenderPassEntry& eb, bool opaque,
               const StateKeys& keys)
{
    // Layer, order and queue outrank everything else. After them, transparent entries put distance
    // before state because blending depends on the order, while opaque ones group equal state
    // first and use distance only among entries whose state matches.
    const RenderObjectData& a = records[ea.recordIndex];
    const RenderObjectData& b = records[eb.recordIndex];
    if (int c = CompareLayerOrderQueue(a, b))
        return c < 0;
    if (!opaque)
        if (int c = Ascending(a.sortDistance, b.sortDistance))
            return c < 0;
    if (int c = CompareState(keys, ea, a, eb, b))
        return c < 0;
    if (opaque)
        if (int c = Ascending(b.sortDistance, a.sortDistance))
            return c < 0;
    // The record index settles remaining ties, so the result does not depend on how std::sort
    // treats equal elements.
    return ea.recordIndex < eb.recordIndex;
}
// The orders above as one key a pass entry, made once before the sort instead of in each of its
// comparisons (which read two records through their indices): fields that compare ascending as
// unsigned numbers, the most significant first.
struct PassSortKey
{
    static constexpr int kWords = 6;
    // MakePassSortKey fills the words; a field must sit above all the fields it outranks, either
    // in an earlier word or in higher bits of the same word.
    uint64_t words[kWords];
    RenderPassEntry entry;
};

// The bits of a sort key that differ between entries, packed into one number.
struct PackedPassSortKey
{
    unsigned __int128 bits;
    RenderPassEntry entry;
};

uint64_t SignedKey16(int value)
{
    // Flipping the sign bit makes signed order match unsigned order: -1 becomes 0x7FFF and 0
    // becomes 0x8000.
    return uint64_t(UInt16(value) ^ 0x8000u);
}

uint64_t SignedKey32(int value)
{
    return uint64_t(UInt32(value) ^ 0x80000000u);
}

// Ascending as the float compares with <; no distance is NaN (the records made them so).
uint64_t FloatKey(float value)
{
    // -0 and +0 compare equal.
    if (value == 0.0f)
        value = 0.0f;
    // Negative floats have all bits inverted, since a larger magnitude must sort lower; the others
    // only get the top bit set. So -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF and 1 gives
    // 0xBF800000, which ascend as the floats do.
    UInt32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return uint64_t((bits & 0x80000000u) ? ~bits : (bits | 0x80000000u));
}

// Encodes the same criteria, in the same order, as PassOrder and CompareState. A criterion changed
// in one place must change in the other, or the sort functions and the comparator structs
// disagree.
PassSortKey MakePassSortKey(const RenderObjectData* records, const RenderPassEntry& entry, bool opaque,
                            const StateKeys& keys)
{
    const RenderObjectData& r = records[entry.recordIndex];
    PassSortKey key;
    key.entry = entry;
    // Layer, order and queue take 16 bits each from the top. Layer 0, order 0 and queue 2000 give
    // 0x8000800087D00000.
    key.words[0] = SignedKey16(SortingLayerOf(r)) << 48 | SignedKey16(SortingOrderOf(r)) << 32 |
                   SignedKey16(r.queue) << 16;
    // The distance is set only for transparent entries, where it outranks the state fields; for
    // opaque ones it stays 0 here and goes into word 4. The first-pass test yields 0 when the bit
    // is set, so those entries sort first.
    key.words[1] = (opaque ? 0u : FloatKey(r.sortDistance)) << 32 |
                   uint64_t((entry.passWord & keys.firstPassBit) == 0) << 16 | r.lightmapIndex;
    // Inverting the key reverses the order, which puts the higher batch indices first as the
    // forward loop needs.
    const uint64_t staticBatch = keys.staticBatchDescending ? ~SignedKey32(r.staticBatchIndex) & 0xFFFFFFFFu
                                                            : SignedKey32(r.staticBatchIndex);
    // Slots of batched renderers are written as 0 so that they decide nothing, matching the
    // condition in CompareState.
    key.words[2] = staticBatch << 32 | (r.staticBatchIndex == 0 ? SignedKey16(r.materialSlot) : 0u) << 16;
    key.words[3] = (keys.compareShaders ? SignedKey32(InstanceIDOf(r.shader)) : 0u) << 32 |
                   SignedKey32(InstanceIDOf(r.material));
    // The inverted distance puts near opaque entries first. The mask is needed because inverting a
    // 64-bit value also sets its upper half, which would overwrite the pass index.
    key.words[4] = uint64_t(entry.passWord & 0xFF) << 32 | (opaque ? ~FloatKey(r.sortDistance) & 0xFFFFFFFFu : 0u);
    key.words[5] = SignedKey32(entry.recordIndex);
    return key;
}

// Builds one key per entry, sorts the keys and writes the entries back in place. The records are
// read only while the keys are built.
void SortPasses(std::vector<RenderPassEntry>& passes, const RenderObjectData* records, bool opaque,
                const StateKeys& keys)
{
    std::vector<PassSortKey> sorted;
    sorted.reserve(passes.size());
    for (const RenderPassEntry& entry : passes)
        sorted.push_back(MakePassSortKey(records, entry, opaque, keys));
    if (sorted.empty())
        return;
    // A word that every key shares decides no comparison: the words that differ somewhere move to
    // the front, in their order, and the sort compares those alone.
    uint64_t differ[PassSortKey::kWords] = {};
    // Each key is XORed with the first one and the results are ORed together, so a bit stays 0
    // exactly when all keys agree on it.
    for (const PassSortKey& key : sorted)
        for (int i = 0; i < PassSortKey::kWords; ++i)
            differ[i] |= key.words[i] ^ sorted[0].words[i];
    int compared = 0;
    int order[PassSortKey::kWords];
    for (int i = 0; i < PassSortKey::kWords; ++i)
        if (differ[i])
            order[compared++] = i;
    // Keys share every bit above the highest that differs somewhere: the bits below it, of all the
    // compared words, mostly fit one 128-bit number, which sorts smaller entries in one comparison.
    int widths[PassSortKey::kWords];
    // The width of a word runs up to its highest differing bit. Only words with a non-zero
    // difference are listed, which __builtin_clzll requires, as its result for 0 is undefined. If
    // just the record index (0 to 99) and the low 12 bits of the material ID differ, the widths
    // are 12 and 7, 19 bits in all.
    int totalWidth = 0;
    for (int i = 0; i < compared; ++i)
        totalWidth += widths[i] = 64 - __builtin_clzll(differ[order[i]]);
    if (totalWidth <= 128)
    {
        std::vector<PackedPassSortKey> packed;
        packed.reserve(sorted.size());
        for (const PassSortKey& key : sorted)
        {
            unsigned __int128 bits = 0;
            for (int i = 0; i < compared; ++i)
            {
                // Words are appended from the most significant down, so comparing the packed
                // numbers equals comparing the words in turn. The bits masked off are the same in
                // every key. A full 64-bit word skips the mask because shifting a 64-bit value by
                // 64 is undefined.
                const uint64_t word = key.words[order[i]];
                bits = bits << widths[i] | (widths[i] == 64 ? word : word & ((uint64_t(1) << widths[i]) - 1));
            }
            packed.push_back({bits, key.entry});
        }
        std::sort(packed.begin(), packed.end(),
                  [](const PackedPassSortKey& a, const PackedPassSortKey& b) { return a.bits < b.bits; });
        for (size_t i = 0; i < packed.size(); ++i)
            passes[i] = packed[i].entry;
        return;
    }
    // Too wide to pack: the differing words are moved to the front of each key instead. Copying in
    // place works because order ascends and order[i] is at least i, so no word is overwritten
    // before it has been read.
    for (PassSortKey& key : sorted)
        for (int i = 0; i < compared; ++i)
            key.words[i] = key.words[order[i]];
    std::sort(sorted.begin(), sorted.end(), [compared](const PassSortKey& a, const PassSortKey& b) {
        for (int i = 0; i < compared; ++i)
            if (a.words[i] != b.words[i])
                return a.words[i] < b.words[i];
        return false;
    });
    for (size_t i = 0; i < sorted.size(); ++i)
        passes[i] = sorted[i].entry;
}
}  // namespace

RenderLoopServices& GetRenderLoopServices()
{
    // A function-local static is constructed on the first call, so code that runs during static
    // initialisation in another source file can already use the table.
    static RenderLoopServices s_Services;
    return s_Services;
}

RenderLoop::~RenderLoop()
{
    // Cleanup reaches the image filters through m_Camera, so the camera must outlive the loop's
    // destructor.
    Cleanup();
}

// Captures the camera state that AddRecords depends on and empties both lists, so it has to run
// before any record is added.
void RenderLoop::Prepare(bool skipRenderables, bool hasReplacementShader)
{
    m_SkipRenderables = skipRenderables;
    m_HasReplacementShader = hasReplacementShader;
    m_ViewMatrix = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    m_RenderRectangle = m_Camera.GetScreenViewportRect();
    // Picks the distance measure for sorting. A mode other than the two explicit ones follows the
    // camera's own projection.
    switch (m_Camera.GetTransparencySortMode())
    {
        case kTransparencySortOrthographic: m_OrthographicSorting = true; break;
        case kTransparencySortPerspective: m_OrthographicSorting = false; break;
        default: m_OrthographicSorting = m_Camera.GetOrthographic(); break;
    }
    m_Opaque.clear();
    m_Transparent.clear();
}

bool RenderLoop::DoRenderLoop(int renderingPath, CullResults& cullResults, bool skipRenderables)
{
    m_CullResults = &cullResults;
    GfxDevice* device = CurrentGfxDevice();
    const bool wireframe = device && device->GetWireframe();

    // An ID that no longer resolves, or resolves to something other than a shader, gives null, and
    // the objects are then drawn with their own shaders.
    Shader* replacement = dynamic_cast<Shader*>(Object::IDToPointer(cullResults.replacementShader));
    Prepare(skipRenderables, replacement != nullptr);
    // Must come before the loop below, since AddRecords dereferences the renderer of each node.
    ForgetRemovedRenderers(cullResults);
    for (size_t i = 0; i < cullResults.nodes.size(); ++i)
    {
        PrefetchRendererAhead(cullResults.nodes, i);
        const VisibleNode& node = cullResults.nodes[i];
        if (node.renderer)
            AddRecords(node, replacement, cullResults.replacementTag, cullResults.replacementTagSet);
    }

    RenderLoopServices& services = GetRenderLoopServices();
    m_QueueStart = 0;
    m_QueueEnd = kTransparentQueueStart;
    // Any path value other than pre-pass and forward falls back to the vertex-lit function.
    RenderLoopServices::DrawList opaque = renderingPath == kRenderPathPrePass  ? services.prePass
                                          : renderingPath == kRenderPathForward ? services.forward
                                                                                : services.vertexLit;
    if (opaque)
        opaque(*this, m_Opaque, true);
    if (services.renderSkybox)
    {
        // sRGB writing is switched for the skybox alone and turned off again before the filters
        // and the transparent list.
        if (device)
            device->SetSRGBWrite(GetActiveColorSpace() == 1);
        services.renderSkybox(m_Camera);
        if (device)
            device->SetSRGBWrite(false);
    }

    // Read before the filters run, because their scripts could change the list.
    const bool opaqueFilterScripts = !m_Camera.GetImageFilters().GetOpaqueFilters().empty();
    if (!RunImageFilters(m_Camera.GetTargetTexture(), true))
    {
        // The camera and this loop may no longer exist here, so only the local variables are used
        // and no member is touched.
        if (device)
            device->SetWireframe(wireframe);
        return false;
    }
    if (opaqueFilterScripts)
        DropRecordsOfDestroyedObjects(m_Transparent, cullResults);

    m_QueueStart = kTransparentQueueStart;
    m_QueueEnd = kQueueRangeEnd;
    // The transparent list has no pre-pass variant: the deferred path draws it with the forward
    // function.
    RenderLoopServices::DrawList transparent =
        renderingPath == kRenderPathVertexLit ? services.vertexLit : services.forward;
    if (transparent)
        transparent(*this, m_Transparent, false);
    // Only the deferred path's pre-pass left buffers for the transparent list to be added to.
    CompleteDepthTextures(m_Camera, m_PrePassNormals, m_PrePassDepthNormals, m_Transparent, false);

    // The caller owns the cull results, so the pointer is not kept beyond this render.
    m_CullResults = nullptr;
    if (device)
        device->SetWireframe(wireframe);
    return true;
}

bool RenderLoop::RunImageFilters(RenderTexture* finalTarget, bool afterOpaque)
{
    ImageFilters& filters = m_Camera.GetImageFilters();
    const bool force = m_Camera.NeedsIntermediateTexture();
    // This looks at both filter lists, while runsNow looks only at the list of the current call.
    // With final filters alone, the after-opaque call copies nothing from the screen but still
    // calls Run.
    const bool anyFilters = !filters.GetOpaqueFilters().empty() || !filters.GetFinalFilters().empty();
    const bool toBackBuffer = m_Camera.CanRenderToBackBuffer(force);
    // Only a list that runs now reads the copy: after opaque, the final filters' copy would be stale.
    const bool runsNow = !(afterOpaque ? filters.GetOpaqueFilters() : filters.GetFinalFilters()).empty();
    if (runsNow && toBackBuffer)
    {
        // The scene went straight to the screen: the filters read a copy of it.
        RenderTexture* source = afterOpaque ? filters.GetTextureA() : filters.GetSourceTexture(force, 1);
        if (source)
        {
            const RectInt rect = RectfToRectInt(m_Camera.GetScreenViewportRect());
            source->GrabPixels(rect.x, rect.y, rect.width, rect.height);
            source->SetTexelHeightSign(false);
        }
    }
    // A forced intermediate texture (the deferred path's) is copied to the target even without filters.
    if ((anyFilters || force) &&
        !filters.Run(finalTarget, force, afterOpaque, toBackBuffer, m_Camera.GetUsesHDRNow()))
        return false;
    // Without an intermediate texture the target stays what it was, not the screen.
    if (afterOpaque && (!anyFilters || !toBackBuffer))
        if (RenderTexture* source = filters.GetSourceTexture(force, 0))
            m_Camera.SetCurrentTargetTexture(source);
    return true;
}

// Adds one record per drawable material slot. Distance, static batch and sorting key belong to the
// renderer and are shared by its slots; material, queue and subshader are worked out for each
// slot.
void RenderLoop::AddRecords(const VisibleNode& node, Shader* replacement, int replacementTag, bool replacementTagSet)
{
    // A zero-scaled object has an infinite inverse scale and is never drawn.
    if (!std::isfinite(node.invScale))
        return;
    BaseRenderer& renderer = *node.renderer;
    const Vector3f center = node.worldAABB.m_Center;
    // Only the third row of the view matrix is applied, because just the view-space z of the
    // bounds' centre is needed.
    const float viewZ = m_ViewMatrix.Get(2, 0) * center.x + m_ViewMatrix.Get(2, 1) * center.y +
                        m_ViewMatrix.Get(2, 2) * center.z + m_ViewMatrix.Get(2, 3);
    // Both measures grow towards the camera. The perspective one is the negated squared distance,
    // which orders like the real distance without a square root: objects 3 and 4 units away get -9
    // and -16.
    float sortDistance = m_OrthographicSorting ? viewZ : -SqrMagnitude(m_CameraPosition - center);
    // A positive fudge makes an object sort as farther away. In perspective it works in squared
    // units: a fudge of 8 turns the -9 of an object 3 units away into -17, behind one at 4 units
    // with -16.
    sortDistance -= renderer.GetSortingFudge();
    // A distance that compares with nothing (NaN bounds or fudge) would leave the draw orders
    // inconsistent, which the sort may not be given; such an object sorts as the farthest.
    if (std::isnan(sortDistance))
        sortDistance = -std::numeric_limits<float>::infinity();

    const int count = renderer.MaterialCount();
    const int staticBatchIndex = renderer.GetStaticBatchIndex();
    for (int slot = 0; slot < count; ++slot)
    {
        Material* material = SlotMaterial(renderer, slot);
        if (!material)
            continue;
        Shader* shader = material->GetShader();
        int subshader = -1;
        if (replacement && replacementTagSet)
        {
            // The tag value of the material's own shader chooses the matching subshader of the
            // replacement. A slot whose shader lacks the tag, or whose value the replacement does
            // not offer, is left out.
            const ShaderLab::RuntimeShader* own = shader ? shader->GetRuntimeShader() : nullptr;
            const int value = own ? own->GetTag(replacementTag, true) : -1;
            if (value < 0)
                continue;
            subshader = replacement->FindSubShaderWithTagValue(replacementTag, value);
            if (subshader < 0)
                continue;
        }
        else if (replacement)
        {
            subshader = 0;
        }

        // A custom queue of 0 or more wins. Otherwise the queue comes from the shader that will
        // draw, which is the replacement if there is one, and from the chosen subshader if that
        // sets its own; without a runtime shader it is 2000.
        int queue = material->GetCustomRenderQueue();
        if (queue < 0)
        {
            const ShaderLab::RuntimeShader* queueShader =
                replacement ? replacement->GetRuntimeShader() : (shader ? shader->GetRuntimeShader() : nullptr);
            queue = queueShader ? queueShader->GetRenderQueue() : 2000;
            if (replacement && queueShader && subshader < queueShader->GetSubShaderCount())
            {
                const int subQueue = queueShader->GetSubShader(subshader).GetQueue();
                if (subQueue >= 0)
                    queue = subQueue;
            }
        }

        RenderObjectData record;
        record.material = material;
        record.queue = SInt16(queue);
        record.subset = SInt16(renderer.SubsetIndexForMaterial(slot));
        record.subshader = SInt16(subshader);
        record.materialSlot = SInt16(slot);
        record.lightmapIndex = renderer.GetLightmapIndex();
        record.staticBatchIndex = staticBatchIndex;
        record.sortDistance = sortDistance;
        record.viewDepth = -viewZ;
        // The record points into cullResults.nodes, so that vector must not grow or shrink while
        // records exist. It also means that a renderer cleared in the node by
        // ForgetRemovedRenderers is seen through the record.
        record.node = &node;
        record.shader = replacement ? replacement : shader;
        record.sortingKey = renderer.GetSortingKey();
        (queue > kLastOpaqueQueue ? m_Transparent : m_Opaque).push_back(record);
    }
}

void RenderLoop::ForgetRemovedRenderers(CullResults& cullResults)
{
    // An unchanged removal count means no renderer has left the scene since the last check, which
    // spares building the set below.
    RendererScene& scene = GetRendererScene();
    if (scene.GetRemovalCount() == cullResults.sceneRemovals)
        return;
    // A destroyed renderer is known by its absence from the scene's lists: it is never read.
    std::unordered_set<const BaseRenderer*> live;
    // Every source of visible nodes has to be gathered here, including both sets of intermediate
    // renderers and the terrain nodes; renderers of a source left out would be taken for removed
    // and not drawn.
    CollectRenderers(scene.GetStaticNodes(), size_t(scene.GetStaticNodeCount()), live);
    CollectRenderers(scene.GetDynamicNodes(), size_t(scene.GetDynamicNodeCount()), live);
    for (IntermediateRenderers* draws : {&scene.GetIntermediateRenderers(), &m_Camera.GetIntermediateRenderers()})
        CollectRenderers(draws->GetNodes(), draws->GetCount(), live);
    CollectRenderers(cullResults.terrainNodes.data(), cullResults.terrainNodes.size(), live);
    for (VisibleNode& node : cullResults.nodes)
        if (live.count(node.renderer) == 0)
            node.renderer = nullptr;
    // Storing the count lets the next call return early until something else is removed.
    cullResults.sceneRemovals = scene.GetRemovalCount();
}

void RenderLoop::DropRecordsOfDestroyedObjects(RenderObjectList& records, CullResults& cullResults)
{
    ForgetRemovedRenderers(cullResults);
    // If the replacement shader itself was destroyed this is null, which matches no record's
    // shader, so all records are dropped.
    Shader* replacement =
        m_HasReplacementShader ? dynamic_cast<Shader*>(Object::IDToPointer(cullResults.replacementShader)) : nullptr;
    const auto gone = [&](const RenderObjectData& record) {
        if (!record.node->renderer)
            return true;
        // A destroyed material may have left its address to a new one: its slot says it is gone.
        const PPtr<Material> slot = record.node->renderer->MaterialAt(record.materialSlot);
        // An ID of 0 is an empty slot, which legitimately draws with the default material; a
        // non-zero ID that does not resolve belonged to a destroyed one.
        if (slot.GetInstanceID() != 0 && !slot.Resolve())
            return true;
        Material* material = SlotMaterial(*record.node->renderer, record.materialSlot);
        const Shader* shader = m_HasReplacementShader ? replacement : material ? material->GetShader() : nullptr;
        // The stored material and shader pointers may dangle, so they are only compared with
        // freshly resolved ones and never dereferenced.
        return material != record.material || shader != record.shader;
    };
    // remove_if keeps the remaining records in their original relative order.
    records.erase(std::remove_if(records.begin(), records.end(), gone), records.end());
}

void RenderLoop::ReleaseAtCleanup(RenderTexture* texture)
{
    if (!texture)
        return;
    if (m_ReleasedCount < kMaxReleasedTextures)
    {
        m_ReleasedTextures[m_ReleasedCount++] = texture;
        return;
    }
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->ReleaseTemporary(texture);
}

void RenderLoop::Cleanup()
{
    RenderTexturePool* pool = GetRenderTexturePool();
    for (int i = 0; i < m_ReleasedCount; ++i)
        if (pool)
            pool->ReleaseTemporary(m_ReleasedTextures[i]);
    // Resetting the count keeps a second call, such as the destructor's after an explicit Cleanup,
    // from releasing the same textures twice.
    m_ReleasedCount = 0;
    // These two are only forgotten here, not released through these pointers.
    m_PrePassNormals = m_PrePassDepthNormals = nullptr;
    m_Camera.GetImageFilters().ReleaseTextures();
}

bool ForwardOpaqueOrder::operator()(const RenderPassEntry& a, const RenderPassEntry& b) const
{
    // Entries are looked up by index in the records array, so it must be the one the indices were
    // made for and stay in place during a sort.
    return PassOrder(records, a, b, true, kForwardKeys);
}

bool ForwardTransparentOrder::operator()(const RenderPassEntry& a, const RenderPassEntry& b) const
{
    return PassOrder(records, a, b, false, kForwardKeys);
}

bool VertexLitOpaqueOrder::operator()(const RenderPassEntry& a, const RenderPassEntry& b) const
{
    return PassOrder(records, a, b, true, kVertexLitKeys);
}

bool VertexLitTransparentOrder::operator()(const RenderPassEntry& a, const RenderPassEntry& b) const
{
    return PassOrder(records, a, b, false, kVertexLitKeys);
}

void SortForwardPasses(std::vector<RenderPassEntry>& passes, const RenderObjectData* records, bool opaque)
{
    // Gives the order of ForwardOpaqueOrder or ForwardTransparentOrder, through precomputed keys.
    SortPasses(passes, records, opaque, kForwardKeys);
}

void SortVertexLitPasses(std::vector<RenderPassEntry>& passes, const RenderObjectData* records, bool opaque)
{
    SortPasses(passes, records, opaque, kVertexLitKeys);
}

// Works on whole records, so it has no pass criteria and no record index as a last tie-breaker:
// records equal in every field compared here end up in no fixed order under an unstable sort.
bool PrePassRecordOrder(const RenderObjectData& a, const RenderObjectData& b)
{
    if (int c = CompareLayerOrderQueue(a, b))
        return c < 0;
    if (int c = Ascending(a.lightmapIndex, b.lightmapIndex))
        return c < 0;
    if (int c = Ascending(b.staticBatchIndex, a.staticBatchIndex))
        return c < 0;
    if (int c = Ascending(InstanceIDOf(a.material), InstanceIDOf(b.material)))
        return c < 0;
    // Larger means nearer, so the swapped operands put near records first.
    return b.sortDistance < a.sortDistance;
}

RenderBatcher::BatchDrawers GetSceneBatchDrawers()
{
    // The particle drawer is read from the services table on each call, so the result reflects
    // what the slot holds at that moment.
    return {&MeshRenderer::RenderMultiple, &SpriteRenderer::RenderMultiple, GetRenderLoopServices().drawParticleBatch};
}

ORVUN_LIST_SLOTS(RenderLoopServices, &GetRenderLoopServices(), ORVUN_RENDER_LOOP_SERVICES_SLOTS)
