// One camera's render: target, viewport, matrices and built-in values, the render loop and the
// image filters around it, script-driven renders that leave the device as they found it, and
// renders into the faces of a cube map.

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/ReplacementDraw.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Rendering/ViewOperations.h"

namespace
{
// The bounds keep a time step and its reciprocal usable: a paused step of 0 becomes 0.005, with
// reciprocal 200, and a long stall is cut to 0.2, with reciprocal 5.
constexpr float kMinTimeStep = 0.005f;
constexpr float kMaxTimeStep = 0.2f;
constexpr float kPi = 3.14159265358979f;

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    // A name the built-in table does not know is skipped without an error, here and in the matrix
    // version below.
    int index = 0;
    if (FindBuiltinVectorParam(name, index))
        device.GetBuiltinParamValues().SetVectorParam(index, value);
}

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = 0;
    if (FindBuiltinStoredMatrixParam(name, index))
        device.GetBuiltinParamValues().SetMatrixParam(index, value);
}

float ClampTimeStep(float t)
{
    return std::fmin(std::fmax(t, kMinTimeStep), kMaxTimeStep);
}

float SRGBToLinear(float c)
{
    // The standard sRGB curve: linear near black, then a power segment, so 0.5 becomes about
    // 0.214. Values from 1 up use a plain power of 2.4, which meets the curve at exactly 1 and
    // lets bright colours go on growing.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// What a script-driven render puts back afterwards; the scripts it runs may destroy the camera or
// the texture, so both are kept by ID.
struct SavedRenderState
{
    // Zero means there was no current camera or no active render texture when the state was saved.
    int camera = 0;
    int target = 0;
    GfxRectInt viewport;
    Matrix4x4f world, view, projection;

    void Save(GfxDevice* device)
    {
        if (CameraRegistry* registry = GetCameraRegistryPointer())
            if (Camera* current = registry->GetCurrentCamera())
                camera = current->GetInstanceID();
        if (RenderTexture* active = RenderTexture::GetActive())
            target = active->GetInstanceID();
        // Without a device the viewport and matrices stay unset, so Restore has to be given the
        // same device, or null again, and then skips them too.
        if (!device)
            return;
        viewport = device->GetViewport();
        world = device->GetWorldMatrix();
        view = device->GetViewMatrix();
        projection = device->GetProjectionMatrix();
    }

    void Restore(GfxDevice* device) const
    {
        // The order matters. SetupRender brings back the saved camera's built-in values but also
        // writes its own view and projection, so the saved target, viewport and matrices go on
        // afterwards. Clip planes are updated last, when the restored matrices are on the device.
        Camera* saved = dynamic_cast<Camera*>(Object::IDToPointer(camera));
        if (CameraRegistry* registry = GetCameraRegistryPointer())
            registry->SetCurrentCamera(saved);
        if (saved)
            saved->SetupRender(0);
        RenderTexture::SetActive(dynamic_cast<RenderTexture*>(Object::IDToPointer(target)));
        if (!device)
            return;
        device->SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        device->SetViewMatrix(view);
        device->SetWorldMatrix(world);
        device->SetProjectionMatrix(projection);
        UpdateCameraClipPlanes(*device);
    }
};

// Begins a frame when none is open; false (frame ended again) on a device in a bad state.
bool BeginFrameIfNeeded(GfxDevice* device, bool& begun)
{
    // The flag tells the caller whether it owns the frame and has to end it. A missing device
    // counts as success with no frame begun, so callers may end the frame through the device
    // without another null test.
    begun = false;
    if (!device || device->IsInsideFrame())
        return true;
    device->BeginFrame();
    begun = true;
    if (device->IsValidState())
        return true;
    device->EndFrame();
    begun = false;
    return false;
}

// Rows of the rotation that looks along each cube face (+X, -X, +Y, -Y, +Z, -Z).
const float kCubeFaceRotations[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Builds a rotation plus the translation that moves the camera position to the origin. For face 4
// (+Z) at (1, 2, 3) the translation is (-1, 2, 3), and a point one unit further along +Z ends up
// at view z = -1, straight ahead.
Matrix4x4f CubeFaceView(int face, const Vector3f& position)
{
    Matrix4x4f view;
    view.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        const float* r = kCubeFaceRotations[face][row];
        for (int column = 0; column < 3; ++column)
            view.Get(row, column) = r[column];
        view.Get(row, 3) = -(r[0] * position.x + r[1] * position.y + r[2] * position.z);
    }
    return view;
}

}  // namespace

