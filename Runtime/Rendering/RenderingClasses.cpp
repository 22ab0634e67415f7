/*
 * Wires the rendering module into the rest of the runtime. Other modules expose tables of function
 * pointers, and ConnectRendering fills them with the small adapters defined here or with functions
 * declared in other rendering headers. Adapters that need the camera registry or the renderer
 * scene look it up at each call rather than keeping a pointer, and have no effect or report
 * failure when it is missing. The class list is announced first, then the hooks are set, and the
 * connect and binding functions of the sub-modules run last.
 */
#include "Runtime/Rendering/RenderingClasses.h"

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Bindings/ShaderBindings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/LightmapMerge.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/OcclusionArea.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/Pipeline.h"
#include "Runtime/Rendering/Projector.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Rendering/SuperSizeCameras.h"
#include "Runtime/Rendering/TrailRenderer.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"

namespace
{
// The renderer scene exists only between SceneSettings::InitializeClass and CleanupClass, so a
// call outside that span must find a null pointer and do nothing.
void NotifyInvisibleRenderers()
{
    if (RendererScene* scene = GetRendererScenePointer())
        scene->NotifyInvisible();
}

void RenderCameras()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
    {
        // On-screen cameras draw over the whole screen at its current size.
        registry->FollowScreenSize();
        // Off-screen cameras go first so that an on-screen camera can show the textures they drew
        // in the same frame.
        registry->RenderOffscreenCameras();
        registry->RenderOnscreenCameras();
    }
}

// Hands out the address of the registry's own list, not a copy, so the caller works on live data
// and must not keep the pointer beyond the registry's life. The result is null when there is no
// registry.
List<MonoBehaviour>* RenderObjectScripts()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry ? &registry->GetRenderObjectScripts() : nullptr;
}

// Describes the camera being rendered for a grab pass. On false, outCamera has not been touched,
// so the caller must not read it.
bool GetCurrentGrabCamera(ShaderLab::GrabPassCamera& outCamera)
{
    const CameraRegistry* registry = GetCameraRegistryPointer();
    const Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!camera)
        return false;
    outCamera.screenViewport = camera->GetScreenViewportRect();
    // The grab area starts as the camera's screen rectangle, but a camera with a target texture
    // grabs the whole texture instead. With a 512 by 256 target, grabRect becomes 0, 0, 512, 256
    // whatever the viewport is, while screenViewport still holds the camera's own rectangle.
    Rectf grab = outCamera.screenViewport;
    if (const RenderTexture* target = camera->GetTargetTexture())
        grab = Rectf(0.0f, 0.0f, float(target->GetWidth()), float(target->GetHeight()));
    const RectInt pixels = RectfToRectInt(grab);
    outCamera.grabRect[0] = pixels.x;
    outCamera.grabRect[1] = pixels.y;
    outCamera.grabRect[2] = pixels.width;
    outCamera.grabRect[3] = pixels.height;
    outCamera.hdr = camera->GetUsesHDR();
    outCamera.projection = camera->GetProjectionMatrix();
    return true;
}

// The back buffer's viewport of the camera being rendered: the pixel rectangle its own render set
// up, so that drawing into a texture and back to the screen returns to the camera's part of it.
bool GetCurrentCameraViewport(GfxRectInt& viewport)
{
    const CameraRegistry* registry = GetCameraRegistryPointer();
    // Both a missing registry and a registry with no current camera count as "not rendering". The
    // viewport argument then keeps the caller's value.
    if (!registry || !registry->GetCurrentCamera())
        return false;
    const RectInt& pixels = registry->GetCurrentPixelViewport();
    viewport = GfxRectInt{pixels.x, pixels.y, pixels.width, pixels.height};
    return true;
}

// Unlike GetCurrentCameraViewport, this asks the camera for its rectangle in floats and does not
// read the pixel rectangle stored in the registry. On false, rect is unchanged.
bool GetCurrentCameraScreenRect(Rectf& rect)
{
    const CameraRegistry* registry = GetCameraRegistryPointer();
    const Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!camera)
        return false;
    rect = camera->GetScreenViewportRect();
    return true;
}

// Without a registry x and y keep what the caller put there, so they need a value before the call.
// The conversion drops the fraction: 10.7 becomes 10.
void GetWindowOrigin(int& x, int& y)
{
    const CameraRegistry* registry = GetCameraRegistryPointer();
    if (!registry)
        return;
    x = int(registry->GetWindowRect().x);
    y = int(registry->GetWindowRect().y);
}

