#pragma once
// The device's sensors behind the input bindings: the motion readings polled once a frame, the
// accelerometer events of the current frame (written on the sensor thread), location and
// compass, game-controller joysticks and the device orientation. With the compensate flag set,
// readings are turned to the current screen orientation. Main thread unless said otherwise.

#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct AccelerationEvent
{
    Vector3f acceleration;
    float deltaTime;
};

// The layout of the managed LocationInfo value.
struct LocationInfo
{
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};
static_assert(sizeof(LocationInfo) == 32, "the managed LocationInfo value is 32 bytes");

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

// Motion.
void SetGyroscopeUsed(bool used);
// Makes the motion manager when missing; the accelerometer starts only with the manager, at the
// player settings' frequency (none below 1).
void StartMotionSensors();
void StopGyroUpdates();
void ShutdownMotionSensors();
// Clamped to [1/60, 1] s; nothing without a motion manager.
void SetGyroUpdateInterval(float seconds);
float GetGyroUpdateInterval();
bool IsGyroAvailable();
bool IsGyroEnabled();
void UpdateMotionSensors();
Vector3f GetGyroRotationRate();
Vector3f GetGyroRotationRateUnbiased();
Vector3f GetGravity();
Vector3f GetUserAcceleration();
Quaternionf GetAttitude();
void SetGyroRotationRate(const Vector3f& value);
void SetGyroRotationRateUnbiased(const Vector3f& value);
void SetGravity(const Vector3f& value);
void SetUserAcceleration(const Vector3f& value);
void SetAttitude(const Quaternionf& value);

bool GetCompensateSensors();
void SetCompensateSensors(bool compensate);
// Turned to screen orientation `orientation` when the compensate flag is set.
Vector3f CompensateVector(const Vector3f& v, int orientation);
Quaternionf CompensateAttitude(const Quaternionf& q, int orientation);
float CompensateHeading(float heading, int orientation);

// Accelerometer events, any thread. A sample of a new frame first empties the list.
void AddAccelerometerEvent(float x, float y, float z, double timestamp);
int GetAccelerationEventCount();
// A zeroed event for an index no longer valid.
AccelerationEvent GetAccelerationEvent(int index);
Vector3f GetCurrentAcceleration();
void ClearAccelerometerEvents();
// While the engine is paused no frame reads the list: it is emptied and samples are not kept.
void SetAccelerometerPaused(bool paused);

// Location and compass.
void StartLocationUpdates();
void StopLocationUpdates();
void SetHeadingUpdates(bool enabled);
bool IsLocationServiceEnabledByUser();
int GetLocationStatus();
int GetHeadingStatus();
void SetDesiredAccuracy(float metres);
void SetDistanceFilter(float metres);
LocationInfo GetLastLocation();
void SetLastLocation(const LocationInfo& location);
float GetLastMagneticHeading();
float GetLastTrueHeading();
Vector3f GetLastHeadingRaw();
double GetLastHeadingTimestamp();
void SetLastHeading(float magnetic, float trueHeading, const Vector3f& raw, double timestamp);

// Joysticks.
void UpdateJoysticks();
int GetJoystickCount();
// Into a zeroed buffer, cut to fit; "unknown" without a controller at that index.
void GetJoystickName(int index, char* buffer, int size);
void GetJoystickNames(std::vector<std::string>& names);

// Device orientation: 0 unknown, 1 to 4 as the screen's, 5 face up, 6 face down.
int GetDeviceOrientation();
bool AreDeviceOrientationNotificationsRunning();
void StopDeviceOrientationNotifications();
