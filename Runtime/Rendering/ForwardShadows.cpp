// The forward loop's shadow steps: which objects receive, which lights get maps, the maps
// rendered before the draws, the receiver values set per draw and the maps released after.

#include <algorithm>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/ShadowMaps.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
// Two opposite corners are enough for an axis-aligned box: each is the extreme on all three axes,
// so the other six corners are covered too.
void Grow(AABBMinMax& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

// Lightmapped renderers cast no realtime shadow unless dual lightmaps are used in forward too.
bool ExcludeLightmappedCasters()
{
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // With no lightmap settings at all the exclusion applies as well; only settings that turn dual
    // lightmaps on in forward lift it.
    return !(lightmaps && lightmaps->GetUseDualLightmapsInForward());
}
} // namespace

void SetupShadowReceiverConstants(const Camera& camera, const Light& light, RenderTexture* map,
                                  const Matrix4x4f& matrix, bool dualLightmapsInForward)
{
    GfxDevice* device = CurrentGfxDevice();
    // A light whose map could not be made ends here, and the device keeps the receiver values set
    // before.
    if (!device || !map)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    values.SetMatrixParam(kShaderStoredMatWorldToShadow0, matrix);
    ShaderLab::SetGlobalTexture("_ShadowMapTexture", map);
    // Only a point light writes its position and inverse range: range 10 stores 0.1 in w, and
    // range 0 stores 0 instead of dividing by it. Other types leave the previous vector in place.
    if (light.GetType() == kLightPoint)
    {
        Orvun::GameObject* gameObject = light.GetGameObject();
        Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
        const Vector3f position = transform ? transform->GetPosition() : Vector3f::zero;
        const float range = light.GetRange();
        values.SetVectorParam(kShaderVecLightPositionRange,
                              Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
    }
    Vector4f data, fade;
    CalculateShadowFade(camera, light.GetShadows().m_Strength, data, fade);
    // The lightmap fade takes the full data, so this has to come before z and w are cleared for
    // the shadow data below.
    values.SetVectorParam(kShaderVecLightmapFade, data);
    if (dualLightmapsInForward)
        data.z = data.w = 0.0f;
    values.SetVectorParam(kShaderVecLightShadowData, data);
    values.SetVectorParam(kShaderVecShadowFadeCenterAndType, fade);
    // Half a texel in texture coordinates, so the four offsets below are the diagonal corners
    // around a sample. A map 1024 wide gives u = 0.5 / 1024, about 0.00049.
    const float u = map->GetWidth() > 0 ? 0.5f / float(map->GetWidth()) : 0.0f;
    const float v = map->GetHeight() > 0 ? 0.5f / float(map->GetHeight()) : 0.0f;
    values.SetVectorParam(kShaderVecShadowOffsets0 + 0, Vector4f(-u, -v, 0, 0));
    values.SetVectorParam(kShaderVecShadowOffsets0 + 1, Vector4f(u, -v, 0, 0));
    values.SetVectorParam(kShaderVecShadowOffsets0 + 2, Vector4f(-u, v, 0, 0));
    values.SetVectorParam(kShaderVecShadowOffsets0 + 3, Vector4f(u, v, 0, 0));
}

void ForwardRenderLoop::PrepareShadows(bool opaque)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level =
        quality && quality->GetQualitySettingsCount() > 0 ? &quality->GetCurrentQualitySetting() : nullptr;
    // The cull results are tested here because RenderForwardShadowMap dereferences them unchecked;
    // it is reached only while this flag is set.
    m_ShadowsActive = opaque && level && level->shadows != 0 && level->shadowDistance > 0.0f &&
                      DeviceSupportsShadows() && m_Loop.GetCullResults();
    m_AdditiveShadowsActive = m_ShadowsActive;
    // Forgets the last list's lights without giving their maps back to the pool, so
    // ReleaseShadowMaps has to run before the next call. The pre-pass entry is not touched.
    m_Receivers.clear();
    m_ShadowedLights.clear();
    m_MainShadow = ShadowedLight();
    if (m_ShadowsActive)
        SetupShadowCullData(m_Loop.GetCamera(), m_Loop.GetCameraPosition(), m_ShadowCull);
}

// Searches the additive lights only, never the main one. The pointer is into a vector that
// NoteShadowReceiver appends to, so it must not be kept across a later append.
ShadowedLight* ForwardRenderLoop::FindShadowedLight(const VisibleLightRecord* record)
{
    for (ShadowedLight& entry : m_ShadowedLights)
        if (entry.record == record)
            return &entry;
    return nullptr;
}

