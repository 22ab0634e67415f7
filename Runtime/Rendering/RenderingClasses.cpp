#include "Runtime/Rendering/RenderingClasses.h"

#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Rendering/Bindings/ShaderBindings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneSettings.h"

namespace
{
void NotifyInvisibleRenderers()
{
    if (RendererScene* scene = GetRendererScenePointer())
        scene->NotifyInvisible();
}

void RenderCameras()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
    {
        registry->RenderOffscreenCameras();
        registry->RenderOnscreenCameras();
    }
}

List<MonoBehaviour>* RenderObjectScripts()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry ? &registry->GetRenderObjectScripts() : nullptr;
}

void ClearIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePointer())
        scene->GetIntermediateRenderers().Clear(0);
}
}  // namespace

void AnnounceRenderingClasses()
{
    SetCoreClassCallbacks(GraphicsSettings::kClassID, {&GraphicsSettings::RegisterClass, &GraphicsSettings::InitializeClass,
                                                       nullptr, &GraphicsSettings::CleanupClass});
    SetCoreClassCallbacks(Camera::kClassID, {&Camera::RegisterClass, &Camera::InitializeClass});
    SetCoreClassCallbacks(SceneSettings::kClassID, {&SceneSettings::RegisterClass, &SceneSettings::InitializeClass,
                                                    nullptr, &SceneSettings::CleanupClass});
    SetCoreClassCallbacks(LODGroup::kClassID,
                          {&LODGroup::RegisterClass, &LODGroup::InitializeClass, nullptr, &LODGroup::CleanupClass});
}

void ConnectRendering()
{
    AnnounceRenderingClasses();
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.notifyInvisibleRenderers = &NotifyInvisibleRenderers;
    loop.updateAllRenderers = &UpdateAllRenderers;
    loop.renderCameras = &RenderCameras;
    loop.clearIntermediateRenderers = &ClearIntermediateRenderers;
    GetSettingsHooks().setLODParameters = &SetLODParameters;
    GetScriptComponentServices().renderObjectScripts = &RenderObjectScripts;
    RegisterShaderBindings();
}
