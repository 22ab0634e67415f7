/*
 * Draws a camera's opaque objects by light pre-pass and hands the rest to the forward loop. A base
 * pass writes the objects' normals into a screen buffer and marks their pixels in the camera
 * target's stencil. Each light then adds to a light buffer, tested against those marks, and a
 * final pass draws the objects again into the target, reading that buffer. All three share the
 * target's depth and stencil, so their order is fixed and their buffers have the target's size.
 * Records without a pre-pass subshader, or all records when the buffers cannot be had, become
 * leftovers.
 */
#include "Runtime/Rendering/PrePassRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Blit.h"
#include "Runtime/Rendering/BuiltinMaterial.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/DrawMeshNow.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/ReplacementDraw.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Rendering/ShadowMapRender.h"
#include "Runtime/Rendering/ShadowMaps.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

using Orvun::Material;

namespace
{
// Tolerance for the scale in both object passes, and for the LOD fade in the final pass.
constexpr float kScaleEpsilon = 0.000001f;
constexpr float kLODFadeEpsilon = 0.0625f;
// A fraction of the viewport's height, the unit of a light's screen rectangle.
constexpr float kSmallPointLightHeight = 0.25f;
// SetActive flags of the buffers drawn with the camera target's depth.
constexpr uint32_t kBufferFlagsClearing = 12;
constexpr uint32_t kBufferFlagsKeeping = 4;

// Interned by every pre-pass: the name registry may be cleaned up and started again within one
// process, and an ID kept from before would then name nothing the shaders read.
struct PrePassProperties
{
    FastPropertyName lightPos{"_LightPos"};
    FastPropertyName lightDir{"_LightDir"};
    FastPropertyName lightColor{"_LightColor"};
    FastPropertyName lightTexture{"_LightTexture0"};
    FastPropertyName lightAsQuad{"_LightAsQuad"};
    FastPropertyName shadowMap{"_ShadowMapTexture"};
};

// A built-in keyword, so its index holds across registry clean-ups.
ShaderKeyword HDRKeyword()
{
    return CreateShaderKeyword("HDR_LIGHT_PREPASS_ON");
}

Mesh* BuiltinMesh(const char* name)
{
    // The cast yields null for a null resource as well as for one that is not a mesh, and
    // DrawLightVolume then draws nothing.
    return dynamic_cast<Mesh*>(GetBuiltinResourceManager().GetResource(ClassID::Mesh, name));
}

Material* LightingMaterial()
{
    // Constructed on the first call and kept for the life of the process, like the two materials
    // below. Callers check for null and skip their step.
    static BuiltinMaterial s_Material{"Internal-PrePassLighting.shader"};
    return s_Material.Get();
}

Material* CollectorMaterial()
{
    static BuiltinMaterial s_Material{"Internal-PrePassCollectShadows.shader"};
    return s_Material.Get();
}

Material* CombineMaterial()
{
    static BuiltinMaterial s_Material{"Internal-CombineDepthNormals.shader"};
    return s_Material.Get();
}

// The viewport's corners, counter-clockwise from the bottom left.
constexpr float kViewportCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A quad whose corners carry the camera rays of their pixels as normals and their viewport
// positions as texture coordinates.
void DrawRayQuad(GfxDevice& device, const float corners[4][2], const Vector3f rays[4], float z)
{
    device.ImmediateBegin(kImmediateQuads);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateTexCoord(0, corners[i][0], corners[i][1], 0.0f);
        device.ImmediateVertex(corners[i][0], corners[i][1], z);
    }
    device.ImmediateEnd();
}

void SetGlobalVector(const FastPropertyName& name, const Vector4f& value)
{
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalPropertySheet())
        global->SetVector(name.index, value);
}

void SetGlobalFloat(const FastPropertyName& name, float value)
{
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalPropertySheet())
        global->SetFloat(name.index, value);
}

// Front and back faces get the same test and operations. The volume marking in DrawLight relies on
// it: it draws both faces in one go and needs each to invert the mark.
const DeviceStencilState* StencilState(GfxDevice& device, uint8_t readMask, uint8_t writeMask, int func, int passOp,
                                       int failOp, int depthFailOp)
{
    StencilStateDesc desc;
    desc.stencilEnable = 1;
    desc.readMask = readMask;
    desc.writeMask = writeMask;
    desc.stencilFuncFront = desc.stencilFuncBack = func;
    desc.stencilPassOpFront = desc.stencilPassOpBack = passOp;
    desc.stencilFailOpFront = desc.stencilFailOpBack = failOp;
    desc.stencilZFailOpFront = desc.stencilZFailOpBack = depthFailOp;
    return device.CreateStencilState(desc);
}

void StencilOff(GfxDevice& device) { device.SetStencilState(device.CreateStencilState(StencilStateDesc()), 0); }

// The lights pass false for depthWrite throughout, because the bound depth is the camera target's
// own: a light volume may test it, but writing it would spoil the final pass.
void SetCullAndDepth(GfxDevice& device, int cull, bool depthWrite, int depthFunc)
{
    RasterStateDesc raster;
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    DepthStateDesc depth;
    depth.depthWrite = depthWrite ? 1 : 0;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

// The buffer's colour with the camera target's depth and stencil, over the camera's rectangle.
void ActivateWithTargetDepth(GfxDevice& device, RenderTexture& buffer, RenderTexture* target, const Camera& camera,
                             uint32_t flags)
{
    RenderSurfaceHandle color = buffer.GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, target ? target->GetDepthSurfaceHandle() : nullptr, &buffer, 0, -1,
                                     flags);
    SetGLViewport(device, camera.GetScreenViewportRect());
}

// Takes a pooled texture of the target's size, with no depth of its own since it is drawn beside
// the target's. Gives null without a pool or target, or when creation fails. The caller owns the
// result and must give it back to the pool or to the loop's cleanup.
RenderTexture* ScreenTexture(const RenderTexture* target, int colorFormat)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (!pool || !target)
        return nullptr;
    RenderTexture* texture = pool->GetTemporary(target->GetWidth(), target->GetHeight(), 0, colorFormat, 0,
                                                RenderTexturePool::kReadWriteLinear, 1);
    if (!texture)
        return nullptr;
    // Its colour surface is bound beside the target's depth by handle: it must exist now.
    if (!texture->IsCreated() && !texture->Create())
    {
        // Handed back before failing, or the pool would count it as taken with nobody left to
        // release it.
        pool->ReleaseTemporary(texture);
        return nullptr;
    }
    // Texels match target pixels one to one, so filtering would only mix neighbouring surfaces.
    texture->SetFilterMode(kTexFilterNearest);
    return texture;
}

