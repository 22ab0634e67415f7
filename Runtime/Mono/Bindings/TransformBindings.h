#pragma once
// The internal calls behind the managed Transform class: placement in local and world space,
// the hierarchy, rotations, look-at, point and direction conversions and the change flag.

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterTransformBindings();
