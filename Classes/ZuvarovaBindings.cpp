/*
 * Connects script method names to native functions through one table, which
 * RegisterZuvarovaBindings hands to AddInternalCalls. The wrappers convert strings and bools where
 * needed and pass the call on to the device, settings, movie or indicator functions. The movie and
 * indicator functions outside the namespace hold the logic, so other native code can use them
 * without going through the table.
 */
#include "Classes/ZuvarovaBindings.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "Classes/DeviceInfo.h"
#include "Classes/EngineForwarders.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/OrvunView.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

bool Zuvarova_INTERNAL_CALL_PlayFullScreenMovie(MonoString* path, const float* colour, int controlMode,
                                                int scalingMode)
{
    return PlayFullScreenMovieFromScript(path, colour, controlMode, scalingMode);
}

void Zuvarova_Vibrate() { Vibrate(); }
bool Zuvarova_get_use32BitDisplayBuffer() { return Use32BitDisplayBuffer(); }

// The main view makes its surface with the new depth when it is next made.
void Zuvarova_set_use32BitDisplayBuffer(ManagedBool use)
{
    // Any nonzero byte counts as true. With no player settings the request is dropped silently.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->use32BitDisplayBuffer = use != 0;
}

void Zuvarova_SetActivityIndicatorStyleImpl(int style)
{
    // Only the stored setting changes here; no indicator is started, stopped or restyled by this
    // call.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->iosShowActivityIndicatorOnLoading = style;
}

int Zuvarova_GetActivityIndicatorStyle() { return GetActivityIndicatorStyle(); }
void Zuvarova_StartActivityIndicator() { StartActivityIndicator(); }
void Zuvarova_StopActivityIndicator() { StopActivityIndicator(); }
void Zuvarova_ClearShaderCache() {}

int iPhone_get_generation() { return GetScriptDeviceGeneration(); }

void iPhone_SetNoBackupFlag(MonoString* path)
{
    // The character pointer belongs to a converted string that lasts only for this statement.
    SetNoBackupFlag(ConvertManagedString(path).c_str());
}

void iPhone_ResetNoBackupFlag(MonoString* path)
{
    ResetNoBackupFlag(ConvertManagedString(path).c_str());
}

MonoString* iPhone_get_vendorIdentifier() { return StdStringToManaged(GetVendorIdentifier()); }
MonoString* iPhone_get_advertisingIdentifier() { return StdStringToManaged(GetAdvertisingIdentifier()); }
bool iPhone_get_advertisingTrackingEnabled() { return IsAdvertisingTrackingEnabled(); }

// The function name is built from both arguments, so it must match the script's:
// DEVICE_CALL(iPhone, get_generation) pairs "OrvunEngine.iPhone::get_generation" with
// iPhone_get_generation. Renaming a wrapper means changing its entry, and with it the name scripts
// look up.
#define DEVICE_CALL(managedClass, name) {"OrvunEngine." #managedClass "::" #name, BindingFunction(managedClass##_##name)}

const InternalCallEntry kZuvarovaBindings[] = {
    DEVICE_CALL(Zuvarova, INTERNAL_CALL_PlayFullScreenMovie),
    DEVICE_CALL(Zuvarova, Vibrate),
    DEVICE_CALL(Zuvarova, get_use32BitDisplayBuffer),
    DEVICE_CALL(Zuvarova, set_use32BitDisplayBuffer),
    DEVICE_CALL(Zuvarova, SetActivityIndicatorStyleImpl),
    DEVICE_CALL(Zuvarova, GetActivityIndicatorStyle),
    DEVICE_CALL(Zuvarova, StartActivityIndicator),
    DEVICE_CALL(Zuvarova, StopActivityIndicator),
    DEVICE_CALL(Zuvarova, ClearShaderCache),
    DEVICE_CALL(iPhone, get_generation),
    DEVICE_CALL(iPhone, SetNoBackupFlag),
    DEVICE_CALL(iPhone, ResetNoBackupFlag),
    DEVICE_CALL(iPhone, get_vendorIdentifier),
    DEVICE_CALL(iPhone, get_advertisingIdentifier),
    DEVICE_CALL(iPhone, get_advertisingTrackingEnabled),
};
#undef DEVICE_CALL
}  // namespace

bool PlayFullScreenMovieFromScript(MonoString* path, const float* colour, int controlMode, int scalingMode)
{
    // Filled by MovieColourBytes, one byte for each colour component, and gone once this function
    // returns.
    uint8_t bytes[4];
    MovieColourBytes(colour, bytes);
    return PlayFullScreenMovie(ConvertManagedString(path).c_str(), bytes, controlMode, scalingMode);
}

void StartActivityIndicator()
{
    // A second start while an indicator exists does nothing, so it neither asks for another one
    // nor logs again.
    if (ActivityIndicator::Instance())
        return;
    ShowLoadingIndicator(GetMainOrvunView());
    // Looked up again because the call above may leave no indicator; the log line is written only
    // when there is one to describe.
    if (const ActivityIndicator* indicator = ActivityIndicator::Instance())
        LogString("Activity indicator shown, style " + std::to_string(indicator->GetStyle()));
}

void StopActivityIndicator()
{
    // Stopping with nothing shown is harmless and leaves no log line.
    if (!ActivityIndicator::Instance())
        return;
    HideActivityIndicator();
    LogString("Activity indicator removed");
}

void RegisterZuvarovaBindings()
{
    // The count is taken from the array, so a new entry needs no other change.
    AddInternalCalls(kZuvarovaBindings, std::size(kZuvarovaBindings));
}