// Undoes what the pre-pass sets process-wide, on every way out.
class PrePassStateScope
{
public:
    // The initializer list reads the wireframe setting before the body turns it off, so the
    // destructor can put the caller's value back. The other states are not saved: they return to
    // fixed values, and the view matrix to the loop's.
    explicit PrePassStateScope(GfxDevice& device, const RenderLoop& loop)
        : m_Device(device), m_Loop(loop), m_Wireframe(device.GetWireframe())
    {
        device.SetWireframe(false);
        // The loop owns the stencil while it draws: the passes' own stencil states stay unused.
        ShaderLab::SetStencilStateAllowed(false);
    }
    ~PrePassStateScope()
    {
        ShaderLab::SetStencilStateAllowed(true);
        StencilOff(m_Device);
        GetGlobalShaderKeywordSet().Disable(HDRKeyword());
        SetNoShadowKeywords();
        m_Device.SetSRGBWrite(false);
        m_Device.SetUserFrontFaceFlip(false);
        m_Device.SetWireframe(m_Wireframe);
        m_Device.SetViewMatrix(m_Loop.GetViewMatrix());
    }
    PrePassStateScope(const PrePassStateScope&) = delete;
    PrePassStateScope& operator=(const PrePassStateScope&) = delete;

private:
    GfxDevice& m_Device;
    const RenderLoop& m_Loop;
    bool m_Wireframe;
};

// What two consecutive objects share to be batched in the base and final passes.
struct PrePassBatchState
{
    // The defaults match no record that gets compared: both passes skip records whose subshader is
    // below 0, so the first comparison against -1 fails and forces the state to be set.
    int transformType = -1;
    const void* material = nullptr;
    const void* shader = nullptr;
    int subshader = -1;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0, 0, 0, 0);
    float invScale = 0.0f;
    float lodFade = 0.0f;
    UInt32 customPropertiesHash = 0;

    // The final pass also keeps lightmaps apart.
    static PrePassBatchState Of(const RenderObjectData& record, int subshader, bool withLightmap)
    {
        const BaseRenderer& renderer = *record.node->renderer;
        PrePassBatchState state;
        state.transformType = record.node->transformType;
        state.material = record.material;
        state.shader = record.shader;
        state.subshader = subshader;
        if (withLightmap)
        {
            state.lightmapIndex = int(record.lightmapIndex);
            // Records with a static batch index all take the neutral scale 1, 1 and offset 0, 0,
            // so pieces with different lightmap rectangles still compare equal and can share a
            // batch.
            state.lightmapST = record.staticBatchIndex == 0 ? renderer.GetLightmapST() : Vector4f(1, 1, 0, 0);
        }
        state.invScale = record.node->invScale;
        state.lodFade = record.node->lodFade;
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();
        return state;
    }

    // The caller chooses how far fades may differ. Fades of 0.50 and 0.55 differ by 0.05: under
    // the base pass's 0.0625 they share a batch, while the final pass with its far smaller
    // tolerance splits them.
    bool Equals(const PrePassBatchState& o, float fadeEpsilon) const
    {
        return transformType == o.transformType && material == o.material && shader == o.shader &&
               subshader == o.subshader && lightmapIndex == o.lightmapIndex && lightmapST == o.lightmapST &&
               std::fabs(invScale - o.invScale) < kScaleEpsilon && std::fabs(lodFade - o.lodFade) < fadeEpsilon &&
               customPropertiesHash == o.customPropertiesHash;
    }
};

// A subshader already chosen in the record wins; otherwise the shader is asked for its pre-pass
// one. -1 means the object cannot be drawn here. Base and Final both call this for each record and
// must get the same answer: Base turns -1 into a leftover, Final skips it, and a difference would
// draw the object twice or not at all.
int PrePassSubShader(const RenderObjectData& record)
{
    if (record.subshader != -1)
        return record.subshader;
    const ShaderLab::RuntimeShader* parsed = record.shader ? record.shader->GetRuntimeShader() : nullptr;
    if (!parsed)
        return -1;
    const int index = parsed->GetPathSubShaderIndex(ShaderLab::kPathLightPrePass);
    // An index at or past the count is not a usable subshader and becomes -1.
    return index < parsed->GetSubShaderCount() ? index : -1;
}

// Needs at least one probe and a lightmap mode other than 1, the mode DrawLight treats as dual.
// Base uses the answer for the stencil marks and Final for the probe lighting, so both must ask
// the same question, or an object would be marked as probe lit without getting that light.
bool ProbeLitPossible(const LightmapSettings* lightmaps)
{
    const LightProbes* probes = GetLightProbes();
    return probes && probes->GetProbeCount() > 0 && !(lightmaps && lightmaps->GetLightmapsMode() == 1);
}

