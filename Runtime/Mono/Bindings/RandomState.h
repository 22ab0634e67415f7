#pragma once
// The scripts' one random generator: 128-bit xorshift over four 32-bit words, and the draws that
// turn its outputs into floats, ranges, points and rotations. Each draw consumes a fixed number of
// outputs and computes in single precision exactly as written, so that a seed reproduces a
// sequence bit for bit. Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct RandomState
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;

    void Seed(uint32_t seed);
    uint32_t Next();
    // 0..1, both ends included: the low 23 bits of one output, 0x7FFFFF giving exactly 1.
    float NextUnit();
    // Between the bounds in either order; a unit value of 0 gives max, 1 gives min.
    float Range(float min, float max);
    // The upper bound excluded (the lower when min > max); min == max draws nothing.
    int RangeInt(int min, int max);
    // Two, three, two, four and three outputs.
    Vector3f OnUnitSphere();
    Vector3f InsideUnitSphere();
    Vector2f InsideUnitCircle();
    Quaternionf Rotation();
    Quaternionf RotationUniform();
};

// Seeded with the calendar time in whole seconds when the process starts.
RandomState& GetScriptRandomState();
