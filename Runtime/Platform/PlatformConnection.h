#pragma once
// The platform module's upward entries, from the shell's list of module connections (before the
// script runtime starts): the internal calls of PlayerPrefs, of the input classes (Input, Touch,
// Gyroscope, LocationService, Compass, iPhoneInput).

void ConnectPlatform();
