#pragma once
// For programs that run GUI scripts off the player (test hosts, benchmarks): Mesa's headless
// OpenGL ES 2.0 device, the sample's built-in resources (its skin, fonts and GUI shaders) and a
// window of the given size. Main thread only.

#include "Runtime/Core/Math/Rectf.h"

// False, with the reason logged, when there is no OpenGL ES 2.0 context.
bool StartGUITestDevice(const Rectf& window);
void StopGUITestDevice();
