#pragma once
// The internal calls of the managed Input, Touch, Gyroscope, LocationService and Compass
// classes, and of the older iPhoneInput class that reads the same state.

struct AccelerationEvent;
struct LocationInfo;
struct TouchInfo;

void RegisterInputBindings();

// Shared by both classes' calls: each raises the managed exception of a bad index.
TouchInfo GetTouchChecked(int index);
AccelerationEvent GetAccelerationEventChecked(int index);
// Prints the console line when the service is not running, then returns the stored record.
LocationInfo GetLastLocationReported();