bool Camera::NeedsIntermediateTexture() const
{
    // The pre-pass path needs its own texture whatever the filters are. Otherwise a multisampled
    // camera does without one, and so does a camera whose filters all draw over the image. Only
    // filters that read the image and write a new one force it.
    if (CalculateRenderingPath() == kRenderPathPrePass)
        return true;
    if (gGraphicsCaps.msaaRenderTextures && CurrentAntiAliasing() > 1)
        return false;
    const bool anyFilters = !m_ImageFilters.GetOpaqueFilters().empty() || !m_ImageFilters.GetFinalFilters().empty();
    return anyFilters && !m_ImageFilters.AllDrawOverImage();
}

bool Camera::CanRenderToBackBuffer(bool intermediateNeeded) const
{
    // A target texture, or a first colour buffer that is not the screen's, rules the back buffer
    // out at once.
    GfxDevice* device = CurrentGfxDevice();
    if (intermediateNeeded || GetTargetTexture() || !device || m_TargetColorBuffer[0] != device->GetBackBufferColorSurface())
        return false;
    // A camera that clears only depth, or nothing, draws over what is already on the screen, so it
    // has to draw into the back buffer itself to keep that picture.
    const bool multisampled = gGraphicsCaps.msaaRenderTextures && CurrentAntiAliasing() > 1;
    // Filters that only draw over the image read a copy of the screen, whatever clears it.
    return multisampled || m_ImageFilters.AllDrawOverImage() ||
           (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor);
}

