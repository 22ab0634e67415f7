/*
 * Keeps the latest readings of the gyroscope, accelerometer, location service, compass and game
 * controllers, and turns directional readings to fit the screen orientation. Data comes in two
 * ways: UpdateMotionSensors and UpdateJoysticks poll the host services, while accelerometer
 * samples and location readings arrive through callbacks. The results rest in static state that
 * the getters read. Accelerometer samples come from a sensor thread, so that state has its own
 * mutex. StartMotionSensors has to run before the other motion calls have an effect, and
 * ShutdownMotionSensors returns to that first condition.
 */
#include "Runtime/Platform/MotionSensors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Kits/Host/GameControllers.h"
#include "Kits/Host/LocationService.h"
#include "Kits/Host/MotionService.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// The shortest interval SetGyroUpdateInterval accepts, in seconds: about one sixtieth.
constexpr float kMinGyroInterval = 0.016666668f;
constexpr int kJoystickNameSize = 128;
// Pause presses are remembered for the first four controllers in the list; later ones report
// button 0 as up.
constexpr int kPauseFlagCount = 4;

struct MotionState
{
    // Gates the motion service: until a start sets it, Manager() returns null and the gyroscope
    // calls do nothing or report "off".
    bool managerMade = false;
    bool gyroUsed = false;
    // Stays 0 until SetGyroUpdateInterval stores a clamped value, and is handed to the service
    // again at each gyroscope start.
    float gyroInterval = 0.0f;
    Vector3f rotationRate;
    Vector3f rotationRateUnbiased;
    Vector3f gravity;
    Vector3f userAcceleration;
    Quaternionf attitude = Quaternionf::identity;
};

struct AccelerometerState
{
    // Guards the fields below, which the sensor thread writes while scripts read them.
    Mutex mutex;
    std::vector<AccelerationEvent> events;
    Vector3f current;
    // 0 stands for "no sample yet", which makes the next event's time difference 0.
    double lastTimestamp = 0.0;
    // The frame of the last sample; a sample from a different frame empties the event list first.
    uint32_t lastFrame = 0;
};

struct LocationState
{
    // Goes from stopped to initializing at the start call, and to running only when the delegate
    // receives a first reading. The heading status below follows the same path on its own.
    int status = kLocationServiceStopped;
    int headingStatus = kLocationServiceStopped;
    float desiredAccuracy = LocationService::kAccuracyKilometer;
    float distanceFilter = 500.0f;
    LocationInfo location = {};
    float magneticHeading = 0.0f;
    float trueHeading = 0.0f;
    Vector3f headingRaw;
    double headingTimestamp = 0.0;
};

MotionState s_Motion;
AccelerometerState s_Accelerometer;
LocationState s_Location;
// Read on the sensor thread.
std::atomic<bool> s_Compensate{true};
// Stops samples from being added as events; the current acceleration goes on following the sensor.
std::atomic<bool> s_AccelerometerPaused{false};
// Flipped by a controller's pause handler, then read and cleared by the next UpdateJoysticks.
bool s_PausePressed[kPauseFlagCount] = {};
bool s_OrientationNotifications = false;

MotionService* Motion()
{
    return GetPlatformServices().motion;
}

// The motion manager: the host's service once the first start made it; null before.
MotionService* Manager()
{
    return s_Motion.managerMade ? Motion() : nullptr;
}

int ScreenOrientation()
{
    // Orientation 0 matches no case in the compensation functions, so readings then pass through
    // unturned.
    return QueryService(GetPlatformServices().screenOrientation, 0);
}