void Grow(AABBMinMax& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

// Holds the state of one pre-pass. Run is meant for a single call, since the receiver bounds, the
// light buffer and the main light's map build up from one step to the next. The loop, records and
// lights are held by reference and must outlive it.
class PrePass
{
public:
    PrePass(RenderLoop& loop, RenderObjectList& records, GfxDevice& device, const VisibleLightList& lights)
        : m_Loop(loop), m_Camera(loop.GetCamera()), m_Records(records), m_Device(device), m_Lights(lights),
          m_Batcher(GetSceneBatchDrawers())
    {
    }

    // False when there was no target texture to draw into: every record is left over.
    bool Run(RenderObjectList& leftovers, PrePassTextures& out, bool linear);

private:
    void BuildLayerGroups();
    RenderTexture* Base(RenderObjectList& leftovers);
    void Lighting();
    void DrawLight(const VisibleLightRecord& record, const Matrix4x4f& savedView, const Matrix4x4f& savedProjection);
    void DrawLightVolume(const VisibleLightRecord& record, const Light& light, const VertexChannelBindings& channels,
                         bool asQuad);
    void Final(bool linear);
    // The texture the light's pass reads its shadows from (its map, or for a directional light the
    // shadows collected over the screen), with the shadow keywords and receiver values set; null
    // leaves it unshadowed.
    RenderTexture* RenderLightShadowMap(const VisibleLightRecord& record, const Light& light);
    RenderTexture* CollectShadows(RenderTexture& map, int shadowType);
    RenderTexture* CombineDepthNormals();
    bool InShadowRange(const RenderObjectData& record) const;

    RenderLoop& m_Loop;
    Camera& m_Camera;
    RenderObjectList& m_Records;
    GfxDevice& m_Device;
    const VisibleLightList& m_Lights;
    RenderBatcher m_Batcher;
    // The camera's texture, borrowed. Its depth and stencil are bound beside each screen buffer.
    RenderTexture* m_Target = nullptr;
    RenderTexture* m_Normals = nullptr;
    RenderTexture* m_LightBuffer = nullptr;
    // Stencil bits of layers: Base writes them, DrawLight tests them.
    PrePassLayerGroups m_Groups;
    // World bounds of what shadows may fall on, gathered by Base and read by the shadow maps.
    // While empty, no light gets a map.
    AABBMinMax m_Receivers;
    ShadowCullData m_ShadowData;
    // Points into m_Lights and is compared by address, so the records must not be copied or moved
    // during the pre-pass.
    const VisibleLightRecord* m_MainRecord = nullptr;
    // The main light's map and texture matrix, kept for the forward objects after the pre-pass.
    RenderTexture* m_MainMap = nullptr;
    Matrix4x4f m_MainMatrix;
    PrePassProperties m_Names;
    float m_ShadowDistance = 0.0f;
    // Selects the light buffer's format, the level it is cleared to, the lighting material's pass
    // and the shader keyword, which all have to agree.
    bool m_HDR = false;
};

bool PrePass::Run(RenderObjectList& leftovers, PrePassTextures& out, bool linear)
{
    // Reorders the caller's list in place. Both object passes compare a record only with the one
    // before it, so batching depends on like records standing together.
    std::sort(m_Records.begin(), m_Records.end(), PrePassRecordOrder);
    Vector4f lightShadowData, fadeCenter;
    // The values set here are read back from the device later, the fade by Lighting and DrawLight
    // and the ambient by Final, so they must be in place before those run. They are also set when
    // the function gives up below.
    CalculateShadowFade(m_Camera, 1.0f, lightShadowData, fadeCenter);
    BuiltinShaderParamValues& params = m_Device.GetBuiltinParamValues();
    params.SetVectorParam(kShaderVecLightmapFade, lightShadowData);
    params.SetVectorParam(kShaderVecShadowFadeCenterAndType, fadeCenter);
    const RenderSettings* settings = GetRenderSettings();
    const ColorRGBA ambient = settings ? settings->GetAmbientLightInActiveColorSpace() : ColorRGBA(0, 0, 0, 0);
    params.SetVectorParam(kShaderVecAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));

    m_Target = m_Camera.GetCurrentTargetTexture();
    // The deferred path always draws into a texture: without one there is no stencil to share.
    if (!m_Target || (!m_Target->IsCreated() && !m_Target->Create()))
    {
        leftovers.insert(leftovers.end(), m_Records.begin(), m_Records.end());
        return false;
    }
    // The shadow distance and the layer groups must be known before Base, which writes both into
    // the stencil.
    SetupShadowCullData(m_Camera, m_Camera.GetPosition(), m_ShadowData);
    m_ShadowDistance = m_ShadowData.shadowDistance;
    m_HDR = m_Camera.GetUsesHDRNow();
    BuildLayerGroups();

    m_Normals = Base(leftovers);
    out.normals = m_Normals;
    if (!m_Normals)
    {
        // Base returns null before it has looked at any record, so adding the whole list here adds
        // nothing twice.
        leftovers.insert(leftovers.end(), m_Records.begin(), m_Records.end());
        return false;
    }    Lighting();
    // Comes after Lighting, whose tests need the marks Base left, and before Final, which uses no
    // stencil of its own.
    if (m_Camera.GetClearStencilAfterLightingPass())
        m_Device.Clear(kGfxClearStencil, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
    Final(linear);
    out.lightBuffer = m_LightBuffer;
    m_Loop.ReleaseAtCleanup(m_LightBuffer);
    // The main light's map is kept past its own lighting so the forward objects can use it; the
    // loop releases it at cleanup.
    if (m_MainMap)
    {
        m_Loop.ReleaseAtCleanup(m_MainMap);
        out.mainShadowMap = m_MainMap;
        out.mainShadowMatrix = m_MainMatrix;
        out.mainShadowLight = m_MainRecord;
    }
    // Bit 2 asks for the combined depth and normals texture.
    if (m_Camera.GetDepthTextureMode() & 2)
        out.depthNormals = CombineDepthNormals();
    return true;
}

void PrePass::BuildLayerGroups()
{
    // Takes every light of the manager, not just those visible to this camera. Without a manager
    // the list is empty and no layer gets a bit.
    std::vector<uint32_t> masks;
    if (const LightManager* manager = GetLightManagerPointer())
        for (const Light* light : manager->GetAllLights())
            masks.push_back(light->GetCullingMask());
    m_Groups = BuildPrePassLayerGroups(masks.data(), masks.size());
}

// Tells whether any part of the object's box may lie within the shadow distance. The near end of
// the box counts, so an object whose centre is beyond the limit can still be in range.
bool PrePass::InShadowRange(const RenderObjectData& record) const
{
    if (record.viewDepth <= m_ShadowDistance)
        return true;
    const Matrix4x4f& m = m_Loop.GetViewMatrix();
    const Vector3f& e = record.node->worldAABB.m_Extent;
    // The box's half-size along the view axis, from the view matrix's depth row. Looking along
    // world z, extents of (1, 1, 3) reach 3: at depth 52 with a shadow distance of 50, 52 - 3 = 49
    // is still in range.
    const float reach = std::fabs(m.Get(2, 0)) * e.x + std::fabs(m.Get(2, 1)) * e.y + std::fabs(m.Get(2, 2)) * e.z;
    return record.viewDepth - reach <= m_ShadowDistance;
}

// Draws the objects' base passes into a new normals buffer and marks each pixel's stencil with
// what the lights need to know about its object. Also collects the shadow receivers and the
// leftovers. Null when no buffer could be had.
RenderTexture* PrePass::Base(RenderObjectList& leftovers)
{
    m_Device.SetUserFrontFaceFlip(false);
    RenderTexture* normals = ScreenTexture(m_Target, kRTFormatDefault);
    if (!normals)
        return nullptr;
    // The depth and stencil bound here are the target's own. For a camera that clears nothing,
    // only the normals colour is cleared, so depth drawn earlier still hides objects; otherwise
    // all three start afresh.
    const bool keepContents = m_Camera.GetClearFlags() == kClearNothing;
    ActivateWithTargetDepth(m_Device, *normals, m_Target, m_Camera,
                            keepContents ? kBufferFlagsKeeping : kBufferFlagsClearing);
    // The loop owns the buffer from here on, so Run never releases it.
    m_Loop.ReleaseAtCleanup(normals);
    m_Device.Clear(keepContents ? kGfxClearColor : kGfxClearAll, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
    m_Device.SetViewMatrix(m_Loop.GetViewMatrix());

    const bool probeLit = ProbeLitPossible(GetLightmapSettings());
    PrePassBatchState previous;
    int lastPass = -1;
    uint32_t lastReference = 0;
    const VertexChannelBindings* channels = nullptr;
    for (const RenderObjectData& record : m_Records)
    {
        BaseRenderer& renderer = *record.node->renderer;
        const bool inRange = InShadowRange(record);
        const int subshader = PrePassSubShader(record);
        if (subshader < 0)
        {
            // Leftovers never reach the normals buffer, but the forward loop shades them with the
            // main light's map made here, so those that receive shadows must widen the bounds the
            // map covers.
            if (inRange && renderer.GetReceiveShadows())
                Grow(m_Receivers, record.node->worldAABB);
            leftovers.push_back(record);
            continue;
        }
        const PrePassBatchState state = PrePassBatchState::Of(record, subshader, false);
        const bool sameState = state.Equals(previous, kLODFadeEpsilon);
        previous = state;

        SetObjectScaleAndFade(m_Device, record.node->lodFade, record.node->invScale);
        renderer.ApplyCustomProperties(m_Device);
        const Renderer* sceneRenderer = renderer.AsSceneRenderer();
        const bool probed = probeLit && sceneRenderer && sceneRenderer->GetUseLightProbes();
        // Objects with neither lightmap nor probes are marked as lit in real time; on the others a
        // baked light is already accounted for and its first pass must skip them. The clamp keeps
        // the layer inside the 32-entry table.
        const uint32_t reference =
            PrePassStencilReference(!renderer.IsLightmapped() && !probed, inRange,
                                    m_Groups.bits[std::clamp(renderer.GetLayerIndex(), 0, 31)]);

        const ShaderLab::SubShader& passes = record.shader->GetRuntimeShader()->GetSubShader(subshader);
        for (int p = 0; p < passes.GetPassCount(); ++p)
        {
            if (passes.GetPass(p)->GetLightMode() != ShaderLab::kPassPrePassBase)
                continue;
            // Pass, stencil reference or material state changes end the batch. Channels that came
            // back null also lead here, so the pass is tried again for the next object.
            if (p != lastPass || reference != lastReference || !sameState || !channels)
            {
                // What has been gathered belongs to the old pass and stencil reference, so it must
                // be drawn before either changes.
                m_Batcher.Flush();
                // The mark replaces the old one only where the depth test passes, so each pixel
                // ends with the mark of its nearest surface; a hidden object leaves it alone. The
                // write mask limits which bits are touched.
                m_Device.SetStencilState(StencilState(m_Device, 0xFF, kPrePassStencilBaseWriteMask, kFuncAlways,
                                                      kStencilOpReplace, kStencilOpKeep, kStencilOpKeep),
                                         int(reference));
                channels = record.material->SetPassWithShader(p, record.shader, subshader);
                lastPass = p;
                lastReference = reference;
            }
            Grow(m_Receivers, record.node->worldAABB);
            if (channels)
                AddRendererToBatch(m_Batcher, renderer, record.subset, *channels, record.node->worldMatrix,
                                   record.node->transformType);
        }
    }
    // The last batch is still waiting. It must be drawn while the normals buffer and its stencil
    // state are set.
    m_Batcher.Flush();
    return normals;
}

// Adds up the visible lights in the light buffer, with the main light last, and guarantees the
// final pass a buffer to read even when no light drew.
void PrePass::Lighting()
{
    ShaderLab::SetGlobalTexture("_CameraNormalsTexture", m_Normals);
    m_Device.SetUserFrontFaceFlip(false);
    // Rendering a shadow map changes both matrices, so each light gets these back before it draws,
    // and the device gets them back at the end.
    const Matrix4x4f savedView = m_Device.GetViewMatrix();
    const Matrix4x4f savedProjection = m_Device.GetProjectionMatrix();
    m_Device.SetWorldMatrix(Matrix4x4f::identity);

    const bool mainFirst = m_Lights.firstIsMain && !m_Lights.records.empty();
    m_MainRecord = mainFirst ? &m_Lights.records[0] : nullptr;
    // Gives flat receivers, such as a ground plane, a little thickness.
    m_Receivers.Expand(0.01f);
    // The main light's map stays taken from the pool after its draw, while the maps of these
    // lights go back one by one and can be reused by the next. Lights without a screen rectangle
    // cover nothing and are skipped.
    for (size_t i = mainFirst ? 1 : 0; i < m_Lights.records.size(); ++i)
        if (m_Lights.records[i].hasRect)
            DrawLight(m_Lights.records[i], savedView, savedProjection);
    if (mainFirst)
        DrawLight(m_Lights.records[0], savedView, savedProjection);

    SetNoShadowKeywords();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    Vector4f fade = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightmapFade);
    if (!(lightmaps && lightmaps->GetLightmapsMode() == 1))
        fade.z = fade.w = 1.0f;
    m_Device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightmapFade, fade);
    StencilOff(m_Device);

    if (!m_LightBuffer)
    {
        // No light made a buffer. One even colour is all the final pass needs, so 16 by 16 texels
        // serve as well as a screen-sized texture.
        RenderTexturePool* pool = GetRenderTexturePool();
        m_LightBuffer = pool ? pool->GetTemporary(16, 16, 0, kRTFormatDefault, 0, RenderTexturePool::kReadWriteLinear, 1)
                             : nullptr;
        if (m_LightBuffer)
        {
            RenderTexture::SetActive(m_LightBuffer);
            const float level = m_HDR ? 0.0f : 1.0f;
            m_Device.Clear(kGfxClearColor, ColorRGBA(level, level, level, level), 1.0f, 0);
        }
    }
    m_Device.SetViewMatrix(savedView);
    m_Device.SetProjectionMatrix(savedProjection);
}