// Picks the target, makes it active if asked, then loads matrices and built-in values. With flags
// of 0 the active target and viewport stay as they are, which the depth texture pass and
// SavedRenderState rely on.
void Camera::SetupRender(uint32_t renderFlags)
{
    GfxDevice* device = CurrentGfxDevice();
    m_UsesHDRNow = GetUsesHDR();
    const int path = CalculateRenderingPath();
    const bool intermediate = NeedsIntermediateTexture();
    RenderTexture* target = GetTargetTexture();
    // Only a target texture brings its own sample count. The pre-pass path, or hardware without
    // multisampled render textures, uses 1.
    const int samples =
        target && gGraphicsCaps.msaaRenderTextures && path != kRenderPathPrePass ? target->GetAntiAliasing() : 1;
    // Has to run before the filter textures are fetched below, because the choice of target
    // depends on what it prepared.
    if (renderFlags & kRenderFlagPrepareImageFilters)
        m_ImageFilters.Prepare(intermediate, m_UsesHDRNow, samples);

    if (CanRenderToBackBuffer(intermediate))
        m_CurrentTargetTexture = nullptr;
    else
    {
        RenderTexture* filterTexture =
            (renderFlags & kRenderFlagSecondIntermediate) ? m_ImageFilters.GetTextureB() : m_ImageFilters.GetTextureA();
        // Without a filter texture the camera draws straight into its own target, which may be
        // null; the branches below then settle on its buffers or the screen.
        m_CurrentTargetTexture = filterTexture ? filterTexture : target;
    }

    // Stored even without a device, and not flipped: the back buffer case below uses this
    // rectangle as it is.
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (registry)
        registry->SetCurrentPixelViewport(RectfToRectInt(GetScreenViewportRect(false)));
    if (!device)
        return;

    if (renderFlags & kRenderFlagSetTargetAndViewport)
    {
        // A texture whose surfaces do not exist yet is created here. If that fails, control falls
        // through to the camera's buffers and finally to the screen.
        if (m_CurrentTargetTexture && (m_CurrentTargetTexture->IsCreated() || m_CurrentTargetTexture->Create()))
        {
            // Only a cube texture has a face to select; -1 stands for none.
            const int face = m_CurrentTargetTexture->GetTextureDimension() == kTexDimCube ? m_TargetCubeFace : -1;
            RenderTexture::SetActive(m_CurrentTargetTexture, 0, face);
        }
        else if (TargetBuffersAreLive())
        {
            // Passing a local copy keeps the camera's own handles out of reach of the call.
            RenderSurfaceHandle colors[kMaxColorSurfaces];
            std::copy(m_TargetColorBuffer, m_TargetColorBuffer + kMaxColorSurfaces, colors);
            m_CurrentTargetTexture = m_TargetBuffersOriginatedFrom;
            RenderTexture::SetActiveSurfaces(m_TargetColorBufferCount, colors, m_TargetDepthBuffer,
                                             m_CurrentTargetTexture, 0, -1, 0);
        }
        else
        {
            // A dead target texture means the screen; buffers set on their own say why they are
            // not drawn into.
            if (m_TargetTexture.GetInstanceID() == 0)
                ErrorStringObject("The camera's target buffers belong to a render texture that released them or is "
                                  "gone; it draws to the screen until it is given live buffers",
                                  GetInstanceID());
            RenderSurfaceHandle screen = device->GetBackBufferColorSurface();
            m_CurrentTargetTexture = nullptr;
            RenderTexture::SetActiveSurfaces(1, &screen, device->GetBackBufferDepthSurface(), nullptr, 0, -1, 0);
        }
        RectInt viewport;
        if (device->GetActiveRenderColorSurface(0) == device->GetBackBufferColorSurface() && registry)
            viewport = registry->GetCurrentPixelViewport();
        else
        {
            // A filter texture stands in for the camera's target and is filled completely, so its
            // viewport is its full size. The camera's own target uses the camera's rectangle
            // inside it. Both are converted for the device, unlike the back buffer case.
            Rectf rect = GetScreenViewportRect(true);
            if (m_CurrentTargetTexture && m_CurrentTargetTexture != target)
                rect = Rectf(0.0f, 0.0f, float(m_CurrentTargetTexture->ImageWidth()),
                             float(m_CurrentTargetTexture->ImageHeight()));
            viewport = FlipRectForViewport(*device, RectfToRectInt(rect));
        }
        device->SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }

    // This comes after the target switch because _ProjectionParams takes its sign from the
    // device's flip state, which has to be read with the final target active.
    device->SetProjectionMatrix(GetProjectionMatrix());
    device->SetViewMatrix(GetWorldToCameraMatrix());
    SetupBuiltinShaderValues();
}

