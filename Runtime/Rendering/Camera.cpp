/*
 * Holds a camera's settings and derives from them its matrices, pixel rectangle, render target and
 * rendering path. Setters store a value and mark the matrices that depend on it dirty; the const
 * getters rebuild a matrix on demand, unless a caller has supplied an explicit one. While enabled,
 * the camera sits in the CameraRegistry, and changes to its depth or target take it out and add it
 * again so that its place is worked out afresh. Target textures are held beside their raw
 * surfaces, so that surfaces which have since been replaced can be detected before use.
 */
#include "Runtime/Rendering/Camera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderLoop.h"

namespace
{

// Runs when the transform sends its change message; the receiver is a Camera because
// InitializeClass registers this under the camera's class ID.
void OnCameraTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// Null without a device, which callers must allow for.
RenderSurfaceHandle BackBufferColor()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetBackBufferColorSurface() : nullptr;
}

RenderSurfaceHandle BackBufferDepth()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetBackBufferDepthSurface() : nullptr;
}

// The window the on-screen cameras draw into; none once the registry is gone at shut-down.
Rectf WindowRect()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    return registry ? registry->GetWindowRect() : Rectf();
}

// A buffer of the screen when it has no texture; its size is then the window's.
void BufferSize(const CameraRenderBuffer& buffer, int& width, int& height)
{
    // A buffer with a texture takes that texture's size.
    if (buffer.texture)
    {
        width = buffer.texture->ImageWidth();
        height = buffer.texture->ImageHeight();
        return;
    }
    const Rectf window = WindowRect();
    width = int(window.width);
    height = int(window.height);
}

Rectf IntersectRects(const Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    // Rectangles that don't overlap give a size of zero, never a negative one.
    const float width = std::max(0.0f, std::min(a.GetXMax(), b.GetXMax()) - x);
    const float height = std::max(0.0f, std::min(a.GetYMax(), b.GetYMax()) - y);
    return Rectf(x, y, width, height);
}
}  // namespace

Camera::Camera(MemoryLabel label)
    : Behaviour(label), m_RenderLoop(new RenderLoop(*this)),
      m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f),
      m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    // A new camera draws to the screen: the first color slot and the depth slot hold the back
    // buffer's surfaces.
    m_TargetColorBuffer[0] = BackBufferColor();
    m_TargetDepthBuffer = BackBufferDepth();
}

Camera::~Camera()
{
    m_IntermediateRenderers.Clear(0);
    // The flare manager keeps data per camera under the instance ID, so the entry has to go along
    // with the camera.
    FlareManager::Get().RemoveCamera(GetInstanceID());
}

void Camera::InitializeClass()
{
    // Lets data saved under the older field name load into "orthographic", the name Transfer uses;
    // the two strings must stay in step.
    RegisterFieldNameConversion("Camera", "is ortho graphic", "orthographic");
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnCameraTransformChanged, kMessageIntParameter);
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBA(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_OrthographicSize = 5.0f;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    // The defaults above are written straight to the fields, not through the setters, so the
    // matrices have to be marked here.
    MarkViewDirty();
    MarkProjectionDirty();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // -1 means the path set in the player settings; 0 to 2 name a path directly.
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    // A perspective projection needs a near plane in front of the eye. An orthographic one
    // doesn't, so its near distance is left as it is, even when negative.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Comes after the near clamp because it builds on the result. A perspective camera with near
    // 0.001 and far 0.005 ends with near 0.01 and far 0.02, so the division by far minus near
    // stays defined.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

// The order and the names are the saved format. Names with spaces, such as "near clip plane", are
// part of it and differ from the member names.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kMetaFlagScriptField);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kMetaFlagScriptField);
    TRANSFER(m_NormalizedViewPortRect);
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kMetaFlagScriptField);
    transfer.Transfer(m_Orthographic, "orthographic");
    // Pads after the one-byte bool so that the float after it starts aligned.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    TRANSFER(m_Depth);
    TRANSFER(m_CullingMask);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_TargetTexture);
    TRANSFER(m_HDR);
    TRANSFER(m_OcclusionCulling);
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loaded data may have brought another depth or target, so a registered camera is placed
    // again. Bit 0 of mode suppresses this.
    if ((mode & 1) == 0 && IsRegistered())
        RejoinRegistry();
    MarkViewDirty();
    MarkProjectionDirty();
    // An implicit aspect follows the pixel rectangle, which the loaded viewport or target may have
    // changed.
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

