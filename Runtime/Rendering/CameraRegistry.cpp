/*
 * Keeps the cameras sorted by depth, walks them to cull and render, and sets state shared by
 * object drawing, such as lightmap keywords. Creating the single registry sizes its window from
 * the screen and creates the keywords that SetupLightmaps switches, so creation comes before any
 * lightmapped draw. A render pass raises a flag, walks a copy of one list and then applies the
 * camera changes queued meanwhile. Each camera visited becomes the current one, is culled into its
 * own results and is rendered from them. The free functions at the end work from global state or
 * from their arguments, not from the registry's lists.
 */
#include "Runtime/Rendering/CameraRegistry.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
constexpr int kProjectorOpaqueQueue = 2000;
constexpr int kAfterOpaqueQueue = 2501;
constexpr int kDirectionalLightmaps = 2;

CameraRegistry* s_Registry = nullptr;

ShaderKeyword s_LightmapOff = kNoShaderKeyword;
ShaderKeyword s_LightmapOn = kNoShaderKeyword;
ShaderKeyword s_DirLightmapOff = kNoShaderKeyword;
ShaderKeyword s_DirLightmapOn = kNoShaderKeyword;

// Removes every copy of the ID and keeps the order of the rest, so a list sorted by depth stays
// sorted. An ID that is not listed changes nothing.
void Erase(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

Camera* ResolveCamera(int id)
{
    return PPtr<Camera>(id).Get();
}
}  // namespace

void CameraRegistry::Create()
{
    // A second call keeps the existing registry with its lists.
    if (!s_Registry)
        s_Registry = new CameraRegistry();
}

void CameraRegistry::Destroy()
{
    // Clearing the pointer after the delete lets Create build a new registry later and makes
    // GetCameraRegistryPointer report null until then.
    delete s_Registry;
    s_Registry = nullptr;
}

CameraRegistry& GetCameraRegistry()
{
    // For callers that need the registry to exist; code that may run without one uses
    // GetCameraRegistryPointer and tests for null.
    OrvunAssert(s_Registry);
    return *s_Registry;
}

CameraRegistry* GetCameraRegistryPointer()
{
    return s_Registry;
}

CameraRegistry::CameraRegistry() : m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f)
{
    // The 128 by 128 sizes are placeholders. FollowScreenSize replaces the window rect as soon as
    // the screen reports a size, while the pixel viewport is set by each camera's SetupRender.
    m_CurrentPixelViewport = {0, 0, 128, 128};
    FollowScreenSize();
    CreateLightmapKeywords();
}

CameraRegistry::~CameraRegistry()
{
    m_RenderObjectScripts.Clear();
}

