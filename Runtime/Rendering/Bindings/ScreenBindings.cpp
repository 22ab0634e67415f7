/*
 * Lets scripts read and change the display mode, cursor, orientation and sleep settings. Each call
 * goes straight to the one screen manager, which holds all the state; this code only converts
 * between managed and native types. Autorotation is the exception in form: one template pair
 * serves all four directions, and the table names an instance for each.
 */
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
ScreenManager& Screen() { return GetScreenManager(); }

MonoArray* Screen_get_resolutions()
{
    // Held as a local value, so the length used for the array and the elements copied into it come
    // from the same list.
    const std::vector<ScreenResolution> resolutions = Screen().GetResolutions();
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().resolution, resolutions.size());
    // The elements are written as native structs straight into the managed array, so
    // ScreenResolution must match the managed struct in size and field order. An empty list skips
    // the loop and gives an array of length zero, not null.
    for (size_t i = 0; i < resolutions.size(); ++i)
        GetManagedArrayStart<ScreenResolution>(array)[i] = resolutions[i];
    return array;
}

// The struct is returned by value across the managed boundary, so its layout must match here too.
ScreenResolution Screen_get_currentResolution() { return Screen().GetCurrentResolution(); }

void Screen_SetResolution(int width, int height, MonoBoolean fullScreen, int preferredRefreshRate)
{
    // Size and refresh rate go on as given, zero and negative values included; judging them is
    // left to the manager.
    Screen().RequestResolution(width, height, fullScreen != 0, preferredRefreshRate);
}

MonoBoolean Screen_get_showCursor() { return Screen().GetShowCursor(); }
void Screen_set_showCursor(MonoBoolean show) { Screen().SetShowCursor(show != 0); }
MonoBoolean Screen_get_lockCursor() { return Screen().GetLockCursor(); }
void Screen_set_lockCursor(MonoBoolean lock) { Screen().SetLockCursor(lock != 0); }
int Screen_get_width() { return Screen().GetWidth(); }
int Screen_get_height() { return Screen().GetHeight(); }
float Screen_get_dpi() { return Screen().GetDPI(); }
MonoBoolean Screen_get_fullScreen() { return Screen().GetIsFullScreen(); }

void Screen_set_fullScreen(MonoBoolean fullScreen)
{
    // The argument is reduced to a bool before the comparison: a raw byte of 2 would differ from
    // true, which counts as 1, and cause a needless request. Writing the state the screen already
    // has does nothing.
    if ((fullScreen != 0) != Screen().GetIsFullScreen())
        Screen().RequestSetFullscreen(fullScreen != 0);
}

// A property getter has no argument to say which direction it is for, so the bit is fixed at
// compile time and each direction gets its own function.
template <int Bit>
MonoBoolean GetAutorotate()
{
    // The test reduces the masked bit to 0 or 1. With a mask of 5 and a bit of 4 the result is 1,
    // not 4; a bit above the low eight would be lost if the raw value were put in a MonoBoolean.
    return (Screen().GetAutorotationMask() & Bit) != 0;
}

template <int Bit>
void SetAutorotate(MonoBoolean allowed)
{
    // Passes one bit and its new state rather than a whole mask, so nothing here has to read or
    // rewrite the other directions.
    Screen().SetAllowedAutorotation(Bit, allowed != 0);
}

// Reading and writing use different values in the manager, the screen's orientation and the
// requested one, so a read after a write need not give back what was written.
int Screen_get_orientation() { return Screen().GetScreenOrientation(); }
void Screen_set_orientation(int orientation) { Screen().SetRequestedOrientation(orientation); }
int Screen_get_sleepTimeout() { return Screen().GetSleepTimeout(); }
void Screen_set_sleepTimeout(int timeout) { Screen().SetSleepTimeout(timeout); }

// Both rows of an autorotate property must name the same constant, or its getter would report a
// different direction from the one its setter changes.
const InternalCallEntry kScreenBindings[] = {
    {"OrvunEngine.Screen::get_resolutions", BindingFunction(Screen_get_resolutions)},
    {"OrvunEngine.Screen::get_currentResolution", BindingFunction(Screen_get_currentResolution)},
    {"OrvunEngine.Screen::SetResolution", BindingFunction(Screen_SetResolution)},
    {"OrvunEngine.Screen::get_showCursor", BindingFunction(Screen_get_showCursor)},
    {"OrvunEngine.Screen::set_showCursor", BindingFunction(Screen_set_showCursor)},
    {"OrvunEngine.Screen::get_lockCursor", BindingFunction(Screen_get_lockCursor)},
    {"OrvunEngine.Screen::set_lockCursor", BindingFunction(Screen_set_lockCursor)},
    {"OrvunEngine.Screen::get_width", BindingFunction(Screen_get_width)},
    {"OrvunEngine.Screen::get_height", BindingFunction(Screen_get_height)},
    {"OrvunEngine.Screen::get_dpi", BindingFunction(Screen_get_dpi)},
    {"OrvunEngine.Screen::get_fullScreen", BindingFunction(Screen_get_fullScreen)},
    {"OrvunEngine.Screen::set_fullScreen", BindingFunction(Screen_set_fullScreen)},
    {"OrvunEngine.Screen::get_autorotateToPortrait", BindingFunction(GetAutorotate<kAutorotateToPortrait>)},
    {"OrvunEngine.Screen::set_autorotateToPortrait", BindingFunction(SetAutorotate<kAutorotateToPortrait>)},
    {"OrvunEngine.Screen::get_autorotateToPortraitUpsideDown",
     BindingFunction(GetAutorotate<kAutorotateToPortraitUpsideDown>)},
    {"OrvunEngine.Screen::set_autorotateToPortraitUpsideDown",
     BindingFunction(SetAutorotate<kAutorotateToPortraitUpsideDown>)},
    {"OrvunEngine.Screen::get_autorotateToLandscapeLeft", BindingFunction(GetAutorotate<kAutorotateToLandscapeLeft>)},
    {"OrvunEngine.Screen::set_autorotateToLandscapeLeft", BindingFunction(SetAutorotate<kAutorotateToLandscapeLeft>)},
    {"OrvunEngine.Screen::get_autorotateToLandscapeRight",
     BindingFunction(GetAutorotate<kAutorotateToLandscapeRight>)},
    {"OrvunEngine.Screen::set_autorotateToLandscapeRight",
     BindingFunction(SetAutorotate<kAutorotateToLandscapeRight>)},
    {"OrvunEngine.Screen::get_orientation", BindingFunction(Screen_get_orientation)},
    {"OrvunEngine.Screen::set_orientation", BindingFunction(Screen_set_orientation)},
    {"OrvunEngine.Screen::get_sleepTimeout", BindingFunction(Screen_get_sleepTimeout)},
    {"OrvunEngine.Screen::set_sleepTimeout", BindingFunction(Screen_set_sleepTimeout)},
};
}  // namespace

BindingTable GetScreenBindings() { return {kScreenBindings, std::size(kScreenBindings)}; }