void Camera::SetupBuiltinShaderValues()
{
    // The device is used without a test, so a caller has to make sure one exists; SetupRender
    // returns early when there is none.
    GfxDevice& device = *CurrentGfxDevice();
    const Vector3f position = GetPosition();
    SetBuiltinVector(device, "_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0.0f));
    if (Transform* transform = GetTransformComponent())
    {
        SetBuiltinMatrix(device, "_WorldToCamera", transform->GetWorldToLocalMatrixNoScale());
        SetBuiltinMatrix(device, "_CameraToWorld", transform->GetLocalToWorldMatrixNoScale());
    }
    UpdateCameraClipPlanes(device);

    TimeManager* time = GetTimeManagerPtr();
    // Only the steps are clamped: a clamped clock would stop every animated shader.
    const float t = time ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    const float dt = ClampTimeStep(time ? time->GetDeltaTime() : 0.0f);
    const float sdt = ClampTimeStep(time ? time->GetSmoothDeltaTime() : 0.0f);
    // At 10 seconds after the level load this is (0.5, 10, 20, 30).
    SetBuiltinVector(device, "_Time", Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    SetBuiltinVector(device, "_SinTime",
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(device, "_CosTime",
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    // Wrapping at pi keeps the phases small however long the level has run: at t = 4 the first
    // component is about 0.858.
    SetBuiltinVector(device, "_PiTime", Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi),
                                                 std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi)));
    SetBuiltinVector(device, "orvun_DeltaTime", Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    SetBuiltinVector(device, "_ProjectionParams",
                     Vector4f(device.GetFlipProjection() ? -1.0f : 1.0f, nearPlane, farPlane, 1.0f / farPlane));
    const Rectf screen = GetScreenViewportRect(true);
    // The last two components are one plus the size of a pixel, so a width of 1920 gives about
    // 1.00052 and a shader gets the pixel size by subtracting 1.
    SetBuiltinVector(device, "_ScreenParams",
                     Vector4f(screen.width, screen.height, 1.0f + 1.0f / screen.width, 1.0f + 1.0f / screen.height));
    // Lets a shader turn a 0-1 depth buffer value d into distance. With near 1 and far 100 the
    // vector is (-99, 100, -0.99, 1). Then 1 / (x * d + y) runs from 0.01 at the near plane to 1
    // at the far plane, and 1 / (z * d + w) runs from 1 to 100 in world units.
    const float ratio = farPlane / nearPlane;
    SetBuiltinVector(device, "_ZBufferParams",
                     Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / farPlane, 1.0f / nearPlane));
    // Middle grey in the active colour space: 0.5 as stored, or about 0.214 once converted to
    // linear. Alpha stays 0.5.
    const float grey = GetActiveColorSpace() == 1 ? std::pow((0.5f + 0.055f) / 1.055f, 2.4f) : 0.5f;
    SetBuiltinVector(device, "orvun_ColorSpaceGrey", Vector4f(grey, grey, grey, 0.5f));
}

void Camera::Clear(bool colorOnly)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    // Bit 1 is colour, and 6 leaves it out. A colour-only clear of a camera that clears just depth
    // therefore ends with 0 and returns without touching the device.
    uint32_t bits = m_ClearFlags == kClearDepthOnly ? 6u : (m_ClearFlags == kClearNothing ? 0u : 7u);
    if (colorOnly)
        bits &= 1u;
    if (bits == 0)
        return;
    ColorRGBA color = m_BackGroundColor;
    // Alpha is not colour encoded and passes through unchanged.
    if (GetActiveColorSpace() == 1)
        color = ColorRGBA(SRGBToLinear(color.r), SRGBToLinear(color.g), SRGBToLinear(color.b), color.a);
    // The scissor covers what the viewport does: on the back buffer that is the camera's own pixel
    // rectangle as it stands (flipping it cleared the other half of a half-screen camera).
    const RectInt rect = RectfToRectInt(GetScreenViewportRect(false));
    const bool backBuffer = device->GetActiveRenderColorSurface(0) == device->GetBackBufferColorSurface();
    const RectInt scissor = backBuffer ? rect : FlipRectForViewport(*device, rect);
    device->SetScissorRect(scissor.x, scissor.y, scissor.width, scissor.height);
    device->BeginStatsTiming();
    device->Clear(bits, color, 1.0f, 0);
    device->EndStatsTiming();
    // Switched off again so that later draws are not cut to this camera's rectangle.
    device->DisableScissor();
}

