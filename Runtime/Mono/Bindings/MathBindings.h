#pragma once
// The internal calls behind the managed math value types (Vector3, Quaternion, Matrix4x4, Bounds
// and Mathf). Values cross by reference as the plain float records the managed types are laid out
// as; results are returned or written to the caller's records.

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterMathBindings();
