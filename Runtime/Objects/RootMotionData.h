#pragma once
// Handed over by the animator with "OnAnimatorMoveBuiltin" to the 3D and 2D rigid bodies; the
// first handler that consumes it sets applied so the animator leaves the transform alone.

#include <cstdint>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight = 0.0f;
    uint8_t applied = 0;
};