// Gives 0, no antialiasing, when the quality settings are absent or hold no levels.
int CurrentAntiAliasing()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality && quality->GetQualitySettingsCount() > 0 ? quality->GetCurrentQualitySetting().antiAliasing : 0;
}

namespace
{
bool DeviceHasHDRFormat()
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return false;
    const int format = device->GetDefaultHDRRTFormat();
    // The range test protects the array lookup from a format number outside the table.
    return format >= 0 && format < kRenderTextureFormatCount && gGraphicsCaps.renderTargetFormatSupported[format];
}
}  // namespace

// Only warns; GetUsesHDR makes the decision each time it is asked. Both warnings can appear for
// one camera.
void Camera::CheckHDRSupport() const
{
    if (CurrentAntiAliasing() > 0 && CalculateRenderingPath() == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                            "will render without HDR buffers. Disable Antialiasing in the Quality settings if you "
                            "want to use HDR.",
                            GetInstanceID());
    if (!DeviceHasHDRFormat())
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render "
                            "without HDR buffers.",
                            GetInstanceID());
}

// Needs the camera's own switch and a supported format. With antialiasing on, it also needs the
// prepass path, judged after the fallbacks in CalculateRenderingPath.
bool Camera::GetUsesHDR() const
{
    return m_HDR && DeviceHasHDRFormat() &&
           (CurrentAntiAliasing() == 0 || CalculateRenderingPath() == kRenderPathPrePass);
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings ? settings->GetRenderingPath() : kRenderPathForward;
    }
    // The fallbacks run from the most demanding path down, so one can lead to the next: an
    // orthographic camera asking for prepass becomes forward here, and then vertex lit below if
    // the shader level is under 20.
    if (path == kRenderPathPrePass &&
        (!gGraphicsCaps.hasLightPrePass || m_Orthographic || !gGraphicsCaps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && gGraphicsCaps.shaderLevel < 20)
        path = kRenderPathVertexLit;
    return path;
}

void Camera::RegisterWithManager()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->AddCamera(this);
    // The window or target may have changed size while the camera was out of the registry.
    if (m_ImplicitAspect)
        ResetAspect();
    // Motion starts from the present place, so a move made while the camera was disabled doesn't
    // count as velocity.
    m_Velocity = Vector3f::zero;
    m_LastPosition = GetPosition();
}

void Camera::UnregisterFromManager()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->RemoveCamera(this);
}

// Removing and adding again makes the registry choose the list and position from the camera's
// current depth and target. This can also change the current camera, which RejoinAfterTargetChange
// deals with.
void Camera::RejoinRegistry()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
    {
        registry->RemoveCamera(this);
        registry->AddCamera(this);
    }
}

Transform* Camera::GetTransformComponent() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

// A camera without a game object or transform counts as standing at the origin.
Vector3f Camera::GetPosition() const
{
    Transform* transform = GetTransformComponent();
    return transform ? transform->GetPosition() : Vector3f::zero;
}

// The clip matrix is the product of projection and view, so marking either one must mark it too.
void Camera::MarkProjectionDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::MarkViewDirty()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Only the view depends on the transform; the projection stays valid.
void Camera::OnTransformChanged()
{
    MarkViewDirty();
}