void Camera::Render(CullResults& results, uint32_t renderFlags)
{
    if (!IsValidToRender())
        return;
    // Scripts run during the render can call back into the same camera. The flag turns such a
    // nested render away, since it would overwrite the target and loop state in use.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camear.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    m_IsRendering = true;

    TimeManager* time = GetTimeManagerPtr();
    const float delta = time ? time->GetDeltaTime() : 0.0f;
    const Vector3f position = GetPosition();
    // Distance per second since this camera's last render: a move of 0.5 in a step of 0.02 gives
    // 25. With a step near zero the plain distance is used, which avoids dividing by it.
    m_Velocity = (position - m_LastPosition) * (delta > 0.00001f ? 1.0f / delta : 1.0f);
    m_LastPosition = position;
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->SetCurrentCamera(this);

    // Depth textures come first because they switch the target and set up the camera for
    // themselves. The SetupRender that follows prepares the filters and puts the main target in
    // place.
    RenderDepthTextures(results);
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);
    // A camera its scripts destroyed took its loop and textures with it: nothing more is read.
    if (!DoRender(results, renderFlags))
        return;

    // A callback may have disabled the camera in the meantime, and then flares, filters and GUI
    // are skipped. Script-driven renders go on, since they do not depend on the camera being
    // enabled.
    if ((renderFlags & kRenderFlagScriptDriven) || GetEnabled())
    {
        const int instanceID = GetInstanceID();
        // Flares and OnRenderObject belong to the normal picture and are left out when a
        // replacement shader is drawing.
        if (results.replacementShader == 0)
        {
            RenderFlaresOfLayer();
            if (CameraRegistry* registry = GetCameraRegistryPointer())
                registry->InvokeRenderObjectCallbacks();
        }
        // OnRenderObject scripts can destroy this camera, so the identity test has to stand before
        // m_RenderLoop is read; the short circuit keeps a dead member from being touched.
        if (Object::IDToPointer(instanceID) != this || !m_RenderLoop->RunImageFilters(GetTargetTexture(), false))
            return;
        if (RenderLoopServices& services = GetRenderLoopServices(); services.renderGUILayer)
        {
            services.renderGUILayer(*this);
            if (Object::IDToPointer(instanceID) != this)
                return;
        }
    }
    // Drops a filter texture chosen by SetupRender, so the camera points at its own target again
    // between renders.
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;

    m_IntermediateRenderers.Clear(0);
    m_RenderLoop->Cleanup();
    // Held until now so that the loop, the filters and the GUI layer can still sample them.
    ReleaseDepthTextures();
}

bool Camera::DoRender(CullResults& results, uint32_t renderFlags)
{
    // An invalid camera still exists, so this returns true and Render goes on. False tells Render
    // to read no more members.
    if (!IsValidToRender())
        return true;
    const int instanceID = GetInstanceID();
    // A replacement shader render sends neither OnPreRender nor OnPostRender.
    const bool messages = (renderFlags & kRenderFlagReplacementShader) == 0;
    MessageData none;
    if (messages)
        SendMessage(kOnPreRenderMessage, none);
    // OnPreRender may destroy the camera, so it is looked up by ID before the loop is used, and
    // again after OnPostRender.
    bool exists = Object::IDToPointer(instanceID) == this &&
                  m_RenderLoop->DoRenderLoop(results.parameters.renderingPath, results, false);
    if (exists && messages)
    {
        SendMessage(kOnPostRenderMessage, none);
        exists = Object::IDToPointer(instanceID) == this;
    }
    // Runs even when the camera is gone, because it touches only the device. A mirrored cube face
    // therefore never leaves its winding to the next render.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetUserFrontFaceFlip(false);
    return exists;
}

void Camera::ReleaseDepthTextures()
{
    RenderTexturePool* pool = GetRenderTexturePool();
    // Slots are cleared even without a pool, so no pointer to a texture given back earlier stays
    // behind.
    for (RenderTexture** slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*slot && pool)
            pool->ReleaseTemporary(*slot);
        *slot = nullptr;
    }
}