// Draws one light into the light buffer: sets its constants, renders its shadows, marks the pixels
// inside its volume where that pays off, then draws its volume or a screen quad once per kind of
// pixel it has to light. Skips a light that is gone or a missing material.
void PrePass::DrawLight(const VisibleLightRecord& record, const Matrix4x4f& savedView,
                        const Matrix4x4f& savedProjection)
{
    const Light* found = record.GetLight();
    Material* material = LightingMaterial();
    if (!found || !material)
        return;
    const Light& light = *found;
    const int type = light.GetType();
    // A light that was not actually lightmapped counts as 0 whatever mode it is set to, and so
    // lights every drawn pixel in one pass. Area lights always count as 2.
    const int bakeMode = type == kLightArea ? 2 : (light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0);

    if (!m_LightBuffer)
    {
        // Made only when a light really draws, and before its shadows, which bind this buffer
        // again when they are done.
        m_LightBuffer =
            ScreenTexture(m_Target, m_HDR ? m_Device.GetDefaultHDRRTFormat() : int(kRTFormatDefault));
        if (!m_LightBuffer)
            return;
        ActivateWithTargetDepth(m_Device, *m_LightBuffer, m_Target, m_Camera, kBufferFlagsKeeping);
        // The level that stands for no light: 0 in HDR, 1 otherwise. The small buffer in Lighting
        // must use the same. Only colour is cleared, since depth and stencil still hold what Base
        // wrote.
        const float level = m_HDR ? 0.0f : 1.0f;
        m_Device.Clear(kGfxClearColor, ColorRGBA(level, level, level, level), 1.0f, 0);
    }
    light.SetLightKeyword();

    const ColorRGBA color = light.GetColorInActiveColorSpace() * (light.GetIntensity() * 2.0f);
    const Matrix4x4f lightToWorld = light.GetLocalToWorldMatrix();
    const Vector3f position = lightToWorld.GetPosition();
    Matrix4x4f lightMatrix;
    lightMatrix.SetIdentity();
    if (type == kLightSpot)
    {
        // Read from right to left: world to light space, halve and mirror, project, then shift by
        // half. The shift is applied before the divide, so it becomes 0.5 after it: a point on the
        // spot's axis lands at 0.5, 0.5, the cookie's centre, at any distance.
        Matrix4x4f translate, perspective, scale;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        perspective.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0f, light.GetRange());
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        lightMatrix = translate;
        lightMatrix *= perspective;
        lightMatrix *= scale;
        lightMatrix *= light.GetWorldToLocalMatrix();
    }
    else if (type == kLightDirectional && light.GetCookieInstanceID() != 0)
    {
        // Maps light space to cookie space so that one cookie size spans 0 to 1. With a size of
        // 10, a point 5 units to the side of the light's axis gives 5 / 10 + 0.5 = 1, and one on
        // the axis gives 0.5.
        Matrix4x4f translate, scale;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float inverseSize = 1.0f / light.GetCookieSize();
        scale.SetScale(Vector3f(inverseSize, inverseSize, inverseSize));
        lightMatrix = translate;
        lightMatrix *= scale;
        lightMatrix *= light.GetWorldToLocalMatrix();
    }
    else if (type == kLightPoint && light.GetCookieInstanceID() != 0)
        lightMatrix = light.GetWorldToLocalMatrix();
    m_Device.GetBuiltinParamValues().SetMatrixParam(kShaderStoredMatLightMatrix, lightMatrix);
    Texture* cookie = light.GetEffectiveCookie();
    if (!cookie && type == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettings())
            cookie = settings->GetSpotCookie();
    const PrePassProperties& names = m_Names;
    material->SetTexture(names.lightTexture, cookie);

    // A directional light has no volume. A volume cut by both the near and the far plane has
    // neither its front nor its back faces whole, so its screen rectangle is drawn instead.
    const bool asQuad = type == kLightDirectional || (record.crossesNear && record.crossesFar);
    SetGlobalFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
    const float range = light.GetRange();
    // The inverse squared range turns a squared distance into a falloff position: with range 10 it
    // is 0.01, so a point 10 units away gives 100 × 0.01 = 1, the edge of the light.
    SetGlobalVector(names.lightPos, Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    const Vector3f forward = light.GetWorldForward();
    SetGlobalVector(names.lightDir, Vector4f(forward.x, forward.y, forward.z, 0.0f));
    SetGlobalVector(names.lightColor, Vector4f(color.r, color.g, color.b, color.a));
    RenderTexture* map = RenderLightShadowMap(record, light);
    // Shadow rendering used its own matrices and winding; all of it is set back to the camera's
    // before the volume is drawn, and the clip planes are derived again from the restored
    // matrices.
    m_Device.SetViewMatrix(savedView);
    m_Device.SetProjectionMatrix(savedProjection);
    UpdateCameraClipPlanes(m_Device);
    m_Device.SetUserFrontFaceFlip(false);

    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dual = lightmaps && lightmaps->GetLightmapsMode() == 1;
    uint32_t passBits[2];
    const int passCount = PrePassLightPasses(bakeMode, dual, passBits);
    const bool volumeLight = type == kLightSpot || type == kLightPoint;
    // Marking needs both faces of the volume unclipped, hence neither plane may cross it. It also
    // needs a single lighting pass, because that pass erases the marks as it draws; bake mode 0
    // guarantees one.
    const bool marking = !record.crossesNear && !record.crossesFar && bakeMode == 0 && volumeLight;
    const uint32_t excluded = PrePassExcludedLayerBits(m_Groups, light.GetCullingMask());

    if (marking)
        if (Material* plain = Material::GetDefaultMaterial())
            if (const VertexChannelBindings* channels = plain->SetPassWithShader(0, plain->GetShader(), 0))
            {
                // The marking draw touches the stencil only.
                BlendStateDesc noColor;
                noColor.renderTargetWriteMask = 0;
                m_Device.SetBlendState(m_Device.CreateBlendState(noColor), 0.0f);
                SetCullAndDepth(m_Device, kCullOff, false, kFuncLEqual);
                // Each volume face lying behind the scene's surface inverts the mark. A surface
                // inside the volume has only the back face behind it: one flip, marked. A surface
                // in front has both faces behind it: two flips, unmarked. A surface beyond the
                // volume has none and stays unmarked.
                m_Device.SetStencilState(StencilState(m_Device, 0xFF, kPrePassStencilVolumeMark,
                                                      excluded ? kFuncNotEqual : kFuncAlways, kStencilOpKeep,
                                                      kStencilOpKeep, kStencilOpInvert),
                                         int(excluded | 0xC0));
                DrawLightVolume(record, light, *channels, asQuad);
            }

    const Vector4f fade = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightmapFade);
    // When the near plane cuts the volume, its front faces may be clipped away. The back faces are
    // drawn instead, where they lie behind the scene's surface.
    const bool insideVolume = volumeLight && record.crossesNear && !record.crossesFar;
    // The second pass serves HDR; a material with a single pass uses that one for both.
    const int materialPass = m_HDR && material->GetPassCount() >= 2 ? 1 : 0;
    for (int k = 0; k < passCount; ++k)
    {
        const bool first = k == 0 || bakeMode == 0;
        m_Device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightmapFade,
                                                        first ? Vector4f(fade.x, fade.y, 0, 0) : fade);
        m_Device.GetBuiltinParamValues().SetVectorParam(
            kShaderVecLightShadowData, first ? Vector4f(1.0f - light.GetShadows().m_Strength, fade.y, fade.z, fade.w)
                                             : Vector4f(1.0f - light.GetShadows().m_Strength, fade.y, 0, 0));
        // Setting the pass brings the material's own states with it, so the stencil, culling and
        // depth states below must be set after it.
        const VertexChannelBindings* channels = material->SetPassWithShader(materialPass, material->GetShader(), 0);
        if (!channels)
            continue;
        // A pixel must carry the drawn bit and none of the excluded layers' bits: those are in the
        // mask but not in the reference. Baked lights also compare the lit-in-real-time bit, and
        // their second pass adds the beyond-shadows bit, which limits it to pixels within the
        // shadow distance. If a skipped layer owns bit 8, its pixels have 8 set where 0 is
        // expected and fail.
        uint32_t readMask = (bakeMode != 0 ? 0xC0u : 0x80u) | (k == 1 ? kPrePassStencilBeyondShadows : 0u) | excluded;
        uint32_t reference = kPrePassStencilDrawn + passBits[k];
        if (marking)
        {
            readMask |= kPrePassStencilVolumeMark;
            reference |= kPrePassStencilVolumeMark;
            // Lights marked pixels and zeroes the mark whether the tests pass or fail, so the next
            // light starts without marks. The write mask spares the bits Base wrote.
            m_Device.SetStencilState(StencilState(m_Device, uint8_t(readMask), kPrePassStencilVolumeMark, kFuncEqual,
                                                  kStencilOpZero, kStencilOpZero, kStencilOpZero),
                                     int(reference));
        }
        else
            m_Device.SetStencilState(StencilState(m_Device, uint8_t(readMask), 0xFF, kFuncEqual, kStencilOpKeep,
                                                  kStencilOpKeep, kStencilOpKeep),
                                     int(reference));
        // A screen quad faces the camera whichever way the target flips it.
        if (asQuad)
            SetCullAndDepth(m_Device, kCullOff, false, kFuncLEqual);
        else if (insideVolume)
            SetCullAndDepth(m_Device, kCullFront, false, kFuncGreater);
        else
            SetCullAndDepth(m_Device, kCullBack, false, kFuncLEqual);
        // Uses the same arguments as the marking draw: both must cover exactly the same shape, or
        // marks would be left over.
        DrawLightVolume(record, light, *channels, asQuad);
    }
    m_Device.SetUserFrontFaceFlip(false);
    SetNoShadowKeywords();
    // The main light's map stays for the forward objects after the pre-pass.
    if (map && map != m_MainMap)
        if (RenderTexturePool* pool = GetRenderTexturePool())
            pool->ReleaseTemporary(map);
}

