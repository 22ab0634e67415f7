#pragma once
// The small view operations behind the immediate-mode GL calls and the camera set-up: pixel and
// orthographic projections, the viewport flip of the screen, the world-space clip planes the
// shaders read, and scopes that save and restore the device's matrices.

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Rendering/Camera.h"

class GfxDevice;

// Projection = the orthographic box x..x + width, y..y + height, near -1, far 100; with
// setIdentityView the view becomes identity too.
void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool setIdentityView);
// The current camera's pixel rectangle with an identity view; false (nothing done) without one.
bool LoadPixelMatrixOfCurrentCamera(GfxDevice& device);
// Projection = the orthographic unit square, near..far; view = identity.
void LoadOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane, bool noHalfTexelOffset = false);
// Screen rectangles are flipped to the device's bottom-up rows; a render texture is not.
RectInt FlipRectForViewport(const GfxDevice& device, const RectInt& rect);
// Rounded, flipped and set as the device viewport.
void SetGLViewport(GfxDevice& device, const Rectf& rect);
// The six planes of the device's projection times view, as "orvun_CameraWorldClipPlanes0" to 5.
void UpdateCameraClipPlanes(GfxDevice& device);

// Saves world, view and projection and puts them back (view, world, projection) on leaving.
class DeviceMatrixScope
{
public:
    explicit DeviceMatrixScope(GfxDevice& device);
    ~DeviceMatrixScope();
    DeviceMatrixScope(const DeviceMatrixScope&) = delete;
    DeviceMatrixScope& operator=(const DeviceMatrixScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

// Saves view and projection only.
class DeviceViewProjectionScope
{
public:
    explicit DeviceViewProjectionScope(GfxDevice& device);
    ~DeviceViewProjectionScope();
    DeviceViewProjectionScope(const DeviceViewProjectionScope&) = delete;
    DeviceViewProjectionScope& operator=(const DeviceViewProjectionScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};