bool Camera::RenderDepthTexture(const CullResults& results, RenderTexture*& slot, const char* shaderName, int format,
                                const ColorRGBA& clearColor, const char* globalName)
{
    const ScriptMapper* mapper = static_cast<ScriptMapper*>(GetGameManagerIfExists(kScriptMapperSlot));
    Shader* shader = mapper ? mapper->FindShader(shaderName) : nullptr;
    RenderTexturePool* pool = GetRenderTexturePool();
    GfxDevice* device = CurrentGfxDevice();
    // Every failure returns before the active target is changed, so a true result also tells the
    // caller that the target has to be set again.
    if (!shader || !shader->IsSupported() || !pool || !device)
        return false;
    // A texture left in the slot goes back to the pool before its pointer is overwritten.
    if (slot)
        pool->ReleaseTemporary(slot);
    const ScreenManager& screen = GetScreenManager();
    // Sized to the whole screen, not to this camera's viewport.
    slot = pool->GetTemporary(screen.GetWidth(), screen.GetHeight(), kDepthFormat24, format, 0,
                              RenderTexturePool::kReadWriteLinear, 1);
    if (!slot)
        return false;
    RenderTexture::SetActive(slot);
    device->Clear(kGfxClearAll, clearColor, 1.0f, 0);
    // Flags of 0 load this camera's matrices and built-in values but keep the depth texture
    // active. It has to come before the nodes are drawn.
    SetupRender(0);
    DrawNodesWithReplacementShader(results.nodes, *shader, "RenderType");
    device->SetUserFrontFaceFlip(false);
    ShaderLab::SetGlobalTexture(globalName, slot);
    return true;
}