// On each way out that follows an attempt to render the map, the light buffer is bound again,
// since drawing the map and collecting from it change the target. The returned texture is the
// caller's to release unless it is the main light's map.
RenderTexture* PrePass::RenderLightShadowMap(const VisibleLightRecord& record, const Light& light)
{
    SetNoShadowKeywords();
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int qualityShadows =
        quality && quality->GetQualitySettingsCount() > 0 ? quality->GetCurrentQualitySetting().shadows : 0;
    CullResults* cull = m_Loop.GetCullResults();
    // No shadows without receivers, culling results or device support, or when the quality level
    // has them off, which is also assumed when there are no quality levels.
    if (!record.shadowsThisFrame || light.GetShadowType() == 0 || m_Receivers.IsEmpty() || qualityShadows == 0 ||
        !cull || !DeviceSupportsShadows())
        return nullptr;
    // Quality level 1 forces type 1 on every light, so a light of type 2 loses its soft shadows;
    // higher levels leave the light's own type.
    const int shadowType = qualityShadows == 1 ? 1 : light.GetShadowType();
    SetShadowKeywords(light.GetType(), shadowType, false, true);
    m_Device.SetViewMatrix(m_Loop.GetViewMatrix());
    // The previous light's stencil test would otherwise still apply while the casters are drawn.
    StencilOff(m_Device);
    Matrix4x4f matrices[4];
    ShadowCascadeState cascades;
    RenderTexture* map = RenderShadowMap(m_ShadowData, *cull, record, m_Receivers, false, cascades, matrices);
    if (!map)
    {
        ActivateWithTargetDepth(m_Device, *m_LightBuffer, m_Target, m_Camera, kBufferFlagsKeeping);
        SetNoShadowKeywords();
        return nullptr;
    }
    SetupShadowReceiverConstants(m_Camera, light, map, matrices[0], false);
    // The OpenGL ES 2.0 device's forward shaders read maps, not textures collected over the screen:
    // the forward objects after the pre-pass get the main light's map itself.
    if (&record == m_MainRecord)
    {
        m_MainMap = map;
        m_MainMatrix = matrices[0];
    }
    // Spot and point lights sample their map directly in the lighting pass. Only directional ones
    // go on to be collected over the screen.
    if (light.GetType() != kLightDirectional)
    {
        ActivateWithTargetDepth(m_Device, *m_LightBuffer, m_Target, m_Camera, kBufferFlagsKeeping);
        SetShadowKeywords(light.GetType(), shadowType, false, false);
        return map;
    }
    SetCascadeShaderConstants(matrices, cascades.splitDistances, cascades.splitSpheres);
    RenderTexture* collected = CollectShadows(*map, shadowType);
    // Once collected, the map is no longer needed unless the forward objects wait for it. Released
    // before the null check below, so a failed collection does not keep it either.
    if (map != m_MainMap)
        if (RenderTexturePool* pool = GetRenderTexturePool())
            pool->ReleaseTemporary(map);
    ActivateWithTargetDepth(m_Device, *m_LightBuffer, m_Target, m_Camera, kBufferFlagsKeeping);
    if (!collected)
    {
        SetNoShadowKeywords();
        return nullptr;
    }
    SetShadowKeywords(kLightDirectional, shadowType, true, true);
    if (shadowType == 2 && SoftShadowsEnabled())
    {
        // The blur draws into targets of its own and its result takes the collected texture's
        // place, so the light buffer has to be bound once more.
        collected = BlurScreenSpaceShadows(collected, m_Camera.GetFar(), light.GetShadows().m_Softness,
                                           light.GetShadows().m_SoftnessFade);
        ActivateWithTargetDepth(m_Device, *m_LightBuffer, m_Target, m_Camera, kBufferFlagsKeeping);
    }
    // The lighting pass reads the collected texture, with its own sampling offsets.
    SetupShadowReceiverConstants(m_Camera, light, collected, matrices[0], false);
    return collected;
}

