#pragma once
// For programs that run GUI scripts off the player (test hosts, benchmarks): Mesa's headless
// OpenGL ES 2.0 device, the sample's built-in resources (its skin, fonts and GUI shaders) and a
// window of the given size. Main thread only.

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

// False, with the reason logged, when there is no OpenGL ES 2.0 context.
bool StartGUITestDevice(const Rectf& window);
void StopGUITestDevice();

// A mouse event of the first button as the player's input delivers it: queued, then dispatched
// with its layout event to every GUI script.
void SendTestMouseEvent(int type, const Vector2f& position);