void Camera::RenderDepthTextures(const CullResults& results)
{
    static const ShaderKeyword s_SoftParticles = CreateShaderKeyword("SOFTPARTICLES_ON");
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    // The keyword is global, so it is cleared first; otherwise the previous camera's setting would
    // carry over.
    keywords.Disable(s_SoftParticles);
    int mode = m_DepthTextureMode;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool soft = quality && quality->GetQualitySettingsCount() > 0 &&
                      quality->GetCurrentQualitySetting().softParticles;
    const int path = CalculateRenderingPath();
    if (soft && path == kRenderPathPrePass)
        keywords.Enable(s_SoftParticles);
    // The OpenGL ES 2.0 device cannot take the depth texture from the pre-pass: the deferred path
    // draws its own, and the pre-pass gives the depth-normals.
    if (path == kRenderPathPrePass)
        mode = (mode | 1) & ~2;
    if (mode == 0 || !RenderTexture::IsEnabled() || gGraphicsCaps.shaderLevel < 20 ||
        !gGraphicsCaps.renderTargetFormatSupported[kRTFormatDepth])
        return;
    // Soft particles sample scene depth, so outside the pre-pass path they are switched on only
    // when the depth texture was asked for.
    if (soft && (mode & 1))
        keywords.Enable(s_SoftParticles);
    if (!IsValidToRender())
        return;
    bool drawn = false;
    if (mode & 1)
        drawn |= RenderDepthTexture(results, m_DepthTexture, "Hidden/Camera-DepthTexture", kRTFormatDepth,
                                    ColorRGBA(1, 1, 1, 1), "_CameraDepthTexture");
    if (mode & 2)
        drawn |= RenderDepthTexture(results, m_DepthNormalsTexture, "Hidden/Camera-DepthNormalTexture",
                                    kRTFormatARGB32, ColorRGBA(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
    // The OpenGL ES devices make the current target active again.
    if (drawn)
        RenderTexture::SetActive(m_CurrentTargetTexture);
}

void Camera::StandaloneCull(ShaderReference replacement, const std::string& tag, CullResults& results)
{
    // Culls even an inactive camera, since a script may render a disabled one on demand. Occlusion
    // is added only if the camera uses it.
    CustomCull(kCullEvenWhenInactive | kCullLightsAndShadows | (m_OcclusionCulling ? kCullWithOcclusion : 0), results,
               replacement, tag);
}

void Camera::StandaloneRender(uint32_t renderFlags, ShaderReference replacement, const std::string& tag)
{
    // Renderers with pending changes are brought up to date before culling, so the cull sees their
    // current state.
    UpdateAllRenderers();
    GfxDevice* device = CurrentGfxDevice();
    const bool restore = (renderFlags & kRenderFlagDontRestore) == 0;
    SavedRenderState saved;
    // Taken before this camera becomes current, or the saved camera would be this one.
    if (restore)
        saved.Save(device);
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->SetCurrentCamera(this);
    // The target or window size may have changed since the last render, so an aspect that follows
    // it is recomputed before culling uses the projection.
    if (m_ImplicitAspect)
        ResetAspect();

    CullResults results;
    const int instanceID = GetInstanceID();
    StandaloneCull(replacement, tag, results);
    // OnPreCull or OnWillRenderObject may have destroyed the camera.
    const bool exists = Object::IDToPointer(instanceID) == this;
    bool begun = false;
    // A destroyed camera never reaches the frame call, so on this path no frame is open that would
    // need ending.
    if (!exists || !BeginFrameIfNeeded(device, begun))
    {
        if (restore)
            saved.Restore(device);
        return;
    }
    const bool withReplacement = replacement.GetInstanceID() != 0;
    Render(results, renderFlags | kRenderFlagScriptDriven | (withReplacement ? kRenderFlagReplacementShader : 0));
    // Render may have destroyed the camera. From here on only locals are used, and the state goes
    // back before the frame ends.
    if (restore)
        saved.Restore(device);
    if (begun)
        device->EndFrame();
}

bool Camera::RenderToCubemap(RenderTexture* target, int faceMask)
{
    if (!target || target->GetTextureDimension() != kTexDimCube)
    {
        ErrorStringObject("Render texture must be a cubemap", GetInstanceID());
        return false;
    }
    if (!gGraphicsCaps.hasRenderToTexture || !gGraphicsCaps.hasCubeTargets)
        return false;
    return RenderCubeFaces(target, faceMask, nullptr);
}

bool Camera::RenderToCubemap(Cubemap* target, int faceMask)
{
    if (!target)
    {
        ErrorStringObject("Cubemap is null", GetInstanceID());
        return false;
    }
    const TextureFormat format = target->GetTextureFormat();
    // The faces are read back into the cubemap's pixels, and only these two formats are accepted
    // for that.
    if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
    {
        ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
        return false;
    }
    if (!gGraphicsCaps.hasRenderToTexture)
        return false;
    RenderTexturePool* pool = GetRenderTexturePool();
    // Cube faces are square, so the width serves for both sides of the temporary texture that each
    // face is drawn into.
    const int size = target->ImageWidth();
    RenderTexture* temporary = pool ? pool->GetTemporary(size, size, kDepthFormat24, kRTFormatDefault, 0,
                                                         RenderTexturePool::kReadWriteDefault, 1)
                                    : nullptr;
    if (!temporary)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture",
                          GetInstanceID());
        return false;
    }
    UpdateAllRenderers();
    // The ID is taken before any script runs; afterwards the pointer alone could not show whether
    // the texture still exists.
    const int temporaryID = temporary->GetInstanceID();
    const bool rendered = RenderCubeFaces(temporary, faceMask, target);
    // A script may have destroyed the temporary texture it found active.
    if (RenderTexture* drawn = dynamic_cast<RenderTexture*>(Object::IDToPointer(temporaryID)))
        pool->ReleaseTemporary(drawn);
    // False also covers a cubemap destroyed halfway, so the pointer is used here only after all
    // requested faces went through.
    if (rendered)
    {
        target->UpdateImageDataDontTouchMipmap();
        target->ApplySamplerSettings();
    }
    return rendered;
}