// Resolves a directional light's map into a screen-sized texture with one shadow value per pixel,
// by drawing a full-viewport quad. Null without the material, the camera's transform or a texture,
// and the light is then drawn unshadowed. The caller owns the result.
RenderTexture* PrePass::CollectShadows(RenderTexture& map, int shadowType)
{
    Material* collector = CollectorMaterial();
    Transform* cameraTransform = m_Camera.GetTransformComponent();
    if (!collector || !cameraTransform)
        return nullptr;
    RenderTexture* collected = ScreenTexture(m_Target, kRTFormatDefault);
    if (!collected)
        return nullptr;
    SetShadowKeywords(kLightDirectional, shadowType, false, false);
    // Beside the camera's depth, which the pass leaves alone, as the other screen buffers are
    // bound: the pool may hand any of them out in either role next frame.
    ActivateWithTargetDepth(m_Device, *collected, m_Target, m_Camera, kBufferFlagsKeeping);
    m_Device.Clear(kGfxClearColor, ColorRGBA(1, 0, 1, 0), 1.0f, 0);
    // Each corner's ray reaches the far plane, where the stored depth over the far plane is 1.
    const Matrix4x4f worldToCamera = cameraTransform->GetWorldToLocalMatrixNoScale();
    // The quad interpolates these rays, so a pixel's position is its ray times its stored depth.
    // With a far plane at 100, a depth of 0.25 lands 25 units in front of the camera.
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = worldToCamera.MultiplyPoint3(m_Camera.ViewportToWorldPoint(
            Vector3f(kViewportCorners[i][0], kViewportCorners[i][1], m_Camera.GetFar())));
    DeviceMatrixScope matrices(m_Device);
    LoadOrthoMatrix(m_Device, -1.0f, 100.0f);
    collector->SetTexture(m_Names.shadowMap, &map);
    // If the pass cannot be set, the texture is returned as cleared.
    if (collector->SetPassWithShader(0, collector->GetShader(), 0))
        DrawRayQuad(m_Device, kViewportCorners, rays, 0.1f);
    return collected;
}

