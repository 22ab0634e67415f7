/*
 * Draws visible objects again with a given shader in place of the one their materials use. Nodes
 * or records are flattened into one entry per matching material slot, sorted, then drawn pass by
 * pass with the entry's material supplying the property values. Entries hold raw pointers to the
 * node, material and shader, so the node list must stay alive and unmoved until drawing ends.
 * Drawing uses the view matrix of the registry's current camera, so nothing is drawn without one.
 */
#include "Runtime/Rendering/ReplacementDraw.h"

#include <algorithm>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

using Orvun::Material;

namespace
{
// The tag string is turned into its ID once per list, not once per material. tagID has a meaning
// only while hasTag is true.
struct TagMatch
{
    int tagID = -1;
    bool hasTag = false;
};

TagMatch MatchOf(const std::string& tag)
{
    TagMatch match;
    match.hasTag = !tag.empty();
    if (match.hasTag)
        match.tagID = ShaderLab::GetShaderTagID(tag.c_str());
    return match;
}

// Adds one entry or none: a slot is dropped when no material can be found or when the tag match
// fails.
void AddEntry(std::vector<ReplacementDrawEntry>& entries, const VisibleNode& node, int slot, float sortValue,
              Shader& shader, const TagMatch& match)
{
    // An empty slot, or one that does not hold a Material, falls back to the default material, so
    // the object still appears in the result.
    Material* material = dynamic_cast<Material*>(node.renderer->MaterialAt(slot).Resolve());
    if (!material)
        material = Material::GetDefaultMaterial();
    if (!material)
        return;
    int subshader = 0;
    if (match.hasTag)
    {
        // The match goes through the tag's value, not its name alone. If the material's own shader
        // gives the tag value 7 and the replacement's third subshader carries 7, subshader becomes
        // 2. A missing shader, a missing tag or a value the replacement lacks drops the slot.
        const Shader* own = material->GetShader();
        const ShaderLab::RuntimeShader* parsed = own ? own->GetRuntimeShader() : nullptr;
        const int value = parsed ? parsed->GetTag(match.tagID, true) : -1;
        if (value < 0)
            return;
        subshader = shader.FindSubShaderWithTagValue(match.tagID, value);
        if (subshader < 0)
            return;
    }
    ReplacementDrawEntry entry;
    entry.sortValue = sortValue;
    entry.subshader = subshader;
    entry.material = material;
    entry.node = &node;
    entry.shader = &shader;
    entry.materialSlot = slot;
    entry.sortingKey = node.renderer->GetSortingKey();
    entries.push_back(entry);
}

// Sorting layer and order compare as signed 16-bit halves of the key.
bool DrawnBefore(const ReplacementDrawEntry& a, const ReplacementDrawEntry& b)
{
    // The low half of the key is the layer and the high half the order. Key 0x0001FFFF gives layer
    // -1 and order 1, so it is drawn before everything on layer 0; an unsigned comparison would
    // put it last.
    const int layerA = int16_t(uint16_t(a.sortingKey & 0xFFFF)), layerB = int16_t(uint16_t(b.sortingKey & 0xFFFF));
    if (layerA != layerB)
        return layerA < layerB;
    const int orderA = int16_t(uint16_t(a.sortingKey >> 16)), orderB = int16_t(uint16_t(b.sortingKey >> 16));
    if (orderA != orderB)
        return orderA < orderB;
    if (a.subshader != b.subshader)
        return a.subshader < b.subshader;
    // Larger is nearer, so near objects are drawn first and can hide later ones in the depth test.
    // Equal entries compare false both ways, as std::sort requires, and their relative order is
    // not fixed.
    return a.sortValue > b.sortValue;
}

// Returns a pointer to the camera's own matrix, or null outside a camera render. Use it at once
// and do not store it.
const Matrix4x4f* CurrentCameraView()
{
    const Camera* camera = GetCameraRegistry().GetCurrentCamera();
    return camera ? &camera->GetWorldToCameraMatrix() : nullptr;
}

void DrawEntries(std::vector<ReplacementDrawEntry>& entries)
{
    std::sort(entries.begin(), entries.end(), DrawnBefore);
    GfxDevice* device = CurrentGfxDevice();
    const Matrix4x4f* view = CurrentCameraView();
    if (!device || !view)
        return;
    device->SetViewMatrix(*view);
    for (const ReplacementDrawEntry& entry : entries)
    {
        BaseRenderer& renderer = *entry.node->renderer;
        // Scale and custom properties belong to one renderer, so they are set again for each entry
        // before its passes. Otherwise an entry could start with the values of the one before it.
        device->SetScaleVector(1.0f);
        renderer.ApplyCustomProperties(*device);
        const ShaderLab::RuntimeShader* parsed = entry.shader->GetRuntimeShader();
        // The subshader index was stored when the entry was built, so it is checked against the
        // shader's current count before it is used.
        if (!parsed || entry.subshader >= parsed->GetSubShaderCount())
            continue;
        const int passes = parsed->GetSubShader(entry.subshader).GetPassCount();
        for (int p = 0; p < passes; ++p)
        {
            // A null result means this pass cannot be drawn; the remaining passes are still tried.
            // Otherwise the result tells the renderer which vertex channels to feed.
            const VertexChannelBindings* channels = entry.material->SetPassWithShader(p, entry.shader, entry.subshader);
            if (!channels)
                continue;
            SetObjectMatrix(entry.node->worldMatrix, entry.node->transformType);
            // A material slot is not necessarily a mesh subset, so the renderer translates the one
            // into the other.
            renderer.Render(renderer.SubsetIndexForMaterial(entry.materialSlot), *channels);
        }
    }
}

// Returns null when the mapper is absent, the name is unknown or the shader is unsupported, so
// callers need a single check.
Shader* SupportedShader(const char* name)
{
    const ScriptMapper* mapper = static_cast<ScriptMapper*>(GetGameManagerIfExists(kScriptMapperSlot));
    Shader* shader = mapper ? mapper->FindShader(name) : nullptr;
    return shader && shader->IsSupported() ? shader : nullptr;
}

// Draws the list into the texture's colour surface while borrowing the depth surface of
// depthOwner, so the objects are tested against depth that is already there. A null depthOwner
// means no depth surface.
void DrawInto(RenderTexture& texture, RenderTexture* depthOwner, Camera& camera, const RenderObjectList& list,
              Shader& shader, uint32_t flags)
{
    RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, depthOwner ? depthOwner->GetDepthSurfaceHandle() : nullptr,
                                     &texture, 0, -1, 0);
    DrawWithReplacementShader(list, shader, "RenderType");
    // The draw switched the active surfaces, so the camera has to set up its own target and
    // viewport again before anything else is rendered.
    camera.SetupRender(flags);
}
} // namespace