bool Camera::RenderCubeFaces(RenderTexture* drawTarget, int faceMask, Cubemap* copyInto)
{
    GfxDevice* device = CurrentGfxDevice();
    SavedRenderState saved;
    // Comes before the camera's fields are changed, so the device and the current camera can go
    // back to what they were on every way out.
    saved.Save(device);
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->SetCurrentCamera(this);
    RenderTexture* const savedTarget = GetTargetTexture();
    const int savedPath = m_RenderingPath;
    const float savedFov = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const int savedFace = m_TargetCubeFace;

    // The target is switched without leaving the registry's lists: the camera stays where it is.
    m_TargetTexture = drawTarget;
    // A 90 degree square view covers exactly one face: the half angle of 45 degrees has a tangent
    // of 1, so neighbouring faces meet at their edges without gap or overlap.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    // The pre-pass path is replaced by forward for the faces; the camera's own setting returns at
    // the end.
    if (CalculateRenderingPath() == kRenderPathPrePass)
        m_RenderingPath = kRenderPathForward;
    MarkProjectionDirty();

    bool begun = false;
    const int instanceID = GetInstanceID();
    // Scripts run by each face may destroy the camera, the texture drawn into or the cubemap, so
    // all three are tracked by ID.
    const int drawTargetID = drawTarget->GetInstanceID();
    const int copyIntoID = copyInto ? copyInto->GetInstanceID() : 0;
    bool rendered = BeginFrameIfNeeded(device, begun);
    if (rendered)
    {
        // Read once, so a script that moves the camera between faces cannot shift the centre of
        // the cube.
        const Vector3f position = GetPosition();
        for (int face = 0; face < 6; ++face)
        {
            // One bit for each face in the order +X, -X, +Y, -Y, +Z, -Z: a mask of 5 draws +X and
            // +Y.
            if ((faceMask & (1 << face)) == 0)
                continue;
            // A face render does not set its target: the face, or the temporary texture the face
            // is copied from, is made active here.
            if (!copyInto)
                m_TargetCubeFace = face;
            RenderTexture::SetActive(drawTarget, 0, copyInto ? -1 : face);
            // The view is written by hand and marked explicit and up to date, so it is not rebuilt
            // from the transform. The combined clip matrix still has to be recomputed from it.
            m_WorldToCameraMatrix = CubeFaceView(face, position);
            m_ImplicitWorldToCameraMatrix = false;
            m_DirtyWorldToCameraMatrix = false;
            m_DirtyWorldToClipMatrix = true;
            // The face views are mirrored; each render resets the winding at its end.
            if (device)
                device->SetUserFrontFaceFlip(true);
            CullResults results;
            StandaloneCull(ShaderReference(), std::string(), results);
            // Culling runs scripts too, so the camera is checked before Render and again after it.
            // The render gets no target flag, which keeps the face made active above.
            if (Object::IDToPointer(instanceID) == this)
                Render(results, kRenderFlagScriptDriven);
            // The camera's scripts destroyed it: the faces drawn so far stay, the rest are not drawn.
            if (Object::IDToPointer(instanceID) != this)
            {
                if (device)
                    device->SetUserFrontFaceFlip(false);
                // The camera's fields are not put back here because the object is gone; the saved
                // state, the device and the frame are reached through locals.
                saved.Restore(device);
                if (begun)
                    device->EndFrame();
                return false;
            }
            // Or what the faces go into: the faces drawn so far stay.
            if (Object::IDToPointer(drawTargetID) != drawTarget ||
                (copyInto && Object::IDToPointer(copyIntoID) != copyInto))
            {
                // The camera itself is alive, so leaving the loop is enough and its fields are
                // restored below.
                rendered = false;
                break;
            }
            if (copyInto)
            {
                // The render may have left another target active, and the pixels are read from the
                // active one.
                RenderTexture::SetActive(drawTarget);
                copyInto->ReadPixels(face, 0, 0, copyInto->ImageWidth(), copyInto->ImageHeight(), 0, 0, false, false);
            }
        }
        if (device)
            device->SetUserFrontFaceFlip(false);
    }

    // The camera follows its transform again. Both matrices are marked dirty below, or the last
    // face's view and the 90 degree projection would stay in use.
    m_ImplicitWorldToCameraMatrix = true;
    m_TargetTexture = savedTarget;
    m_RenderingPath = savedPath;
    m_FieldOfView = savedFov;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    m_TargetCubeFace = savedFace;
    MarkViewDirty();
    MarkProjectionDirty();
    // Follows the field restore on purpose: if the saved camera is this one, its SetupRender has
    // to see the original target, path and field of view.
    saved.Restore(device);
    if (begun)
        device->EndFrame();
    return rendered;
}
