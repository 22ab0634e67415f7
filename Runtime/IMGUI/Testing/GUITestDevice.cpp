/*
 * Sets up a headless OpenGL ES 2.0 device for GUI scripts and feeds them mouse events.
 */
#include "Runtime/IMGUI/Testing/GUITestDevice.h"

#include <memory>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/Testing/SampleBuiltinResources.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
std::unique_ptr<GfxDevice> s_Device;
}

bool StartGUITestDevice(const Rectf& window)
{
    GLES20TestContext& context = GLES20TestContext::Shared();
    if (!context.Error().empty())
    {
        ErrorString("No OpenGL ES 2.0 context for the GUI: " + context.Error());
        return false;
    }
    // OpenGL calls need a current context, so it is bound before the device is created.
    context.Bind();
    s_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
    SetCurrentGfxDevice(s_Device.get());
    UseSampleBuiltinResources();
    GetCameraRegistry().SetWindowRect(window);
    return true;
}

void StopGUITestDevice()
{
    // Cleared before the device is destroyed, so the current device does not point at a freed
    // object.
    SetCurrentGfxDevice(nullptr);
    s_Device.reset();
}

void SendTestMouseEvent(int type, const Vector2f& position)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = position;
    event.clickCount = 1;
    // Needs InitGuiEventDispatcher to have run, which StartGUITestDevice does not do.
    GetGuiEventDispatcher().QueueEvent(event);
    GetGuiEventDispatcher().DispatchQueuedEvents();
}
