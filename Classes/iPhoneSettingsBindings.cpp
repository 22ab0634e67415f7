/*
 * Exposes orientation, device identity, location and movie calls to scripts under two older class
 * names, through a table that RegisterIPhoneSettingsBindings hands to AddInternalCalls. The
 * wrappers hold no state: they read and write the screen manager and the device functions
 * directly. Vertical orientation is a two-way view built on the screen orientation pair, and
 * movies go through the player function shared with ZuvarovaBindings.
 */
#include "Classes/iPhoneSettingsBindings.h"

#include <cstdint>
#include <iterator>

#include "Classes/DeviceInfo.h"
#include "Classes/ZuvarovaBindings.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/MotionSensors.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

int iPhoneSettings_get_screenOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the answer is portrait, which makes the vertical getter true as
    // well.
    return screen ? screen->GetScreenOrientation() : kPortrait;
}

void iPhoneSettings_set_screenOrientation(int orientation)
{
    // This files a request, while the getter reads the screen's own orientation, so a value just
    // set need not be what is read back. Without a screen manager the request is dropped.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedOrientation(orientation);
}

bool iPhoneSettings_get_verticalOrientation()
{
    // Only an exact match with kPortrait counts as vertical; any other orientation reads as false.
    return iPhoneSettings_get_screenOrientation() == kPortrait;
}

// Landscape is always the left one.
void iPhoneSettings_set_verticalOrientation(ManagedBool vertical)
{
    // Writing back a value just read can still turn the screen: in a landscape other than the left
    // one the getter gives false, and setting false requests the left one.
    iPhoneSettings_set_screenOrientation(vertical ? kPortrait : kLandscapeLeft);
}

bool iPhoneSettings_get_screenCanDarken() { return GetScreenCanDarken(); }
void iPhoneSettings_set_screenCanDarken(ManagedBool canDarken) { SetScreenCanDarken(canDarken != 0); }
MonoString* iPhoneSettings_get_uniqueIdentifier() { return StdStringToManaged(GetDeviceUniqueIdentifier()); }
MonoString* iPhoneSettings_get_name() { return StdStringToManaged(GetDeviceName()); }
MonoString* iPhoneSettings_get_model() { return StdStringToManaged(GetDeviceModel()); }
MonoString* iPhoneSettings_get_systemName() { return StdStringToManaged(GetSystemName()); }
MonoString* iPhoneSettings_get_systemVersion() { return StdStringToManaged(GetSystemVersion()); }
int iPhoneSettings_get_internetReachability() { return GetInternetReachability(); }
// Uses the same source as the iPhone class's generation call, so a change there reaches both
// script classes.
int iPhoneSettings_get_generation() { return GetScriptDeviceGeneration(); }
int iPhoneSettings_get_locationServiceStatus() { return GetLocationStatus(); }
bool iPhoneSettings_get_locationServiceEnabledByUser() { return IsLocationServiceEnabledByUser(); }

void iPhoneSettings_StartLocationServiceUpdates(float desiredAccuracy, float updateDistance)
{
    // Accuracy and distance filter are set before the start, so updates begin with this call's
    // values and not those of an earlier one.
    SetDesiredAccuracy(desiredAccuracy);
    SetDistanceFilter(updateDistance);
    StartLocationUpdates();
}

// Only stops the updates; the accuracy and distance filter are not reset here.
void iPhoneSettings_StopLocationServiceUpdates() { StopLocationUpdates(); }
void iPhoneUtils_Vibrate() { Vibrate(); }

// Both forms reach the same player; the text itself says whether it is an address.
void iPhoneUtils_INTERNAL_CALL_PlayMovie(MonoString* path, const float* colour, int controlMode, int scalingMode)
{
    // The result is dropped, so a script using this form isn't told when no movie was started.
    PlayFullScreenMovieFromScript(path, colour, controlMode, scalingMode);
}

void iPhoneUtils_INTERNAL_CALL_PlayMovieURL(MonoString* url, const float* colour, int controlMode, int scalingMode)
{
    PlayFullScreenMovieFromScript(url, colour, controlMode, scalingMode);
}

// Joins class and method into both names: SETTINGS_CALL(iPhoneUtils, Vibrate) pairs
// "OrvunEngine.iPhoneUtils::Vibrate" with iPhoneUtils_Vibrate. The class argument lets one table
// serve both script classes.
#define SETTINGS_CALL(managedClass, name) {"OrvunEngine." #managedClass "::" #name, BindingFunction(managedClass##_##name)}

const InternalCallEntry kIPhoneSettingsBindings[] = {
    SETTINGS_CALL(iPhoneSettings, get_screenOrientation),
    SETTINGS_CALL(iPhoneSettings, set_screenOrientation),
    SETTINGS_CALL(iPhoneSettings, get_verticalOrientation),
    SETTINGS_CALL(iPhoneSettings, set_verticalOrientation),
    SETTINGS_CALL(iPhoneSettings, get_screenCanDarken),
    SETTINGS_CALL(iPhoneSettings, set_screenCanDarken),
    SETTINGS_CALL(iPhoneSettings, get_uniqueIdentifier),
    SETTINGS_CALL(iPhoneSettings, get_name),
    SETTINGS_CALL(iPhoneSettings, get_model),
    SETTINGS_CALL(iPhoneSettings, get_systemName),
    SETTINGS_CALL(iPhoneSettings, get_systemVersion),
    SETTINGS_CALL(iPhoneSettings, get_internetReachability),
    SETTINGS_CALL(iPhoneSettings, get_generation),
    SETTINGS_CALL(iPhoneSettings, get_locationServiceStatus),
    SETTINGS_CALL(iPhoneSettings, get_locationServiceEnabledByUser),
    SETTINGS_CALL(iPhoneSettings, StartLocationServiceUpdates),
    SETTINGS_CALL(iPhoneSettings, StopLocationServiceUpdates),
    SETTINGS_CALL(iPhoneUtils, Vibrate),
    SETTINGS_CALL(iPhoneUtils, INTERNAL_CALL_PlayMovie),
    SETTINGS_CALL(iPhoneUtils, INTERNAL_CALL_PlayMovieURL),
};
#undef SETTINGS_CALL
}  // namespace

void RegisterIPhoneSettingsBindings()
{
    // Takes the length from the array itself, so it follows the table as entries are added.
    AddInternalCalls(kIPhoneSettingsBindings, std::size(kIPhoneSettingsBindings));
}
