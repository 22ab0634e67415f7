/*
 * Sets the device's projection, view, viewport and clip plane constants from simple rectangles and
 * ranges. The two matrix loaders build an orthographic projection, with a half-pixel shift on
 * devices that need it. The clip planes are derived from the current projection and view and do
 * not follow them by themselves, so UpdateCameraClipPlanes has to run after a change; both scopes
 * do this when they restore their matrices.
 */
#include "Runtime/Rendering/ViewOperations.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
constexpr float kPixelNear = -1.0f;
constexpr float kPixelFar = 100.0f;

Matrix4x4f Identity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}
}  // namespace

void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool setIdentityView)
{
    // Devices whose texels sit half a pixel off are shifted back by that half pixel.
    const float shift = device.UsesHalfTexelOffset() ? 0.5f : 0.0f;
    Matrix4x4f projection;
    // Both edges move by the same shift, so one unit stays one pixel: a width of 800 runs from 0.5
    // to 800.5.
    projection.SetOrtho(rect.x + shift, rect.x + rect.width + shift, rect.y + shift, rect.y + rect.height + shift,
                        kPixelNear, kPixelFar);
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
        device.SetViewMatrix(Identity());
}

bool LoadPixelMatrixOfCurrentCamera(GfxDevice& device)
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!camera)
        return false;
    LoadPixelMatrix(device, camera->GetScreenViewportRect(true), true);
    return true;
}

void LoadOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane, bool noHalfTexelOffset)
{
    float shiftX = 0.0f, shiftY = 0.0f;
    if (device.UsesHalfTexelOffset() && !noHalfTexelOffset)
    {
        // Here the projection spans one unit, so half a pixel is 0.5 / size: 0.0025 for a viewport
        // 200 wide. An empty viewport gets no shift instead of a division by zero.
        const GfxRectInt viewport = device.GetViewport();
        shiftX = viewport.width > 0 ? 0.5f / viewport.width : 0.0f;
        shiftY = viewport.height > 0 ? 0.5f / viewport.height : 0.0f;
    }
    Matrix4x4f projection;
    projection.SetOrtho(shiftX, 1.0f + shiftX, shiftY, 1.0f + shiftY, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Identity());
}

RectInt FlipRectForViewport(const GfxDevice& device, const RectInt& rect)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (device.GetActiveRenderTexture() || !screen)
        return rect;
    const int screenHeight = screen->GetHeight();
    RectInt flipped = rect;
    // On a screen 600 high, y 50 and height 100 become y 450 and height 100. With y 550 the
    // flipped start would be -50; it is held at 0 and the height shrinks to 50.
    flipped.y = std::max(0, screenHeight - rect.y - rect.height);
    flipped.height = (screenHeight - rect.y) - flipped.y;
    return flipped;
}

void SetGLViewport(GfxDevice& device, const Rectf& rect)
{
    RectInt rounded;
    // Floor rounds negative positions properly, where a cast alone would cut towards zero: -0.7
    // becomes -1. The sizes use the plain cast, which is enough for values from 0 up.
    rounded.x = int(std::floor(rect.x + 0.5f));
    rounded.y = int(std::floor(rect.y + 0.5f));
    rounded.width = int(rect.width + 0.5f);
    rounded.height = int(rect.height + 0.5f);
    const RectInt flipped = FlipRectForViewport(device, rounded);
    device.SetViewport(flipped.x, flipped.y, flipped.width, flipped.height);
}

void UpdateCameraClipPlanes(GfxDevice& device)
{
    Matrix4x4f viewProjection;
    // Projection times view leaves out the world matrix, so the extracted planes are in world
    // space.
    MultiplyMatrices4x4(device.GetProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    static const char* const kNames[6] = {"orvun_CameraWorldClipPlanes0", "orvun_CameraWorldClipPlanes1",
                                          "orvun_CameraWorldClipPlanes2", "orvun_CameraWorldClipPlanes3",
                                          "orvun_CameraWorldClipPlanes4", "orvun_CameraWorldClipPlanes5"};
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; ++i)
    {
        int index = 0;
        // A name the lookup does not find is skipped and the other planes are still written.
        if (FindBuiltinVectorParam(kNames[i], index))
            values.SetVectorParam(index, Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z,
                                                  planes[i].distance));
    }
}

// The device is held by reference and must outlive the scope.
DeviceMatrixScope::DeviceMatrixScope(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatrixScope::~DeviceMatrixScope()
{
    // Setting the view resets the world matrix, so the world goes back after it.
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetProjectionMatrix(m_Projection);
    // The planes are not saved but computed again, which needs the restored view and projection in
    // place.
    UpdateCameraClipPlanes(m_Device);
}

DeviceViewProjectionScope::DeviceViewProjectionScope(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjectionScope::~DeviceViewProjectionScope()
{
    // The world matrix is not saved here, and setting the view resets it, so a caller that needs
    // its world matrix must set it again.
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
    UpdateCameraClipPlanes(m_Device);
}