// The cast gives null both for a null object and for one that is not a Camera, so such a call is
// ignored without a message.
void AddImageFilter(Object* camera, const ScriptImageFilter& filter)
{
    if (Camera* target = dynamic_cast<Camera*>(camera))
        target->GetImageFilters().Add(filter);
}

// Applies the same cast as AddImageFilter, so a filter can be removed only through the Camera
// object that holds it.
void RemoveImageFilter(Object* camera, const ScriptImageFilter& filter)
{
    if (Camera* target = dynamic_cast<Camera*>(camera))
        target->GetImageFilters().Remove(filter);
}

// The screen's size changed: the cameras take it before any script asks them.
void FollowScreenSize()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->FollowScreenSize();
}

void ClearIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePointer())
        scene->GetIntermediateRenderers().Clear(0);
}
}  // namespace

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kRenderingClasses[] = {
    ListClass<GraphicsSettings>(),
    ListClass<Camera>(),
    ListClass<SceneSettings>(),
    ListClass<LODGroup>(),
    ListClass<Renderer>(),
    ListClass<MeshRenderer>(),
    ListClass<SkinnedMeshRenderer>(),
    ListClass<SpriteRenderer>(),
    ListClass<LineRenderer>(),
    ListClass<TrailRenderer>(),
    ListClass<MeshFilter>(),
    ListClass<RenderSettings>(),
    ListClass<Light>(),
    ListClass<LightProbes>(),
    ListClass<OcclusionArea>(),
    ListClass<OcclusionPortal>(),
    ListClass<Pipeline>(),
    ListClass<Skybox>(),
    ListClass<HaloManager>(),
    ListClass<Halo>(),
    ListClass<Flare>(),
    ListClass<LensFlare>(),
    ListClass<FlareLayer>(),
    ListClass<WindZone>(),
    ListClass<Projector>(),
};
}  // namespace

// The table has static storage, so its entries stay valid after this call. A class added to the
// table is announced without any change here.
void AnnounceRenderingClasses()
{
    AnnounceClassList(kRenderingClasses);
}

void ConnectRendering()
{
    AnnounceRenderingClasses();
    // The service tables are taken by reference, so these assignments write into the shared
    // objects themselves. A copy here would leave the real hooks unset.
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.notifyInvisibleRenderers = &NotifyInvisibleRenderers;
    loop.updateAllRenderers = &UpdateAllRenderers;
    loop.renderCameras = &RenderCameras;
    loop.skinMeshes = &SkinnedMeshRenderer::UpdateAllSkinnedMeshes;
    loop.clearIntermediateRenderers = &ClearIntermediateRenderers;
    GetSettingsHooks().setLODParameters = &SetLODParameters;
    // A size change reaches the registry at once through this hook. RenderCameras also asks the
    // registry to follow the size before each camera walk, so a frame does not depend on the hook
    // alone.
    GetScreenManagerHooks().sizeChanged = &FollowScreenSize;
    ShaderLab::GetGrabPassHooks().getCurrentCamera = &GetCurrentGrabCamera;
    GraphicsHooks& graphics = GetGraphicsHooks();
    graphics.getCurrentCameraViewport = &GetCurrentCameraViewport;
    graphics.getCurrentCameraScreenRect = &GetCurrentCameraScreenRect;
    graphics.getWindowOrigin = &GetWindowOrigin;
    GetScriptComponentServices().renderObjectScripts = &RenderObjectScripts;
    GetScriptComponentServices().addImageFilter = &AddImageFilter;
    GetScriptComponentServices().removeImageFilter = &RemoveImageFilter;
    GetWorldServices().mergeLightmaps = &MergeLightmaps;
    ScreenshotServices& screenshots = GetScreenshotServices();
    // The lambda captures nothing and asks the registry at the time of the call. Without a
    // registry it returns a default-constructed rectangle, which the caller has no way to tell
    // from a real one.
    screenshots.windowRect = [] {
        const CameraRegistry* registry = GetCameraRegistryPointer();
        return registry ? registry->GetWindowRect() : Rectf();
    };
    screenshots.saveCamerasForSuperSize = &SaveCamerasForSuperSize;
    screenshots.renderCamerasForTile = &RenderCamerasForTile;
    screenshots.restoreCamerasAfterSuperSize = &RestoreCamerasAfterSuperSize;
    ConnectMeshRendererServices();
    ConnectForwardRenderLoop();
    RegisterRenderingBindings();
    RegisterShaderBindings();
}
