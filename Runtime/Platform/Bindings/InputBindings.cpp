/*
 * Connects the managed input classes to the native input manager, touch table and motion sensors.
 * A script call arrives in one of the small static functions, which converts managed strings and
 * one-byte bools, checks key codes or indexes, and passes the request on; sensor values come from
 * the state kept in MotionSensors. The functions hold no state of their own. The table near the
 * end pairs managed names with function addresses, and RegisterInputBindings hands that table to
 * the script runtime. The checked getters after it sit outside the anonymous namespace because the
 * iPhoneInput calls use them too.
 */
#include "Runtime/Platform/Bindings/InputBindings.h"

#include <cstdint>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

// Key codes 1..569 are keys; 0 is "no key" and reads as not held.
bool CheckKeyCode(int key)
{
    // The callers count on the raise not coming back: for key -1 the return below would otherwise
    // yield true and the bad code would reach the input manager.
    if (key < 0 || key >= kKeyCodeCount)
        RaiseOrvunException("Invalid KeyCode enum.");
    // Code 0 gives false, so the && in the callers stops there and the input manager is not asked.
    return key != 0;
}

// Turns a key name into its code. StringToKey answers 0 for a name it does not know, and that
// becomes a managed exception, so the string versions of GetKey, GetKeyUp and GetKeyDown can pass
// the result on without testing it.
int CheckKeyName(MonoString* name)
{
    // Declared outside the inner block because the message must outlive the converted name it is
    // formatted from.
    RaiseMessage unknown;
    int key;
    {
        // The inner block ends the string's life before the raise. A managed exception raised from
        // native code can leave the function without running C++ destructors, and the string's
        // memory would then leak.
        const std::string converted = ConvertManagedString(name);
        key = StringToKey(converted);
        if (key == 0)
            unknown.Format("Input Key named: %s is unknown", converted.c_str());
    }
    // Raised through a "%s" format, so a percent sign in the script's key name is printed as text
    // and not read as a format directive.
    if (unknown.IsSet())
        RaiseOrvunException("%s", unknown.Text());
    return key;
}

// A button whose key lies outside the key table has no state: it is never held.
bool IsMouseButtonKey(int button)
{
    // Added in 64 bits because the button comes straight from a script: a value near the int
    // maximum would overflow a 32-bit sum, which is undefined behaviour in C++, before the range
    // test could turn it down.
    const int64_t key = static_cast<int64_t>(kMouseButtonKeyCode) + button;
    return key >= 1 && key < kKeyCodeCount;
}

MonoObject* Touch_Internal_GetPtr(Object* native)
{
    return NativeObjectToManaged(native);
}

Vector3f Gyroscope_rotationRate_Internal(int) { return GetGyroRotationRate(); }
Vector3f Gyroscope_rotationRateUnbiased_Internal(int) { return GetGyroRotationRateUnbiased(); }
Vector3f Gyroscope_gravity_Internal(int) { return GetGravity(); }
Vector3f Gyroscope_userAcceleration_Internal(int) { return GetUserAcceleration(); }
Quaternionf Gyroscope_attitude_Internal(int) { return GetAttitude(); }
bool Gyroscope_getEnabled_Internal(int) { return IsGyroEnabled(); }

// The engine starts with the gyroscope off; a script that turns it on marks it used, or the
// start would leave it off.
void Gyroscope_setEnabled_Internal(int, ManagedBool enabled)
{
    if (enabled)
    {
        // The mark has to come first, since StartMotionSensors reads it to decide whether to start
        // the gyroscope. Switching off stops the updates but leaves the mark set, so a later start
        // turns the gyroscope on again.
        SetGyroscopeUsed(true);
        StartMotionSensors();
    }
    else
        StopGyroUpdates();
}

float Gyroscope_getUpdateInterval_Internal(int) { return GetGyroUpdateInterval(); }
void Gyroscope_setUpdateInterval_Internal(int, float seconds) { SetGyroUpdateInterval(seconds); }

bool LocationService_get_isEnabledByUser(MonoObject*) { return IsLocationServiceEnabledByUser(); }
int LocationService_get_status(MonoObject*) { return GetLocationStatus(); }
LocationInfo LocationService_get_lastData(MonoObject*) { return GetLastLocationReported(); }

