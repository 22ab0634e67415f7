#pragma once
// The internal calls of the older handheld input class, iPhoneInput: the same touch, acceleration,
// orientation and location state as Input's.

void RegisterIPhoneInputBindings();