// Draws the combined depth and normals texture and publishes it to the shaders under its global
// name. The loop already owns the returned texture, so callers must not release it.
RenderTexture* PrePass::CombineDepthNormals()
{
    Material* combine = CombineMaterial();
    if (!combine)
        return nullptr;
    RenderTexture* texture = ScreenTexture(m_Target, kRTFormatDefault);
    if (!texture)
        return nullptr;
    // Beside the camera's depth (left alone) for the same reason as the collected shadows.
    ActivateWithTargetDepth(m_Device, *texture, m_Target, m_Camera, kBufferFlagsKeeping);
    m_Device.Clear(kGfxClearColor, ColorRGBA(0.5f, 0.5f, 1, 1), 1.0f, 0);
    Blit(nullptr, texture, combine, 0, false);
    m_Loop.ReleaseAtCleanup(texture);
    ShaderLab::SetGlobalTexture("_CameraDepthNormalsTexture", texture);
    // Drawing goes on into the camera target after the pre-pass, so it is bound again along with
    // its viewport.
    RenderTexture::SetActive(m_Target);
    SetGLViewport(m_Device, m_Camera.GetScreenViewportRect());
    return texture;
}

// Draws the shape that covers a light's pixels: a built-in mesh scaled to its range, or a quad
// over its screen rectangle when no mesh fits. The caller sets material, stencil, culling and
// depth beforehand.
void PrePass::DrawLightVolume(const VisibleLightRecord& record, const Light& light,
                              const VertexChannelBindings& channels, bool asQuad)
{
    const char* meshName = PrePassLightMeshName(light.GetType(), asQuad, record.screenRect.height);
    const float range = light.GetRange();
    if (meshName)
    {
        Mesh* mesh = BuiltinMesh(meshName);
        if (!mesh)
            return;
        Matrix4x4f matrix;
        Matrix4x4f scale;
        if (light.GetType() == kLightPoint)
        {
            matrix.SetTranslate(light.GetLocalToWorldMatrix().GetPosition());
            scale.SetScale(Vector3f(range, range, range));
        }
        else
        {
            // The cone's radius at full range, range times the tangent of the half angle. A
            // 90-degree spot has a cotangent of 1, so range 10 gives 10; a 60-degree one has about
            // 1.73 and gives about 5.8.
            const float side = range / light.GetCotanHalfSpotAngle();
            matrix = light.GetLocalToWorldMatrix();
            scale.SetScale(Vector3f(side, side, range));
        }
        matrix *= scale;
        DrawMeshNow(channels, *mesh, matrix, 0, 0);
        return;
    }
    DeviceMatrixScope matrices(m_Device);
    const float nearPlane = m_Camera.GetNear();
    LoadOrthoMatrix(m_Device, 0.0f, m_Camera.GetFar());
    const Rectf& rect = record.screenRect;
    // Only the light's part of the viewport is covered, so a quad for a small light does not shade
    // the whole screen.
    const float corners[4][2] = {{rect.x, rect.y},
                                 {rect.x + rect.width, rect.y},
                                 {rect.x + rect.width, rect.y + rect.height},
                                 {rect.x, rect.y + rect.height}};
    Vector3f rays[4];
    // Rays and quad lie a thousandth beyond the near plane, at 0.3003 for a near plane of 0.3: far
    // enough not to be clipped, yet in front of nearly everything, so the less-or-equal depth test
    // lets the quad through.
    for (int i = 0; i < 4; ++i)
        rays[i] = m_Camera.ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], nearPlane * 1.001f));
    DrawRayQuad(m_Device, corners, rays, -nearPlane * 1.001f);
}

// Draws the objects a second time, now into the camera target and with their full materials,
// taking the light from the light buffer. Handles the same records as Base and sets up lightmaps,
// probes and ambient for them.
void PrePass::Final(bool linear)
{
    m_Device.SetUserFrontFaceFlip(false);
    RenderTexture::SetActive(m_Target);
    SetGLViewport(m_Device, m_Camera.GetScreenViewportRect());
    // The device converts to sRGB only when linear colours go straight into an sRGB target; in HDR
    // the target keeps linear values.
    m_Device.SetSRGBWrite(!m_HDR && linear && m_Target->GetSRGB());
    m_Camera.Clear(true);
    ShaderLab::SetGlobalTexture("_LightBuffer", m_LightBuffer);
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    // The keyword takes part in choosing shader variants, so it must be settled before the first
    // material pass is set.
    if (m_HDR)
        keywords.Enable(HDRKeyword());
    else
        keywords.Disable(HDRKeyword());
    m_Device.SetViewMatrix(m_Loop.GetViewMatrix());

    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool probeLit = ProbeLitPossible(lightmaps);
    LightProbes* probes = probeLit ? GetLightProbes() : nullptr;
    const Vector4f ambient = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecAmbient);
    PrePassBatchState previous;
    int lastPass = -1;
    const VertexChannelBindings* channels = nullptr;
    for (const RenderObjectData& record : m_Records)
    {
        // Base has already put these records among the leftovers, and the forward loop will draw
        // them.
        const int subshader = PrePassSubShader(record);
        if (subshader < 0)
            continue;
        BaseRenderer& renderer = *record.node->renderer;
        // Lightmap index and rectangle count here, because they are set once per batch and a wrong
        // one would show another object's lightmap.
        const PrePassBatchState state = PrePassBatchState::Of(record, subshader, true);
        const bool sameState = state.Equals(previous, kScaleEpsilon);
        previous = state;
        SetObjectScaleAndFade(m_Device, record.node->lodFade, record.node->invScale);
        renderer.ApplyCustomProperties(m_Device);

        const ShaderLab::SubShader& passes = record.shader->GetRuntimeShader()->GetSubShader(subshader);
        for (int p = 0; p < passes.GetPassCount(); ++p)
        {
            if (passes.GetPass(p)->GetLightMode() != ShaderLab::kPassPrePassFinal)
                continue;
            if (p != lastPass || !sameState || !channels)
            {
                m_Batcher.Flush();
                if (lightmaps)
                    SetupLightmaps(*lightmaps, record.lightmapIndex, state.lightmapST, 0);
                // Nine coefficients for each of three colours. They start at zero, so an object
                // without probes gets the ambient light alone.
                float sh[27] = {};
                Renderer* sceneRenderer = renderer.AsSceneRenderer();
                if (probes && sceneRenderer && sceneRenderer->GetUseLightProbes())
                {
                    int hint = -1, steps = 0;
                    Vector4f weights;
                    probes->Interpolate(
                        sceneRenderer->GetLightProbeInterpolationPosition(record.node->worldAABB.m_Center),
                        sceneRenderer, sh, hint, weights, steps);
                }
                // Ambient goes into the first coefficient of each colour, on top of what the
                // probes gave.
                for (int c = 0; c < 3; ++c)
                    sh[c] += ambient[c] * 3.5449078f;
                SetSHConstants(sh);
                channels = record.material->SetPassWithShader(p, record.shader, subshader);
                lastPass = p;
            }
            if (channels)
                AddRendererToBatch(m_Batcher, renderer, record.subset, *channels, record.node->worldMatrix,
                                   record.node->transformType);
        }
    }
    // The last batch must be drawn before sRGB writing is switched off, or its colours would be
    // stored differently from the rest.
    m_Batcher.Flush();
    m_Device.SetSRGBWrite(false);
}
} // namespace