void LocationService_Start(MonoObject*, float desiredAccuracy, float updateDistance)
{
    // Both setters only store their value; StartLocationUpdates passes the stored values to the
    // service. They must therefore run before it. If the service is already running, the start
    // returns early and the new values wait for the next start.
    SetDesiredAccuracy(desiredAccuracy);
    SetDistanceFilter(updateDistance);
    StartLocationUpdates();
}

void LocationService_Stop(MonoObject*) { StopLocationUpdates(); }

// The location service's and the compass's calls are instance calls: the object comes first.
float Compass_get_magneticHeading(MonoObject*) { return GetLastMagneticHeading(); }
float Compass_get_trueHeading(MonoObject*) { return GetLastTrueHeading(); }
Vector3f Compass_get_rawVector(MonoObject*) { return GetLastHeadingRaw(); }
double Compass_get_timestamp(MonoObject*) { return GetLastHeadingTimestamp(); }
// True only once a heading has arrived. Enabling the compass first sets the status to
// initializing, so a script that reads this straight after setting it to true still gets false.
bool Compass_get_enabled(MonoObject*) { return GetHeadingStatus() == kLocationServiceRunning; }
void Compass_set_enabled(MonoObject*, ManagedBool enabled) { SetHeadingUpdates(enabled != 0); }

int Input_mainGyroIndex_Internal() { return 0; }
bool Input_GetKeyInt(int key) { return CheckKeyCode(key) && GetInputManager().GetKey(key); }
// An unknown name raises inside CheckKeyName, before GetKey is called; the up and down versions
// work the same way.
bool Input_GetKeyString(MonoString* name) { return GetInputManager().GetKey(CheckKeyName(name)); }
bool Input_GetKeyUpInt(int key) { return CheckKeyCode(key) && GetInputManager().GetKeyUp(key); }
bool Input_GetKeyUpString(MonoString* name) { return GetInputManager().GetKeyUp(CheckKeyName(name)); }
bool Input_GetKeyDownInt(int key) { return CheckKeyCode(key) && GetInputManager().GetKeyDown(key); }
bool Input_GetKeyDownString(MonoString* name) { return GetInputManager().GetKeyDown(CheckKeyName(name)); }
float Input_GetAxis(MonoString* name) { return GetInputManager().GetAxis(ConvertManagedString(name)); }
float Input_GetAxisRaw(MonoString* name) { return GetInputManager().GetAxisRaw(ConvertManagedString(name)); }
bool Input_GetButton(MonoString* name) { return GetInputManager().GetButton(ConvertManagedString(name)); }
bool Input_GetButtonDown(MonoString* name) { return GetInputManager().GetButtonDown(ConvertManagedString(name)); }
bool Input_GetButtonUp(MonoString* name) { return GetInputManager().GetButtonUp(ConvertManagedString(name)); }
bool Input_get_compensateSensors() { return GetCompensateSensors(); }
void Input_set_compensateSensors(ManagedBool compensate) { SetCompensateSensors(compensate != 0); }
bool Input_get_isGyroAvailable() { return IsGyroAvailable(); }

MonoArray* Input_GetJoystickNames()
{
    // GetJoystickNames empties the vector and adds one name per controller in list order, so entry
    // 0 of the managed array describes joystick 1. With no controllers the array is built from an
    // empty vector.
    std::vector<std::string> names;
    GetJoystickNames(names);
    return StringVectorToManagedArray(names);
}

bool Input_GetMouseButton(int button)
{
    // The range test runs first, so a button with no key in the table reads as false, unlike a bad
    // key code, which raises an exception.
    return IsMouseButtonKey(button) && GetInputManager().GetMouseButton(button);
}

bool Input_GetMouseButtonDown(int button)
{
    return IsMouseButtonKey(button) && GetInputManager().GetMouseButtonDown(button);
}

bool Input_GetMouseButtonUp(int button)
{
    return IsMouseButtonKey(button) && GetInputManager().GetMouseButtonUp(button);
}

void Input_ResetInputAxes() {}

Vector3f Input_get_mousePosition()
{
    const Vector2f& position = GetInputManager().GetMousePosition();
    // The managed property is a three-component vector while the pointer has two coordinates, so z
    // is fixed at 0.
    return Vector3f(position.x, position.y, 0.0f);
}

