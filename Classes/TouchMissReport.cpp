/*
 * Finds touches that began this frame and that nothing on screen would have taken, and logs one
 * message for each. ReportTouchesThatHitNothing walks the touch table, asks SomethingCanBeTouched
 * once whether the scene has a target at all, then has SomethingTakes repeat the GUI, 3D and 2D
 * hit tests camera by camera. Positions are in pixels from the bottom left until the message is
 * put together.
 */
#include "Classes/TouchMissReport.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
// Layer 2 as a bit, value 4; taken out of each camera's mask, so a collider there does not count
// as a hit.
constexpr uint32_t kIgnoreRaycastLayerMask = 1u << 2;

// The test the scripts' mouse events make for each camera, and the GUI's.
bool SomethingTakes(const Vector2f& pixel)
{
    if (GetEternalGUIState().hotControl != 0)
        return true;
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (!registry)
        return false;
    IRaycast* raycast = GetRaycastInterface();
    const Physics2DManager* physics2D = GetPhysics2DManager();
    for (Camera* camera : registry->GetAllCameras())
    {
        const Rectf rect = camera->GetScreenViewportRect(false);
        // The far edges are excluded: a camera at x 0 and 320 wide takes 0 up to but not 320,
        // which belongs to a neighbour on its right.
        const bool inside = pixel.x >= rect.x && pixel.x < rect.x + rect.width && pixel.y >= rect.y &&
                            pixel.y < rect.y + rect.height;
        if (camera->GetTargetTexture() || !inside)
            continue;
        // The GUI layer is tested before the event mask, so a camera whose event mask is 0 can
        // still take the touch through a GUI element.
        if (GUILayer* layer = camera->GetGameObject() ? camera->GetGameObject()->QueryComponent<GUILayer>() : nullptr)
            if (layer->HitTest(pixel.x, pixel.y))
                return true;
        const float distance = camera->GetFar();
        if (camera->GetEventMask() == 0 || distance <= 0.0f)
            continue;
        // A layer counts only if the camera both draws it and sends it events: culling 0b1110 with
        // events 0b0111 leaves 0b0110, and without layer 2 it is 0b0010.
        const uint32_t mask = camera->GetCullingMask() & camera->GetEventMask() & ~kIgnoreRaycastLayerMask;
        const Ray ray = camera->ScreenPointToRay(pixel);
        RaycastServiceHit hit;
        if (raycast && raycast->Raycast(ray, distance, mask, hit))
            return true;
        RaycastHit2D hit2D;
        if (physics2D && physics2D->GetRayIntersection(ray, distance, static_cast<int>(mask), &hit2D, 1) == 1)
            return true;
    }
    return false;
}
// A game that reads the touches itself has nothing for them to hit.
bool SomethingCanBeTouched()
{
    GuiEventDispatcher* gui = GetGuiEventDispatcherPtr();
    return (gui && !gui->GetBehaviours().IsEmpty()) || Object::FindAllDerivedObjects(ClassID::GUIElement, nullptr, false) > 0 ||
           Object::FindAllDerivedObjects(ClassID::Collider, nullptr, false) > 0 ||
           Object::FindAllDerivedObjects(ClassID::Collider2D, nullptr, false) > 0;
}
}  // namespace

void ReportTouchesThatHitNothing(float screenScale)
{
    TouchTable& touches = GetTouchTable();
    // The search over the scene's objects runs at most once a call, and only when a touch began.
    bool checked = false;
    const Rectf window = GetCameraRegistryPointer() ? GetCameraRegistryPointer()->GetWindowRect() : Rectf();
    for (int i = 0; i < touches.GetTouchCount(); ++i)
    {
        TouchInfo touch;
        if (!touches.GetTouch(i, touch) || touch.phase != kTouchBegan)
            continue;
        if (!checked && !SomethingCanBeTouched())
            return;
        checked = true;
        if (SomethingTakes(touch.pos))
            continue;
        // Scenario points and screenshot pixels are measured from the top left, Touch.position from
        // the bottom left: the message gives both, each named.
        const float fromTop = window.height - touch.pos.y;
        // With scale 2 and a window 1136 high, a touch at pixel (100, 136) is 1000 from the top,
        // so it is reported as points (50, 500).
        LogString(FormatString("The touch at (%g, %g) points (pixel %g, %g from the top left of a %g x %g screenshot; "
                               "Touch.position (%g, %g)) hit no GUI control, GUI element or collider through any "
                               "camera; scenario touches are in points, screenshot pixels / %g.",
                               touch.pos.x / screenScale, fromTop / screenScale, touch.pos.x, fromTop, window.width,
                               window.height, touch.pos.x, touch.pos.y, screenScale));
    }
}
