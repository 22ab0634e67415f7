#pragma once
// The internal calls of the managed on-screen keyboards, TouchScreenKeyboard and the older
// iPhoneKeyboard: each object owns an OnScreenKeyboard through its keyboardHandle field.

void RegisterKeyboardBindings();