// Gives a stencil bit to layers that at least one light leaves out; layers lit by every light need
// none. The lowest layers come first and get 8, 4, 2 and 1. If one light skips layer 5 and another
// layer 9, layer 5 gets 8 and layer 9 gets 4.
PrePassLayerGroups BuildPrePassLayerGroups(const uint32_t* cullingMasks, size_t count)
{
    uint32_t all = ~0u;
    // An empty mask counts as full. Taken as it is, it would make all 32 layers look excluded, and
    // the four bits would go to layers 0 to 3 whatever the other lights need.
    for (size_t i = 0; i < count; ++i)
        all &= cullingMasks[i] == 0 ? ~0u : cullingMasks[i];
    const uint32_t excluded = ~all;
    PrePassLayerGroups groups;
    int next = 3;
    // Stops after four layers; the other stencil bits carry the marks of the pre-pass itself.
    for (int layer = 0; layer < 32 && next >= 0; ++layer)
        if (excluded & (1u << layer))
            groups.bits[layer] = uint8_t(1u << next--);
    return groups;
}

// Joins the bits of the layers this light skips. Layers that were given no bit add nothing, so a
// light with a full mask yields 0 and tests no layer at all.
uint32_t PrePassExcludedLayerBits(const PrePassLayerGroups& groups, uint32_t cullingMask)
{
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0)
            bits |= groups.bits[layer];
    return bits;
}

// Builds the mark Base writes for an object. The range bit is set for objects outside the shadow
// distance, not inside, and the read masks in DrawLight must be changed together with this layout.
uint32_t PrePassStencilReference(bool realtimeLit, bool inShadowRange, uint32_t layerBit)
{
    return kPrePassStencilDrawn | (realtimeLit ? kPrePassStencilRealtimeLit : 0u) |
           (inShadowRange ? 0u : kPrePassStencilBeyondShadows) | layerBit;
}

// Null tells the caller to draw a quad. Point lights covering at most a quarter of the viewport's
// height get the coarser sphere, where its edges matter less.
const char* PrePassLightMeshName(int lightType, bool asQuad, float screenRectHeight)
{
    if (asQuad)
        return nullptr;
    if (lightType == kLightPoint)
        return screenRectHeight <= kSmallPointLightHeight ? "icosahedron.fbx" : "icosphere.fbx";
    if (lightType == kLightSpot)
        return "pyramid.fbx";
    return nullptr;
}

// Fills in, for each pass a light needs, the bits its pixels must have besides the drawn bit, and
// returns the count. Mode 0 takes every drawn pixel in one pass. Mode 1 without dual lightmaps
// lights only pixels marked as lit in real time; otherwise a second pass takes the remaining ones.
// With a count of 1, outBits[1] is left unwritten.
int PrePassLightPasses(int bakeMode, bool dualLightmaps, uint32_t outBits[2])
{
    if (bakeMode == 0)
    {
        outBits[0] = 0;
        return 1;
    }
    outBits[0] = kPrePassStencilRealtimeLit;
    if (bakeMode == 1 && !dualLightmaps)
        return 1;
    outBits[1] = 0;
    return 2;
}

bool RenderPrePass(RenderLoop& loop, RenderObjectList& records, RenderObjectList& leftovers,
                   PrePassTextures& out, const VisibleLightList& lights, bool linearColorSpace)
{
    // Cleared first, so after a failure the caller finds null textures and not those of an earlier
    // camera.
    out = PrePassTextures();
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return false;
    // Lives until after Run has returned, so the process-wide states are restored on success and
    // failure alike.
    PrePassStateScope restore(*device, loop);
    return PrePass(loop, records, *device, lights).Run(leftovers, out, linearColorSpace);
}

// Draws one list of the camera: opaque objects through the pre-pass and then forward for what it
// left over, all others straight through the forward loop.
void RenderPrePassList(RenderLoop& loop, RenderObjectList& list, bool opaque)
{
    const CullResults* cull = loop.GetCullResults();
    if (!cull)
        return;
    const bool linear = GetActiveColorSpace() == 1;
    if (!opaque)
    {
        // The normals buffer and the stencil hold one surface per pixel, which does not suit
        // objects seen through one another.
        ForwardRenderLoop(loop, list).Prepare(false, cull->lights, linear, false);
        return;
    }
    RenderObjectList leftovers;
    PrePassTextures textures;
    // Once the pre-pass cleared and drew the target the forward objects go over it.
    const bool drawn = RenderPrePass(loop, list, leftovers, textures, cull->lights, linear);
    loop.SetPrePassBuffers(textures.normals, textures.depthNormals);
    // Also runs with nothing left over if the pre-pass did not draw, because the target has then
    // not been cleared; the last argument of Prepare passes that on.
    if (!leftovers.empty() || !drawn)
    {
        ForwardRenderLoop forward(loop, leftovers);
        forward.UsePrePassShadowMap(textures.mainShadowLight, textures.mainShadowMap, textures.mainShadowMatrix);
        forward.Prepare(true, cull->lights, linear, !drawn);
    }
    CompleteDepthTextures(loop.GetCamera(), textures.normals, textures.depthNormals, leftovers, true);
}