void ForwardRenderLoop::NoteShadowReceiver(int recordIndex, const VisibleNode& node, const ObjectLightSet& lights,
                                           bool additiveShadows)
{
    // The flag goes first: the cull data is filled in only when shadows are active.
    if (!m_ShadowsActive || !IsInShadowRange(m_ShadowCull, node.worldAABB))
        return;
    // Added before the renderer's own setting is asked, so the list also holds objects in range
    // that receive no shadows.
    m_Receivers.push_back(recordIndex);
    if (!node.renderer->GetReceiveShadows())
        return;
    const VisibleLightRecord* main = lights.mainLight;
    const Light* mainLight = main ? main->GetLight() : nullptr;
    if (mainLight && mainLight->GetShadowType() != 0)
    {
        // The first shadowed main light met becomes the loop's single main shadow light. Objects
        // with a different main light do not widen its bounds.
        if (!m_MainShadow.record)
            m_MainShadow.record = main;
        if (m_MainShadow.record == main)
            Grow(m_MainShadow.receiverBounds, node.worldAABB);
    }
    if (!m_AdditiveShadowsActive || !additiveShadows)
        return;
    const VisibleLightRecord* const* pixel = lights.GetLights();
    for (int k = 0; k < lights.pixelCount; ++k)
    {
        const Light* light = pixel[k]->GetLight();
        if (!light || light->GetShadowType() == 0)
            continue;
        // A light already admitted only grows its bounds, which skips the distance test below and
        // keeps one entry, and so one map, per light.
        if (ShadowedLight* entry = FindShadowedLight(pixel[k]))
        {
            Grow(entry->receiverBounds, node.worldAABB);
            continue;
        }
        if (light->GetType() != kLightDirectional)
        {
            Orvun::GameObject* gameObject = light->GetGameObject();
            Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
            const Vector3f position = transform ? transform->GetPosition() : Vector3f::zero;
            const float along = Dot(position - m_ShadowCull.cameraPosition, m_ShadowCull.viewDirection);
            // Drops a light whose whole reach begins beyond the shadow distance along the view.
            // With a distance of 40, a light 60 ahead with range 15 starts at 45 and is skipped;
            // with range 25 it starts at 35 and is kept. Directional lights are not tested, as
            // they have no position that matters.
            if (along - light->GetRange() > m_ShadowCull.shadowDistance)
                continue;
        }
        ShadowedLight entry;
        entry.record = pixel[k];
        // Grown at once, so an entry's bounds hold at least one receiver by the time its map is
        // rendered.
        Grow(entry.receiverBounds, node.worldAABB);
        m_ShadowedLights.push_back(entry);
    }
}

void ForwardRenderLoop::RenderForwardShadowMap(ShadowedLight& entry)
{
    const Light* light = entry.record->GetLight();
    GfxDevice* device = CurrentGfxDevice();
    if (!light || !device)
        return;
    SetShadowKeywords(light->GetType(), light->GetShadowType(), false, SoftShadowsEnabled());
    device->SetViewMatrix(m_Loop.GetViewMatrix());
    Matrix4x4f matrices[4];
    entry.map = RenderShadowMap(m_ShadowCull, *m_Loop.GetCullResults(), *entry.record, entry.receiverBounds,
                                ExcludeLightmappedCasters(), m_Cascades, matrices);
    // Only the first of the four matrices is kept, as SetupShadowReceiverConstants takes a single
    // one.
    entry.matrix = matrices[0];
    // The OpenGL ES 2.0 device reads maps directly; it collects no screen-space shadows.
    SetNoShadowKeywords();
}

void ForwardRenderLoop::UsePrePassShadowMap(const VisibleLightRecord* light, RenderTexture* map,
                                            const Matrix4x4f& matrix)
{
    // Without a map the light is dropped too, so RenderShadowMaps finds no match and renders the
    // main map itself. The call has to come before RenderShadowMaps to have an effect.
    m_PrePassShadow.record = map ? light : nullptr;
    m_PrePassShadow.map = map;
    m_PrePassShadow.matrix = matrix;
}

bool ForwardRenderLoop::RenderShadowMaps()
{
    m_MainFromPrePass = false;
    if (!m_ShadowsActive)
        return false;
    // Taken before rendering, since a failed main map clears its record below and the camera's
    // target must still be restored.
    const bool any = m_MainShadow.record || !m_ShadowedLights.empty();
    // The null test keeps two absent lights from counting as a match.
    if (m_MainShadow.record && m_MainShadow.record == m_PrePassShadow.record)
    {
        m_MainShadow.map = m_PrePassShadow.map;
        m_MainShadow.matrix = m_PrePassShadow.matrix;
        m_MainFromPrePass = true;
    }
    else if (m_MainShadow.record)
    {
        // A flat receiver such as a ground plane has bounds without thickness; the margin gives
        // them some volume.
        m_MainShadow.receiverBounds.Expand(0.01f);
        RenderForwardShadowMap(m_MainShadow);
        // With the record cleared, ReceivesShadows no longer counts the main light.
        if (!m_MainShadow.map)
            m_MainShadow.record = nullptr;
    }
    for (ShadowedLight& entry : m_ShadowedLights)
    {
        entry.receiverBounds.Expand(0.01f);
        RenderForwardShadowMap(entry);
    }
    if (any)
    {
        // Back to the camera's target and viewport after the maps.
        m_Loop.GetCamera().SetupRender(kRenderFlagSetTargetAndViewport);
        // Covers the case of a borrowed main map and no additive lights, where no
        // RenderForwardShadowMap call has cleared the keywords.
        SetNoShadowKeywords();
    }
    return any;
}

bool ForwardRenderLoop::ReceivesShadows(const VisibleNode& node) const
{
    // Repeats the tests of NoteShadowReceiver for one draw. The answer holds only between
    // RenderShadowMaps and ReleaseShadowMaps, which empties the lights it looks at.
    return m_ShadowsActive && (m_MainShadow.record || !m_ShadowedLights.empty()) &&
           node.renderer->GetReceiveShadows() && IsInShadowRange(m_ShadowCull, node.worldAABB);
}

void ForwardRenderLoop::ReleaseShadowMaps()
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (!pool)
        return;
    // A borrowed map is still owned by the pre-pass, so only a map rendered by this loop goes back
    // to the pool.
    if (m_MainShadow.map && !m_MainFromPrePass)
        pool->ReleaseTemporary(m_MainShadow.map);
    m_MainShadow = ShadowedLight();
    for (ShadowedLight& entry : m_ShadowedLights)
        if (entry.map)
            pool->ReleaseTemporary(entry.map);
    m_ShadowedLights.clear();
}
