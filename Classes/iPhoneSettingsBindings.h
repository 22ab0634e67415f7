#pragma once
// The internal calls of the older handheld classes iPhoneSettings and iPhoneUtils (vibration):
// the screen manager's orientation, the device's identity and the location service's state.

void RegisterIPhoneSettingsBindings();