bool Input_get_mousePresent() { return true; }
bool Input_get_simulateMouseWithTouches() { return GetInputManager().GetSimulateMouseWithTouches(); }
void Input_set_simulateMouseWithTouches(ManagedBool simulate) { GetInputManager().SetSimulateMouseWithTouches(simulate != 0); }
bool Input_get_anyKey() { return GetInputManager().GetAnyKey(); }
bool Input_get_anyKeyDown() { return GetInputManager().GetAnyKeyDown(); }
MonoString* Input_get_inputString() { return StdStringToManaged(GetInputManager().GetInputString()); }
Vector3f Input_get_acceleration() { return GetCurrentAcceleration(); }
AccelerationEvent Input_GetAccelerationEvent(int index) { return GetAccelerationEventChecked(index); }
int Input_get_accelerationEventCount() { return GetAccelerationEventCount(); }
TouchInfo Input_GetTouch(int index) { return GetTouchChecked(index); }
int Input_get_touchCount() { return GetTouchCount(); }
bool Input_get_eatKeyPressOnTextFieldFocus() { return GetInputManager().GetEatKeyPressOnTextFieldFocus(); }

void Input_set_eatKeyPressOnTextFieldFocus(ManagedBool eat)
{
    GetInputManager().SetEatKeyPressOnTextFieldFocus(eat != 0);
}

bool Input_get_multiTouchEnabled() { return GetMultiTouchEnabled(); }
void Input_set_multiTouchEnabled(ManagedBool enabled) { SetMultiTouchEnabled(enabled != 0); }
int Input_get_deviceOrientation() { return GetDeviceOrientation(); }
int Input_get_imeCompositionMode() { return GetInputManager().GetIMECompositionMode(); }
void Input_set_imeCompositionMode(int mode) { GetInputManager().SetIMECompositionMode(mode); }
MonoString* Input_get_compositionString() { return StdStringToManaged(GetInputManager().GetCompositionString()); }
bool Input_get_imeIsSelected() { return GetInputManager().GetIMEIsSelected(); }
// The INTERNAL_ pair passes the vector through a pointer in both directions: the getter writes
// into storage the caller provides, and the setter reads from it.
void Input_INTERNAL_get_compositionCursorPos(Vector2f* value) { *value = GetInputManager().GetCompositionCursorPos(); }
void Input_INTERNAL_set_compositionCursorPos(const Vector2f* value) { GetInputManager().SetCompositionCursorPos(*value); }

// Builds one table entry from a class and a member name. INPUT_CALL(Touch, Internal_GetPtr) gives
// the text "OrvunEngine.Touch::Internal_GetPtr" and the function Touch_Internal_GetPtr, so
// renaming a function here also changes the managed name it answers to.
#define INPUT_CALL(managedClass, name) {"OrvunEngine." #managedClass "::" #name, BindingFunction(managedClass##_##name)}

