#pragma once
// The engine's key codes and their lower-case names. Keyboard keys, mouse buttons and joystick
// buttons share one code space 0..569; 0 means no key. Scripts and stored input settings name keys
// ("left ctrl", "mouse 0"), the input manager keeps their state by code.

#include <string>

constexpr int kKeyCodeCount = 570;
// Mouse button b is kMouseButtonKeyCode + b.
constexpr int kMouseButtonKeyCode = 323;
// Button b of joystick j (0 = any joystick, 1..11) is kJoystickButtonKeyCode + 20 * j + b.
constexpr int kJoystickButtonKeyCode = 330;
constexpr int kJoystickCount = 12;
constexpr int kButtonsPerJoystick = 20;

// Exact, case-sensitive; 0 for an unknown or empty name.
int StringToKey(const std::string& name);
// The empty text for a code without a name.
std::string KeyToString(int keyCode);

// Fills both tables once per process (the input manager's class initialisation); later calls do
// nothing until CleanupKeyNameTable frees them at the class clean-up.
void KeyNameTable();
void CleanupKeyNameTable();