// Rebuilds the matrix only when it is both dirty and implicit, so an explicit matrix survives any
// movement of the transform. The returned reference is to the cached member and changes with later
// updates.
const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Matrix4x4f flip;
        // Camera space looks down negative z, while the transform's forward is positive z. A point
        // 5 units ahead has local z 5 and gets view z -5.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Transform* transform = GetTransformComponent();
        Matrix4x4f worldToLocal;
        if (transform)
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        // The flip stands on the left so that it applies after the change to local space.
        MultiplyMatrices4x4(flip, worldToLocal, m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

// Takes the planes as arguments, so a caller can have a projection for another depth range without
// touching the camera's own. It ignores any explicit projection matrix.
Matrix4x4f Camera::CalculateProjectionMatrix(float nearPlane, float farPlane) const
{
    Matrix4x4f projection;
    if (!m_Orthographic)
    {
        projection.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
        return projection;
    }
    projection.SetZero();
    // The orthographic size is half the visible height. Size 5 with aspect 2 covers 10 units to
    // each side and 5 up and down, and x = 10 maps to 1.
    projection.Get(0, 0) = 1.0f / (m_OrthographicSize * m_Aspect);
    projection.Get(1, 1) = 1.0f / m_OrthographicSize;
    // Together with the next term this maps view z from -nearPlane to -farPlane onto -1 to 1. At z
    // = -nearPlane the sum is (near - far) / (far - near) = -1.
    projection.Get(2, 2) = -2.0f / (farPlane - nearPlane);
    projection.Get(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    projection.Get(3, 3) = 1.0f;
    return projection;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        m_ProjectionMatrix = CalculateProjectionMatrix(m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        // Goes through the two getters, not the members, so that stale factors are rebuilt before
        // they are multiplied.
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    // Stops the transform from driving the view until ResetWorldToCameraMatrix. The clip matrix
    // still has to be marked, since it was built with the old view.
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    // From here on field of view, aspect and clip setters have no effect on GetProjectionMatrix
    // until ResetProjectionMatrix is called.
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    // Marking the view dirty is what makes the next getter replace the explicit matrix with one
    // from the transform.
    MarkViewDirty();
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    MarkProjectionDirty();
}

// Requires the off-diagonal terms of the upper 3x3 part to be zero. An off-centre projection,
// whose (0, 2) or (1, 2) term isn't zero, fails the test, and the clip distances then come from
// the fields.
bool Camera::HasExplicitAxisAlignedProjection() const
{
    // Only such a matrix tells its clip distances without the view.
    const Matrix4x4f& m = GetProjectionMatrix();
    return !m_ImplicitProjectionMatrix && m.Get(0, 1) == 0.0f && m.Get(0, 2) == 0.0f && m.Get(1, 0) == 0.0f &&
           m.Get(1, 2) == 0.0f && m.Get(2, 0) == 0.0f && m.Get(2, 1) == 0.0f;
}

// Reads the distance from the matrix's near plane, the sum of rows 2 and 3, divided by the length
// of its normal. For a perspective matrix with near 1 and far 3, those rows give normal (0, 0, -3)
// and offset -3, so the result is 3 / 3 = 1.
float Camera::GetProjectionNear() const
{
    if (!HasExplicitAxisAlignedProjection())
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    const Vector3f normal(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    if (!HasExplicitAxisAlignedProjection())
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    // The far plane is row 3 minus row 2. In the same example of near 1 and far 3 the normal is
    // (0, 0, 1) and the offset 3, which gives 3.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    MarkProjectionDirty();
}

// Stored as given; the limits on the clip distances are applied in CheckConsistency, not here.
void Camera::SetNear(float nearPlane)
{
    m_NearClip = nearPlane;
    MarkProjectionDirty();
}

void Camera::SetFar(float farPlane)
{
    m_FarClip = farPlane;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

// Fixes the aspect: later viewport and target changes leave it alone until ResetAspect makes it
// implicit again.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf pixels = GetScreenViewportRect(true);
    // A viewport covering the left half of a 1920 by 1080 target gives 960 / 1080, about 0.89. An
    // empty rectangle falls back to 1, which avoids dividing by zero.
    m_Aspect = pixels.height != 0.0f ? pixels.width / pixels.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Orvun::GameObject* gameObject = GetGameObject();
    // Depth decides the camera's place in the registry. An inactive or disabled camera must not be
    // added by this call, so it only stores the value.
    if (gameObject && gameObject->IsActive() && GetEnabled())
        RejoinRegistry();
}

// Copies exactly 32 values, one per layer, so the caller's array must hold at least that many.
void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

// Gives the viewport in pixels, clipped to the target. The target is the target texture if there
// is one, then the texture behind the explicit buffers, then the window. zeroOrigin matters only
// for the window, as textures start at zero anyway.
Rectf Camera::GetScreenViewportRect(bool zeroOrigin) const
{
    Rectf target;
    if (RenderTexture* texture = GetTargetTexture())
        target = Rectf(0.0f, 0.0f, float(texture->ImageWidth()), float(texture->ImageHeight()));
    else if (RenderTexture* buffers = m_TargetColorBuffer[0] && m_TargetColorBuffer[0] != BackBufferColor()
                                          ? GetTargetBuffersTexture()
                                          : nullptr)
        target = Rectf(0.0f, 0.0f, float(buffers->ImageWidth()), float(buffers->ImageHeight()));
    else
    {
        target = WindowRect();
        if (zeroOrigin)
            target.x = target.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    // The normalized rectangle may reach past the target. On an 800 by 600 texture, x 0.5 with
    // width 1 spans 400 to 1200, and the clip below cuts it to 400 wide.
    const Rectf pixels(target.x + v.x * target.width, target.y + v.y * target.height, v.width * target.width,
                       v.height * target.height);
    return IntersectRects(pixels, target);
}

void Camera::SetScreenViewportRect(const Rectf& pixels)
{
    Rectf target;
    if (RenderTexture* texture = GetTargetTexture())
        target = Rectf(0.0f, 0.0f, float(texture->ImageWidth()), float(texture->ImageHeight()));
    else
        target = WindowRect();
    // An empty target can't be divided by, so the viewport becomes empty as well.
    if (target.width <= 0.0f || target.height <= 0.0f)
        m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    else
        m_NormalizedViewPortRect = Rectf(pixels.x / target.width, pixels.y / target.height,
                                         pixels.width / target.width, pixels.height / target.height);
    if (m_ImplicitAspect)
        ResetAspect();
}

// Points every color and depth slot at the one texture, or at the back buffer for null, and
// re-registers the camera only if the target really changed.
void Camera::SetTargetTexture(RenderTexture* texture)
{
    // The old state has to be taken before the assignments below overwrite it; the comparison at
    // the end and RejoinAfterTargetChange both need it.
    const int previousID = m_TargetTexture.GetInstanceID();
    const bool wasOffscreen = GetTargetTexture() != nullptr || GetTargetBuffersTexture() != nullptr;
    RenderSurfaceHandle previousColor[kMaxColorSurfaces];
    std::copy(m_TargetColorBuffer, m_TargetColorBuffer + kMaxColorSurfaces, previousColor);
    const int previousCount = m_TargetColorBufferCount;
    const RenderSurfaceHandle previousDepth = m_TargetDepthBuffer;

    m_TargetTexture = texture;
    m_TargetColorBufferCount = 1;
    std::fill(m_TargetColorBuffer, m_TargetColorBuffer + kMaxColorSurfaces, nullptr);
    m_TargetColorBuffer[0] = texture ? texture->GetColorSurfaceHandle() : BackBufferColor();
    m_TargetDepthBuffer = texture ? texture->GetDepthSurfaceHandle() : BackBufferDepth();
    std::fill(m_TargetColorBufferTextures, m_TargetColorBufferTextures + kMaxColorSurfaces, PPtr<RenderTexture>());
    m_TargetColorBufferTextures[0] = texture;
    m_TargetDepthBufferTexture = texture;
    // Cleared because the target is now named by m_TargetTexture, not by a set of buffers.
    m_TargetBuffersOriginatedFrom = PPtr<RenderTexture>();

    // Setting the same texture again doesn't rejoin, even if its surfaces were made anew; the
    // slots above have still taken up the new handles.
    const bool sameTexture = previousID != 0 && previousID == m_TargetTexture.GetInstanceID();
    const bool unchanged = previousID == m_TargetTexture.GetInstanceID() && previousCount == m_TargetColorBufferCount &&
                           previousDepth == m_TargetDepthBuffer &&
                           std::equal(previousColor, previousColor + kMaxColorSurfaces, m_TargetColorBuffer);
    if (!sameTexture && !unchanged)
        RejoinAfterTargetChange(wasOffscreen);
}

// Checks the whole request on local copies before it writes any member, so a rejected call leaves
// the camera's target as it was.
void Camera::SetTargetBuffers(const CameraRenderBuffer* colorBuffers, int colorCount,
                              const CameraRenderBuffer& depthBuffer)
{
    // At least one color buffer is read, so colorBuffers must point to one even when colorCount is
    // 0. Entries beyond the last slot are ignored.
    colorCount = std::clamp(colorCount, 1, int(kMaxColorSurfaces));
    CameraRenderBuffer colors[kMaxColorSurfaces];
    for (int i = 0; i < colorCount; ++i)
    {
        colors[i] = colorBuffers[i];
        // A buffer without a surface stands for the screen's.
        if (!colors[i].surface)
            colors[i].surface = BackBufferColor();
    }
    CameraRenderBuffer depth = depthBuffer;
    if (!depth.surface)
        depth.surface = BackBufferDepth();
    // The buffers must be all from textures or all from the screen; the first color buffer sets
    // which, and the others and the depth buffer are compared with it.
    for (int i = 1; i < colorCount; ++i)
    {
        if ((colors[i].texture == nullptr) != (colors[0].texture == nullptr))
        {
            ErrorString("You're trying to mix color buffers from RenderTexture and from screen.");
            return;
        }
    }
    if ((depth.texture == nullptr) != (colors[0].texture == nullptr))
    {
        ErrorString("You're trying to mix color and depth buffers from RenderTexture and from screen.");
        return;
    }
    int width = 0, height = 0;
    BufferSize(colors[0], width, height);
    // Runs one step past the colors on purpose: the step where i equals colorCount checks the
    // depth buffer.
    for (int i = 0; i <= colorCount; ++i)
    {
        int w = 0, h = 0;
        BufferSize(i < colorCount ? colors[i] : depth, w, h);
        if (w != width || h != height)
        {
            ErrorString("Camera.SetTargetBuffers can only accept RenderBuffers with same size.");
            return;
        }
    }
    // Worked out before the members are overwritten. A camera that had a target texture always
    // counts as changed, since it now draws through buffers instead.
    const bool unchanged = m_TargetTexture.GetInstanceID() == 0 && m_TargetColorBufferCount == colorCount &&
                           m_TargetDepthBuffer == depth.surface &&
                           std::equal(colors, colors + colorCount, m_TargetColorBuffer,
                                      [](const CameraRenderBuffer& a, RenderSurfaceHandle b) { return a.surface == b; });
    const bool wasOffscreen = GetTargetTexture() != nullptr || GetTargetBuffersTexture() != nullptr;
    m_TargetTexture = PPtr<RenderTexture>();
    std::fill(m_TargetColorBuffer, m_TargetColorBuffer + kMaxColorSurfaces, nullptr);
    std::fill(m_TargetColorBufferTextures, m_TargetColorBufferTextures + kMaxColorSurfaces, PPtr<RenderTexture>());
    for (int i = 0; i < colorCount; ++i)
    {
        m_TargetColorBuffer[i] = colors[i].surface;
        m_TargetColorBufferTextures[i] = colors[i].texture;
    }
    m_TargetColorBufferCount = colorCount;
    m_TargetDepthBuffer = depth.surface;
    m_TargetDepthBufferTexture = depth.texture;
    // Null for screen buffers. This is the texture GetTargetBuffersTexture reports while the
    // surfaces stay live.
    m_TargetBuffersOriginatedFrom = colors[0].texture;
    if (!unchanged)
        RejoinAfterTargetChange(wasOffscreen);
}

// Both target setters end here once the new target is stored. wasOffscreen describes the old
// target and must be captured before the change, while the new one is read from the members.
void Camera::RejoinAfterTargetChange(bool wasOffscreen)
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (!IsRegistered() || !registry)
        return;
    // Re-joining may pick another current camera; one that drew into a texture and still does
    // stays current.
    const bool wasCurrent = registry->GetCurrentCamera() == this;
    RejoinRegistry();
    if (wasCurrent && wasOffscreen && (GetTargetTexture() || GetTargetBuffersTexture()))
        registry->SetCurrentCamera(this);
}

// A texture can be destroyed or can recreate its surfaces while the camera keeps the old handles.
// Each slot in use must therefore still belong to the texture it came from.
bool Camera::TargetBuffersAreLive() const
{
    const auto live = [](RenderSurfaceHandle surface, const PPtr<RenderTexture>& owner, bool depth) {
        // ID 0 means a screen buffer, which has no owner to check. An ID whose texture is gone
        // differs from this: it converts to null below and fails.
        if (owner.GetInstanceID() == 0)
            return true;
        const RenderTexture* texture = owner;
        return texture && texture->HoldsSurface(surface, depth);
    };
    for (int i = 0; i < m_TargetColorBufferCount; ++i)
        if (!live(m_TargetColorBuffer[i], m_TargetColorBufferTextures[i], false))
            return false;
    return live(m_TargetDepthBuffer, m_TargetDepthBufferTexture, true);
}

// Null for screen buffers, and also as soon as any one of the color or depth surfaces is stale.
RenderTexture* Camera::GetTargetBuffersTexture() const
{
    return TargetBuffersAreLive() ? static_cast<RenderTexture*>(m_TargetBuffersOriginatedFrom) : nullptr;
}

void Camera::SetReplacementShader(ShaderReference shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

// Takes over the other camera's placement, layer, target and view settings. This camera keeps its
// own game object and its own registration.
void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = GetTransformComponent();
    Transform* otherTransform = other.GetTransformComponent();
    if (transform && otherTransform)
    {
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        // Normalized so that rounding error in the source rotation isn't carried over.
        transform->SetRotation(Normalize(otherTransform->GetRotation()));
    }
    Orvun::GameObject* gameObject = GetGameObject();
    Orvun::GameObject* otherGameObject = other.GetGameObject();
    if (gameObject && otherGameObject)
        gameObject->SetLayer(otherGameObject->GetLayer());

    // The matrices are copied as cached, stale or not. That works because the dirty and implicit
    // flags are copied further down: a stale matrix is rebuilt here on first use, and an explicit
    // one stays explicit.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_TargetTexture = other.m_TargetTexture;
    std::copy(other.m_TargetColorBuffer, other.m_TargetColorBuffer + kMaxColorSurfaces, m_TargetColorBuffer);
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    // The owners must go with the surfaces, or TargetBuffersAreLive would check the new handles
    // against the wrong textures.
    std::copy(other.m_TargetColorBufferTextures, other.m_TargetColorBufferTextures + kMaxColorSurfaces,
              m_TargetColorBufferTextures);
    m_TargetDepthBufferTexture = other.m_TargetDepthBufferTexture;
    m_TargetBuffersOriginatedFrom = other.m_TargetBuffersOriginatedFrom;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_Aspect = other.m_Aspect;
    m_TargetCubeFace = other.m_TargetCubeFace;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    // The depth or the target may have changed the camera's list and place.
    if (IsRegistered())
        RejoinRegistry();
}

namespace
{
// The span from a rounded edge to the far one, saturated where it passes int.
int SaturatingSpan(int from, float farEdge)
{
    // Subtracts in 64 bits because the difference of two ints may not fit in one. From INT_MIN to
    // INT_MAX the span is 4294967295, which is then limited to INT_MAX.
    const int64_t span = int64_t(SaturatingInt(farEdge + 0.5f)) - from;
    return int(std::clamp<int64_t>(span, INT_MIN, INT_MAX));
}
}  // namespace

// Rounds the edges, not the size, so rectangles that touch still touch in pixels. With x 10.4 and
// width 20.3 the edges become 10 and 31, so the width is 21; a neighbor starting at 30.7 also
// begins at 31.
RectInt RectfToRectInt(const Rectf& rect)
{
    // Scripts give cameras any rectangle, NaN and infinities included.
    RectInt result;
    result.x = SaturatingInt(std::floor(rect.x + 0.5f));
    result.y = SaturatingInt(std::floor(rect.y + 0.5f));
    result.width = SaturatingSpan(result.x, rect.x + rect.width);
    result.height = SaturatingSpan(result.y, rect.y + rect.height);
    return result;
}

// With a camera this is its clipped viewport, with the window's own offset left out. Null gives
// the full window, also placed at zero, or an empty rectangle when there is no registry.
Rectf GetCameraScreenRect(const Camera* camera)
{
    if (camera)
        return camera->GetScreenViewportRect(true);
    const Rectf window = WindowRect();
    return Rectf(0.0f, 0.0f, window.width, window.height);
}