// A new call needs both its function above and a line here; a function without a line is not
// registered with the runtime.
const InternalCallEntry kInputBindings[] = {
    INPUT_CALL(Touch, Internal_GetPtr),
    INPUT_CALL(Gyroscope, rotationRate_Internal),
    INPUT_CALL(Gyroscope, rotationRateUnbiased_Internal),
    INPUT_CALL(Gyroscope, gravity_Internal),
    INPUT_CALL(Gyroscope, userAcceleration_Internal),
    INPUT_CALL(Gyroscope, attitude_Internal),
    INPUT_CALL(Gyroscope, getEnabled_Internal),
    INPUT_CALL(Gyroscope, setEnabled_Internal),
    INPUT_CALL(Gyroscope, getUpdateInterval_Internal),
    INPUT_CALL(Gyroscope, setUpdateInterval_Internal),
    INPUT_CALL(LocationService, get_isEnabledByUser),
    INPUT_CALL(LocationService, get_status),
    INPUT_CALL(LocationService, get_lastData),
    INPUT_CALL(LocationService, Start),
    INPUT_CALL(LocationService, Stop),
    INPUT_CALL(Compass, get_magneticHeading),
    INPUT_CALL(Compass, get_trueHeading),
    INPUT_CALL(Compass, get_rawVector),
    INPUT_CALL(Compass, get_timestamp),
    INPUT_CALL(Compass, get_enabled),
    INPUT_CALL(Compass, set_enabled),
    INPUT_CALL(Input, mainGyroIndex_Internal),
    INPUT_CALL(Input, GetKeyInt),
    INPUT_CALL(Input, GetKeyString),
    INPUT_CALL(Input, GetKeyUpInt),
    INPUT_CALL(Input, GetKeyUpString),
    INPUT_CALL(Input, GetKeyDownInt),
    INPUT_CALL(Input, GetKeyDownString),
    INPUT_CALL(Input, GetAxis),
    INPUT_CALL(Input, GetAxisRaw),
    INPUT_CALL(Input, GetButton),
    INPUT_CALL(Input, GetButtonDown),
    INPUT_CALL(Input, GetButtonUp),
    INPUT_CALL(Input, get_compensateSensors),
    INPUT_CALL(Input, set_compensateSensors),
    INPUT_CALL(Input, get_isGyroAvailable),
    INPUT_CALL(Input, GetJoystickNames),
    INPUT_CALL(Input, GetMouseButton),
    INPUT_CALL(Input, GetMouseButtonDown),
    INPUT_CALL(Input, GetMouseButtonUp),
    INPUT_CALL(Input, ResetInputAxes),
    INPUT_CALL(Input, get_mousePosition),
    INPUT_CALL(Input, get_mousePresent),
    INPUT_CALL(Input, get_simulateMouseWithTouches),
    INPUT_CALL(Input, set_simulateMouseWithTouches),
    INPUT_CALL(Input, get_anyKey),
    INPUT_CALL(Input, get_anyKeyDown),
    INPUT_CALL(Input, get_inputString),
    INPUT_CALL(Input, get_acceleration),
    INPUT_CALL(Input, GetAccelerationEvent),
    INPUT_CALL(Input, get_accelerationEventCount),
    INPUT_CALL(Input, GetTouch),
    INPUT_CALL(Input, get_touchCount),
    INPUT_CALL(Input, get_eatKeyPressOnTextFieldFocus),
    INPUT_CALL(Input, set_eatKeyPressOnTextFieldFocus),
    INPUT_CALL(Input, get_multiTouchEnabled),
    INPUT_CALL(Input, set_multiTouchEnabled),
    INPUT_CALL(Input, get_deviceOrientation),
    INPUT_CALL(Input, get_imeCompositionMode),
    INPUT_CALL(Input, set_imeCompositionMode),
    INPUT_CALL(Input, get_compositionString),
    INPUT_CALL(Input, get_imeIsSelected),
    INPUT_CALL(Input, INTERNAL_get_compositionCursorPos),
    INPUT_CALL(Input, INTERNAL_set_compositionCursorPos),
};
#undef INPUT_CALL
}  // namespace

// Returns a copy of one touch for Input and iPhoneInput. Valid indexes run from 0 to the touch
// count minus 1, so with no touches even index 0 raises.
TouchInfo GetTouchChecked(int index)
{
    TouchInfo touch = {};
    if (index < 0 || index >= GetTouchCount())
        RaiseOrvunException("Index out of bounds.");
    // The table may still refuse an index that passed the range test. That gets its own message,
    // which keeps it apart from a wrong index given by the script.
    if (!GetTouch(index, touch))
        RaiseOrvunException("Internal error.");
    return touch;
}

AccelerationEvent GetAccelerationEventChecked(int index)
{
    if (index < 0 || index >= GetAccelerationEventCount())
        RaiseOrvunException("Index out of bounds.");
    // The count above and this read take the accelerometer lock separately, so a new sample may
    // clear the list in between. GetAccelerationEvent tests the index again under its own lock and
    // then returns a zero event instead of reading past the end.
    return GetAccelerationEvent(index);
}

LocationInfo GetLastLocationReported()
{
    // Only warns. While the service is stopped, initializing or failed, the caller still receives
    // the stored record, which is all zeros until a first location is stored.
    if (GetLocationStatus() != kLocationServiceRunning)
        ConsolePrintf("Location service updates are not enabled. Check Zuvarova.locationServiceStatus before "
                      "querying last location.\n");
    return GetLastLocation();
}

void RegisterInputBindings()
{
    // std::size takes the count from the array itself, so adding or removing an entry needs no
    // change here.
    AddInternalCalls(kInputBindings, std::size(kInputBindings));
}