std::vector<ReplacementDrawEntry> ReplacementEntriesOfNodes(const std::vector<VisibleNode>& nodes, Shader& shader,
                                                            const std::string& tag)
{
    std::vector<ReplacementDrawEntry> entries;
    // A quarter of the node count is only a first guess that saves some regrowth; 400 nodes
    // reserve 100 entries, and the vector grows past that when needed.
    entries.reserve(nodes.size() / 4);
    const Matrix4x4f* view = CurrentCameraView();
    if (!view)
        return entries;
    const TagMatch match = MatchOf(tag);
    for (const VisibleNode& node : nodes)
    {
        if (!node.renderer)
            continue;
        const Vector3f& c = node.worldAABB.m_Center;
        // This is the third row of the view matrix applied to the bounds' centre, which gives only
        // the view-space z. The camera looks down -z, so a centre 2 units ahead gives -2 and one
        // 10 units ahead gives -10, which fits the rule that larger is nearer.
        const float z = view->Get(2, 0) * c.x + view->Get(2, 1) * c.y + view->Get(2, 2) * c.z + view->Get(2, 3);
        for (int slot = 0; slot < node.renderer->MaterialCount(); ++slot)
            AddEntry(entries, node, slot, z, shader, match);
    }
    return entries;
}

// Records already carry their slot and sort distance, so no view matrix is needed to build the
// entries. sortDistance must follow the same larger-is-nearer rule as the z of the node path.
std::vector<ReplacementDrawEntry> ReplacementEntriesOfRecords(const RenderObjectList& records, Shader& shader,
                                                              const std::string& tag)
{
    std::vector<ReplacementDrawEntry> entries;
    entries.reserve(records.size() / 4);
    const TagMatch match = MatchOf(tag);
    for (const RenderObjectData& record : records)
        if (record.node && record.node->renderer)
            AddEntry(entries, *record.node, record.materialSlot, record.sortDistance, shader, match);
    return entries;
}

void DrawNodesWithReplacementShader(const std::vector<VisibleNode>& nodes, Shader& shader, const std::string& tag)
{
    std::vector<ReplacementDrawEntry> entries = ReplacementEntriesOfNodes(nodes, shader, tag);
    DrawEntries(entries);
}

void DrawWithReplacementShader(const RenderObjectList& records, Shader& shader, const std::string& tag)
{
    std::vector<ReplacementDrawEntry> entries = ReplacementEntriesOfRecords(records, shader, tag);
    DrawEntries(entries);
}

void CompleteDepthTextures(Camera& camera, RenderTexture* normals, RenderTexture* depthNormals,
                           const RenderObjectList& list, bool prePassCall)
{
    // The normals buffer is not drawn into here; its presence only shows that the pre-pass ran.
    if (!normals || list.empty())
        return;
    const uint32_t flags = prePassCall ? kRenderFlagSetTargetAndViewport
                                       : kRenderFlagSetTargetAndViewport | kRenderFlagSecondIntermediate;
    // The camera's current target lends its depth surface to the draw. It may be null, which
    // DrawInto accepts.
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // The OpenGL ES 2.0 device cannot read the pre-pass depth as the depth texture, so the camera
    // draws its own and nothing is added to the pre-pass's here.
    if (depthNormals && (camera.GetDepthTextureMode() & 2))
        if (Shader* shader = SupportedShader("Hidden/Camera-DepthNormalTexture"))
            DrawInto(*depthNormals, target, camera, list, *shader, flags);
}