Vector3f ToVector(const MotionVector& v)
{
    return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Turns the sample before it is stored, so switching compensation on or off affects later samples
// and not the events already in the list.
void OnAccelerometerSample(const AccelerometerSample& sample)
{
    const Vector3f v = CompensateVector(
        Vector3f(static_cast<float>(sample.x), static_cast<float>(sample.y), static_cast<float>(sample.z)),
        ScreenOrientation());
    AddAccelerometerEvent(v.x, v.y, v.z, sample.timestamp);
}

class LocationServiceDelegate : public LocationDelegate
{
public:
    void DidUpdateLocation(const LocationReading& location) override
    {
        // The first reading is what marks the service as running and so ends the "not enabled"
        // warning in GetLastLocationReported.
        s_Location.status = kLocationServiceRunning;
        LocationInfo& info = s_Location.location;
        info.timestamp = location.timestamp;
        info.latitude = static_cast<float>(location.latitude);
        info.longitude = static_cast<float>(location.longitude);
        info.altitude = static_cast<float>(location.altitude);
        info.horizontalAccuracy = static_cast<float>(location.horizontalAccuracy);
        info.verticalAccuracy = static_cast<float>(location.verticalAccuracy);
    }

    void DidUpdateHeading(const HeadingReading& heading) override
    {
        s_Location.headingStatus = kLocationServiceRunning;
        // Read once, so that the raw vector and both headings are turned by the same orientation
        // even if the screen rotates meanwhile.
        const int orientation = ScreenOrientation();
        s_Location.headingRaw =
            CompensateVector(Vector3f(heading.raw.x, heading.raw.y, heading.raw.z), orientation);
        s_Location.magneticHeading = CompensateHeading(static_cast<float>(heading.magneticHeading), orientation);
        s_Location.trueHeading = CompensateHeading(static_cast<float>(heading.trueHeading), orientation);
        s_Location.headingTimestamp = heading.timestamp;
    }

    bool ShouldDisplayHeadingCalibration() override { return false; }

    void DidFail(const std::string&) override
    {
        // One failure marks both location and heading as failed, since the callback does not tell
        // which it concerns. Only the running status blocks a start, so either can be started
        // again afterwards.
        s_Location.status = kLocationServiceFailed;
        s_Location.headingStatus = kLocationServiceFailed;
    }
};

LocationServiceDelegate s_LocationDelegate;

// The location manager with its delegate, made on first use.
LocationService* Location()
{
    LocationService* service = GetPlatformServices().location;
    // Set on each call and not just once, so a service put into the slot later also reports to
    // this delegate.
    if (service)
        service->SetDelegate(&s_LocationDelegate);
    return service;
}

// Writes two keys for one button: joystick 2 with button 4 sets "joystick 2 button 4" and also
// "joystick button 4", the name scripts use when they don't care which controller it was.
void SetJoystickKey(int joystick, int button, bool pressed)
{
    InputManager& input = GetInputManager();
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    input.SetKeyState(StringToKey(name), pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    input.SetKeyState(StringToKey(name), pressed);
}

void PollController(int joystick, const GameController& controller)
{
    InputManager& input = GetInputManager();
    const GamepadState& pad = controller.pad;
    if (controller.extended)
    {
        // An extended controller drives axes 0 to 3 from its two sticks. The vertical values are
        // negated, so a stick reading of 1 becomes -1 on the axis.
        input.SetJoystickPosition(joystick, 0, pad.leftX);
        input.SetJoystickPosition(joystick, 1, -pad.leftY);
        input.SetJoystickPosition(joystick, 2, pad.rightX);
        input.SetJoystickPosition(joystick, 3, -pad.rightY);
    }
    else
    {
        // A basic controller has only its d-pad to offer, so that moves axes 0 and 1; the d-pad
        // also sets buttons 4 to 7 below, for both kinds.
        input.SetJoystickPosition(joystick, 0, pad.dpadX);
        input.SetJoystickPosition(joystick, 1, -pad.dpadY);
    }
    SetJoystickKey(joystick, 4, pad.up);
    SetJoystickKey(joystick, 5, pad.right);
    SetJoystickKey(joystick, 6, pad.down);
    SetJoystickKey(joystick, 7, pad.left);
    SetJoystickKey(joystick, 14, pad.buttonA);
    SetJoystickKey(joystick, 13, pad.buttonB);
    SetJoystickKey(joystick, 12, pad.buttonY);
    SetJoystickKey(joystick, 15, pad.buttonX);
    SetJoystickKey(joystick, 8, pad.leftShoulder);
    SetJoystickKey(joystick, 9, pad.rightShoulder);
    // Buttons 10 and 11 are written only for extended controllers. Button 0 is not set in this
    // function: UpdateJoysticks uses it for pause.
    if (controller.extended)
    {
        SetJoystickKey(joystick, 10, pad.leftTrigger);
        SetJoystickKey(joystick, 11, pad.rightTrigger);
    }
}
}  // namespace

PlatformServices& GetPlatformServices()
{
    // A function-local static is built on the first call, so code that runs during static
    // initialisation can already use it.
    static PlatformServices s_Services;
    return s_Services;
}

void SetGyroscopeUsed(bool used)
{
    s_Motion.gyroUsed = used;
}

// May be called again while running: the gyroscope part is repeated if it is marked used, which is
// how a script turns it on late, but the accelerometer starts only with the call that makes the
// manager.
void StartMotionSensors()
{
    MotionService* motion = Motion();
    if (!motion)
        return;
    // Has to be read before the next line sets the flag, or the accelerometer would never start.
    const bool made = !s_Motion.managerMade;
    s_Motion.managerMade = true;
    if (s_Motion.gyroUsed)
    {
        if (motion->IsGyroAvailable())
        {
            motion->SetGyroUpdateInterval(s_Motion.gyroInterval);
            motion->StartGyroUpdates();
        }
        if (motion->IsDeviceMotionAvailable())
        {
            motion->SetDeviceMotionUpdateInterval(s_Motion.gyroInterval);
            motion->StartDeviceMotionUpdates();
        }
    }
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const int frequency = settings ? settings->accelerometerFrequency : 0;
    // The setting is in samples per second and the service wants seconds between samples: 50 gives
    // 0.02. A frequency of 0, or no settings at all, leaves the accelerometer off and avoids the
    // division by zero.
    if (made && motion->IsAccelerometerAvailable() && frequency >= 1)
        motion->StartAccelerometerUpdates(1.0 / frequency, &OnAccelerometerSample);
}

void StopGyroUpdates()
{
    MotionService* motion = Manager();
    if (!motion)
        return;
    motion->StopGyroUpdates();
    motion->StopDeviceMotionUpdates();
}

void ShutdownMotionSensors()
{
    MotionService* motion = Manager();
    if (!motion)
        return;
    motion->StopGyroUpdates();
    motion->StopDeviceMotionUpdates();
    motion->StopAccelerometerUpdates();
    // Makes the next StartMotionSensors count as a first start, so it starts the accelerometer
    // again. The gyroscope's used mark and interval survive the shutdown.
    s_Motion.managerMade = false;
}

void SetGyroUpdateInterval(float seconds)
{
    MotionService* motion = Manager();
    if (!motion)
        return;
    // Limits the interval to between kMinGyroInterval and one second: 0.001 becomes 0.016666668,
    // and 5 becomes 1. Without a manager the function has already returned and the value is not
    // kept.
    const float clamped = std::min(std::max(seconds, kMinGyroInterval), 1.0f);
    s_Motion.gyroInterval = clamped;
    motion->SetGyroUpdateInterval(clamped);
    motion->SetDeviceMotionUpdateInterval(clamped);
}

float GetGyroUpdateInterval()
{
    return s_Motion.gyroInterval;
}

bool IsGyroAvailable()
{
    const MotionService* motion = Manager();
    return motion && motion->IsGyroAvailable();
}

bool IsGyroEnabled()
{
    // The availability test comes first because it also proves that Manager() is not null for the
    // call behind it.
    return IsGyroAvailable() && Manager()->IsGyroActive();
}

void UpdateMotionSensors()
{
    const MotionService* motion = Manager();
    if (!motion)
    {
        // Without a manager the readings go back to rest, so scripts don't keep seeing the last
        // values from before a shutdown.
        s_Motion.rotationRate = s_Motion.rotationRateUnbiased = s_Motion.gravity = s_Motion.userAcceleration = Vector3f();
        s_Motion.attitude = Quaternionf::identity;
        return;
    }
    const MotionVector* gyro = motion->GetGyroData();
    Vector3f rate = gyro ? ToVector(*gyro) : Vector3f();
    // These start at zero and identity, and keep those values when the service has no device
    // motion to give. The raw rate comes from a separate source, so one can be present without the
    // other.
    Vector3f unbiased, gravity, user;
    Quaternionf attitude = Quaternionf::identity;
    if (const DeviceMotion* deviceMotion = motion->GetDeviceMotion())
    {
        const double* q = deviceMotion->attitude;
        attitude = Quaternionf(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                               static_cast<float>(q[3]));
        unbiased = ToVector(deviceMotion->rotationRate);
        user = ToVector(deviceMotion->userAcceleration);
        gravity = ToVector(deviceMotion->gravity);
    }
    const int orientation = ScreenOrientation();
    s_Motion.rotationRate = CompensateVector(rate, orientation);
    s_Motion.rotationRateUnbiased = CompensateVector(unbiased, orientation);
    s_Motion.gravity = CompensateVector(gravity, orientation);
    s_Motion.userAcceleration = CompensateVector(user, orientation);
    s_Motion.attitude = CompensateAttitude(attitude, orientation);
}

Vector3f GetGyroRotationRate() { return s_Motion.rotationRate; }
Vector3f GetGyroRotationRateUnbiased() { return s_Motion.rotationRateUnbiased; }
Vector3f GetGravity() { return s_Motion.gravity; }
Vector3f GetUserAcceleration() { return s_Motion.userAcceleration; }
Quaternionf GetAttitude() { return s_Motion.attitude; }
// The setters replace a stored reading directly, without compensation. The next
// UpdateMotionSensors overwrites it.
void SetGyroRotationRate(const Vector3f& value) { s_Motion.rotationRate = value; }
void SetGyroRotationRateUnbiased(const Vector3f& value) { s_Motion.rotationRateUnbiased = value; }
void SetGravity(const Vector3f& value) { s_Motion.gravity = value; }
void SetUserAcceleration(const Vector3f& value) { s_Motion.userAcceleration = value; }
void SetAttitude(const Quaternionf& value) { s_Motion.attitude = value; }

bool GetCompensateSensors()
{
    return s_Compensate;
}

void SetCompensateSensors(bool compensate)
{
    s_Compensate = compensate;
}

// Turns a vector about the z axis to match the screen; z itself stays as it is. For (1, 2, 3),
// orientation 2 gives (-1, -2, 3), orientation 3 gives (-2, 1, 3) and orientation 4 gives (2, -1,
// 3). Other orientations, or compensation switched off, return the input.
Vector3f CompensateVector(const Vector3f& v, int orientation)
{
    if (!s_Compensate)
        return v;
    switch (orientation)
    {
    case 2:
        return Vector3f(-v.x, -v.y, v.z);
    case 3:
        return Vector3f(-v.y, v.x, v.z);
    case 4:
        return Vector3f(v.y, -v.x, v.z);
    default:
        return v;
    }
}

// Does for a rotation what CompensateVector does for a vector, by multiplying with a fixed turn
// about z: a half turn for orientation 2 and quarter turns for 3 and 4. 0.70710677 is the sine and
// cosine of 45 degrees, half the quarter turn, as quaternions need.
Quaternionf CompensateAttitude(const Quaternionf& q, int orientation)
{
    if (!s_Compensate)
        return q;
    switch (orientation)
    {
    case 2:
        return q * Quaternionf(0.0f, 0.0f, 1.0f, 0.0f);
    case 3:
        return q * Quaternionf(0.0f, 0.0f, 0.70710677f, -0.70710677f);
    case 4:
        return q * Quaternionf(0.0f, 0.0f, -0.70710677f, -0.70710677f);
    default:
        return q;
    }
}

float CompensateHeading(float heading, int orientation)
{
    // A negative heading is the platform's "not known" (a true heading without a fix).
    if (!s_Compensate || heading < 0.0f)
        return heading;
    float offset = 0.0f;
    if (orientation == 2)
        offset = -180.0f;
    else if (orientation == 3)
        offset = -270.0f;
    else if (orientation == 4)
        offset = -90.0f;
    // fmod keeps the sign of its first operand, so 360 is added before the offset. Heading 10 at
    // orientation 2 gives 10 + 360 - 180 = 190; without the 360 it would be -170. At orientation 3
    // the same heading gives 100.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

// Records one sample under the lock. The list holds the samples of a single frame: the first
// sample of a new frame clears it, so without new samples the old events stay readable.
void AddAccelerometerEvent(float x, float y, float z, double timestamp)
{
    Mutex::AutoLock lock(s_Accelerometer.mutex);
    AccelerometerState& state = s_Accelerometer;
    const uint32_t frame = GetTouchTable().GetFrameNumber();
    if (frame != state.lastFrame)
    {
        state.events.clear();
        state.current = Vector3f();
    }
    if (!s_AccelerometerPaused)
    {
        // Seconds since the previous sample, subtracted as doubles because large timestamps would
        // lose the small difference as floats. Samples at 10.00 and 10.02 give 0.02; the first one
        // gives 0.
        const float delta = state.lastTimestamp > 0.0 ? static_cast<float>(timestamp - state.lastTimestamp) : 0.0f;
        state.events.push_back({Vector3f(x, y, z), delta});
    }
    state.current = Vector3f(x, y, z);
    // Also updated while paused, so the first event after a pause measures from the last sample
    // and not across the whole pause.
    state.lastTimestamp = timestamp;
    state.lastFrame = frame;
}

int GetAccelerationEventCount()
{
    Mutex::AutoLock lock(s_Accelerometer.mutex);
    return static_cast<int>(s_Accelerometer.events.size());
}

AccelerationEvent GetAccelerationEvent(int index)
{
    Mutex::AutoLock lock(s_Accelerometer.mutex);
    // Tested again here although callers check the count, because the list can shrink between
    // their two calls.
    if (index < 0 || index >= static_cast<int>(s_Accelerometer.events.size()))
        return AccelerationEvent{Vector3f(), 0.0f};
    return s_Accelerometer.events[index];
}

Vector3f GetCurrentAcceleration()
{
    // The sensor thread writes the three floats: a read without the lock could mix two samples.
    Mutex::AutoLock lock(s_Accelerometer.mutex);
    return s_Accelerometer.current;
}

void ClearAccelerometerEvents()
{
    Mutex::AutoLock lock(s_Accelerometer.mutex);
    s_Accelerometer.events.clear();
    s_Accelerometer.current = Vector3f();
    // Clearing the timestamp makes the next sample start a new series with a time difference of 0.
    s_Accelerometer.lastTimestamp = 0.0;
    s_Accelerometer.lastFrame = 0;
}

void SetAccelerometerPaused(bool paused)
{
    Mutex::AutoLock lock(s_Accelerometer.mutex);
    // Changed under the lock that AddAccelerometerEvent holds, so no sample can slip an event in
    // between setting the flag and clearing the list.
    s_AccelerometerPaused = paused;
    if (paused)
        s_Accelerometer.events.clear();
}

void StartLocationUpdates()
{
    LocationService* service = Location();
    if (!service || s_Location.status == kLocationServiceRunning)
        return;
    // The service gets the stored accuracy and distance before it starts, so the updates begin
    // with the requested settings.
    service->SetDesiredAccuracy(s_Location.desiredAccuracy);
    service->SetDistanceFilter(s_Location.distanceFilter);
    service->StartUpdatingLocation();
    s_Location.status = kLocationServiceInitializing;
}

void StopLocationUpdates()
{
    LocationService* service = Location();
    if (!service || s_Location.status != kLocationServiceRunning)
        return;
    service->StopUpdatingLocation();
    s_Location.status = kLocationServiceStopped;
}

void SetHeadingUpdates(bool enabled)
{
    LocationService* service = Location();
    if (!service)
        return;
    if (enabled)
    {
        // A device without a compass leaves the status untouched, so the managed property goes on
        // reading false. An already running compass is not started twice.
        if (s_Location.headingStatus == kLocationServiceRunning || !service->IsHeadingAvailable())
            return;
        service->StartUpdatingHeading();
        s_Location.headingStatus = kLocationServiceInitializing;
    }
    else if (s_Location.headingStatus == kLocationServiceRunning)
    {
        service->StopUpdatingHeading();
        s_Location.headingStatus = kLocationServiceStopped;
    }
}

bool IsLocationServiceEnabledByUser()
{
    // Reads the slot directly, since a plain question about the user's setting needs no delegate.
    const LocationService* service = GetPlatformServices().location;
    return service && service->IsEnabledByUser();
}

int GetLocationStatus() { return s_Location.status; }
int GetHeadingStatus() { return s_Location.headingStatus; }
// Stored only, as is the distance filter; StartLocationUpdates passes both on.
void SetDesiredAccuracy(float metres) { s_Location.desiredAccuracy = metres; }
void SetDistanceFilter(float metres) { s_Location.distanceFilter = metres; }
LocationInfo GetLastLocation() { return s_Location.location; }
void SetLastLocation(const LocationInfo& location) { s_Location.location = location; }
float GetLastMagneticHeading() { return s_Location.magneticHeading; }
float GetLastTrueHeading() { return s_Location.trueHeading; }
Vector3f GetLastHeadingRaw() { return s_Location.headingRaw; }
double GetLastHeadingTimestamp() { return s_Location.headingTimestamp; }

// Stores the values exactly as given: no compensation is applied and the heading status does not
// change, unlike a reading that arrives through the delegate.
void SetLastHeading(float magnetic, float trueHeading, const Vector3f& raw, double timestamp)
{
    s_Location.magneticHeading = magnetic;
    s_Location.trueHeading = trueHeading;
    s_Location.headingRaw = raw;
    s_Location.headingTimestamp = timestamp;
}

// Polls the connected controllers into the input manager. List position 0 becomes joystick 1, so
// numbers follow the order of the list at the time of the poll.
void UpdateJoysticks()
{
    GameControllers* controllers = GetPlatformServices().controllers;
    if (!controllers || !GetInputManagerPtr())
        return;
    const auto& list = controllers->GetControllers();
    for (size_t i = 0; i < list.size(); ++i)
    {
        GameController& controller = *list[i];
        const int joystick = static_cast<int>(i) + 1;
        // Installed only when the controller has no handler, so polling again does not replace it.
        if (!controller.pauseHandler)
        {
            // Looks the controller up by address at the moment of the press, because its place in
            // the list may have changed since the handler was installed.
            controller.pauseHandler = [controllers](GameController& pressed) {
                const auto& all = controllers->GetControllers();
                for (size_t index = 0; index < all.size() && index < kPauseFlagCount; ++index)
                    if (all[index].get() == &pressed)
                        s_PausePressed[index] = !s_PausePressed[index];
            };
        }
        PollController(joystick, controller);
        bool* pause = i < kPauseFlagCount ? &s_PausePressed[i] : nullptr;
        // Pause arrives as an event and not as a held state, so it shows as button 0 down for one
        // poll. The flag is cleared right after it is read, and the next poll then reports the
        // button up.
        SetJoystickKey(joystick, 0, pause && *pause);
        if (pause)
            *pause = false;
    }
}

int GetJoystickCount()
{
    const GameControllers* controllers = GetPlatformServices().controllers;
    return controllers ? static_cast<int>(controllers->GetControllers().size()) : 0;
}

void GetJoystickName(int index, char* buffer, int size)
{
    if (size <= 0)
        return;
    // Zeroes the whole buffer, so the bytes after the text are defined as well.
    std::memset(buffer, 0, size);
    const GameControllers* controllers = GetPlatformServices().controllers;
    if (!controllers || index < 0 || index >= static_cast<int>(controllers->GetControllers().size()))
    {
        std::snprintf(buffer, size, "unknown");
        return;
    }
    const GameController& controller = *controllers->GetControllers()[index];
    // Index 0 with an extended wired controller from vendor "Pad" gives "[extended,wired] joystick
    // 1 by Pad". snprintf cuts a longer text to fit and still ends it with a zero.
    std::snprintf(buffer, size, "[%s,%s] joystick %d by %s", controller.extended ? "extended" : "basic",
                  controller.attached ? "wired" : "wireless", index + 1, controller.vendorName.c_str());
}

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    const int count = GetJoystickCount();
    for (int i = 0; i < count; ++i)
    {
        // Names are limited to 127 characters by this buffer; a longer vendor name loses its end.
        char name[kJoystickNameSize];
        GetJoystickName(i, name, sizeof(name));
        names.push_back(name);
    }
}

int GetDeviceOrientation()
{
    // Asking for the orientation is what marks the notifications as running;
    // StopDeviceOrientationNotifications clears the mark until the next query.
    s_OrientationNotifications = true;
    return QueryService(GetPlatformServices().deviceOrientation, 0);
}

bool AreDeviceOrientationNotificationsRunning()
{
    return s_OrientationNotifications;
}

void StopDeviceOrientationNotifications()
{
    s_OrientationNotifications = false;
}

ORVUN_LIST_SLOTS(PlatformServices, &GetPlatformServices(), ORVUN_PLATFORM_SERVICES_SLOTS)