void CameraRegistry::AddCamera(Camera* camera)
{
    const int id = camera ? camera->GetInstanceID() : 0;
    if (m_Rendering)
    {
        // The latest request wins: adding cancels a queued removal, and RemoveCamera cancels a
        // queued addition, so an ID never waits in both lists.
        Erase(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    // Taking the ID out of every list first makes a repeated add a move: a camera whose depth or
    // target texture changed is sorted again and never listed twice.
    Erase(m_PendingAdditions, id);
    Erase(m_PendingRemovals, id);
    Erase(m_OnscreenCameras, id);
    Erase(m_OffscreenCameras, id);
    if (!camera)
        return;
    InsertByDepth(camera->GetTargetTexture() ? m_OffscreenCameras : m_OnscreenCameras, *camera);
}

void CameraRegistry::InsertByDepth(std::vector<int>& list, Camera& camera)
{
    // Cameras of equal depth stay in the order they were added.
    for (std::vector<int>::iterator it = list.begin(); it != list.end(); ++it)
    {
        // The new camera goes before the first listed one of greater depth. With depths -1, 0, 2,
        // a camera of depth 0 lands just before the 2. IDs that no longer resolve are passed over.
        Camera* listed = ResolveCamera(*it);
        if (listed && listed->GetDepth() > camera.GetDepth())
        {
            list.insert(it, camera.GetInstanceID());
            return;
        }
    }
    list.push_back(camera.GetInstanceID());
}

void CameraRegistry::RemoveCamera(Camera* camera)
{
    const int id = camera ? camera->GetInstanceID() : 0;
    Erase(m_PendingAdditions, id);
    Erase(m_PendingRemovals, id);
    if (m_Rendering)
        m_PendingRemovals.push_back(id);
    else
    {
        Erase(m_OnscreenCameras, id);
        Erase(m_OffscreenCameras, id);
    }
    // The current camera must not stay on a removed one, so it falls back to the front of the
    // on-screen list, or to none when that list is empty.
    if (m_CurrentCamera != 0 && m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
}

void CameraRegistry::ApplyPendingCameraChanges()
{
    // Works on a copy because RemoveCamera and AddCamera edit the pending lists themselves. The
    // rendering flag must already be down, or both calls would only queue the changes again.
    const std::vector<int> removals = m_PendingRemovals;
    m_PendingRemovals.clear();
    for (int id : removals)
    {
        Camera* camera = ResolveCamera(id);
        if (camera)
            RemoveCamera(camera);
        else
        {
            // A camera already destroyed still leaves the lists.
            Erase(m_OnscreenCameras, id);
            Erase(m_OffscreenCameras, id);
        }
    }
    const std::vector<int> additions = m_PendingAdditions;
    m_PendingAdditions.clear();
    for (int id : additions)
        AddCamera(ResolveCamera(id));
}

void CameraRegistry::RenderCameras(const std::vector<int>& list, bool onscreen)
{
    RendererScene* scene = GetRendererScenePointer();
    for (int id : list)
    {
        if (onscreen && scene)
            scene->BeginCameraRender();
        Camera* camera = ResolveCamera(id);
        // Set before culling so that callbacks run by the cull see this camera as current; a
        // destroyed camera leaves no current one.
        m_CurrentCamera = camera ? id : 0;
        CullResults results;
        // A callback during culling may disable or destroy the camera, so it is looked up again.
        if (camera && camera->GetEnabled())
            camera->Cull(results);
        camera = ResolveCamera(id);
        if (camera && camera->GetEnabled())
            camera->Render(results, kRenderFlagSetTargetAndViewport);
        ShaderLab::ReleaseGrabTextures();
        if (onscreen && scene)
            scene->EndCameraRender();
    }
}

void CameraRegistry::RenderOffscreenCameras()
{
    // From here until the flag drops, AddCamera and RemoveCamera only queue, so scripts run by a
    // camera cannot reorder the lists under the walk.
    m_Rendering = true;
    // Each camera's SetupRender overwrites the registry's pixel viewport, so the value from before
    // the off-screen pass is put back after it.
    const RectInt savedViewport = m_CurrentPixelViewport;
    // The walk reads a copy: the list itself only changes after it.
    const std::vector<int> list = m_OffscreenCameras;
    RenderCameras(list, false);
    m_CurrentPixelViewport = savedViewport;
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

void CameraRegistry::RenderOnscreenCameras()
{
    m_Rendering = true;
    const std::vector<int> list = m_OnscreenCameras;
    RenderCameras(list, true);
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

Camera* CameraRegistry::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void CameraRegistry::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera ? camera->GetInstanceID() : 0;
}

std::vector<Camera*> CameraRegistry::GetAllCameras() const
{
    // Cameras that no longer resolve are left out, so the result can be shorter than the two lists
    // together.
    std::vector<Camera*> cameras;
    for (const std::vector<int>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (int id : *list)
        {
            if (Camera* camera = ResolveCamera(id))
                cameras.push_back(camera);
        }
    }
    return cameras;
}

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (int id : m_OnscreenCameras)
    {
        Camera* camera = ResolveCamera(id);
        if (camera && camera->IsImplicitAspect())
            camera->ResetAspect();
    }
}

void CameraRegistry::FollowScreenSize()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (!screen)
        return;
    const Rectf window(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
    // A screen reporting zero width or height keeps the last usable rect, which avoids an aspect
    // computed from an empty window. An unchanged size returns without touching any camera.
    if (window.width > 0.0f && window.height > 0.0f &&
        (m_WindowRect.width != window.width || m_WindowRect.height != window.height || m_WindowRect.x != 0.0f ||
         m_WindowRect.y != 0.0f))
        SetWindowRect(window);
}

int ProjectorRenderQueue(int materialQueue)
{
    return materialQueue == kProjectorOpaqueQueue ? kAfterOpaqueQueue : materialQueue;
}

void CameraRegistry::AddRenderObject(int queue, Renderable* object)
{
    m_RenderObjects.insert(RenderObjects::value_type(queue, object));
}

void CameraRegistry::RemoveRenderObject(Renderable* object)
{
    // The map is keyed by queue, not by object, so the whole map is searched and an object added
    // under several queues loses all its entries. Erase returns the next valid iterator, which
    // keeps the loop sound.
    for (RenderObjects::iterator it = m_RenderObjects.begin(); it != m_RenderObjects.end();)
        it = it->second == object ? m_RenderObjects.erase(it) : std::next(it);
}

void CameraRegistry::InvokeRenderObjectCallbacks()
{
    // The scripts listed when the walk began, by ID: a call may unlist or destroy any of them.
    std::vector<int> listed;
    for (ListNode<MonoBehaviour>* node = m_RenderObjectScripts.First(); node; node = m_RenderObjectScripts.Next(*node))
        listed.push_back(node->GetOwner()->GetInstanceID());
    for (int id : listed)
    {
        // A script destroyed by an earlier callback gives null here, and one that was only
        // unlisted fails the list test.
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(id));
        if (script && script->GetRenderObjectNode().IsInList())
            script->CallOnRenderObject();
    }
}

void UpdateAllRenderers()
{
    if (void (*sync)() = GetPlayerLoopServices().syncParticleJobs)
        sync();
    RendererScene* scene = GetRendererScenePointer();
    if (scene && scene->GetCallbacks().updatePendingRenderers)
        scene->GetCallbacks().updatePendingRenderers();
}

void SetObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetWorldMatrixAndType(matrix, transformType);
}

bool IsSoftVegetationEnabled()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality && quality->GetQualitySettingsCount() > 0 && quality->GetCurrentQualitySetting().softVegetation;
}

