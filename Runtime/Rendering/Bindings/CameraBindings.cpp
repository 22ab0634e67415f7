/*
 * Exposes the native Camera to managed scripts as Mono internal calls. A function that works on
 * one camera turns the managed object into the native one through Self and forwards to a Camera
 * method, converting booleans, masks, strings, arrays and textures on the way. Questions about the
 * current camera or all cameras go to the CameraRegistry, which may not exist. The functions keep
 * no state of their own; the table at the end pairs them with their managed names, and
 * GetCameraBindings hands that table out.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// Yields a reference, so the callers below never test self for null; arguments that may be null go
// through ManagedObjectToNativeOrNull and are tested where they are used.
Camera& Self(MonoObject* self) { return *ManagedObjectToNative<Camera>(self); }

// The exact length of the managed arrays that carry the per-layer cull distances, in both
// directions.
constexpr int kLayerCount = int(Orvun::GameObject::kLayerCount);

// The render flags of a script's render; DontRestore leaves the device as the render left it.
constexpr uint32_t kScriptRender = kRenderFlagSetTargetAndViewport;

// The plain properties from here on pass the value straight through: a range limit or a dirty flag
// belongs in the Camera setter, not in this layer.
float Camera_get_fieldOfView(MonoObject* self) { return Self(self).GetFov(); }
void Camera_set_fieldOfView(MonoObject* self, float value) { Self(self).SetFov(value); }
float Camera_get_nearClipPlane(MonoObject* self) { return Self(self).GetNear(); }
void Camera_set_nearClipPlane(MonoObject* self, float value) { Self(self).SetNear(value); }
float Camera_get_farClipPlane(MonoObject* self) { return Self(self).GetFar(); }
void Camera_set_farClipPlane(MonoObject* self, float value) { Self(self).SetFar(value); }
int Camera_get_renderingPath(MonoObject* self) { return Self(self).GetRenderingPath(); }
void Camera_set_renderingPath(MonoObject* self, int value) { Self(self).SetRenderingPath(value); }
// Asks the camera to work out the path, whereas get_renderingPath returns the setting; the two can
// therefore differ.
int Camera_get_actualRenderingPath(MonoObject* self) { return Self(self).CalculateRenderingPath(); }
MonoBoolean Camera_get_hdr(MonoObject* self) { return Self(self).GetUsesHDR(); }
// MonoBoolean is an integer type, so the comparison turns every non-zero value into true before it
// reaches the native bool.
void Camera_set_hdr(MonoObject* self, MonoBoolean value) { Self(self).SetHDR(value != 0); }
float Camera_get_orthographicSize(MonoObject* self) { return Self(self).GetOrthographicSize(); }
void Camera_set_orthographicSize(MonoObject* self, float value) { Self(self).SetOrthographicSize(value); }
MonoBoolean Camera_get_orthographic(MonoObject* self) { return Self(self).GetOrthographic(); }
void Camera_set_orthographic(MonoObject* self, MonoBoolean value) { Self(self).SetOrthographic(value != 0); }
int Camera_get_transparencySortMode(MonoObject* self) { return Self(self).GetTransparencySortMode(); }
void Camera_set_transparencySortMode(MonoObject* self, int value) { Self(self).SetTransparencySortMode(value); }
float Camera_get_depth(MonoObject* self) { return Self(self).GetDepth(); }
void Camera_set_depth(MonoObject* self, float value) { Self(self).SetDepth(value); }
float Camera_get_aspect(MonoObject* self) { return Self(self).GetAspect(); }
void Camera_set_aspect(MonoObject* self, float value) { Self(self).SetAspect(value); }
// Scripts see the mask as a signed int while the camera keeps it unsigned; the casts keep the
// bits. A mask with all 32 bits set reads as -1, and writing -1 sets all 32 again.
int Camera_get_cullingMask(MonoObject* self) { return static_cast<int>(Self(self).GetCullingMask()); }
void Camera_set_cullingMask(MonoObject* self, int value) { Self(self).SetCullingMask(static_cast<uint32_t>(value)); }
int Camera_get_eventMask(MonoObject* self) { return static_cast<int>(Self(self).GetEventMask()); }
void Camera_set_eventMask(MonoObject* self, int value) { Self(self).SetEventMask(static_cast<uint32_t>(value)); }
// The INTERNAL_get_ and INTERNAL_set_ calls move structs through pointers: a getter fills the
// caller's storage, and a setter reads the value during the call and keeps no pointer to it in
// this layer.
void Camera_INTERNAL_get_backgroundColor(MonoObject* self, ColorRGBA* out) { *out = Self(self).GetBackgroundColor(); }
void Camera_INTERNAL_set_backgroundColor(MonoObject* self, const ColorRGBA* value) { Self(self).SetBackgroundColor(*value); }
void Camera_INTERNAL_get_rect(MonoObject* self, Rectf* out) { *out = Self(self).GetNormalizedViewportRect(); }
void Camera_INTERNAL_set_rect(MonoObject* self, const Rectf* value) { Self(self).SetNormalizedViewportRect(*value); }
// Uses the same GetScreenViewportRect(false) as pixelWidth and pixelHeight below, so the three
// agree; change the argument in all of them or in none.
void Camera_INTERNAL_get_pixelRect(MonoObject* self, Rectf* out) { *out = Self(self).GetScreenViewportRect(false); }
void Camera_INTERNAL_set_pixelRect(MonoObject* self, const Rectf* value) { Self(self).SetScreenViewportRect(*value); }

MonoObject* Camera_get_targetTexture(MonoObject* self) { return NativeObjectToManaged(Self(self).GetTargetTexture()); }

void Camera_set_targetTexture(MonoObject* self, MonoObject* texture)
{
    // Null is a valid argument here and is passed on to the camera, unlike in the cubemap calls,
    // which reject it.
    RenderTexture* native = ManagedObjectToNativeOrNull<RenderTexture>(texture);
    Self(self).SetTargetTexture(native);
}

// A buffer a script kept may name surfaces its texture has freed since: only a live surface of the
// texture its ID names, or the screen's null, reaches the camera.
bool ToCameraBuffer(const ScriptRenderBuffer& buffer, bool depth, CameraRenderBuffer& out)
{
    // Both fields have to be empty to mean the screen. An ID of 0 with a surface, or a null
    // surface with some other ID, falls through to the checks below.
    if (buffer.renderTextureInstanceID == 0 && buffer.surface == nullptr)
    {
        out = CameraRenderBuffer{};
        return true;
    }
    // The null test comes first, so IsSurfaceOf is asked only about a real pointer; depth tells it
    // which kind of surface the slot expects, so the flag has to match the slot being filled.
    if (buffer.surface == nullptr || !IsSurfaceOf(buffer, depth))
        return false;
    // Reached only once the surface is known to belong to the texture, so the surface and the
    // texture stored together match.
    out = CameraRenderBuffer{buffer.surface, TextureOf(buffer)};
    return true;
}

// Converts all buffers into local arrays first and calls the camera only if every one passed, so a
// bad buffer leaves the camera's present targets untouched. The count must not exceed
// kMaxColorSurfaces, the size of the local array; both callers see to that.
void SetTargetBuffers(Camera& camera, const ScriptRenderBuffer* colors, int count, const ScriptRenderBuffer& depth)
{
    CameraRenderBuffer nativeColors[Camera::kMaxColorSurfaces];
    CameraRenderBuffer nativeDepth;
    bool live = ToCameraBuffer(depth, true, nativeDepth);
    // Once one buffer fails, the short circuit skips the remaining conversions. With three colors
    // and the second one stale, the third is never looked at, and the partly filled array is
    // dropped by the return below.
    for (int i = 0; i < count; ++i)
        live = live && ToCameraBuffer(colors[i], false, nativeColors[i]);
    if (!live)
    {
        ErrorString("Camera.SetTargetBuffers: a buffer is not a live surface of its render texture");
        return;
    }
    camera.SetTargetBuffers(nativeColors, count, nativeDepth);
}

void Camera_SetTargetBuffersImpl(MonoObject* self, const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth)
{
    // A single color buffer is treated as an array of one, which lets both entry points share the
    // same checks.
    SetTargetBuffers(Self(self), color, 1, *depth);
}

void Camera_SetTargetBuffersMRTImpl(MonoObject* self, MonoArray* colors, const ScriptRenderBuffer* depth)
{
    const size_t count = GetManagedArrayLength(colors);
    // Has to run before the shared helper, which indexes a fixed array by this count. Zero is
    // refused too, so at least one color buffer is needed even when only depth matters. Testing
    // the size_t before the cast also keeps an oversized length from being narrowed to int.
    if (count < 1 || count > Camera::kMaxColorSurfaces)
    {
        ErrorString("Invalid color buffer count for SetTargetBuffers");
        return;
    }
    // The pointer leads into the managed array itself; the helper copies what it needs into native
    // buffers before returning, so it is not held beyond this call.
    SetTargetBuffers(Self(self), GetManagedArrayStart<ScriptRenderBuffer>(colors), static_cast<int>(count), *depth);
}

float Camera_get_pixelWidth(MonoObject* self) { return Self(self).GetScreenViewportRect(false).width; }
float Camera_get_pixelHeight(MonoObject* self) { return Self(self).GetScreenViewportRect(false).height; }
void Camera_INTERNAL_get_cameraToWorldMatrix(MonoObject* self, Matrix4x4f* out) { *out = Self(self).GetCameraToWorldMatrix(); }
void Camera_INTERNAL_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* out) { *out = Self(self).GetWorldToCameraMatrix(); }
// Stores an override of the view matrix on the camera; ResetWorldToCameraMatrix is its
// counterpart, as ResetProjectionMatrix and ResetAspect are for the projection matrix and the
// aspect.
void Camera_INTERNAL_set_worldToCameraMatrix(MonoObject* self, const Matrix4x4f* value) { Self(self).SetWorldToCameraMatrix(*value); }
void Camera_INTERNAL_CALL_ResetWorldToCameraMatrix(MonoObject* self) { Self(self).ResetWorldToCameraMatrix(); }
void Camera_INTERNAL_get_projectionMatrix(MonoObject* self, Matrix4x4f* out) { *out = Self(self).GetProjectionMatrix(); }
void Camera_INTERNAL_set_projectionMatrix(MonoObject* self, const Matrix4x4f* value) { Self(self).SetProjectionMatrix(*value); }
void Camera_INTERNAL_CALL_ResetProjectionMatrix(MonoObject* self) { Self(self).ResetProjectionMatrix(); }
void Camera_INTERNAL_CALL_ResetAspect(MonoObject* self) { Self(self).ResetAspect(); }
void Camera_INTERNAL_get_velocity(MonoObject* self, Vector3f* out) { *out = Self(self).GetVelocity(); }
int Camera_get_clearFlags(MonoObject* self) { return Self(self).GetClearFlags(); }
void Camera_set_clearFlags(MonoObject* self, int value) { Self(self).SetClearFlags(value); }

// These conversions return their struct by value instead of through an out pointer, so the managed
// declarations have to use the same form.
Vector3f Camera_INTERNAL_CALL_WorldToScreenPoint(MonoObject* self, const Vector3f* p) { return Self(self).WorldToScreenPoint(*p); }
Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(MonoObject* self, const Vector3f* p) { return Self(self).WorldToViewportPoint(*p); }
Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(MonoObject* self, const Vector3f* p) { return Self(self).ViewportToWorldPoint(*p); }
Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(MonoObject* self, const Vector3f* p) { return Self(self).ScreenToWorldPoint(*p); }
Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(MonoObject* self, const Vector3f* p) { return Self(self).ScreenToViewportPoint(*p); }
Vector3f Camera_INTERNAL_CALL_ViewportToScreenPoint(MonoObject* self, const Vector3f* p) { return Self(self).ViewportToScreenPoint(*p); }
// Only x and y reach the ray; z is dropped. The points (0.5, 0.5, 0) and (0.5, 0.5, 7) give the
// same ray. The same holds for ScreenPointToRay.
Ray Camera_INTERNAL_CALL_ViewportPointToRay(MonoObject* self, const Vector3f* p) { return Self(self).ViewportPointToRay(Vector2f(p->x, p->y)); }
Ray Camera_INTERNAL_CALL_ScreenPointToRay(MonoObject* self, const Vector3f* p) { return Self(self).ScreenPointToRay(Vector2f(p->x, p->y)); }

MonoObject* Camera_get_main() { return NativeObjectToManaged(Orvun::FindMainCamera()); }

MonoObject* Camera_get_current()
{
    // Takes the registry as a pointer that may be null, so a script asking without a registry gets
    // null.
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry ? NativeObjectToManaged(registry->GetCurrentCamera()) : nullptr;
}

MonoArray* Camera_get_allCameras()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    // A local copy of the list, so the array length and the elements written below come from the
    // same snapshot. Without a registry the vector is empty, and the script receives an array of
    // length 0 rather than null.
    const std::vector<Camera*> cameras = registry ? registry->GetAllCameras() : std::vector<Camera*>();
    MonoArray* array = NewManagedArray(ClassIDToScriptingClass(Camera::kClassID), cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(cameras[i]));
    return array;
}

// Reports the screen manager's size and ignores the camera argument, so a viewport that covers
// half the screen does not change the result; pixelWidth and pixelHeight give the camera's own
// rectangle.
float Camera_GetScreenWidth(MonoObject*) { return static_cast<float>(GetScreenManager().GetWidth()); }
float Camera_GetScreenHeight(MonoObject*) { return static_cast<float>(GetScreenManager().GetHeight()); }
void Camera_DoClear(MonoObject* self) { Self(self).Clear(); }
void Camera_Render(MonoObject* self) { Self(self).StandaloneRender(kScriptRender); }

// Shared by the two replacement calls below. The shader is passed on by instance ID rather than by
// pointer, and a null shader becomes ID 0, so neither caller has to test for null.
ShaderReference ReplacementOf(MonoObject* shader)
{
    Shader* native = ManagedObjectToNativeOrNull<Shader>(shader);
    return ShaderReference(native ? native->GetInstanceID() : 0);
}

void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    // The replacement is an argument of this one render; SetReplacementShader below hands it to
    // the camera's setter instead.
    Self(self).StandaloneRender(kScriptRender, ReplacementOf(shader), ConvertManagedString(tag));
}

void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    Self(self).SetReplacementShader(ReplacementOf(shader), ConvertManagedString(tag));
}

// Goes through the same setter as SetReplacementShader, with a default reference, so the camera
// has a single place where its replacement changes.
void Camera_INTERNAL_CALL_ResetReplacementShader(MonoObject* self) { Self(self).SetReplacementShader(ShaderReference(), std::string()); }
MonoBoolean Camera_get_useOcclusionCulling(MonoObject* self) { return Self(self).GetUseOcclusionCulling(); }
void Camera_set_useOcclusionCulling(MonoObject* self, MonoBoolean value) { Self(self).SetUseOcclusionCulling(value != 0); }
// The same render as Camera_Render with one flag added; a flag meant for all script renders
// belongs in kScriptRender, which RenderWithShader uses as well.
void Camera_RenderDontRestore(MonoObject* self) { Self(self).StandaloneRender(kScriptRender | kRenderFlagDontRestore); }

// Has two outcomes: a camera becomes the current one and its render state is set up, while null
// clears the current camera and the active render texture.
void Camera_SetupCurrent(MonoObject* current)
{
    Camera* camera = ManagedObjectToNativeOrNull<Camera>(current);
    if (camera != nullptr)
    {
        // The camera is registered as current before its setup runs, so code reached from
        // SetupRender that asks for the current camera finds this one.
        GetCameraRegistry().SetCurrentCamera(camera);
        camera->SetupRender(kRenderFlagSetTargetAndViewport);
        return;
    }
    // Clearing needs no registry to exist: with none there is no current camera to forget, and the
    // render texture below is still reset.
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr, 0, -1);
}

// Has its own entry point beside the Cubemap version because the target's native type picks the
// RenderToCubemap overload. A null target is logged and reported as false, not raised as an
// exception.
MonoBoolean Camera_Internal_RenderToCubemapRT(MonoObject* self, MonoObject* cubemap, int faceMask)
{
    RenderTexture* target = ManagedObjectToNativeOrNull<RenderTexture>(cubemap);
    if (target == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    return Self(self).RenderToCubemap(target, faceMask);
}

MonoBoolean Camera_Internal_RenderToCubemapTexture(MonoObject* self, MonoObject* cubemap, int faceMask)
{
    Cubemap* target = ManagedObjectToNativeOrNull<Cubemap>(cubemap);
    if (target == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    return Self(self).RenderToCubemap(target, faceMask);
}

MonoArray* Camera_get_layerCullDistances(MonoObject* self)
{
    const float* distances = Self(self).GetLayerCullDistances();
    // Each read makes a new managed array, so a script that changes an element has to assign the
    // array back for the camera to see it.
    MonoArray* array = NewManagedArray(mono_get_single_class(), kLayerCount);
    // Floats are not object references, so they can be written straight into the array's memory
    // without the garbage collector being told.
    std::copy(distances, distances + kLayerCount, GetManagedArrayStart<float>(array));
    return array;
}

void Camera_set_layerCullDistances(MonoObject* self, MonoArray* distances)
{
    // Raised before the length is read, since there is no array to ask.
    if (distances == nullptr)
        RaiseNullException("(null)");
    // The setter receives a bare pointer without a length, so this is the place that guarantees
    // kLayerCount readable floats: 31 or 33 elements both raise. The message spells the number out
    // and has to change along with the constant.
    if (GetManagedArrayLength(distances) != kLayerCount)
        RaiseOrvunException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    Self(self).SetLayerCullDistances(GetManagedArrayStart<float>(distances));
}

MonoBoolean Camera_get_layerCullSpherical(MonoObject* self) { return Self(self).GetLayerCullSpherical(); }
void Camera_set_layerCullSpherical(MonoObject* self, MonoBoolean value) { Self(self).SetLayerCullSpherical(value != 0); }

void Camera_CopyFrom(MonoObject* self, MonoObject* other)
{
    // A missing source is only logged, and this camera keeps all its settings.
    Camera* source = ManagedObjectToNativeOrNull<Camera>(other);
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    Self(self).CopyFrom(*source);
}

int Camera_get_depthTextureMode(MonoObject* self) { return Self(self).GetDepthTextureMode(); }
void Camera_set_depthTextureMode(MonoObject* self, int value) { Self(self).SetDepthTextureMode(value); }
MonoBoolean Camera_get_clearStencilAfterLightingPass(MonoObject* self) { return Self(self).GetClearStencilAfterLightingPass(); }
void Camera_set_clearStencilAfterLightingPass(MonoObject* self, MonoBoolean value) { Self(self).SetClearStencilAfterLightingPass(value != 0); }
MonoBoolean Camera_IsFiltered(MonoObject*, MonoObject*) { return true; }

// One name yields both halves of an entry: get_depth becomes the string
// OrvunEngine.Camera::get_depth and the function Camera_get_depth. Renaming a function therefore
// changes the name scripts are bound by.
#define ORVUN_BINDING(member) {"OrvunEngine.Camera::" #member, BindingFunction(Camera_##member)}
// Functions of many signatures share one entry type, and the C++ compiler cannot see the managed
// declarations, so a changed parameter or return type has to be matched there by hand.
const InternalCallEntry kCameraBindings[] = {
    ORVUN_BINDING(get_fieldOfView),
    ORVUN_BINDING(set_fieldOfView),
    ORVUN_BINDING(get_nearClipPlane),
    ORVUN_BINDING(set_nearClipPlane),
    ORVUN_BINDING(get_farClipPlane),
    ORVUN_BINDING(set_farClipPlane),
    ORVUN_BINDING(get_renderingPath),
    ORVUN_BINDING(set_renderingPath),
    ORVUN_BINDING(get_actualRenderingPath),
    ORVUN_BINDING(get_hdr),
    ORVUN_BINDING(set_hdr),
    ORVUN_BINDING(get_orthographicSize),
    ORVUN_BINDING(set_orthographicSize),
    ORVUN_BINDING(get_orthographic),
    ORVUN_BINDING(set_orthographic),
    ORVUN_BINDING(get_transparencySortMode),
    ORVUN_BINDING(set_transparencySortMode),
    ORVUN_BINDING(get_depth),
    ORVUN_BINDING(set_depth),
    ORVUN_BINDING(get_aspect),
    ORVUN_BINDING(set_aspect),
    ORVUN_BINDING(get_cullingMask),
    ORVUN_BINDING(set_cullingMask),
    ORVUN_BINDING(get_eventMask),
    ORVUN_BINDING(set_eventMask),
    ORVUN_BINDING(INTERNAL_get_backgroundColor),
    ORVUN_BINDING(INTERNAL_set_backgroundColor),
    ORVUN_BINDING(INTERNAL_get_rect),
    ORVUN_BINDING(INTERNAL_set_rect),
    ORVUN_BINDING(INTERNAL_get_pixelRect),
    ORVUN_BINDING(INTERNAL_set_pixelRect),
    ORVUN_BINDING(get_targetTexture),
    ORVUN_BINDING(set_targetTexture),
    ORVUN_BINDING(SetTargetBuffersImpl),
    ORVUN_BINDING(SetTargetBuffersMRTImpl),
    ORVUN_BINDING(get_pixelWidth),
    ORVUN_BINDING(get_pixelHeight),
    ORVUN_BINDING(INTERNAL_get_cameraToWorldMatrix),
    ORVUN_BINDING(INTERNAL_get_worldToCameraMatrix),
    ORVUN_BINDING(INTERNAL_set_worldToCameraMatrix),
    ORVUN_BINDING(INTERNAL_CALL_ResetWorldToCameraMatrix),
    ORVUN_BINDING(INTERNAL_get_projectionMatrix),
    ORVUN_BINDING(INTERNAL_set_projectionMatrix),
    ORVUN_BINDING(INTERNAL_CALL_ResetProjectionMatrix),
    ORVUN_BINDING(INTERNAL_CALL_ResetAspect),
    ORVUN_BINDING(INTERNAL_get_velocity),
    ORVUN_BINDING(get_clearFlags),
    ORVUN_BINDING(set_clearFlags),
    ORVUN_BINDING(INTERNAL_CALL_WorldToScreenPoint),
    ORVUN_BINDING(INTERNAL_CALL_WorldToViewportPoint),
    ORVUN_BINDING(INTERNAL_CALL_ViewportToWorldPoint),
    ORVUN_BINDING(INTERNAL_CALL_ScreenToWorldPoint),
    ORVUN_BINDING(INTERNAL_CALL_ScreenToViewportPoint),
    ORVUN_BINDING(INTERNAL_CALL_ViewportToScreenPoint),
    ORVUN_BINDING(INTERNAL_CALL_ViewportPointToRay),
    ORVUN_BINDING(INTERNAL_CALL_ScreenPointToRay),
    ORVUN_BINDING(get_main),
    ORVUN_BINDING(get_current),
    ORVUN_BINDING(get_allCameras),
    ORVUN_BINDING(GetScreenWidth),
    ORVUN_BINDING(GetScreenHeight),
    ORVUN_BINDING(DoClear),
    ORVUN_BINDING(Render),
    ORVUN_BINDING(RenderWithShader),
    ORVUN_BINDING(SetReplacementShader),
    ORVUN_BINDING(INTERNAL_CALL_ResetReplacementShader),
    ORVUN_BINDING(get_useOcclusionCulling),
    ORVUN_BINDING(set_useOcclusionCulling),
    ORVUN_BINDING(RenderDontRestore),
    ORVUN_BINDING(SetupCurrent),
    ORVUN_BINDING(Internal_RenderToCubemapRT),
    ORVUN_BINDING(Internal_RenderToCubemapTexture),
    ORVUN_BINDING(get_layerCullDistances),
    ORVUN_BINDING(set_layerCullDistances),
    ORVUN_BINDING(get_layerCullSpherical),
    ORVUN_BINDING(set_layerCullSpherical),
    ORVUN_BINDING(CopyFrom),
    ORVUN_BINDING(get_depthTextureMode),
    ORVUN_BINDING(set_depthTextureMode),
    ORVUN_BINDING(get_clearStencilAfterLightingPass),
    ORVUN_BINDING(set_clearStencilAfterLightingPass),
    ORVUN_BINDING(IsFiltered),
};
#undef ORVUN_BINDING
// Catches an entry dropped or added by accident at compile time; update the number together with
// the table. It checks only the count, not which calls are listed.
static_assert(std::size(kCameraBindings) == 82, "the camera registers 82 calls");
}  // namespace

// The one function here visible outside the file. The table has static storage, so it remains
// valid after the return.
BindingTable GetCameraBindings() { return {kCameraBindings, std::size(kCameraBindings)}; }