bool PassEnabledByQuality(int passIndex, const Orvun::Material& material)
{
    Shader* shader = material.GetShader();
    ShaderLab::RuntimeShader* parsed = shader ? shader->GetRuntimeShader() : nullptr;
    if (!parsed)
        return true;
    // Anything that cannot be looked up, from a missing shader to a pass index out of range,
    // counts as enabled. Only a pass found to need soft vegetation can be turned off.
    const int subShader = shader->GetActiveSubShaderIndex();
    if (subShader < 0 || subShader >= parsed->GetSubShaderCount())
        return true;
    ShaderLab::SubShader& passes = parsed->GetSubShader(subShader);
    if (passIndex < 0 || passIndex >= passes.GetPassCount())
        return true;
    return !passes.GetPass(passIndex)->RequiresSoftVegetation() || IsSoftVegetationEnabled();
}

void CreateLightmapKeywords()
{
    s_LightmapOff = CreateShaderKeyword("LIGHTMAP_OFF");
    s_LightmapOn = CreateShaderKeyword("LIGHTMAP_ON");
    s_DirLightmapOff = CreateShaderKeyword("DIRLIGHTMAP_OFF");
    s_DirLightmapOn = CreateShaderKeyword("DIRLIGHTMAP_ON");
}

bool SetupLightmaps(const LightmapSettings& settings, unsigned lightmapIndex, const Vector4f& scaleOffset, int mode)
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    const std::vector<LightmapData>& lightmaps = settings.GetLightmaps();
    // The index is unsigned, so a negative value converted by a caller becomes huge and falls into
    // the no-lightmap case.
    Texture2D* lightmap = lightmapIndex < lightmaps.size() ? lightmaps[lightmapIndex].m_Lightmap.Get() : nullptr;
    if (!lightmap)
    {
        keywords.Enable(s_LightmapOff);
        keywords.Enable(s_DirLightmapOff);
        keywords.Disable(s_LightmapOn);
        keywords.Disable(s_DirLightmapOn);
        return false;
    }
    // Each keyword pair is switched together, so exactly one of ON and OFF stays set and nothing
    // carries over from the object drawn before.
    keywords.Enable(s_LightmapOn);
    keywords.Disable(s_LightmapOff);
    const bool directional = settings.GetLightmapsMode() == kDirectionalLightmaps;
    keywords.Enable(directional ? s_DirLightmapOn : s_DirLightmapOff);
    keywords.Disable(directional ? s_DirLightmapOff : s_DirLightmapOn);
    if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet())
    {
        // The index was checked above, since a lightmap was found there. The two further textures
        // may be absent and then get the default 2D texture.
        const LightmapData& entry = lightmaps[lightmapIndex];
        Texture* fallback = GetDefaultTextureForDimension(kTexDim2D);
        Texture* indirect = entry.m_IndirectLightmap.Get();
        Texture* third = entry.m_ThirdLightmap.Get();
        globals->SetTexture(FastPropertyName("orvun_Lightmap").index, lightmap);
        globals->SetTexture(FastPropertyName("orvun_LightmapInd").index, indirect ? indirect : fallback);
        globals->SetTexture(FastPropertyName("orvun_LightmapThird").index, third ? third : fallback);
    }
    if (GfxDevice* device = CurrentGfxDevice())
    {
        BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        int index = 0;
        if (FindBuiltinVectorParam("orvun_LightmapST", index))
            values.SetVectorParam(index, scaleOffset);
        if (mode == 1 && FindBuiltinStoredMatrixParam("orvun_LightmapMatrix", index))
        {
            // The matrix does the same mapping as the vector: x and y scale, z and w shift. With
            // (0.5, 0.5, 0.25, 0), u = 1 becomes 0.75.
            Matrix4x4f matrix;
            matrix.SetScale(Vector3f(scaleOffset.x, scaleOffset.y, 1.0f));
            matrix.Get(0, 3) = scaleOffset.z;
            matrix.Get(1, 3) = scaleOffset.w;
            values.SetMatrixParam(index, matrix);
        }
    }
    return true;
}

float LightAttenuationCurve(float x)
{
    if (x > 1.0f)
        return 0.0f;
    // At 0.64 this is 1/17, about 0.059, still a visible step. From there a linear fade brings it
    // to zero at 1: at 0.82 the value 1/21.5 is halved to about 0.023.
    const float falloff = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64f)
        return falloff;
    return falloff * (1.0f - (x - 0.64f) / 0.36f);
}

float LightQuadraticAttenuation(float range)
{
    // Times a squared distance this gives the 25x term of the curve above, with x as squared
    // distance over squared range. A range of 10 gives 0.25. The range must not be zero.
    return 25.0f / (range * range);
}
